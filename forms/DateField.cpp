/*
 * Shows a date as text beside an arrow and lets the operator change it only through a drop-down
 * calendar. A click on the text or the arrow, or one of the opening keys, leads to showCalendar(),
 * and a pick in the calendar closes the popup and goes through setDate(). That method keeps the
 * stored date and the shown text in step and sends dateChanged. DateText() does the formatting,
 * using the default locale at the time of the call.
 */
#include "DateField.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>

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
    // Padding keeps the width fixed: 5 March 2024 becomes "2024/03/05" when the separator is "/".
    return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + separator +
           two(date.month()) + separator + two(date.day());
}

DateField::DateField(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    m_text = new QLineEdit(this);
    m_text->setReadOnly(true);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setPlaceholderText(QStringLiteral("点击选择日期"));
    // A read-only line edit still takes mouse presses itself, so the filter is what turns a click
    // on the text into opening the calendar.
    m_text->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAccessibleName(QStringLiteral("打开日历"));

    m_calendar = new QCalendarWidget;
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // A menu serves as the popup because it closes by itself on Escape or a click outside. The
    // widget action carries the calendar inside it and owns it.
    m_popup = new QMenu(this);
    auto *holder = new QWidgetAction(m_popup);
    holder->setDefaultWidget(m_calendar);
    m_popup->addAction(holder);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_button);
    setFocusProxy(nullptr);

    connect(m_button, &QToolButton::clicked, this, &DateField::showCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        m_popup->hide();
        setDate(date);
    });
    // Enter in the calendar arrives as activated, not clicked. If both signals come for one date,
    // the second setDate() finds nothing changed and emits nothing.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
        m_popup->hide();
        setDate(date);
    });
}

void DateField::setDate(QDate date) {
    // The text is compared too, so a date set again after a change of locale is redrawn. Clearing
    // an empty field returns here without a signal.
    if (date == m_date && m_text->text() == DateText(date)) {
        return;
    }
    m_date = date;
    m_text->setText(DateText(date));
    emit dateChanged(date);
}

QString DateField::text() const {
    return m_text->text();
}

void DateField::showCalendar() {
    // Today is only highlighted in an empty field: m_date stays invalid until a date is picked, so
    // dismissing the calendar leaves the field empty.
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    // popup() returns at once, unlike exec(), so the calendar gets the focus below while it is
    // open.
    m_popup->popup(mapToGlobal(QPoint(0, height())));
    m_calendar->setFocus();
}

bool DateField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_text && event->type() == QEvent::MouseButtonPress) {
        setFocus(Qt::MouseFocusReason);
        showCalendar();
        // The press is consumed here, so the line edit does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DateField::keyPressEvent(QKeyEvent *event) {
    // The keyboard opens the calendar as a drop-down list opens: F4, Alt+Down or Space.
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space || altDown) {
        showCalendar();
        return;
    }
    QWidget::keyPressEvent(event);
}
