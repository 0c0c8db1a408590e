#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QMenu;
class QToolButton;

// A date typed (2026/12/16, 2026-12-16, 20261216, 12/16, …) or picked from a drop-down
// calendar, empty until one is given. Shows the date as "YYYY/MM/DD" with the locale's
// date separator. A typed date counts when the operator leaves the field, presses Enter
// or any other key of a command (Ctrl+S); an impossible one is refused there: the field
// turns red and keeps the date it had, so nothing wrong reaches a save. Text set
// otherwise (through the accessibility interface, as dictation does) counts at once.
class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    QDate date() const { return m_date; }  // invalid while empty
    bool isEmpty() const { return !m_date.isValid(); }
    void setDate(QDate date);
    void clear() { setDate(QDate()); }
    QString text() const;
    // The typed text was refused and the field shows it in red.
    bool isRefused() const { return m_refused; }
    QLineEdit *editor() const { return m_text; }

    // Opens the calendar at the field's date (today when empty), as a click on the
    // arrow, F4 or Alt+Down does.
    void showCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    void dateChanged(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes the typed text as the date; false when it names no date.
    bool commitTyped();
    void showRefused(bool refused);

    QDate m_date;
    bool m_edited = false;
    bool m_settingText = false;  // the field writes its own date's text
    bool m_refused = false;
    QLineEdit *m_text = nullptr;
    QToolButton *m_button = nullptr;
    QMenu *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

// "YYYY/MM/DD" with the locale's date separator in place of the slashes.
QString DateText(QDate date);
