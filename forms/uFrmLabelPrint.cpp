#include "uFrmLabelPrint.h"

#include "MainImages.h"

TfrmLabelPrint::TfrmLabelPrint(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmLabelPrint"));
    setWindowTitle(QStringLiteral("标签贴打印 - 岚汀纺织印染公司管理系统"));
    setWindowIcon(MainImages::windowIcon());
    resize(522, 489);
}

void TfrmLabelPrint::LoadReport(int /*owid*/) {}
