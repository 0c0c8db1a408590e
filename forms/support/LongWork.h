#pragma once

#include <QString>

#include <functional>

class QWidget;

// Work that can take more than a moment (a backup, a PDF, a print job of many pages) runs
// on a worker thread while the window stays responsive: after 0.2 s a progress dialog
// says what is being done and how far it got, with 取消 where stopping is safe.
// Meanwhile the operator's clicks and keys reach nothing else, so the same work cannot
// start twice. The work must touch no widget and no database connection of the GUI thread.
namespace LongWork {

// The work reports how far it got; false once the operator has cancelled.
using Report = std::function<bool(qint64 done, qint64 total)>;

// Runs work and waits for it; its result (false also when it threw, which is logged).
bool run(QWidget *owner, const QString &label, bool cancellable,
         const std::function<bool(const Report &report)> &work);

// The delay before the dialog shows, in milliseconds.
inline constexpr int kDelayMs = 200;

}  // namespace LongWork
