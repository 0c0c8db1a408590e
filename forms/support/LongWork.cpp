/*
 * Runs the work on a thread pool thread while a local event loop keeps the caller waiting and the
 * windows painting. The two sides meet only in Shared: the worker stores its progress through the
 * report, and a timer on the calling thread copies it to the dialog and sends a cancel back the
 * same way. The caller gets the result only after the work has returned, so the work may use
 * references to the caller's locals.
 */
#include "LongWork.h"

#include "AppInfo.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>

#include <atomic>
#include <exception>
#include <memory>

namespace LongWork {

namespace {

Q_LOGGING_CATEGORY(lcWork, "lanting.work")

// Keeps the operator's input from every window but the progress dialog while the work
// runs (the dialog is modal only once it shows).
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QProgressDialog &dialog) : m_dialog(dialog) {
        qApp->installEventFilter(this);
    }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel: {
                auto *widget = qobject_cast<QWidget *>(watched);
                return !(widget && (widget == &m_dialog || m_dialog.isAncestorOf(widget)));
            }
            default:
                return false;
        }
    }

private:
    QProgressDialog &m_dialog;
};

// Atomics stand in for a lock. Done and total are stored one after the other, so a reader may
// briefly see a new done beside an old total.
struct Shared {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancelled{false};
};

}  // namespace

bool run(QWidget *owner, const QString &label, bool cancellable,
         const std::function<bool(const Report &report)> &work) {
    auto shared = std::make_shared<Shared>();
    const Report report = [shared](qint64 done, qint64 total) {
        shared->done = done;
        shared->total = total;
        return !shared->cancelled;
    };

    QProgressDialog dialog(label, cancellable ? QStringLiteral("取消") : QString(), 0, 0, owner);
    dialog.setObjectName(QStringLiteral("dlgProgress"));
    dialog.setWindowTitle(ProgramTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(kDelayMs);
    // With these two on, reaching the maximum would reset and hide the dialog while the work was
    // still finishing.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    if (!cancellable) {
        dialog.setCancelButton(nullptr);
    }
    // Declared after the dialog it refers to, so it is destroyed first.
    const InputBlocker blocker(dialog);

    // Exceptions become false here on the worker; otherwise they would come out of future.result()
    // in the caller.
    QFuture<bool> future = QtConcurrent::run([work, report] {
        try {
            return work(report);
        } catch (const std::exception &e) {
            qCWarning(lcWork) << "long work failed:" << e.what();
        } catch (...) {
            qCWarning(lcWork) << "long work failed: unknown error";
        }
        return false;
    });
    QEventLoop loop;
    QFutureWatcher<bool> watcher;
    // Connected before setFuture, so that the finish of very short work is not missed.
    QObject::connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // setValue is also what shows the dialog once the delay has passed.
    QTimer tick;
    tick.setInterval(40);
    QObject::connect(&tick, &QTimer::timeout, &dialog, [shared, &dialog] {
        if (dialog.wasCanceled() && !shared->cancelled) {  // 取消, Escape or closed
            // Cancelling is only a request: the next report returns false, and the loop goes on
            // until the work itself returns.
            shared->cancelled = true;
            dialog.setLabelText(QStringLiteral("正在取消…"));
        }
        if (shared->cancelled) {
            return;
        }
        // Read once, so the value tested is also the one divided by.
        const qint64 total = shared->total;
        if (total > 0) {
            dialog.setMaximum(1000);
            // In thousandths: 37 of 50 gives 740. The cap holds a done that is ahead of its total
            // at 1000.
            dialog.setValue(int(std::min<qint64>(1000, shared->done * 1000 / total)));
        } else {
            dialog.setValue(0);
        }
    });
    tick.start();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Work that ends between this test and exec still ends the loop, because the watcher delivers
    // finished as an event.
    if (!future.isFinished()) {
        loop.exec();
    }
    QGuiApplication::restoreOverrideCursor();
    return future.result();
}

}  // namespace LongWork
