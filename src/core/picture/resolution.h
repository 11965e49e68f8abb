#pragma once

namespace Morvide {

class Picture;

// 96 dpi, in dots per metre: the resolution of a picture whose file gives none, in the window and on the command line
// alike. Qt gives such a picture the screen's resolution, or 100 dpi where there is no screen.
constexpr int DefaultDotsPerMeter = 3780;

// Gives picture the resolution its file gives, in dots per metre: 0 where the file gives none, for 96 dpi.
void setResolution(Picture &picture, int dotsPerMeterX, int dotsPerMeterY);

} // namespace Morvide
