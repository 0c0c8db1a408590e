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

// The window on every customer, shown and active, with customer cid's last month.
inline bool shownFor(StatementWindow &window, int cid) {
    window.setCustomers(FindCustomers(QString(), 1, 0));
    window.show();
    QApplication::setActiveWindow(&window);
    const bool active = QTest::qWaitForWindowActive(&window);
    window.showFor(cid);
    return active;
}
