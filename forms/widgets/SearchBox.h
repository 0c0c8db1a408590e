#pragma once

#include <QTimer>
#include <QWidget>

class QAbstractItemView;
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
    // The list the search filters: ↓ in the field chooses its first row (as a click
    // does) and moves the focus there; Ctrl+F anywhere in scope comes back to the field
    // with its text selected, so typing replaces it.
    void leadsTo(QAbstractItemView *list, QWidget *scope);

    static constexpr int kPauseMs = 300;

signals:
    void searchChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_list = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_export = nullptr;
    QTimer m_pause;
};
