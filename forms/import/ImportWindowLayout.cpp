// The import window's controls, their keys and their handlers.
#include "ImportWindow.h"

#include "AppInfo.h"
#include "HandlerGuard.h"
#include "ImportPreviewModel.h"
#include "Keys.h"
#include "PageWidgets.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The field's label as the operator reads it: a star where it must have a column.
QString fieldLabel(const ImportField &field) {
    return field.name + (field.required ? QStringLiteral("*：") : QStringLiteral("："));
}

}  // namespace

// Makes one combo box per import field and appends it to cbImportColumns in the order of
// ImportFields(m_kind). fillColumnChoices, chosenColumns and readFile pair fields and boxes by
// that index, so this has to run once per window and keep the order.
QWidget *ImportWindow::buildColumns() {
    auto *group = new QGroupBox(QStringLiteral("列的对应"), this);
    group->setObjectName(QStringLiteral("gbImportColumns"));
    auto *grid = new QGridLayout(group);
    const std::vector<ImportField> &fields = ImportFields(m_kind);
    for (size_t f = 0; f < fields.size(); ++f) {
        auto *choice = new QComboBox(group);
        choice->setObjectName(QStringLiteral("cbImportColumn%1").arg(f));
        // Together with the policy below, this makes the box's width follow the 14 characters and
        // not its items, so a long title in a file does not stretch the window.
        choice->setMinimumContentsLength(14);
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        auto *label = new QLabel(fieldLabel(fields[f]), group);
        label->setObjectName(QStringLiteral("lblImportColumn%1").arg(f));
        label->setBuddy(choice);
        choice->setAccessibleName(fields[f].name);
        // Three pairs of label and box to a grid row: field 4 gives row 4 / 3 = 1 and column (4 %
        // 3) * 2 = 2, so its label is in column 2 and its box in column 3.
        const int row = int(f) / 3;
        const int column = (int(f) % 3) * 2;
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(choice, row, column + 1);
        cbImportColumns.push_back(choice);
    }
    // The odd columns hold the boxes; they share the spare width while the labels keep theirs.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return group;
}

// The model is a child of the window and has no preview yet, so the table has no columns until
// showPreview runs; that is why the widths are set there and not here.
QWidget *ImportWindow::buildPreview() {
    m_model = new ImportPreviewModel(this);
    lvImportPreview = new QTableView(this);
    lvImportPreview->setObjectName(QStringLiteral("lvImportPreview"));
    lvImportPreview->setAccessibleName(QStringLiteral("预览"));
    lvImportPreview->setModel(m_model);
    lvImportPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvImportPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvImportPreview->setTabKeyNavigation(false);  // Tab goes on to the next control
    lvImportPreview->verticalHeader()->hide();
    lvImportPreview->verticalHeader()->setDefaultSectionSize(
        lvImportPreview->fontMetrics().height() + 8);
    lvImportPreview->horizontalHeader()->setStretchLastSection(true);
    lvImportPreview->horizontalHeader()->setDefaultSectionSize(120);
    return lvImportPreview;
}

// Creates the controls that connectHandlers and start use, so the constructor calls it first.
// Within it, lblImportFile has to exist before its buddy label is made.
void ImportWindow::buildLayout() {
    setObjectName(m_kind == ImportKind::Customers ? QStringLiteral("frmImportCustomers")
                                                  : QStringLiteral("frmImportProducts"));
    setWindowTitle(WindowTitle(QStringLiteral("导入") + ImportNoun(m_kind)));
    lblImportFile = new QLabel(this);
    lblImportFile->setObjectName(QStringLiteral("lblImportFile"));
    lblImportFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnImportChoose = PageWidgets::makeButton(this, "btnImportChoose", "选择文件(&O)…", "Ctrl+O");
    btnImportTemplate =
        PageWidgets::makeButton(this, "btnImportTemplate", "下载导入模板(&T)…", "Alt+T");
    auto *file = new QHBoxLayout;
    file->addWidget(
        PageWidgets::makeBuddyLabel(this, "lblImportFileTitle", "文件：", lblImportFile));
    file->addWidget(lblImportFile, 1);
    file->addWidget(btnImportChoose);
    file->addWidget(btnImportTemplate);

    lblImportCounts = new QLabel(this);
    lblImportCounts->setObjectName(QStringLiteral("lblImportCounts"));
    chkImportSkipErrors = new QCheckBox(QStringLiteral("跳过有错误的行(&S)"), this);
    chkImportSkipErrors->setObjectName(QStringLiteral("chkImportSkipErrors"));
    auto *counts = new QHBoxLayout;
    counts->addWidget(lblImportCounts, 1);
    counts->addWidget(chkImportSkipErrors);

    btnImportHistory = PageWidgets::makeButton(this, "btnImportHistory", "导入记录(&R)…", "Alt+R");
    btnImportRun = PageWidgets::makeButton(this, "btnImportRun", "导入(&I)", "Alt+I");
    btnImportClose = PageWidgets::makeButton(this, "btnImportClose", "关闭", "Esc");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnImportHistory);
    buttons->addStretch(1);
    buttons->addWidget(btnImportRun);
    buttons->addWidget(btnImportClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(file);
    // This call and the next fill cbImportColumns and set lvImportPreview, both needed for the tab
    // order below.
    layout->addWidget(buildColumns());
    layout->addWidget(buildPreview(), 1);
    layout->addLayout(counts);
    layout->addLayout(buttons);
    // Top to bottom, as the window reads: the file, the columns, the rows, the buttons.
    std::vector<QWidget *> order{btnImportChoose, btnImportTemplate};
    order.insert(order.end(), cbImportColumns.begin(), cbImportColumns.end());
    order.insert(order.end(), {lvImportPreview, chkImportSkipErrors, btnImportHistory, btnImportRun,
                               btnImportClose});
    // setTabOrder links two controls at a time, so the chain is built from neighbouring pairs.
    for (size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    WindowPlacement::restoreSize(*this, QStringLiteral("import"), QSize(1000, 620));
}

void ImportWindow::connectHandlers() {
    connect(btnImportChoose, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnImportChooseClick", this, &ImportWindow::chooseFile));
    connect(btnImportTemplate, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnImportTemplateClick", this, &ImportWindow::writeTemplate));
    connect(btnImportRun, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnImportRunClick", this, &ImportWindow::runImport));
    connect(btnImportHistory, &QPushButton::clicked, this,
            Guarded(m_prompter, "btnImportHistoryClick", this, &ImportWindow::showImports));
    connect(btnImportClose, &QPushButton::clicked, this, &QDialog::reject);
    // The tick box does not change the verdicts, so the counts and the button are refreshed
    // without checking the rows again. A changed column does need previewRows.
    connect(chkImportSkipErrors, &QCheckBox::toggled, this, [this] { showCounts(); });
    for (QComboBox *choice : cbImportColumns) {
        connect(choice, &QComboBox::currentIndexChanged, this,
                Guarded(m_prompter, "cbImportColumnChange", this, &ImportWindow::previewRows));
    }
    Keys::bindKey(this, QKeySequence::Open,
                  Guarded(m_prompter, "btnImportChooseClick", this, &ImportWindow::chooseFile));
}

// Rebuilds every box for the given titles and selects what MatchColumns found. An empty list, as
// start passes, leaves the single "not imported" item and disables the box.
void ImportWindow::fillColumnChoices(const QStringList &titles) {
    const std::vector<int> matched = MatchColumns(m_kind, titles);
    for (size_t f = 0; f < cbImportColumns.size(); ++f) {
        QComboBox *choice = cbImportColumns[f];
        // Without the blocker, refilling a box would emit currentIndexChanged and run previewRows
        // while some boxes are still half filled. readFile starts the check once, after all of
        // them are done.
        const QSignalBlocker quiet(choice);
        choice->clear();
        choice->addItem(QStringLiteral("（不导入）"), -1);
        for (int c = 0; c < titles.size(); ++c) {
            const QString title = titles.at(c).trimmed();
            // The item's data is the zero-based column number, and chosenColumns reads that, so
            // the text is for the operator alone. A blank title leaves just the column's name.
            choice->addItem(ColumnName(c) + QStringLiteral(" 列") +
                                (title.isEmpty() ? QString() : QStringLiteral("：") + title),
                            c);
        }
        // Data -1 belongs to the first item, so a field matched to -1 lands on "not imported".
        choice->setCurrentIndex(choice->findData(matched[f]));
        choice->setEnabled(!titles.isEmpty());
    }
}

std::vector<int> ImportWindow::chosenColumns() const {
    std::vector<int> columns;
    for (const QComboBox *choice : cbImportColumns) {
        // A box without a current item has no data, and toInt on that would give 0, the first
        // column; hence the explicit -1.
        columns.push_back(choice->currentIndex() < 0 ? -1 : choice->currentData().toInt());
    }
    return columns;
}
