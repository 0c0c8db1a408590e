#include "umdlMain.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("岚汀纺织印染公司管理系统"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString caption = QStringLiteral("岚汀纺织印染公司管理系统 v2.0");
    try {
        OpenDatabase();
    } catch (const DatabaseError &e) {
        QMessageBox::critical(
            nullptr, caption,
            QStringLiteral("无法打开数据库文件：%1\n%2").arg(GetDatabasePath(), e.message()));
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(caption);
    window.resize(900, 700);
    window.show();
    return app.exec();
}
