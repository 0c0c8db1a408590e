#include "HandlerGuard.h"

#include <QTimer>

#include "DatabaseError.h"
#include "LiveWrites.h"
#include "Prompter.h"
#include "umdlMain.h"

#include <QLoggingCategory>

#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcHandler, "lanting.handler")

}  // namespace

namespace {
// How long a put-off handler waits before it looks again (a statement's wait for the
// file goes on in steps of about this length).
constexpr int kPutOffMs = 100;
}  // namespace

void RunHandler(Prompter &prompter, const char *handlerName, const std::function<void()> &handler) {
    if (IsStatementWaiting()) {
        // Reached through the busy window's events while a statement waits for the file:
        // run once the statement is over, never on the connection under it.
        qCInfo(lcHandler) << handlerName << "put off: a statement is waiting for the file";
        QTimer::singleShot(kPutOffMs, [&prompter, handlerName, handler] {
            RunHandler(prompter, handlerName, handler);
        });
        return;
    }
    try {
        handler();
    } catch (const RecordChanged &e) {
        qCInfo(lcHandler) << handlerName << "record changed meanwhile";
        prompter.message(e.details());
    } catch (const FileDamaged &e) {
        // The damage has been said, with its offer; a second message would only repeat it.
        qCWarning(lcHandler) << handlerName << e.message();
    } catch (const DatabaseBusy &e) {
        // Not a fault either: another program held the file; the message says so.
        qCWarning(lcHandler) << handlerName << "database file busy:" << e.message();
        prompter.message(e.message());
    } catch (const RecordGone &e) {
        // Not a failure of the program: the operator's list was older than the record.
        qCInfo(lcHandler) << handlerName << "record gone meanwhile";
        prompter.message(e.message());
    } catch (const DatabaseError &e) {
        qCWarning(lcHandler) << handlerName << "database error:" << e.message();
        prompter.message(QStringLiteral("数据库操作失败：%1").arg(e.message()));
    } catch (const std::exception &e) {
        qCWarning(lcHandler) << handlerName << "error:" << e.what();
        prompter.message(QStringLiteral("操作失败：%1").arg(QString::fromLocal8Bit(e.what())));
    }
}

void EnsureStillThere(const std::function<void()> &check, const std::function<void()> &reload) {
    try {
        check();
    } catch (const RecordGone &) {
        reload();
        throw;
    }
}

bool SaveUnlessChanged(Prompter &prompter, const std::function<void()> &save,
                       const std::function<void()> &reread,
                       const std::function<void(const RecordVersion &)> &keep) {
    try {
        save();
        return true;
    } catch (const RecordChanged &e) {
        qCInfo(lcHandler) << "save refused: the record changed meanwhile";
        const int chosen = prompter.choose(
            MessageCaption(),
            e.details() + QStringLiteral("\n\n您的修改尚未保存，仍在窗口中。"
                                         "“重新读取”载入上面的内容；"
                                         "“保留我的修改”后再次保存，将替换上面的内容。"),
            {QStringLiteral("重新读取"), QStringLiteral("保留我的修改")}, 1);
        if (chosen == 0) {
            reread();
        } else {
            keep(e.current());
        }
        return false;
    }
}

void DeleteUnlessChanged(const std::function<void()> &remove, const std::function<void()> &reread) {
    try {
        remove();
    } catch (const RecordChanged &) {
        reread();
        throw;
    }
}

bool SaveLoaded(Prompter &prompter, const LoadedRecord &record,
                const std::function<void()> &write) {
    return SaveUnlessChanged(
        prompter,
        [&record, &write] {
            EnsureStillThere(
                [&record, &write] {
                    WriteToLiveRecord(record.kind, record.id, write, *record.loaded);
                },
                record.reloadList);
        },
        record.reread, [&record](const RecordVersion &current) { *record.loaded = current; });
}

void DeleteLoaded(const LoadedRecord &record, const RecordVersion &seen,
                  const std::function<void()> &remove) {
    DeleteUnlessChanged(
        [&record, &seen, &remove] {
            EnsureStillThere([&record, &seen,
                              &remove] { WriteToLiveRecord(record.kind, record.id, remove, seen); },
                             record.reloadList);
        },
        record.reread);
}
