#pragma once

class QWidget;

namespace Morvide {

// Makes a dialog a fixed-size window with only a close box, one that never keeps the program running
// once the main window is closed.
void makeFixedSecondaryWindow(QWidget *dialog);

} // namespace Morvide
