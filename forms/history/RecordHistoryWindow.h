#pragma once

#include "ChangeLog.h"

#include <QDialog>

class Prompter;
class QLabel;
class QListWidget;

// "修改记录" of one record (a customer, a product, an order with its items): every change,
// newest first, one line each in plain Chinese: "2026-12-16 14:32 仓库电脑(zhang)：第3匹
// 米数 49.80 → 48.50".
class RecordHistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit RecordHistoryWindow(QWidget *parent = nullptr);

    // Reads the history of the record and shows it under its name ("客户 甲公司").
    void showFor(HistoryKind kind, int id, const QString &name);

private:
    QLabel *lblHistoryRecord = nullptr;
    QListWidget *lvHistory = nullptr;
};

// Opens the history of a record modally; id 0 (nothing chosen) says so instead.
void ShowRecordHistory(QWidget *owner, Prompter &prompter, HistoryKind kind, int id,
                       const QString &name);
