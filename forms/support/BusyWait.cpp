/*
 * Turns the elapsed time of a wait into a progress dialog and an answer whether to go on waiting.
 * InstallBusyWaitWindow registers one static object, so its dialog and cancel flag last from call
 * to call until a negative time clears them.
 */
#include "BusyWait.h"

#include "umdlMain.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

BusyWaitWindow::BusyWaitWindow() = default;
// Defined here because unique_ptr needs the complete QProgressDialog to delete it, and the header
// only declares that class.
BusyWaitWindow::~BusyWaitWindow() = default;

bool BusyWaitWindow::waiting(qint64 elapsedMs) {
    if (elapsedMs < 0) {
        m_window.reset();
        m_cancelled = false;
        return true;
    }
    if (elapsedMs < kShowAfterMs) {
        return !m_cancelled;
    }
    if (!m_window) {
        m_window = std::make_unique<QProgressDialog>(
            QStringLiteral("另一个程序正在使用数据库，正在等待它结束…\n"
                           "（可能是备份软件、数据库查看工具或另一台电脑）"),
            QStringLiteral("取消"), 0, 10, QApplication::activeWindow());
        m_window->setObjectName(QStringLiteral("dlgDatabaseBusy"));
        m_window->setWindowTitle(QStringLiteral("请稍候"));
        m_window->setWindowModality(Qt::ApplicationModal);
        m_window->setMinimumDuration(0);
        m_window->setAutoClose(false);
        m_window->setAutoReset(false);
        QObject::connect(m_window.get(), &QProgressDialog::canceled,
                         [this] { m_cancelled = true; });
        m_window->show();
    }
    // Whole seconds, held at 10: 3400 ms gives 3 and 25000 ms gives 10.
    m_window->setValue(int(std::min<qint64>(elapsedMs / 1000, 10)));
    // Modal: the operator's clicks and keys reach only this window while it waits.
    QApplication::processEvents();
    // Read after the events have run, so a cancel handled just now counts at once.
    return !m_cancelled;
}

void InstallBusyWaitWindow() {
    // One wait at a time: the data store's statements run one after another.
    static BusyWaitWindow window;
    SetBusyWaiter([](qint64 elapsedMs) { return window.waiting(elapsedMs); });
}
