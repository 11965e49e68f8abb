#include "screenplace.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Morvide {

void placeOnScreen(QWidget *window, const QPoint &designedPlace)
{
    // A window made on the platform knows its frame, where the platform tells it before the window shows.
    window->winId();
    const QRect screen = window->screen()->availableGeometry();
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(window->size().boundedTo(screen.size() - frame));
    QRect place(designedPlace, window->frameGeometry().size());
    place.moveRight(std::min(place.right(), screen.right()));
    place.moveBottom(std::min(place.bottom(), screen.bottom()));
    // A window still larger than the screen keeps its top-left corner, with its title bar, on it.
    place.moveLeft(std::max(place.left(), screen.left()));
    place.moveTop(std::max(place.top(), screen.top()));
    window->move(place.topLeft());
}

} // namespace Morvide
