/*
 * Turns the labelled rolls of one outbound order into label rows for a report template and lets
 * the operator narrow them by label number. LoadReport builds the complete set in m_labels, and
 * fillRows copies either all of it or the chosen part into the base window's rows. A typed choice
 * is checked against LabelCount, so it has meaning only after an order is loaded. Enter in the
 * field and the check before output both end in applyLabelChoice, so the preview and the output
 * follow the same choice.
 */
#include "uFrmLabelPrint.h"

#include "AppInfo.h"
#include "DateField.h"
#include "LabelNumbers.h"
#include "Prompter.h"
#include "RollCode.h"
#include "umdlMain.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

// These eleven headings stand in the same order as the cells pushed in LoadReport and the names in
// frptMainGetValue. A column added or moved here must move in all three places.
TfrmLabelPrint::TfrmLabelPrint(Prompter &prompter, PrintService &printer, QWidget *parent)
    : ReportWindow({QStringLiteral("frmLabelPrint"),
                    WindowTitle(QStringLiteral("标签贴打印")),
                    QSize(522, 489),
                    55,
                    QStringLiteral("打印标签贴"),
                    {QStringLiteral("规格"), QStringLiteral("合同编号"), QStringLiteral("色别"),
                     QStringLiteral("缸号"), QStringLiteral("公斤"), QStringLiteral("长度"),
                     QStringLiteral("品名"), QStringLiteral("匹号"), QStringLiteral("匹数"),
                     QStringLiteral("标签码"), QStringLiteral("标签号")},
                    QStringLiteral("标签贴")},
                   prompter, printer, parent) {
    auto *choice = new QWidget;
    auto *row = new QHBoxLayout(choice);
    row->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("只打印："));
    m_onlyLabels = new QLineEdit;
    m_onlyLabels->setObjectName(QStringLiteral("edtOnlyLabels"));
    m_onlyLabels->setToolTip(
        QStringLiteral("填写标签号或范围，例如“1-3, 7”，只重印这几张；留空打印全部"));
    // Digits, ranges and separators only; whether the numbers exist is checked on use.
    m_onlyLabels->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9０-９,，、;；\\s\\-~—–]*")), m_onlyLabels));
    m_onlyLabels->setMinimumWidth(120);
    // The filter sees a key press before the field does, which is what lets eventFilter keep Enter
    // to itself.
    m_onlyLabels->installEventFilter(this);
    caption->setBuddy(m_onlyLabels);
    row->addWidget(caption);
    row->addWidget(m_onlyLabels, 1);
    addPanelControl(choice);
}

void TfrmLabelPrint::LoadReport(int owid) {
    m_outwarehouseId = owid;
    const std::vector<TOutwareHouseItem> items = GetOutwarehouseItems(owid);
    m_outwarehouse = GetOutwarehouse(owid);
    m_labels.clear();
    for (const TOutwareHouseItem &item : items) {
        const std::vector<int> rolls = item.labelledRolls();
        // "第3匹/共10匹" counts the item's labelled rolls; the code keeps the stored slot.
        for (size_t i = 0; i < rolls.size(); ++i) {
            const int roll = rolls[i];
            // The new label's number is read before the row is added, so the first label gets 0 +
            // 1 = 1. For an item with labelled slots 1, 3 and 4, the second label shows roll 2 of
            // 3, while its roll code carries slot 3.
            m_labels.push_back({item.product.pspec, item.product.ppro_no, item.product.pcolor_type,
                                item.product.plot_no, QuantityToText(item.kilograms(roll)),
                                QuantityToText(item.metres(roll)), item.product.pname,
                                QString::number(i + 1), QString::number(rolls.size()),
                                RollCode{owid, item.owi_id, roll}.text(),
                                QString::number(m_labels.size() + 1)});
        }
    }
    // A new order starts with all its labels.
    m_onlyLabels->clear();
    // The count is known only now that m_labels is filled.
    m_onlyLabels->setPlaceholderText(QStringLiteral("全部（共%1张）").arg(m_labels.size()));
    // The cleared m_applied matches the cleared field, so a print without a choice finds nothing
    // changed and keeps the rows filled below.
    m_applied.clear();
    fillRows(*ParseLabelNumbers(QString(), LabelCount()));
    setPdfName(QStringLiteral("标签贴-NO.%1").arg(owid));
    showTemplate(QString::fromLatin1(TemplateFile));
}

// Numbers count from 1, so label 1 is m_labels[0]; each must lie between 1 and LabelCount, as no
// check is made here. Rows follow the order of the given list. Only the data changes: the caller
// redraws with showRows or showTemplate.
void TfrmLabelPrint::fillRows(const std::vector<int> &chosen) {
    clearRows();
    for (const int number : chosen) {
        addRow(m_labels[size_t(number - 1)]);
    }
}

// A rejected text returns before m_applied or the rows are touched, so the preview keeps the last
// accepted choice while the focus returns to the field with its text selected.
bool TfrmLabelPrint::applyLabelChoice() {
    const QString text = m_onlyLabels->text().trimmed();
    const std::optional<std::vector<int>> chosen = ParseLabelNumbers(text, LabelCount());
    if (!chosen) {
        prompter().message(
            QStringLiteral("“只打印”的标签号不正确：请填写 1 到 %1 之间的标签号或范围，例如“1-3, "
                           "7”；留空打印全部标签。")
                .arg(LabelCount()));
        m_onlyLabels->setFocus();
        m_onlyLabels->selectAll();
        return false;
    }
    // The trimmed texts are compared, not the parsed numbers: an unchanged text skips the redraw,
    // while going from "1-3" to "1,2,3" rebuilds the same labels.
    if (text != m_applied) {
        m_applied = text;
        fillRows(*chosen);
        showRows();
    }
    return true;
}

bool TfrmLabelPrint::eventFilter(QObject *watched, QEvent *event) {
    // Enter in the choice shows the chosen labels; it does not print at once.
    if (watched == m_onlyLabels && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            applyLabelChoice();
            // Returning true stops the key here, even when the choice was rejected;
            // applyLabelChoice has already told the operator why.
            return true;
        }
    }
    return ReportWindow::eventFilter(watched, event);
}

void TfrmLabelPrint::frptMainGetValue(const QString &name, report::Value &value) {
    using report::Value;
    // A name's position is its data column: "RollCode" is at index 9, where LoadReport puts the
    // roll code. A name that matches neither this list nor the branches below leaves value as it
    // came.
    static const QStringList rowNames{
        QStringLiteral("pspec"),       QStringLiteral("ppro_no"),  QStringLiteral("pcolor_type"),
        QStringLiteral("plot_no"),     QStringLiteral("addrow_w"), QStringLiteral("addrow_m"),
        QStringLiteral("ProductName"), QStringLiteral("RollNo"),   QStringLiteral("RollCount"),
        QStringLiteral("RollCode"),    QStringLiteral("LabelNo")};
    if (name == u"Customer") {
        value = Value::ofText(m_outwarehouse.customer.cname_short);
    } else if (name == u"CreateTime") {
        value = Value::ofText(DateText(DateOfUnix(m_outwarehouse.create_time)));
    } else if (name == u"CompanyName") {
        value = Value::ofText(GetSetting(QStringLiteral("company_name")).value);
    } else if (name == u"CopyRight") {
        value = Value::ofText(QString());
    } else if (name == u"OrderNo") {
        value = Value::ofText(QStringLiteral("NO.%1").arg(m_outwarehouseId));
    } else if (const qsizetype column = rowNames.indexOf(name); column >= 0) {
        value = Value::ofText(cell(int(column)));
    }
}
