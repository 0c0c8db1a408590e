#pragma once

#include <QWidget>

// The statistics dashboard tab.
class IndexPage : public QWidget {
    Q_OBJECT
public:
    explicit IndexPage(QWidget *parent = nullptr);

    void LoadTongji();
};
