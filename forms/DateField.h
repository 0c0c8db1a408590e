#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QMenu;
class QToolButton;

// A date picked from a drop-down calendar, never typed, and empty until a date is
// picked or set. Shows the date as "YYYY/MM/DD" with the locale's date separator.
class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    QDate date() const { return m_date; }  // invalid while empty
    bool isEmpty() const { return !m_date.isValid(); }
    void setDate(QDate date);
    void clear() { setDate(QDate()); }
    QString text() const;

    // Opens the calendar as a click on the arrow does.
    void showCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    void dateChanged(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QDate m_date;
    QLineEdit *m_text = nullptr;
    QToolButton *m_button = nullptr;
    QMenu *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

// "YYYY/MM/DD" with the locale's date separator in place of the slashes.
QString DateText(QDate date);
