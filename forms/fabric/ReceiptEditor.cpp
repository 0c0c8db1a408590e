/*
 * Runs the dialog in which one receipt of a customer's fabric is entered, changed, printed and
 * exported, and turns a receipt into a sheet for Excel. m_lines holds the receipt's lines: the
 * line form adds to it or replaces one of its entries, and showLines() redraws the table from it
 * after each change. showReceipt() fills the window from a receipt, and readReceipt() gathers one
 * back from the header fields and m_lines. save() joins the two, showing again what was stored so
 * that m_rid and m_loaded match it. Printing and exporting save first when m_dirty is set or the
 * receipt has no number yet.
 */
#include "ReceiptEditor.h"

#include "AppInfo.h"
#include "CustomerChoice.h"
#include "DateField.h"
#include "ExcelExport.h"
#include "HandlerGuard.h"
#include "LiveWrites.h"
#include "Prompter.h"
#include "ReceiptPrint.h"
#include "Receipts.h"
#include "UnixTime.h"
#include "WindowPlacement.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// A figure of a box as shown, read digit by digit: never through floating point.
Quantity figureOf(const QDoubleSpinBox *box) {
    return Quantity::fromText(box->cleanText());
}

// The double only carries the value into the box, which rounds it to its two decimals; figureOf()
// then reads the shown text, so a figure such as 12.35 comes back as exactly 12.35.
void setFigure(QDoubleSpinBox *box, Quantity value) {
    box->setValue(value.toDouble());
}

// Rolls without figures are skipped, so the text doesn't tell a roll's position: with rolls 1 and
// 3 filled it holds two metres/kilograms pairs and no gap between them.
QString rollsText(const TReceiptLine &line) {
    QStringList rolls;
    for (int i = 0; i < TReceiptLine::RollCount; ++i) {
        if (line.holdsRoll(i)) {
            rolls << QuantityToFigure(line.metres[size_t(i)]) + u'/' +
                         QuantityToFigure(line.kilograms[size_t(i)]);
        }
    }
    return rolls.join(QStringLiteral("，"));
}

}  // namespace

// Each line gives two rows, metres above kilograms, under 3 + RollCount + 2 titles: name,
// specification, unit, a column per roll, the roll count and the sum. A cell added or left out in
// one row shifts all that follow it, so the rows and the titles must change together.
Spreadsheet::Sheet ReceiptForExcel(const TReceipt &receipt) {
    Spreadsheet::Sheet sheet;
    sheet.name = QStringLiteral("来坯单");
    sheet.above = {{QStringLiteral("来坯单 NO.%1").arg(receipt.rid)},
                   {QStringLiteral("客户："), receipt.customer.cname_full},
                   {QStringLiteral("来坯日期："), DateOfUnix(receipt.receive_time)},
                   {QStringLiteral("合同编号："), receipt.contract_no},
                   {QStringLiteral("对方单号："), receipt.their_no}};
    sheet.titles = {QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位")};
    for (int i = 1; i <= TReceiptLine::RollCount; ++i) {
        sheet.titles << QString::number(i);
    }
    sheet.titles << QStringLiteral("匹数") << QStringLiteral("合计");
    // Totals are settled on a copy, so the sheet's sums come from settled lines and the caller's
    // receipt stays as it was.
    TReceipt settled = receipt;
    for (TReceiptLine &line : settled.lines) {
        line.settleTotals();
        Spreadsheet::Row metres{line.pname, line.pspec, QStringLiteral("米")};
        Spreadsheet::Row kilograms{QString(), QString(), QStringLiteral("公斤")};
        for (int i = 0; i < TReceiptLine::RollCount; ++i) {
            // An empty cell goes in before the roll is looked at, so a roll without figures still
            // takes its column and the later rolls stay under their numbers.
            metres.emplace_back();
            kilograms.emplace_back();
            if (line.holdsRoll(i)) {
                metres.back() = line.metres[size_t(i)];
                kilograms.back() = line.kilograms[size_t(i)];
            }
        }
        metres.emplace_back(qint64(line.total_rolls));
        metres.emplace_back(line.total_m);
        // The roll count stands in the metres row only; this empty cell keeps the kilograms' sum
        // in the last column.
        kilograms.emplace_back();
        kilograms.emplace_back(line.total_w);
        sheet.rows.push_back(std::move(metres));
        sheet.rows.push_back(std::move(kilograms));
    }
    sheet.rows.push_back({QStringLiteral("合计"), QString(), QString()});
    // Pads the row with empty cells up to the roll count's column. Were RollCount 10, the row
    // would grow to 13 cells, the rolls would land in the 14th and the metres in the 15th, under
    // their titles.
    sheet.rows.back().resize(3 + TReceiptLine::RollCount);
    sheet.rows.back().push_back(qint64(settled.totalRolls()));
    sheet.rows.back().push_back(settled.totalMetres());
    sheet.rows.push_back({QStringLiteral("总公斤数"), settled.totalKilograms()});
    sheet.rows.push_back({QStringLiteral("备注："), receipt.note});
    return sheet;
}

ReceiptEditor::ReceiptEditor(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("frmReceipt"));
    setWindowTitle(WindowTitle(QStringLiteral("来坯单")));
    // The three builders come first: layOut() places the widgets they make, and bindKeys() and the
    // connections below use the pointers they set.
    buildHeader();
    buildLineForm();
    buildLines();
    layOut();
    bindKeys();
    connect(btnLineAdd, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnLineAddClick", this, &ReceiptEditor::btnLineAddClick));
    connect(btnReceiptSave, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnReceiptSaveClick", this, &ReceiptEditor::btnReceiptSaveClick));
    connect(
        btnReceiptPrint, &QPushButton::clicked, this,
        Guarded(m_prompter, "btnReceiptPrintClick", this, &ReceiptEditor::btnReceiptPrintClick));
    connect(
        btnReceiptExcel, &QPushButton::clicked, this,
        Guarded(m_prompter, "btnReceiptExcelClick", this, &ReceiptEditor::btnReceiptExcelClick));
    connect(btnReceiptClose, &QPushButton::clicked, this, &ReceiptEditor::reject);
    connect(lvReceiptLines, &QTableWidget::cellDoubleClicked, this, [this] { takeLine(); });
    // Any roll figure that changes, typed or set by code, recomputes the line's totals.
    // clearLineForm() and takeLine() have to allow for this.
    for (size_t i = 0; i < m_metres.size(); ++i) {
        for (QDoubleSpinBox *box : {m_metres[i], m_kilograms[i]}) {
            connect(box, &QDoubleSpinBox::valueChanged, this, [this] { showLineTotals(); });
        }
    }
    // textEdited is sent for typing but not for setText(), so filling these fields from a receipt
    // leaves m_dirty alone. The date and customer signals below are sent for changes made by code
    // too, which is why showReceipt() resets m_dirty at its end.
    for (QLineEdit *field : {edtContractNo, edtTheirNo, edtReceiptNote}) {
        connect(field, &QLineEdit::textEdited, this, [this] { markDirty(); });
    }
    connect(edtReceiveDate, &DateField::dateChanged, this, [this] { markDirty(); });
    connect(cbReceiptCustomer, &QComboBox::currentIndexChanged, this, [this] { markDirty(); });
    WindowPlacement::restoreSize(*this, QStringLiteral("receipt"), QSize(1000, 620));
}

ReceiptEditor::~ReceiptEditor() = default;

void ReceiptEditor::setCustomers(const std::vector<TCustomer> &customers) {
    cbReceiptCustomer->refreshCustomers(customers);
}

// Shows an empty receipt under number 0, which save() takes to mean that it must be added. The
// cursor starts on the customer when none was given, otherwise on the contract number.
void ReceiptEditor::openNew(int cid, const QString &contract_no) {
    TReceipt receipt;
    receipt.cid = cid;
    receipt.contract_no = contract_no;
    // Going through the date turns the present moment into the day's own stamp, the same form
    // readReceipt() makes from the date field.
    receipt.receive_time = UnixTimeOfDate(DateOfUnix(UnixNow()));
    showReceipt(receipt);
    m_rid = 0;
    m_loaded = {};
    (cid == 0 ? static_cast<QWidget *>(cbReceiptCustomer) : edtContractNo)->setFocus();
}

// Reads the receipt afresh from storage. When it is gone the window keeps what it was showing.
// save() also hands this to SaveLoaded() as the way to reload.
bool ReceiptEditor::openReceipt(int rid) {
    const std::optional<TReceipt> receipt = GetReceipt(rid);
    if (!receipt) {
        m_prompter.message(QStringLiteral("该来坯单已被其他电脑删除"));
        return false;
    }
    showReceipt(*receipt);
    edtLineName->setFocus();
    return true;
}

void ReceiptEditor::showReceipt(const TReceipt &receipt) {
    m_rid = receipt.rid;
    m_loaded = receipt.rid ? VersionOf(receipt) : RecordVersion{};
    lblReceiptNo->setText(receipt.rid ? QStringLiteral("来坯单 NO.%1").arg(receipt.rid)
                                      : QStringLiteral("新建来坯单"));
    cbReceiptCustomer->choose(receipt.cid);
    edtReceiveDate->setDate(DateOfUnix(receipt.receive_time));
    edtContractNo->setText(receipt.contract_no);
    edtTheirNo->setText(receipt.their_no);
    edtReceiptNote->setText(receipt.note);
    m_lines = receipt.lines;
    showLines();
    clearLineForm();
    // Must stay last: setting the customer and the date above can call markDirty().
    m_dirty = false;
}

void ReceiptEditor::showLines() {
    lvReceiptLines->setRowCount(int(m_lines.size()));
    TReceipt all;
    all.lines = m_lines;
    for (size_t n = 0; n < m_lines.size(); ++n) {
        // Totals are settled on a copy that feeds both the cells and the sum below the table;
        // m_lines itself is not changed by drawing it.
        TReceiptLine line = m_lines[n];
        line.settleTotals();
        const QStringList texts{line.pname,
                                line.pspec,
                                QString::number(line.total_rolls),
                                QuantityToFigure(line.total_m),
                                QuantityToFigure(line.total_w),
                                rollsText(line)};
        for (int c = 0; c < texts.size(); ++c) {
            auto *cell = new QTableWidgetItem(texts[c]);
            cell->setToolTip(texts[c]);
            if (c >= 2 && c <= 4) {
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // The table takes ownership of the cell and deletes the one it replaces. The order of
            // texts must match the six headings set in buildLines().
            lvReceiptLines->setItem(int(n), c, cell);
        }
        all.lines[n] = line;
    }
    lblReceiptTotals->setText(
        QStringLiteral("合计：%1 行，%2 匹，%3 米，%4 公斤")
            .arg(m_lines.size())
            .arg(all.totalRolls())
            .arg(QuantityToFigure(all.totalMetres()), QuantityToFigure(all.totalKilograms())));
}

void ReceiptEditor::clearLineForm() {
    edtLineName->clear();
    edtLineSpec->clear();
    for (size_t i = 0; i < m_metres.size(); ++i) {
        m_metres[i]->setValue(0);
        m_kilograms[i]->setValue(0);
    }
    // The totals are zeroed after the rolls on purpose. Each roll cleared above recomputes the
    // totals from the rolls still left, so zeroing them first would leave the sum of the last roll
    // behind.
    edtLineRolls->setValue(0);
    edtLineMetres->setValue(0);
    edtLineKilograms->setValue(0);
    m_editingLine = -1;
    btnLineAdd->setText(QStringLiteral("添加明细"));
    lblLineMode->setText(QStringLiteral("新的一行"));
    showLineTotals();
}

void ReceiptEditor::showLineTotals() {
    TReceiptLine line = readLine();
    const bool rolled = line.hasRolls();
    // With rolls, the totals are theirs and cannot be typed; without, they are typed.
    for (QWidget *total :
         {static_cast<QWidget *>(edtLineRolls), static_cast<QWidget *>(edtLineMetres),
          static_cast<QWidget *>(edtLineKilograms)}) {
        total->setEnabled(!rolled);
    }
    if (rolled) {
        line.settleTotals();
        edtLineRolls->setValue(int(line.total_rolls));
        setFigure(edtLineMetres, line.total_m);
        setFigure(edtLineKilograms, line.total_w);
    }
}

// Reads the form as it stands, without checking it. The typed totals are read as well, since a
// line without roll figures has nothing else to give its quantity.
TReceiptLine ReceiptEditor::readLine() const {
    TReceiptLine line;
    line.pname = edtLineName->text().trimmed();
    line.pspec = edtLineSpec->text().trimmed();
    for (size_t i = 0; i < m_metres.size(); ++i) {
        line.metres[i] = figureOf(m_metres[i]);
        line.kilograms[i] = figureOf(m_kilograms[i]);
    }
    line.total_rolls = edtLineRolls->value();
    line.total_m = figureOf(edtLineMetres);
    line.total_w = figureOf(edtLineKilograms);
    line.settleTotals();
    return line;
}

void ReceiptEditor::btnLineAddClick() {
    const TReceiptLine line = readLine();
    if (line.pname.isEmpty()) {
        m_prompter.message(QStringLiteral("请填写品名"));
        edtLineName->setFocus();
        return;
    }
    // Metres or kilograms alone are enough, but a roll count alone is not: 5 rolls with both sums
    // at 0 are refused.
    if (line.total_m.isZero() && line.total_w.isZero()) {
        m_prompter.message(QStringLiteral("请填写各匹的米数、公斤数，或这一行的总米数、总公斤数"));
        m_metres[0]->setFocus();
        return;
    }
    // A line taken from the list goes back to its own place, a new one goes to the end. With three
    // lines, m_editingLine 1 replaces the second and -1 appends a fourth.
    if (m_editingLine >= 0 && size_t(m_editingLine) < m_lines.size()) {
        m_lines[size_t(m_editingLine)] = line;
    } else {
        m_lines.push_back(line);
    }
    markDirty();
    showLines();
    clearLineForm();
    edtLineName->setFocus();  // the next line starts with its name
}

void ReceiptEditor::takeLine() {
    const int row = lvReceiptLines->currentRow();
    if (row < 0 || size_t(row) >= m_lines.size()) {
        return;
    }
    // Clearing first removes the previous line's figures, and also sets m_editingLine to -1, so
    // the row may only be recorded further down.
    clearLineForm();
    const TReceiptLine &line = m_lines[size_t(row)];
    edtLineName->setText(line.pname);
    edtLineSpec->setText(line.pspec);
    for (size_t i = 0; i < m_metres.size(); ++i) {
        setFigure(m_metres[i], line.metres[i]);
        setFigure(m_kilograms[i], line.kilograms[i]);
    }
    // Totals are put back only for a line without rolls; for the others the roll boxes have
    // already brought them up to date.
    if (!line.hasRolls()) {
        edtLineRolls->setValue(int(line.total_rolls));
        setFigure(edtLineMetres, line.total_m);
        setFigure(edtLineKilograms, line.total_w);
    }
    showLineTotals();
    m_editingLine = row;
    btnLineAdd->setText(QStringLiteral("修改明细"));
    lblLineMode->setText(QStringLiteral("修改第%1行").arg(row + 1));
    edtLineName->setFocus();
}

void ReceiptEditor::deleteLine() {
    const int row = lvReceiptLines->currentRow();
    if (row < 0 || size_t(row) >= m_lines.size()) {
        return;
    }
    m_lines.erase(m_lines.begin() + row);
    // Keeps m_editingLine on the same line after the erase. If the line in the form is the one
    // deleted, the form starts a new line; if it stood lower it moves up, so with line index 3 in
    // the form, deleting row 1 makes it 2.
    if (m_editingLine == row) {
        clearLineForm();
    } else if (m_editingLine > row) {
        --m_editingLine;
    }
    markDirty();
    showLines();
    // Selects the line that moved into the deleted one's place, or the last one left: of four
    // lines, deleting row 3 selects min(3, 2) = 2. With none left the row is -1 and no cell is
    // current.
    lvReceiptLines->setCurrentCell(std::min(row, int(m_lines.size()) - 1), 0);
}

// Takes the lines from m_lines only, so text still in the line form is not included; save() adds
// that line before calling this. An empty date becomes 0, which save() refuses.
TReceipt ReceiptEditor::readReceipt() const {
    TReceipt receipt;
    receipt.rid = m_rid;
    receipt.cid = cbReceiptCustomer->chosenCid();
    receipt.receive_time = edtReceiveDate->isEmpty() ? 0 : UnixTimeOfDate(edtReceiveDate->date());
    receipt.contract_no = edtContractNo->text().trimmed();
    receipt.their_no = edtTheirNo->text().trimmed();
    receipt.note = edtReceiptNote->text().trimmed();
    receipt.lines = m_lines;
    return receipt;
}

bool ReceiptEditor::save() {
    // A line typed but not yet added is part of what the operator means to save.
    if (!edtLineName->text().trimmed().isEmpty()) {
        const size_t before = m_lines.size();
        const int editing = m_editingLine;
        btnLineAddClick();
        if (m_lines.size() == before && editing < 0) {
            return false;  // the line was refused, and said why
        }
    }
    TReceipt receipt = readReceipt();
    if (edtReceiveDate->isEmpty()) {
        m_prompter.message(QStringLiteral("请选择来坯日期"));
        return false;
    }
    if (const QString problem = ReceiptProblem(receipt); !problem.isEmpty()) {
        m_prompter.message(problem);
        return false;
    }
    if (m_rid == 0) {
        receipt = AddReceipt(receipt);
    } else {
        // SaveLoaded() is given the version noted at loading and a way to show the stored receipt
        // again. When it returns false, nothing is announced and receiptSaved is not sent.
        const LoadedRecord loaded{DeletedKind::Receipt, m_rid, &m_loaded, [] {},
                                  [this] { openReceipt(m_rid); }};
        if (!SaveLoaded(m_prompter, loaded, [&receipt] { receipt = UpdateReceipt(receipt); })) {
            return false;
        }
    }
    // Noted before showReceipt(), which sets m_rid to the new number and would make an added
    // receipt look like a changed one.
    const bool added = m_rid == 0;
    showReceipt(receipt);
    emit receiptSaved(receipt.rid);
    m_prompter.success(this, added ? QStringLiteral("成功添加来坯单 NO.%1").arg(receipt.rid)
                                   : QStringLiteral("成功修改来坯单 NO.%1").arg(receipt.rid));
    return true;
}

void ReceiptEditor::btnReceiptSaveClick() {
    if (save()) {
        edtLineName->setFocus();
    }
}

// The print window is given only the receipt's number and loads the rest itself, so unsaved
// changes must be stored first. Without a print window, or when it can't load the receipt, nothing
// opens.
void ReceiptEditor::btnReceiptPrintClick() {
    if ((m_dirty || m_rid == 0) && !save()) {
        return;
    }
    if (m_print && m_print->LoadReport(m_rid)) {
        m_prompter.showModal(*m_print);
    }
}

void ReceiptEditor::btnReceiptExcelClick() {
    if ((m_dirty || m_rid == 0) && !save()) {
        return;
    }
    // The receipt is captured by value, so the sheet is built from the state at this moment
    // whenever the function is run.
    ExportToExcel(this, m_prompter, QStringLiteral("来坯单-NO.%1").arg(m_rid),
                  [receipt = readReceipt()] { return ReceiptForExcel(receipt); });
}

// The close button, Esc and the window's own close box all end here, so unsaved changes are asked
// about once for all of them. The size is kept only when the window really closes, under the key
// the constructor restores it from.
void ReceiptEditor::reject() {
    if (m_dirty && !m_prompter.confirm(QStringLiteral("尚未保存"),
                                       QStringLiteral("来坯单的修改尚未保存，是否放弃修改？"))) {
        return;
    }
    WindowPlacement::saveSize(*this, QStringLiteral("receipt"));
    QDialog::reject();
}
