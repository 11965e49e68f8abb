#include "panetitle.h"

#include <QPainter>

namespace {

// A quarter of the way from the window's colour to its text's: light grey behind black text, mid grey behind white.
constexpr double TextShare = 0.25;

int mixed(int window, int text)
{
    return qRound(window + (text - window) * TextShare);
}

} // namespace

PaneTitle::PaneTitle(QWidget *parent)
    : QLabel(parent)
{ }

QColor PaneTitle::background(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    return QColor(
        mixed(window.red(), text.red()), mixed(window.green(), text.green()), mixed(window.blue(), text.blue()));
}

void PaneTitle::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(rect(), background(palette()));
    QLabel::paintEvent(event);
}
