/*
 * Runs a report over a hidden table: the data set moves m_rowIndex, and cell() reads that row when
 * the report asks the subclass for values. A subclass fills the table with clearRows and addRow,
 * then calls showTemplate, or showRows once a template is loaded, to prepare the pages and hand
 * them to the preview. Prepared pages do not follow later changes to the table by themselves.
 * Printing and PDF export both ask outputReady first and do their work through LongWork; printing
 * prepares the report again, while export writes the pages as last prepared.
 */
#include "ReportWindow.h"

#include "AppPaths.h"
#include "HandlerGuard.h"
#include "Keys.h"
#include "LongWork.h"
#include "MainImages.h"
#include "PrintService.h"
#include "Prompter.h"
#include "RecentFolders.h"
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "WindowPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcPrint, "lanting.print")

}  // namespace

ReportWindow::ReportWindow(const Setup &setup, Prompter &prompter, PrintService &printer,
                           QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_printer(printer), m_pdfName(setup.pdfName) {
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setWindowIcon(MainImages::windowIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The name is also the key done() saves the size under, so the object name must stay as set
    // above for the size to be found again.
    WindowPlacement::restoreSize(*this, setup.objectName, setup.clientSize);

    m_preview = new report::ReportPreview(this);
    m_preview->setObjectName(QStringLiteral("frPrwMain"));
    // The data table lives inside the preview area and is never shown.
    m_grid = new QTableWidget(0, int(setup.columns.size()), m_preview);
    m_grid->setObjectName(QStringLiteral("sgdMain"));
    m_grid->setHorizontalHeaderLabels(setup.columns);
    m_grid->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->addWidget(m_preview, 1);
    layout->addWidget(buildControlPanel(setup));

    // These callbacks reach the subclass through virtual calls, so no report may be prepared
    // inside this constructor: frptMainGetValue is still pure virtual here.
    m_report.host().getValue = [this](const QString &name, report::Value &value) {
        frptMainGetValue(name, value);
    };
    m_report.host().userFunction = [this](const QString &name, const QStringList &args,
                                          report::Value &value) {
        frptMainUserFunction(name, args, value);
    };
    m_report.setDataSet(QStringLiteral("frudMain"),
                        report::DataSet{[this] { frudMainFirst(); }, [this] { frudMainNext(); },
                                        [this] { return frudMainCheckEOF(); }});
}

QWidget *ReportWindow::buildControlPanel(const Setup &setup) {
    auto *pnControl = new QWidget(this);
    pnControl->setObjectName(QStringLiteral("pnControl"));
    pnControl->setFixedHeight(setup.panelHeight);
    // Each button has its key: Alt+E, Esc (a dialog's own), Enter and Ctrl+P.
    auto *btnExportPdf = new QPushButton(QStringLiteral("导出PDF(&E)"), pnControl);
    btnExportPdf->setObjectName(QStringLiteral("btnExportPdf"));
    btnExportPdf->setMinimumSize(90, 31);
    auto *btnCancel = new QPushButton(QStringLiteral("取消"), pnControl);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("取消（Esc）"));
    btnCancel->setFixedSize(54, 31);
    auto *btnPrint =
        new QPushButton(MainImages::icon(MainImages::PrintSheet), setup.printCaption, pnControl);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setToolTip(setup.printCaption + QStringLiteral("（Enter 或 Ctrl+P）"));
    btnPrint->setMinimumSize(90, 31);
    btnPrint->setDefault(true);
    // Ctrl+P goes through the button's click(), so it runs the same guarded handler as the mouse
    // and does nothing while the button is disabled.
    Keys::bindKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [btnPrint] { btnPrint->click(); });
    m_panel = new QHBoxLayout(pnControl);
    m_panel->setContentsMargins(0, 0, 0, 0);
    // The stretch starts at index 0 and is pushed right by each control addPanelControl inserts:
    // after two controls it is at index 2, with the buttons behind it.
    m_panel->addStretch(1);
    m_panel->addWidget(btnExportPdf);
    m_panel->addWidget(btnCancel);
    m_panel->addWidget(btnPrint);

    connect(btnPrint, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnPrintClick", this, &ReportWindow::btnPrintClick));
    connect(btnCancel, &QPushButton::clicked, this, &ReportWindow::btnCancelClick);
    connect(btnExportPdf, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnExportPdfClick", this, &ReportWindow::btnExportPdfClick));
    return pnControl;
}

void ReportWindow::frptMainUserFunction(const QString &, const QStringList &, report::Value &) {}

bool ReportWindow::frudMainCheckEOF() const {
    // An empty table is at its end at once (0 > -1); with three rows, index 2 is still a row and
    // index 3 is the end.
    return m_rowIndex > m_grid->rowCount() - 1;
}

void ReportWindow::clearRows() {
    // Only the rows go; the columns and their headings stay. m_rowIndex is left alone, as the data
    // set returns to 0 through frudMainFirst.
    m_grid->setRowCount(0);
}

void ReportWindow::addRow(const QStringList &cells) {
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    for (int c = 0; c < cells.size(); ++c) {
        // The table takes ownership of the item. A list shorter than the columns leaves the rest
        // without items, which cell() reads as empty text.
        m_grid->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
}

QString ReportWindow::cell(int column) const {
    const QTableWidgetItem *item = m_grid->item(m_rowIndex, column);
    return item ? item->text() : QString();
}

void ReportWindow::showTemplate(const QString &relativePath) {
    const QString path = TemplatePath(relativePath);
    if (!QFileInfo::exists(path)) {
        qCWarning(lcPrint) << "report template not found:" << path;
    }
    m_report.loadFromFile(path);
    m_report.prepare();
    m_preview->setReport(m_report.prepared());
}

void ReportWindow::showRows() {
    m_report.prepare();
    m_preview->setReport(m_report.prepared());
}

void ReportWindow::addPanelControl(QWidget *control) {
    control->setParent(m_panel->parentWidget());
    m_panel->insertWidget(m_panelControls++, control);
}

void ReportWindow::btnPrintClick() {
    // Comes before anything is prepared, because a subclass may refill the table in outputReady.
    if (!outputReady()) {
        return;
    }
    if (!m_printer.hasPrinter()) {
        m_prompter.message(
            QStringLiteral("没有找到可用的打印机。请先安装打印机，或点击“导出PDF”保存为文件。"));
        return;
    }
    const int remembered = m_printer.currentPrinterIndex();
    if (!m_report.prepare()) {
        return;
    }
    PrintChoice choice;
    choice.pageNumbersChoosable = true;
    choice.copies = 1;
    choice.collate = true;
    choice.fromPage = 1;
    choice.toPage = m_report.pageCount();
    choice.maxPage = m_report.pageCount();
    const int pageCount = choice.toPage;
    if (!m_printer.setPaper(QStringLiteral("A4"))) {
        m_prompter.message(QStringLiteral("当前打印机不支持A4纸张，无法打印。"));
        return;
    }
    if (!m_printer.runDialog(choice)) {
        return;
    }
    if (m_printer.currentPrinterIndex() == remembered && !m_printer.rebuildsByItself() &&
        !m_printer.switchPrinter(remembered, m_printer.currentPrinterIndex())) {
        return;
    }
    m_report.prepare();
    // The page fields count only when the operator chose a range: with 5 pages, no range gives
    // "1-5", and a choice of 2 to 3 gives "2-3". Copies are passed separately and do not change
    // the range.
    const int from = choice.rangeChosen ? choice.fromPage : 1;
    const int to = choice.rangeChosen ? choice.toPage : pageCount;
    QString error;
    const QString pages = QStringLiteral("%1-%2").arg(from).arg(to);
    const bool printed =
        LongWork::run(this, QStringLiteral("正在打印…"), true, [&](const LongWork::Report &report) {
            // The job borrows pages, choice and error from this function by reference, so it must
            // be over when run returns. A false from report is passed on and stops the printing.
            return m_printer.print(m_report.prepared(), pages, choice.copies, &error,
                                   [&report](int done, int total) { return report(done, total); });
        });
    if (!printed) {
        m_prompter.message(QStringLiteral("打印失败：%1").arg(error));
    }
}

void ReportWindow::btnExportPdfClick() {
    exportPdf(report::PdfEditing::Allowed, {});
}

void ReportWindow::exportPdf(report::PdfEditing editing, const QString &nameSuffix) {
    if (!outputReady()) {
        return;
    }
    if (m_report.pageCount() == 0) {
        m_prompter.message(QStringLiteral("没有可导出的页面。"));
        return;
    }
    const QString path = m_prompter.chooseSaveFile(
        QStringLiteral("导出PDF"),
        RecentFolders::pathFor(QStringLiteral("pdf"),
                               m_pdfName + nameSuffix + QStringLiteral(".pdf")),
        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    // Remembered before the writing, so the folder is kept even if this export fails.
    RecentFolders::rememberFile(QStringLiteral("pdf"), path);
    QString error;
    const bool written = LongWork::run(
        this, QStringLiteral("正在导出PDF…"), true, [&](const LongWork::Report &report) {
            return report::ExportPdf(
                m_report.prepared(), path, &error,
                [&report](int done, int total) { return report(done, total); }, editing);
        });
    if (!written) {
        m_prompter.message(QStringLiteral("导出PDF失败：%1").arg(error));
        return;
    }
    GiveUsualPermissions(path);  // the operator's document, to share as any other
    OfferToOpenFolder(m_prompter, this, QStringLiteral("已导出PDF文件"), path);
}

void ReportWindow::done(int result) {
    // Accepting, rejecting, Esc and closing the visible window all come through done(), so saving
    // the size here covers each of them.
    WindowPlacement::saveSize(*this, objectName());
    QDialog::done(result);
}
