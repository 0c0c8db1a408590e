// The writer the crash test kills: the data store's own add functions in a loop, each
// reported on stdout only after it returned (so after its commit).
//
//   lanting_crash_writer DIR [COUNT]    (COUNT records, then exit 0; else until killed)
// On a server when LANTING_DATABASE_URL names one, like the program.
#include "AppPaths.h"
#include "umdlMain.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lanting_crash_writer DIR\n");
        return 2;
    }
    const ScopedDataDirectory home(QString::fromLocal8Bit(argv[1]));
    SetInitialPasswordProvider([] { return std::optional<QString>(QStringLiteral("crash")); });
    OpenDatabase();
    std::printf("ready\n");
    std::fflush(stdout);
    const long count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLong() : 0;
    for (long i = 1; count == 0 || i <= count; ++i) {
        const QString tag = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(i);
        if (i % 2 == 0) {
            AddProduct(QStringLiteral("产品") + tag, QStringLiteral("40x40"),
                       QStringLiteral("藏青"), QStringLiteral("G") + tag,
                       QStringLiteral("HT-") + tag);
            std::printf("P %s\n", qPrintable(tag));
        } else {
            AddCustomer(QStringLiteral("客户") + tag, QStringLiteral("简称") + tag,
                        QStringLiteral("联系人"), QStringLiteral("1380000") + tag,
                        QStringLiteral("e@example.com"));
            std::printf("C %s\n", qPrintable(tag));
        }
        std::fflush(stdout);
    }
    CloseDatabase();
    return 0;
}
