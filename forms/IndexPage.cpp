/*
 * Constructs the dashboard page as a plain widget under its parent.
 */
#include "IndexPage.h"

IndexPage::IndexPage(QWidget *parent) : QWidget(parent) {}

void IndexPage::LoadTongji() {}
