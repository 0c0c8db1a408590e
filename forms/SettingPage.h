#pragma once

#include <QWidget>

// The settings tab: company details, the administrator password and the backup.
class SettingPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingPage(QWidget *parent = nullptr);

    void LoadSettings();
};
