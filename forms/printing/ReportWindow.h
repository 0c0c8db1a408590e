#pragma once

#include "Report.h"
#include "ReportOutput.h"

#include <QDialog>

class PrintService;
class Prompter;
class QHBoxLayout;
class QPushButton;
class QTableWidget;

namespace report {
class ReportPreview;
}

// What the two print windows share: the preview of the prepared report, the hidden
// data table the report's data set "frudMain" runs over, printing through the print
// dialog, and the export to PDF.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString objectName;
        QString caption;
        QSize clientSize;
        int panelHeight;
        QString printCaption;
        QStringList columns;  // the data table's column names
        QString pdfName;      // suggested file name, without ".pdf"
    };
    ReportWindow(const Setup &setup, Prompter &prompter, PrintService &printer,
                 QWidget *parent = nullptr);

    int RowIndex() const { return m_rowIndex; }
    report::Report &frptMain() { return m_report; }
    QTableWidget *sgdMain() const { return m_grid; }
    report::ReportPreview *frPrwMain() const { return m_preview; }

    void frudMainFirst() { m_rowIndex = 0; }
    void frudMainNext() { ++m_rowIndex; }
    bool frudMainCheckEOF() const;

    void btnPrintClick();
    void btnCancelClick() { reject(); }
    void done(int result) override;
    void btnExportPdfClick();

protected:
    virtual void frptMainGetValue(const QString &name, report::Value &value) = 0;
    virtual void frptMainUserFunction(const QString &name, const QStringList &args,
                                      report::Value &value);

    // Empties the data table; rows are then appended with addRow.
    void clearRows();
    void addRow(const QStringList &cells);
    // A column of the row the data set stands on; empty before the first or past the last.
    QString cell(int column) const;
    void setPdfName(const QString &name) { m_pdfName = name; }
    // Loads the template by its relative path, prepares it and shows the pages.
    void showTemplate(const QString &relativePath);
    // Prepares the loaded template again over the rows as they are now and shows it.
    void showRows();
    // Puts a control at the left end of the bottom panel, before the buttons.
    void addPanelControl(QWidget *control);
    // Asks for a file and writes the pages there as a PDF, locked against editing when
    // asked (the file name offered ends with nameSuffix).
    void exportPdf(report::PdfEditing editing, const QString &nameSuffix);
    // Asked before printing or exporting; false stops it (the window has said why).
    virtual bool outputReady() { return true; }
    Prompter &prompter() const { return m_prompter; }

private:
    // The buttons below the preview: 导出PDF, 取消 and print, each with its key.
    QWidget *buildControlPanel(const Setup &setup);
    Prompter &m_prompter;
    PrintService &m_printer;
    report::Report m_report;
    int m_rowIndex = 0;
    QString m_pdfName;
    report::ReportPreview *m_preview = nullptr;
    QTableWidget *m_grid = nullptr;
    QHBoxLayout *m_panel = nullptr;
    int m_panelControls = 0;
};
