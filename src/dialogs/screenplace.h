#pragma once

class QPoint;
class QWidget;

namespace Morvide {

// Puts a top-level window at its designed place when it fits on its screen there, else moves it (and shrinks
// it, as far as it allows, when larger than the screen) onto the screen's available area: at a scale factor
// of 2 a place designed for a 96 dpi desktop can lie partly off the screen.
void placeOnScreen(QWidget *window, const QPoint &designedPlace);

} // namespace Morvide
