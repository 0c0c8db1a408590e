#include "DateField.h"

#include "Clock.h"
#include "TypedDate.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QWidgetAction>

namespace {

const QString kHint = QStringLiteral("输入日期，如 2026/12/16、20261216 或 12/16；F4 打开日历");
const QString kRefusedStyle = QStringLiteral("QLineEdit { background: #ffd6d6; color: #a00000; }");

// Keys that run a command rather than type: Enter, anything with Ctrl or Alt, F-keys.
bool isCommandKey(const QKeyEvent *key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
           (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
           (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
}

bool opensCalendar(const QKeyEvent *key) {
    return key->key() == Qt::Key_F4 ||
           (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
}

}  // namespace

QString DateText(QDate date) {
    if (!date.isValid()) {
        return {};
    }
    // The separator is the first character of the locale's short date format that is
    // not part of a field ("/" for Chinese, "-" or "." elsewhere).
    QChar separator = u'/';
    for (const QChar c : QLocale().dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    }
    // Joined piece by piece: arg() would read a month after "%" as part of a placeholder.
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + separator +
           two(date.month()) + separator + two(date.day());
}

DateField::DateField(QWidget *parent) : QWidget(parent) {
    m_text = new QLineEdit(this);
    m_text->setPlaceholderText(QStringLiteral("如 2026/12/16"));
    m_text->setToolTip(kHint);
    m_text->setMaxLength(20);
    m_text->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAccessibleName(QStringLiteral("打开日历"));
    m_button->setToolTip(QStringLiteral("打开日历（F4 或 Alt+↓）"));
    // The field is what takes the focus and what a label names.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_text);

    m_calendar = new QCalendarWidget;
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_popup = new QMenu(this);
    auto *holder = new QWidgetAction(m_popup);
    holder->setDefaultWidget(m_calendar);
    m_popup->addAction(holder);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_button);

    connect(m_button, &QToolButton::clicked, this, &DateField::showCalendar);
    const auto pick = [this](QDate date) {
        m_popup->hide();
        setDate(date);
        m_text->setFocus();
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, pick);
    connect(m_calendar, &QCalendarWidget::activated, this, pick);
    connect(m_text, &QLineEdit::textEdited, this, [this] {
        m_edited = true;
        showRefused(false);
    });
    connect(m_text, &QLineEdit::editingFinished, this, [this] { commitTyped(); });
    // Text put there otherwise than by typing (dictation, a screen reader's input, a
    // paste through the accessibility interface) counts at once: the field's date is
    // always the one it shows. Typed text, which isModified() marks, counts when the
    // operator is done, as above.
    connect(m_text, &QLineEdit::textChanged, this, [this] {
        if (m_settingText || m_text->isModified()) {
            return;
        }
        m_edited = true;
        commitTyped();
    });
}

void DateField::setDate(QDate date) {
    m_edited = false;
    showRefused(false);
    if (date == m_date && m_text->text() == DateText(date)) {
        return;
    }
    m_date = date;
    {
        const QScopedValueRollback<bool> own(m_settingText, true);
        m_text->setText(DateText(date));
    }
    emit dateChanged(date);
}

QString DateField::text() const {
    return m_text->text();
}

bool DateField::commitTyped() {
    if (!m_edited) {
        return true;
    }
    const QString typed = m_text->text().trimmed();
    if (typed.isEmpty()) {
        setDate(QDate());
        return true;
    }
    const std::optional<QDate> date = ParseTypedDate(typed, Clock::now().date());
    if (!date) {
        // Refused where it was typed: the text stays for correction, in red, and the
        // field keeps the date it had.
        m_edited = true;
        showRefused(true);
        return false;
    }
    setDate(*date);  // shown as every other date is
    return true;
}

void DateField::showRefused(bool refused) {
    if (refused == m_refused) {
        return;
    }
    m_refused = refused;
    m_text->setStyleSheet(refused ? kRefusedStyle : QString());
    const QString why =
        refused ? QStringLiteral("无法识别的日期，请按 2026/12/16 或 12/16 的格式输入") : QString();
    m_text->setToolTip(refused ? why : kHint);
    m_text->setAccessibleDescription(why);
}

void DateField::showCalendar() {
    commitTyped();
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : Clock::now().date());
    m_popup->popup(mapToGlobal(QPoint(0, height())));
    m_calendar->setFocus();
}

bool DateField::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_text) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && opensCalendar(static_cast<QKeyEvent *>(event))) {
        showCalendar();
        return true;
    }
    // Enter, Ctrl+S and every other command key are offered to the field first: the
    // typed date counts before the command runs, and a date it cannot read stops the
    // command (the key then goes nowhere).
    if (event->type() == QEvent::ShortcutOverride && m_edited &&
        isCommandKey(static_cast<QKeyEvent *>(event)) && !commitTyped()) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
