/*
 * Constructs the settings page as a plain widget under its parent.
 */
#include "SettingPage.h"

SettingPage::SettingPage(QWidget *parent) : QWidget(parent) {}

void SettingPage::LoadSettings() {}
