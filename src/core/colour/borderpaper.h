#pragma once

#include "colourchoice.h"
#include "picture.h"

#include <QRgb>

#include <optional>

namespace Morvide {

// The paper of a colour trace, none when every colour is an ink. Automatic takes the colour of the picture's border
// (picture: Format_RGB888) when two thirds of it are that colour, scanner noise and all, and the colour is light, as
// paper is; border pixels where leftOut (grey, or null) is lighter than half are transparent and count against it.
std::optional<QRgb> paperColour(const Picture &picture, const Picture &leftOut, const Background &background);

} // namespace Morvide
