#include "ChineseEverywhere.h"
#include "Fonts.h"
#include "Prompter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every text a dialog shows: captions, buttons, labels, tooltips, choices, column titles
// and the rows of its file list.
QStringList shownTexts(QFileDialog &dialog) {
    QStringList texts{dialog.windowTitle()};
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&dialog)) {
            continue;
        }
        texts << w->toolTip() << w->accessibleName();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            texts << label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            texts << button->text();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                texts << combo->itemText(i);
            }
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            const QAbstractItemModel *model = view->model();
            const QModelIndex root = view->rootIndex();
            for (int c = 0; c < model->columnCount(root); ++c) {
                texts << model->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < model->rowCount(root); ++r) {
                    texts << model->index(r, c, root).data().toString();
                }
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

// Latin words that are not the dialog's English: the file type the program saves, the
// folder the test made and the account's home folder (names the operator gave, not
// texts of the dialog).
QStringList englishWords(QStringList texts, const QString &folder) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    for (QString text : texts) {
        text.remove(QDir::toNativeSeparators(folder)).remove(folder);
        if (text == QDir::home().dirName() || text == QDir::homePath()) {
            continue;
        }
        text.remove(QStringLiteral("PDF")).remove(QStringLiteral("pdf"));
        for (const auto &match : word.globalMatch(text)) {
            found << text;
            Q_UNUSED(match);
            break;
        }
    }
    return found;
}

}  // namespace

class TestChinese : public QObject {
    Q_OBJECT
private slots:
    void fileDialogsSayNoEnglishWord_data();
    void fileDialogsSayNoEnglishWord();
    void windowsFaceIsYaHeiWhereInstalled_data();
    void windowsFaceIsYaHeiWhereInstalled();
};

void TestChinese::windowsFaceIsYaHeiWhereInstalled_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("both") << QStringList{"SimSun", "Microsoft YaHei", "Microsoft YaHei UI"}
                          << "Microsoft YaHei UI";
    QTest::newRow("YaHei alone") << QStringList{"SimSun", "Microsoft YaHei"} << "Microsoft YaHei";
    QTest::newRow("as the system spells it")
        << QStringList{"microsoft yahei ui"} << "microsoft yahei ui";
    // A Windows without it (or Wine): the system's face stays.
    QTest::newRow("none") << QStringList{"SimSun", "Tahoma", "Microsoft JhengHei"} << QString();
}

void TestChinese::windowsFaceIsYaHeiWhereInstalled() {
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QCOMPARE(Fonts::windowsUiFamily(installed), chosen);
}

void TestChinese::fileDialogsSayNoEnglishWord_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("folder") << true;
    QTest::newRow("save file") << false;
}

void TestChinese::fileDialogsSayNoEnglishWord() {
    QFETCH(bool, folder);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("备份")));
    QFile file(dir.filePath(QStringLiteral("出库单1.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();
    const std::unique_ptr<QFileDialog> dialog =
        folder ? NewFolderDialog(nullptr, QStringLiteral("选择备份目录"), dir.path())
               : NewSaveFileDialog(nullptr, QStringLiteral("导出PDF"),
                                   dir.filePath(QStringLiteral("出库单2.pdf")),
                                   QStringLiteral("PDF 文件 (*.pdf)"));
    dialog->setViewMode(QFileDialog::Detail);  // with types, sizes and dates
    dialog->show();
    // The file list fills in the background: wait for the folder's entries.
    QTRY_VERIFY(shownTexts(*dialog).contains(QStringLiteral("备份")));
    const QStringList texts = shownTexts(*dialog);
    QVERIFY2(englishWords(texts, dir.path()).isEmpty(),
             qPrintable(englishWords(texts, dir.path()).join(u" | ")));
    QVERIFY(texts.contains(QStringLiteral("文件夹")));
}

// The system locale is read once, when the application object is made: the program
// sets it first, and so does this test.
int main(int argc, char *argv[]) {
    UseChineseSystemLocale();
    QApplication app(argc, argv);
    UseChineseEverywhere();
    TestChinese test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chinese.moc"
