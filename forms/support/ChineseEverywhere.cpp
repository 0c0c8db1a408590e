#include "ChineseEverywhere.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

#include <cstring>

namespace {

// Texts of Qt's own windows that its Chinese catalogue leaves in English (the file
// dialog's file types, which Qt 6 asks for under a context the catalogue lacks).
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        struct Text {
            const char *context;
            const char *source;
            const char *chinese;
        };
        static const Text texts[] = {
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "File Folder", "文件夹"},  // Windows' word
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
            {"QAbstractFileIconProvider", "File", "文件"},
            {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
            {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
        };
        for (const Text &text : texts) {
            if (std::strcmp(context, text.context) == 0 &&
                std::strcmp(sourceText, text.source) == 0) {
                return QString::fromUtf8(text.chinese);
            }
        }
        return {};
    }
};

}  // namespace

void UseChineseSystemLocale() {
#ifndef Q_OS_WIN
    // On Windows the system locale is the user's Windows setting and the native file
    // dialogs are used; elsewhere Qt reads it from these variables.
    const QByteArray current = qgetenv("LC_ALL");
    if (!current.startsWith("zh_CN")) {
        qputenv("LC_ALL", "zh_CN.UTF-8");
    }
#endif
}

void UseChineseEverywhere() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    static QTranslator *qtbase = nullptr;
    if (qtbase) {
        return;
    }
    qtbase = new QTranslator(QCoreApplication::instance());
    const QStringList places = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lanting/translations")};
    bool loaded = false;
    for (const QString &dir : places) {
        if (qtbase->load(QStringLiteral("qtbase_zh_CN"), dir)) {
            QCoreApplication::installTranslator(qtbase);
            loaded = true;
            break;
        }
    }
    if (!loaded) {
        qWarning("Chinese translation of Qt not found");
    }
    // Installed last, so it is asked first; it answers only for the texts it knows.
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
}
