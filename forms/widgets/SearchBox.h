#pragma once

#include <QTimer>
#include <QWidget>

class QLineEdit;
class QPushButton;

// "搜索：" and its field above a list, with "导出Excel" at the right. The search runs a
// moment after the operator stops typing (never on every key against the database),
// and at once on Enter.
class SearchBox : public QWidget {
    Q_OBJECT
public:
    SearchBox(const QString &fieldName, const QString &exportName, QWidget *parent);

    QString text() const;
    QLineEdit *field() const { return m_field; }
    QPushButton *exportButton() const { return m_export; }
    // Room for more filters between the field and the export button.
    void addFilter(QWidget *widget);

    static constexpr int kPauseMs = 300;

signals:
    void searchChanged(const QString &text);

private:
    QLineEdit *m_field = nullptr;
    QPushButton *m_export = nullptr;
    QTimer m_pause;
};
