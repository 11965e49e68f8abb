#pragma once

#include <QLabel>

// The title bar of a pane ("Before", "After"): its caption in the palette's text colour on a shade between the
// window's colour and its text's, so that light and dark themes alike show a bar that stands out and reads well.
// In the light palette this is the grey of a window border.
class PaneTitle : public QLabel
{
    Q_OBJECT

public:
    explicit PaneTitle(QWidget *parent = nullptr);

    static QColor background(const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
};
