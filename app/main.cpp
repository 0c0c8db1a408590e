#include "AppInfo.h"
#include "AppPaths.h"
#include "AppWindows.h"
#include "ChineseEverywhere.h"
#include "DatabaseGate.h"
#include "FirstRunPasswordDialog.h"
#include "PrintService.h"
#include "Prompter.h"
#include "uCore.h"
#include "uResourcelessLoginForm.h"
#include "umdlMain.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cstdio>

namespace {

// The debug log: every message to stderr and to lanting.log beside the database. It is
// for the maker's support, never shown to the operator.
QFile *g_logFile = nullptr;
QMutex g_logMutex;

void writeLog(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    const QString line = qFormatLogMessage(type, context, message);
    const QByteArray bytes = (line + u'\n').toUtf8();
    QMutexLocker lock(&g_logMutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    if (g_logFile) {
        g_logFile->write(bytes);
        g_logFile->flush();
    }
}

void installDebugLog() {
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss} %{type} %{message}"));
    static QFile file(QDir(ProgramDirectory()).filePath(QStringLiteral("lanting.log")));
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        g_logFile = &file;
    }
    qInstallMessageHandler(writeLog);
}

// The last net: every handler reports its own errors, but an exception that still
// escapes somewhere must not take the program and the operator's work down with it.
class LantingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            qCritical() << "unhandled error:" << e.what();
        } catch (...) {
            qCritical() << "unhandled error";
        }
        return false;
    }
};

// "lanting --paths": where this copy keeps and finds its files, for the maker's support
// and the installation check. Exit 0 when the templates and the service library are found.
int printPaths() {
    const auto line = [](const char *what, const QString &value) {
        std::printf("%s: %s\n", what, QDir::toNativeSeparators(value).toUtf8().constData());
    };
    line("data", ProgramDirectory());
    line("database", IsServerDatabase() ? DatabaseDescription() : GetDatabasePath());
    line("config", InstallConfigPaths().join(QStringLiteral(", ")));
    bool found = true;
    for (const char *relative :
         {"templates/outwarehouse/normal.lrf", "templates/label/normal.lrf"}) {
        const QString path = TemplatePath(QString::fromLatin1(relative));
        const bool exists = QFileInfo::exists(path);
        found = found && exists;
        line("template", path + (exists ? QString() : QStringLiteral(" (missing)")));
    }
    // A call into libcore: the program could not have started without finding it.
    const bool libcore = CheckNewVersion(QStringLiteral("99.0"));
    line("libcore", libcore ? QStringLiteral("ok") : QStringLiteral("not answering"));
    std::fflush(stdout);
    return found && libcore ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[]) {
    UseChineseSystemLocale();
    LantingApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle());
    // No display name: Qt would append it to every caption that does not end with it,
    // and the main window's "… v2.0" would read "… v2.0 — 岚汀纺织印染公司管理系统".
    UseChineseEverywhere();
    if (QApplication::arguments().contains(QStringLiteral("--paths"))) {
        return printPaths();
    }
    installDebugLog();

    WidgetPrompter prompter;
    SetInitialPasswordProvider([&prompter] {
        return InitialAdminPassword([&prompter] { return FirstRunPasswordDialog::ask(prompter); });
    });
    // The file is checked while the login window waits; nothing writes to it before.
    DatabaseGate gate;
    bool loggedIn = false;
    try {
        loggedIn = ShowLoginDialog(prompter, &gate);
    } catch (const MissingInitialPassword &) {
        qInfo() << "start-up ended: no administrator password was chosen";
        prompter.notify(
            ProgramTitleWithVersion(),
            QStringLiteral("没有设置管理员密码，程序无法启动。\n下次启动时会再次请您设置。"),
            Prompter::Icon::Information);
        return 1;
    } catch (const DatabaseError &e) {
        if (IsServerDatabase()) {
            // The message names the server and libpq's reason.
            qCritical() << "database server cannot be reached:" << e.message();
            prompter.notify(
                ProgramTitleWithVersion(),
                e.message() + QStringLiteral("\n\n请检查网络连接和服务器是否开启，或联系管理员。"),
                Prompter::Icon::Critical);
            return 1;
        }
        qCritical() << "database cannot be opened:" << GetDatabasePath() << e.message();
        prompter.notify(ProgramTitleWithVersion(),
                        QStringLiteral("无法打开数据库文件：\n%1\n\n原因：%2")
                            .arg(QDir::toNativeSeparators(GetDatabasePath()), e.message()),
                        Prompter::Icon::Critical);
        return 1;
    }
    if (gate.ended()) {
        return 1;  // a damaged file, left as it was; the operator has been told
    }
    if (!loggedIn) {
        prompter.notify(ProgramTitleWithVersion(), QStringLiteral("无法正常登录系统"),
                        Prompter::Icon::None);
        return 0;
    }

    QtPrintService printer;
    AppWindows windows(prompter, printer);
    windows.frmMain.show();
    return app.exec();
}
