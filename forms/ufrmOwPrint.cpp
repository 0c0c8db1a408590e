/*
 * Sets up a resizable dialog with its object name, title, icon and a starting size of 843 by 572.
 */
#include "ufrmOwPrint.h"

#include "MainImages.h"

TfrmOwPrint::TfrmOwPrint(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmOwPrint"));
    setWindowTitle(QStringLiteral("出库单打印 - 岚汀纺织印染公司管理系统"));
    setWindowIcon(MainImages::windowIcon());
    resize(843, 572);
}

void TfrmOwPrint::LoadReport(int /*owid*/) {}
