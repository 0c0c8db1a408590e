#pragma once

#include <QtGlobal>

#include <memory>

class QProgressDialog;

// What the operator sees while another program holds the database file: nothing for
// the first second (a passing lock), then a window that says what is going on, how
// long the wait has lasted, and offers 取消. The window is modal, so nothing else is
// started meanwhile; it goes when the wait is over.
class BusyWaitWindow {
public:
    BusyWaitWindow();
    ~BusyWaitWindow();
    BusyWaitWindow(const BusyWaitWindow &) = delete;
    BusyWaitWindow &operator=(const BusyWaitWindow &) = delete;

    // The data store's waiter: false once the operator chose 取消; -1 ends the wait.
    bool waiting(qint64 elapsedMs);
    // The window while it is shown (for tests), else null.
    QProgressDialog *window() const { return m_window.get(); }

    static constexpr qint64 kShowAfterMs = 1000;

private:
    std::unique_ptr<QProgressDialog> m_window;
    bool m_cancelled = false;
};

// Makes the data store's waits on the GUI thread show a BusyWaitWindow.
void InstallBusyWaitWindow();
