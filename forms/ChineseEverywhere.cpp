/*
 * Sets the program's default locale, then installs Qt's own Chinese translation from the first
 * folder that has it.
 */
#include "ChineseEverywhere.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

void UseChineseEverywhere() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    static QTranslator *qtbase = nullptr;
    if (qtbase) {
        return;
    }
    // The application owns the translator, so it must exist before this call. The pointer is set
    // even when loading fails, so later calls return early.
    qtbase = new QTranslator(QCoreApplication::instance());
    const QStringList places = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString &dir : places) {
        if (qtbase->load(QStringLiteral("qtbase_zh_CN"), dir)) {
            QCoreApplication::installTranslator(qtbase);
            return;
        }
    }
    qWarning("Chinese translation of Qt not found");
}
