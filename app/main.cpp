#include "AppInfo.h"
#include "AppPaths.h"
#include "AppWindows.h"
#include "BusyWait.h"
#include "ChineseEverywhere.h"
#include "CopyToServer.h"
#include "DatabaseConfig.h"
#include "DatabaseEngine.h"
#include "DatabaseGate.h"
#include "FirstRunPasswordDialog.h"
#include "FirstRunSetupDialog.h"
#include "Fonts.h"
#include "PrintService.h"
#include "ProcessEnd.h"
#include "Prompter.h"
#include "SettingPage.h"
#include "uCore.h"
#include "uResourcelessLoginForm.h"
#include "umdlMain.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>

#include <cstdio>

#include <memory>
#include <optional>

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
    static QFile file(QDir(DataDirectory()).filePath(QStringLiteral("lanting.log")));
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
    line("data", DataDirectory());
    const QString problem = DatabaseConfig::load().problem;
    line("database",
         problem.isEmpty() ? CurrentEngine().location() : QStringLiteral("(设置有误) ") + problem);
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
    return found && libcore && problem.isEmpty() ? 0 : 1;
}

// "lanting --copy-to-server": the file of this copy into the empty server database that
// lanting.ini (or LANTING_DATABASE_URL) names. Exit 0 when copied and verified.
int copyToServer() {
    const DatabaseConfig server = DatabaseConfig::load();
    const auto say = [](const QString &text) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    };
    if (!server.problem.isEmpty()) {
        say(QStringLiteral("数据库设置有误：") + server.problem);
        return 2;
    }
    if (!server.isServer()) {
        say(
            QStringLiteral("没有指定数据库服务器：请在 lanting.ini 的 [database] 中写 "
                           "engine=postgresql 及服务器，或设置 LANTING_DATABASE_URL。"));
        return 2;
    }
    const QString file = GetDatabasePath();
    if (!QFileInfo::exists(file)) {
        say(QStringLiteral("没有找到数据库文件：") + QDir::toNativeSeparators(file));
        return 2;
    }
    say(QStringLiteral("正在把 %1 复制到服务器 %2 …")
            .arg(QDir::toNativeSeparators(file), server.serverName()));
    int shown = -1;
    const CopyToServerResult result =
        CopyFileToServer(file, server, [&shown](qint64 done, qint64 total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            if (percent != shown) {
                shown = percent;
                std::fprintf(stderr, "\r%3d%%", percent);
            }
            return true;
        });
    std::fprintf(stderr, "\n");
    if (!result.copied) {
        say(QStringLiteral("复制失败：") + result.error);
        return 1;
    }
    say(QStringLiteral("已复制并核对 %1 行数据。数据库文件保持不变。").arg(result.rows));
    return 0;
}

// Before the login: settings that name a server must be understood (never a quiet
// fallback to a file of this PC while the others work on the server), and a file is
// opened by one program on its PC (a server takes many workstations). claim holds the
// file for the program's run.
bool mayStart(Prompter &prompter, std::unique_ptr<QLockFile> &claim) {
    if (const QString problem = DatabaseConfig::load().problem; !problem.isEmpty()) {
        qCritical().noquote() << "database settings cannot be used:" << problem;
        prompter.notify(
            ProgramTitleWithVersion(),
            QStringLiteral("数据库设置有误，程序不能启动：\n\n%1\n\n请改正后再启动，或联系管理员。")
                .arg(problem),
            Prompter::Icon::Critical);
        return false;
    }
    QString refused;
    claim = CurrentEngine().claim(&refused);
    if (!refused.isEmpty()) {
        qWarning().noquote() << "second start refused:" << refused;
        prompter.notify(ProgramTitleWithVersion(), refused, Prompter::Icon::Information);
        return false;
    }
    return true;
}

}  // namespace

namespace {

// The login through the gate: nothing when the operator is in, else the program's exit
// code (the operator has been told why).
std::optional<int> logIn(Prompter &prompter, DatabaseGate &gate) {
    bool loggedIn = false;
    // The administrator password typed twice on the first start is not asked a third
    // time; a password the installation set (lanting.ini) is.
    // (The provider outlives this function: a database made later asks again.)
    const auto chosenNow = std::make_shared<bool>(false);
    SetInitialPasswordProvider([&prompter, chosenNow] {
        return InitialAdminPassword([&prompter, chosenNow] {
            std::optional<QString> chosen = FirstRunPasswordDialog::ask(prompter);
            *chosenNow = chosen.has_value();
            return chosen;
        });
    });
    try {
        loggedIn = ShowLoginDialog(prompter, &gate, [chosenNow] { return *chosenNow; });
    } catch (const MissingInitialPassword &) {
        qInfo() << "start-up ended: no administrator password was chosen";
        prompter.notify(
            ProgramTitleWithVersion(),
            QStringLiteral("没有设置管理员密码，程序无法启动。\n下次启动时会再次请您设置。"),
            Prompter::Icon::Information);
        return 1;
    } catch (const DatabaseError &e) {
        qCritical() << "database cannot be opened:" << CurrentEngine().location() << e.message();
        prompter.notify(ProgramTitleWithVersion(), CurrentEngine().openFailure(e.message()),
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
    return std::nullopt;
}

// The program from its start to the end of its event loop; its windows, the application
// object and everything of the session are gone when it returns.
int run(int argc, char *argv[]) {
    // The two command-line tasks show no window: they run on a machine without a display
    // too (a server's console).
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if ((arg == "--paths" || arg == "--copy-to-server") &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    UseChineseSystemLocale();
    LantingApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle());
    // No display name: Qt would append it to every caption that does not end with it,
    // and the main window's "… v2.0" would read "… v2.0 — 岚汀纺织印染公司管理系统".
    UseChineseEverywhere();
    Fonts::UseChineseUiFont();
    InstallBusyWaitWindow();  // another program holding the file: say so, offer 取消
    MakeOwnFilesPrivate();    // the company's records are the operator's alone
    if (QApplication::arguments().contains(QStringLiteral("--paths"))) {
        return printPaths();
    }
    if (QApplication::arguments().contains(QStringLiteral("--copy-to-server"))) {
        return copyToServer();
    }
    installDebugLog();
    WidgetPrompter prompter;
    std::unique_ptr<QLockFile> claim;
    if (!mayStart(prompter, claim)) {
        return 1;
    }
    // The file is looked at while the login window waits; nothing writes to it before.
    DatabaseGate gate;
    if (const std::optional<int> ended = logIn(prompter, gate)) {
        return *ended;
    }

    // A new database: the company's name and the backup folder, asked once.
    FirstRunSetupDialog::askIfNew(prompter);

    QtPrintService printer;
    AppWindows windows(prompter, printer);
    windows.frmMain.show();
    // The full check of a large file may still run: found damaged, nothing more is
    // written and the operator is offered a backup.
    gate.watchAfterLogin(prompter, &windows.frmMain,
                         [&windows] { emit windows.frmMain.settingPage()->databaseReplaced(); });
    return app.exec();
}

}  // namespace

int main(int argc, char *argv[]) {
    const int code = run(argc, argv);
    CloseDatabase();
    return EndProcess(code);
}
