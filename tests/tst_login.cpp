/*
 * Tests how the operator gets in: the login window, the dialog that chooses a password on the
 * first start, and the choice between a configured and a typed first password. Widgets are found
 * by object name and worked with simulated input, while a ScriptedPrompter takes the place of
 * modal windows and records messages and dialogs. Building the login window opens the database, so
 * the data directory, the ini file and the password provider have to be in place before that. What
 * is stored and checked is the Md5Text digest in the setting admin_pwd.
 */
#include "AppInfo.h"
#include "FirstRunPasswordDialog.h"
#include "Md5Text.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "uResourcelessLoginForm.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void password_data();
    void password();
    void escapeDoesNothing();
    void missingAdminPasswordRefusesEveryLogin();
    void databaseErrorDuringTheCheckIsReported();
    void firstStartWithConfiguredPassword();
    void firstStartWithoutPasswordAsks_data();
    void firstStartWithoutPasswordAsks();
    void firstRunDialogGoesThroughThePrompter();
    void installationPasswordComesFirst();
    void firstStartGoesOnAfterThePasswordIsChosen();
    void layout();
    void unopenableDatabaseEscapes();
};

void TestLogin::password_data() {
    QTest::addColumn<QString>("stored");  // the password whose digest is stored
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");  // click, enter-in-field, enter-on-button
    QTest::addColumn<bool>("accepted");
    const QString right = QString::fromLatin1(TestDatabase::Password);
    QTest::newRow("right, click") << right << right << "click" << true;
    QTest::newRow("right, Enter in the field") << right << right << "enter-in-field" << true;
    QTest::newRow("right, Enter on the button") << right << right << "enter-on-button" << true;
    QTest::newRow("wrong") << right << "Secret 2"
                           << "click" << false;
    QTest::newRow("empty") << right << ""
                           << "click" << false;
    QTest::newRow("empty with Enter") << right << ""
                                      << "enter-in-field" << false;
    QTest::newRow("other letter case") << right << "secret 1"
                                       << "click" << false;
    QTest::newRow("extra leading space") << right << " Secret 1"
                                         << "click" << false;
    // The spaces are hashed with the rest, so this password is accepted only when typed with them;
    // the next row drops them and is refused.
    QTest::newRow("spaces are part of it") << " 密码 "
                                           << " 密码 "
                                           << "enter-in-field" << true;
    QTest::newRow("spaces not trimmed") << " 密码 "
                                        << "密码"
                                        << "click" << false;
}

void TestLogin::password() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    TestDatabase db;
    // The digest is stored directly and the database closed again, so the window below has to open
    // it by itself and find what was stored.
    UpdateSetting("admin_pwd", Md5Text(stored));
    CloseDatabase();

    TResourcelessLoginForm form;
    QVERIFY(IsDatabaseOpen());  // building the window opened it
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *edit = child<QLineEdit>(&form, "edtPassword");
    auto *button = child<QPushButton>(&form, "btnLogin");
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // insert puts in the whole text at once, including Chinese characters that have no key of
    // their own.
    edit->insert(typed);
    if (how == "click") {
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == "enter-in-field") {
        QTest::keyClick(edit, Qt::Key_Return);
    } else {
        // Key_Enter is the keypad's key, while Key_Return in the branch above is the main one.
        QTest::keyClick(button, Qt::Key_Enter);
    }
    // A refusal closes the window just as a success does; only result() tells them apart, so a
    // caller must look at it.
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TestLogin::escapeDoesNothing() {
    TestDatabase db(false);
    TResourcelessLoginForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A QDialog rejects on Escape by default. The key is sent both to the field, which may pass it
    // on to its window, and to the window itself.
    QTest::keyClick(child<QLineEdit>(&form, "edtPassword"), Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
}

void TestLogin::missingAdminPasswordRefusesEveryLogin() {
    TestDatabase db;
    // Without a stored digest there is nothing to compare with, and even the usual test password
    // must then be refused.
    db.raw("delete from settings where \"key\"='admin_pwd'");
    TResourcelessLoginForm form;
    form.show();
    form.setResult(QDialog::Accepted);  // so only the check itself can make it a refusal
    QTest::keyClicks(child<QLineEdit>(&form, "edtPassword"), TestDatabase::Password);
    QTest::mouseClick(child<QPushButton>(&form, "btnLogin"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

// A database error during the check is said, and the window waits for another try.
void TestLogin::databaseErrorDuringTheCheckIsReported() {
    TestDatabase db;
    ScriptedPrompter prompter;
    TResourcelessLoginForm form(&prompter);
    form.show();
    QTest::keyClicks(child<QLineEdit>(&form, "edtPassword"), TestDatabase::Password);
    // Renaming the table makes the query fail while the connection stays open, and renaming it
    // back restores the digest. It comes after the window is built, so that the check at the click
    // is what meets the error.
    db.raw("alter table settings rename to settings_elsewhere");
    QTest::mouseClick(child<QPushButton>(&form, "btnLogin"), Qt::LeftButton);
    QCOMPARE(prompter.messages.size(), 1);
    QVERIFY2(prompter.messages.first().startsWith("数据库操作失败："),
             qPrintable(prompter.messages.first()));
    QVERIFY(form.isVisible());
    db.raw("alter table settings_elsewhere rename to settings");
    // The text is still in the field, so the second try needs only the click.
    QTest::mouseClick(child<QPushButton>(&form, "btnLogin"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TestLogin::firstStartWithConfiguredPassword() {
    TestDatabase db(false);
    SetInitialPasswordProvider({});  // the installation's lanting.ini
    // The file has to exist before the window is built, because that is when the new database gets
    // its first password.
    QFile ini(db.dir() + "/lanting.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[install]\ninitial_admin_password=织布2026\n");
    ini.close();
    TResourcelessLoginForm form;
    form.show();
    child<QLineEdit>(&form, "edtPassword")->insert(QStringLiteral("织布2026"));
    QTest::keyClick(child<QLineEdit>(&form, "edtPassword"), Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(GetSetting("admin_pwd").value, Md5Text(QStringLiteral("织布2026")));
}

void TestLogin::firstStartWithoutPasswordAsks_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("error");
    QTest::newRow("both match") << "新密码"
                                << "新密码"
                                << "";
    QTest::newRow("different") << "新密码"
                               << "新密吗"
                               << "两次输入的密码不一致";
    // Two empty fields do match each other, so emptiness needs its own message.
    QTest::newRow("empty") << ""
                           << ""
                           << "密码不能为空";
}

void TestLogin::firstStartWithoutPasswordAsks() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, error);
    FirstRunPasswordDialog dialog;
    dialog.show();
    child<QLineEdit>(&dialog, "edtNewPassword")->insert(first);
    child<QLineEdit>(&dialog, "edtConfirmPassword")->insert(second);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(), error);
    QCOMPARE(dialog.isVisible(), !error.isEmpty());
    if (error.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.password(), first);
    }
}

// The first-run dialog is shown through the prompter like every other window, so the
// password chosen there is what the new database gets; cancelled, there is none.
void TestLogin::firstRunDialogGoesThroughThePrompter() {
    ScriptedPrompter prompter;
    // The callback gets the dialog in place of a modal loop: it fills both fields, accepts and
    // hands back the result, so the test does not block.
    prompter.onShowModal = [](QDialog &dialog) {
        child<QLineEdit>(&dialog, "edtNewPassword")->setText("织染 3");
        child<QLineEdit>(&dialog, "edtConfirmPassword")->setText("织染 3");
        dialog.accept();
        return dialog.result();
    };
    QCOMPARE(FirstRunPasswordDialog::ask(prompter), std::optional<QString>("织染 3"));
    QCOMPARE(prompter.shown.size(), 1);
    prompter.onShowModal = {};  // closed without a choice
    QCOMPARE(FirstRunPasswordDialog::ask(prompter), std::nullopt);
}

void TestLogin::installationPasswordComesFirst() {
    TestDatabase db(false);
    int asked = 0;
    const auto ask = [&asked]() -> std::optional<QString> {
        ++asked;
        return QStringLiteral("chosen");
    };
    QCOMPARE(InitialAdminPassword(ask), std::optional<QString>(QStringLiteral("chosen")));
    QCOMPARE(asked, 1);
    QFile ini(db.dir() + "/lanting.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[install]\ninitial_admin_password=configured\n");
    ini.close();
    // The ini file is there now and wins: the answer changes from chosen to configured, and the
    // counter stays at 1 because nobody is asked. The file must therefore be looked up on this
    // call too, not remembered as absent.
    QCOMPARE(InitialAdminPassword(ask), std::optional<QString>(QStringLiteral("configured")));
    QCOMPARE(asked, 1);
}

// The password typed twice on the first start lets the operator in; the login window is
// not shown until the next start.
void TestLogin::firstStartGoesOnAfterThePasswordIsChosen() {
    TestDatabase db(false);
    bool chosen = false;
    SetInitialPasswordProvider([&chosen] {
        chosen = true;  // as the first-start dialog does when the operator confirms
        return std::optional<QString>(QStringLiteral("织染 3"));
    });
    ScriptedPrompter prompter;
    // Captured by reference, because the value changes during the call below: it is false until
    // the new database asks the provider for a password.
    const auto justChosen = [&chosen] { return chosen; };
    QVERIFY(ShowLoginDialog(prompter, nullptr, justChosen));
    QVERIFY(prompter.shown.isEmpty());  // no login window
    QVERIFY(IsAdminPassword(QStringLiteral("织染 3")));
    // Closing stands for leaving the program. The database keeps its digest, so the next opening
    // does not call the provider, chosen stays false and the login window is shown.
    CloseDatabase();

    chosen = false;
    prompter.onShowModal = [](QDialog &login) {
        child<QLineEdit>(&login, "edtPassword")->setText(QStringLiteral("织染 3"));
        QTest::mouseClick(child<QPushButton>(&login, "btnLogin"), Qt::LeftButton);
        return login.result();
    };
    QVERIFY(ShowLoginDialog(prompter, nullptr, justChosen));
    QCOMPARE(prompter.shown.size(), 1);  // the next start asks
    QVERIFY(!chosen);
}

void TestLogin::layout() {
    TestDatabase db(false);
    TResourcelessLoginForm form;
    QCOMPARE(form.windowTitle(), ProgramTitleWithVersion());
    QCOMPARE(form.size(), QSize(400, 350));
    auto *title = child<QLabel>(&form, "lblTitle");
    QCOMPARE(title->text(), ProgramTitle());
    QCOMPARE(title->font().pointSize(), 16);
    QVERIFY(title->font().bold());
    QCOMPARE(child<QLabel>(&form, "lblSlogan")->text(), "致力于为中小型纺织印染企业提供信息化服务");
    auto *earth = child<QLabel>(&form, "imgEarth");
    QCOMPARE(earth->pixmap().size(), QSize(150, 150));
    QVERIFY(earth->pixmap().hasAlphaChannel());
    QCOMPARE(earth->x(), 120);
    QCOMPARE(child<QLabel>(&form, "lblPassword")->buddy(), child<QLineEdit>(&form, "edtPassword"));
    // Every control lies inside the window, and the bands do not overlap.
    QVERIFY(title->geometry().bottom() < child<QLabel>(&form, "lblSlogan")->y());
    QVERIFY(earth->geometry().bottom() < child<QWidget>(&form, "pnlLogin")->y());
    auto *button = child<QPushButton>(&form, "btnLogin");
    // A widget's position is relative to its parent, so the button's far corner is mapped into the
    // window before it is compared with the width of 400.
    QVERIFY(button->mapTo(&form, QPoint(button->width(), button->height())).x() <= 400);
    // bottom() is y + height - 1, so a panel that ends exactly at the window's edge gives 349 and
    // passes.
    QVERIFY(child<QWidget>(&form, "pnlLogin")->geometry().bottom() < 350);
}

void TestLogin::unopenableDatabaseEscapes() {
    TestDatabase db(false);
    // The parent folder does not exist either, so the database file cannot be created there. The
    // object must live until the constructor below has run.
    const ScopedDataDirectory elsewhere(db.dir() + "/missing/folder");
    // The error leaves the constructor as an exception, so code that builds this window has to be
    // ready to catch DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, TResourcelessLoginForm());
}

LANTING_TEST_MAIN(TestLogin)
#include "tst_login.moc"
