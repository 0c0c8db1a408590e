#pragma once

#include "AppFixture.h"
#include "HostTools.h"
#include "StatementWindow.h"

#include <QApplication>
#include <QString>
#include <QTest>

// What the statement window's tests share: the window opened as the operator finds it,
// and the files it writes read back.

inline QString unzipped(const QString &path, const QString &part) {
    return HostTools::run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
}

inline QString pdfText(const QString &path) {
    return HostTools::run(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// A PDF's texts in the order they were drawn (a row's cells left to right, row after
// row), with no space or line break: the same wherever the fonts differ, as they do under
// Windows, where a layout by position may set a cell a line apart.
inline QString pdfDrawnText(const QString &path) {
    QString text = HostTools::run(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-raw"), path, QStringLiteral("-")});
    text.remove(u' ').remove(QChar(0x3000)).remove(u'\n').remove(u'\r').remove(u'\f');
    return text;
}

// The window on every customer, shown and active, with customer cid's last month.
inline bool shownFor(StatementWindow &window, int cid) {
    window.setCustomers(FindCustomers(QString(), 1, 0));
    window.show();
    QApplication::setActiveWindow(&window);
    const bool active = QTest::qWaitForWindowActive(&window);
    window.showFor(cid);
    return active;
}
