/*
 * Shows a short message at the foot of a window, without taking the focus, and fades it out after
 * a while. Each window has at most one label, found again by its object name, so a new message
 * replaces the old text and starts its time afresh. The timer starts the fade, and the end of the
 * fade hides the label. The window owns the label as its child.
 */
#include "Notice.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kFadeMilliseconds = 600;
constexpr int kMargin = 12;

// The notice of one window: a label over its contents, kept at the foot's centre as the
// window is resized, faded out by its timer.
class NoticeLabel : public QLabel {
public:
    explicit NoticeLabel(QWidget *window) : QLabel(window) {
        setObjectName(QStringLiteral("lblNotice"));
        setAttribute(Qt::WA_TransparentForMouseEvents);  // never in the way of a click
        setFocusPolicy(Qt::NoFocus);                     // nor of the keyboard
        setWordWrap(false);
        setStyleSheet(
            QStringLiteral("QLabel#lblNotice { background: #e8f5e9; color: #1b5e20;"
                           " border: 1px solid #81c784; border-radius: 4px;"
                           " padding: 6px 16px; }"));
        m_opacity = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_opacity);
        m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
        m_fade->setDuration(kFadeMilliseconds);
        m_fade->setStartValue(1.0);
        m_fade->setEndValue(0.0);
        connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::hide);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, m_fade, [this] { m_fade->start(); });
        window->installEventFilter(this);
        hide();
    }

    void say(const QString &text) {
        // The fade must stop before the opacity is restored, or a running one would go on dimming
        // the new message.
        m_fade->stop();
        m_opacity->setOpacity(1.0);
        setText(text);
        setAccessibleName(text);
        place();
        raise();
        show();
        // Starting a timer that is already running restarts it, so the new text gets its full
        // time.
        m_timer.start(Notice::ShownMilliseconds);
        // The label never takes the focus, so screen readers have to be told of the message.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A hidden label can be left where it is, since say places it before showing it. The event
        // is only watched and still reaches the window.
        if (watched == parent() && event->type() == QEvent::Resize && isVisible()) {
            place();
        }
        return QLabel::eventFilter(watched, event);
    }

private:
    void place() {
        const QWidget *window = parentWidget();
        // Goes back to the text's natural size first, so that a label narrowed earlier can widen
        // again.
        adjustSize();
        // A window 300 wide leaves at most 276. In one of 800 by 600, a label of 200 by 30 goes to
        // 300, 558.
        const int width = qMin(this->width(), window->width() - 2 * kMargin);
        resize(width, height());
        move((window->width() - width) / 2, window->height() - height() - kMargin);
    }

    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    QTimer m_timer;
};

}  // namespace

namespace Notice {

void show(QWidget *where, const QString &text) {
    if (!where) {
        return;
    }
    QWidget *window = where->window();
    // The cast relies on a direct child of this name being a NoticeLabel.
    auto *label = static_cast<NoticeLabel *>(of(window));
    if (!label) {
        label = new NoticeLabel(window);
    }
    label->say(text);
}

// Null until the window's first notice. Looking at direct children only keeps out the notice of a
// dialog that is itself a child of this window.
QLabel *of(const QWidget *window) {
    return window->findChild<QLabel *>(QStringLiteral("lblNotice"), Qt::FindDirectChildrenOnly);
}

}  // namespace Notice
