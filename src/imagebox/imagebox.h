#pragma once

#include <QWidget>

// The zoomable picture box of the Before and After panes.
class TBox : public QWidget
{
    Q_OBJECT

public:
    explicit TBox(QWidget *parent = nullptr);
};
