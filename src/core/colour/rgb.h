#pragma once

#include "picture.h"

#include <QRgb>

#include <algorithm>
#include <cstdlib>

namespace Morvide {

// A colour as whole channels, for arithmetic on them.
struct Rgb
{
    int r, g, b;
};

// The pixel at x, y of a Format_RGB888 picture.
inline Rgb rgbAt(const Picture &picture, int x, int y)
{
    const uchar *p = picture.constScanLine(y) + 3 * x;
    return { p[0], p[1], p[2] };
}

inline Rgb rgbOf(QRgb colour)
{
    return { qRed(colour), qGreen(colour), qBlue(colour) };
}

// How far two colours are apart in the channel where they differ most.
inline int contrast(Rgb a, Rgb b)
{
    return std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
}

} // namespace Morvide
