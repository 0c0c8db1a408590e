/*
 * A dialog of fixed size that remembers which outbound order it was given; the id is 0 until
 * LoadOutwarehouse is called.
 */
#include "uFrmOutwarehouse.h"

#include "MainImages.h"

TfrmOutwarehouse::TfrmOutwarehouse(TfrmMain &main, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_main(main), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmOutwarehouse"));
    setWindowTitle(QStringLiteral("出库单编辑 - 岚汀纺织印染公司管理系统"));
    setWindowIcon(MainImages::windowIcon());
    setFixedSize(958, 778);
}

void TfrmOutwarehouse::LoadOutwarehouse(int owid) {
    m_editingOutwarehouseId = owid;
}
