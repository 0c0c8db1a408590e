/*
 * Shows the login window and opens the database on the way to checking the password. Without a
 * pending gate the constructor opens the database directly; with one, openThroughGate does it when
 * the password is checked or when the gate reports damage. Button and Enter both end in
 * btnLoginClick, which runs checkPassword: open first, then compare, then close with accept or
 * reject. m_gate carries the state: while it is set, the opening still lies ahead. The widgets are
 * placed by hand from the top down, with each position computed from the one above it.
 */
#include "uResourcelessLoginForm.h"

#include "AppInfo.h"
#include "DatabaseGate.h"
#include "HandlerGuard.h"
#include "MainImages.h"
#include "Prompter.h"
#include "WindowPlacement.h"
#include "umdlMain.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 350;
constexpr int kBandGap = 20;
constexpr int kRowSpacing = 12;
// When the picture is left out, its gap goes too: 150 + 20 = 170, which leaves a window 400 wide
// and 180 high.
constexpr int kPictureHeight = 150;

}  // namespace

TResourcelessLoginForm::TResourcelessLoginForm(Prompter *prompter, QWidget *parent,
                                               DatabaseGate *gate)
    : QDialog(parent), m_prompter(prompter), m_gate(gate && gate->pending() ? gate : nullptr) {
    setObjectName(QStringLiteral("ResourcelessLoginForm"));
    setWindowTitle(ProgramTitleWithVersion());
    setWindowIcon(MainImages::windowIcon());
    // On a screen without room for the whole window (a large scale factor) the picture
    // is left out; title, slogan and password row stay.
    const bool withPicture =
        WindowPlacement::fitOnScreen(*this, QSize(kWidth, kHeight)).height() >= kHeight;
    // This is the distance from the picture's top to the login panel: 170 with the picture, 0
    // without, so the panel moves up into the picture's place.
    const int pictureHeight = withPicture ? kPictureHeight + kBandGap : 0;
    setFixedSize(kWidth, kHeight - (withPicture ? 0 : kPictureHeight + kBandGap));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    if (!m_gate) {
        // An exception from here leaves the constructor, so the window is never shown.
        OpenDatabase();
    } else {
        // A damaged file is said as soon as a check finds it, password typed or not.
        m_gate->onDamage(this, [this] {
            // m_gate is null while openThroughGate is at work or once it has succeeded, so a late
            // report of damage does not start a second opening. Without a prompter there is no way
            // to tell the operator.
            if (m_gate && m_prompter) {
                RunHandler(*m_prompter, "databaseDamaged", [this] { openThroughGate(); });
            }
        });
    }

    const int imageTop = buildBanner(withPicture);
    pnlLogin = new QWidget(this);
    pnlLogin->setObjectName(QStringLiteral("pnlLogin"));
    const int panelTop = imageTop + pictureHeight;
    pnlLogin->setGeometry(60, panelTop, kWidth - 60, height() - panelTop);

    buildPasswordRow();

    setTabOrder(edtPassword, btnLogin);
    edtPassword->setFocus();

    connect(btnLogin, &QPushButton::clicked, this, &TResourcelessLoginForm::btnLoginClick);
    // The search goes through nested children, so the field and button inside pnlLogin are
    // included. It has to come after the widgets are built: one created later would not have its
    // keys filtered.
    for (QWidget *child : findChildren<QWidget *>()) {
        child->installEventFilter(this);
    }

    if (const QScreen *screen = this->screen()) {
        // move() sets the top left corner, so half the window's size is taken off the screen's
        // centre.
        move(screen->availableGeometry().center() - rect().center());
    }
}

// The title, the slogan and the picture, top down; returns where the picture starts.
int TResourcelessLoginForm::buildBanner(bool withPicture) {
    lblTitle = new QLabel(ProgramTitle(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
    lblTitle->setAlignment(Qt::AlignCenter);
    const int titleHeight = lblTitle->sizeHint().height();
    lblTitle->setGeometry(0, kBandGap, kWidth, titleHeight);

    lblSlogan = new QLabel(QStringLiteral("致力于为中小型纺织印染企业提供信息化服务"), this);
    lblSlogan->setObjectName(QStringLiteral("lblSlogan"));
    QFont sloganFont = lblSlogan->font();
    sloganFont.setPointSize(10);
    lblSlogan->setFont(sloganFont);
    lblSlogan->setAlignment(Qt::AlignCenter);
    // QRect::bottom() is top + height - 1, hence the + 1. A title 30 high at 20 has its bottom at
    // 49, so the slogan starts at 70.
    const int sloganTop = lblTitle->geometry().bottom() + 1 + kBandGap;
    lblSlogan->setGeometry(0, sloganTop, kWidth, lblSlogan->sizeHint().height());

    imgEarth = new QLabel(this);
    imgEarth->setObjectName(QStringLiteral("imgEarth"));
    // This has to run before the pixmap is loaded: a resource path that is not registered yet
    // gives a null pixmap.
    MainImages::ensureResources();
    const QPixmap earth(QStringLiteral(":/images/earth.png"));
    imgEarth->setPixmap(earth);
    const int imageTop = lblSlogan->geometry().bottom() + 1 + kBandGap;
    imgEarth->setGeometry(120, imageTop, earth.width(), kPictureHeight);
    // A hidden label still exists and keeps its place, so imageTop is worked out the same way in
    // both cases.
    imgEarth->setVisible(withPicture);

    return imageTop;
}

// The password row: label, field and button side by side, centred on one line.
void TResourcelessLoginForm::buildPasswordRow() {
    lblPassword = new QLabel(QStringLiteral("密码："), pnlLogin);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    edtPassword = new QLineEdit(pnlLogin);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(edtPassword);
    btnLogin = new QPushButton(QStringLiteral("登录"), pnlLogin);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setToolTip(QStringLiteral("登录（Enter）"));
    btnLogin->setAutoDefault(false);

    const int rowHeight =
        std::max({lblPassword->sizeHint().height(), edtPassword->sizeHint().height(),
                  btnLogin->sizeHint().height()});
    // The tallest widget fixes the centre line. With a tallest height of 24 the centre is 12 + 12
    // = 24; a widget 20 high then starts at 14 and the tallest at 12.
    const int rowCentre = kRowSpacing + rowHeight / 2;
    const QSize labelSize = lblPassword->sizeHint();
    lblPassword->setGeometry(kRowSpacing, rowCentre - labelSize.height() / 2, labelSize.width(),
                             labelSize.height());
    const int editHeight = edtPassword->sizeHint().height();
    edtPassword->setGeometry(lblPassword->geometry().right() + 1 + kRowSpacing,
                             rowCentre - editHeight / 2, 150, editHeight);
    const QSize buttonSize = btnLogin->sizeHint();
    btnLogin->setGeometry(edtPassword->geometry().right() + 1 + kRowSpacing,
                          rowCentre - buttonSize.height() / 2, buttonSize.width(),
                          buttonSize.height());
}

TResourcelessLoginForm::~TResourcelessLoginForm() = default;

void TResourcelessLoginForm::btnLoginClick() {
    if (m_prompter) {
        RunHandler(*m_prompter, "btnLoginClick", [this] { checkPassword(); });
    } else {
        // Without a prompter nothing catches an error here; it goes to whoever called
        // btnLoginClick.
        checkPassword();
    }
}

bool TResourcelessLoginForm::openThroughGate() {
    if (!m_gate) {
        return true;
    }
    // Taken while it opens: a check that answers meanwhile must not open it twice.
    DatabaseGate *gate = std::exchange(m_gate, nullptr);
    bool opened = false;
    try {
        // Without a prompter the gate is not asked at all, and the window is rejected below.
        opened = m_prompter && gate->open(*m_prompter, this);
    } catch (...) {
        m_gate = gate;  // the next try goes through the gate again
        throw;
    }
    if (!opened) {
        reject();  // a damaged file the operator chose not to restore
    }
    return opened;
}

void TResourcelessLoginForm::checkPassword() {
    // On false the window has already been rejected, so the password is not looked at. If the
    // opening throws, neither accept nor reject is reached and the window stays open for another
    // try.
    if (!openThroughGate()) {
        return;
    }
    if (IsAdminPassword(edtPassword->text())) {
        accept();
    } else {
        reject();
    }
}

// Both Enter keys arrive here as character 13. The result tells the event filter whether the key
// is used up.
bool TResourcelessLoginForm::FormKeyPress(QChar key) {
    if (key == QChar(13)) {
        btnLoginClick();
        return true;
    }
    return false;
}

bool TResourcelessLoginForm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true keeps the key from the control and from the dialog, so one press of
            // Enter does not log in a second time through keyPressEvent.
            return FormKeyPress(QChar(13));
        }
        if (key->key() == Qt::Key_Escape) {
            return true;  // Escape has no effect on this window
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The filter sits on the children only; this handles keys that reach the window itself. Escape has
// to be swallowed here as well, because QDialog would answer it with reject().
void TResourcelessLoginForm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FormKeyPress(QChar(13));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ShowLoginDialog(Prompter &prompter, DatabaseGate *gate,
                     const std::function<bool()> &passwordJustChosen) {
    // The form must be built before passwordJustChosen is asked: building it may create the
    // database, and only then is it known whether a password was chosen.
    TResourcelessLoginForm form(&prompter, nullptr, gate);  // a new database opens here
    if (passwordJustChosen && passwordJustChosen()) {
        return true;
    }
    return prompter.showModal(form) == QDialog::Accepted;
}
