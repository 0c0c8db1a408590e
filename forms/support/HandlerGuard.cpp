#include "HandlerGuard.h"

#include "DatabaseError.h"
#include "Prompter.h"

#include <QLoggingCategory>

#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcHandler, "lanting.handler")

}  // namespace

void RunHandler(Prompter &prompter, const char *handlerName, const std::function<void()> &handler) {
    try {
        handler();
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
