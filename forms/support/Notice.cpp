/*
 * Shows a short text over the foot of a window and fades it out without taking the focus. The
 * namespace functions find or create one label per window, and every text, plain or with an
 * action, goes through the label's say(), which resets whatever the previous notice left behind. A
 * single-shot timer then starts the fade, and the end of the fade hides the label and switches the
 * action's key off. The window owns the label as its child, so both go together.
 */
#include "Notice.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QShortcut>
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
        // The animation keeps its object when it ends, so the same label fades again for the next
        // notice.
        connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::hide);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, m_fade, [this] { m_fade->start(); });
        // A child gets no event when its parent is resized, so the label watches the window
        // itself.
        window->installEventFilter(this);
        // While a notice offers something to do, its key does it, wherever the focus is.
        m_key = new QShortcut(QKeySequence(QString::fromLatin1(Notice::ActionKey)), window);
        m_key->setContext(Qt::WindowShortcut);
        m_key->setEnabled(false);
        connect(m_key, &QShortcut::activated, this, [this] { act(); });
        connect(this, &QLabel::linkActivated, this, [this] { act(); });
        connect(m_fade, &QPropertyAnimation::finished, this, [this] { m_key->setEnabled(false); });
        hide();
    }

    void say(const QString &text, const QString &actionText = QString(),
             std::function<void()> action = {}) {
        // A notice may arrive in the middle of a fade. stop() does not emit finished, so the label
        // is neither hidden nor its key disabled by the old fade; the opacity, left anywhere down
        // to 0, must be set back by hand.
        m_fade->stop();
        m_opacity->setOpacity(1.0);
        m_action = std::move(action);
        const bool offers = bool(m_action);
        // A link takes a click; a plain notice is never in the way of one.
        setAttribute(Qt::WA_TransparentForMouseEvents, !offers);
        setTextFormat(offers ? Qt::RichText : Qt::PlainText);
        // Only the literal goes through arg(), so a % in the text stays as it is. Escaping keeps
        // characters such as & and < in a file name from being read as markup.
        setText(offers ? text.toHtmlEscaped() + QStringLiteral("　<a href=\"act\">%1</a>（%2）")
                                                    .arg(actionText.toHtmlEscaped(),
                                                         QString::fromLatin1(Notice::ActionKey))
                       : text);
        setAccessibleName(
            offers ? text + QStringLiteral("，") + actionText +
                         QStringLiteral("（%1）").arg(QString::fromLatin1(Notice::ActionKey))
                   : text);
        m_key->setEnabled(offers);
        place();
        raise();
        show();
        // Starting the timer again drops the time left of the previous notice. With an action the
        // notice stays 8000 ms, then fades for 600 ms, and the key works until the fade ends.
        m_timer.start(offers ? 2 * Notice::ShownMilliseconds : Notice::ShownMilliseconds);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The result stays that of the base class, so the window still handles its own resize.
        if (watched == parent() && event->type() == QEvent::Resize && isVisible()) {
            place();
        }
        return QLabel::eventFilter(watched, event);
    }

private:
    void place() {
        const QWidget *window = parentWidget();
        adjustSize();
        // Text too wide for the window is cut to leave the margins. A label of 300 by 30 in a
        // window of 800 by 600 goes to x 250, y 558.
        const int width = qMin(this->width(), window->width() - 2 * kMargin);
        resize(width, height());
        move((window->width() - width) / 2, window->height() - height() - kMargin);
    }

    void act() {
        if (m_action) {
            // Runs a copy, because the action may itself show a notice on this window, and say()
            // would replace m_action while it is running.
            const std::function<void()> action = m_action;
            action();
        }
    }

    QGraphicsOpacityEffect *m_opacity = nullptr;
    QShortcut *m_key = nullptr;
    std::function<void()> m_action;
    QPropertyAnimation *m_fade = nullptr;
    QTimer m_timer;
};

}  // namespace

namespace Notice {

void show(QWidget *where, const QString &text) {
    // The empty function is what makes the notice a plain one.
    showWithAction(where, text, QString(), {});
}

void showWithAction(QWidget *where, const QString &text, const QString &actionText,
                    std::function<void()> action) {
    if (!where) {
        return;
    }
    QWidget *window = where->window();
    // The cast relies on the name: a direct child called lblNotice must be a NoticeLabel. A hidden
    // label is found too and used again.
    auto *label = static_cast<NoticeLabel *>(of(window));
    if (!label) {
        label = new NoticeLabel(window);
    }
    label->say(text, actionText, std::move(action));
}

QLabel *of(const QWidget *window) {
    // Direct children only, so the notice of a dialog whose parent is this window is not mistaken
    // for the window's own.
    return window->findChild<QLabel *>(QStringLiteral("lblNotice"), Qt::FindDirectChildrenOnly);
}

}  // namespace Notice
