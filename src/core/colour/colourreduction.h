#pragma once

#include "colourchoice.h"
#include "colourscan.h"
#include "picture.h"

#include <QList>
#include <QRgb>

#include <atomic>

namespace Morvide {

// How a picture is reduced to inks.
struct ColourChoice
{
    int inks = 8; // at most this many, chosen from the picture, unless palette gives them
    Background background;
    QList<QRgb> palette;
    int smallestRegion = 0; // areas of one ink of at most this many pixels join the area around them
};

// A picture reduced to a few ink colours on its paper, to be traced one ink at a time.
struct ReducedColours
{
    static constexpr uchar Paper = 255;

    // Per pixel, the rank of its ink in inks, or Paper for the paper and for parts left out.
    Picture ranks; // Format_Grayscale8
    // The ink colours in the order they are stacked, bottom first: the ink of the most pixels first.
    QList<QRgb> inks;
};

// Reduces picture to the inks choice asks for and the paper, without dithering, so that each ink forms solid areas,
// with all cores. The inks are chosen with libimagequant from the picture's areas of flat colour, small and
// saturated ones weighed more than their area alone would; each ink is the mean of the pixels given it. Pixels where
// two colours blend get the ink of one of the two. Where leftOut (a grey picture of the same size, or null) is
// lighter than half, the pixel is left out of every ink: the opacity's form, in which transparent parts are white.
// The scan of the picture's own pixels may be begun beforehand, as it was decoded. Throws Cancelled soon after
// *cancel turns true, Error when the quantiser fails.
ReducedColours reduceColours(const Picture &picture, const Picture &leftOut, const ColourChoice &choice,
    const std::atomic<bool> *cancel = nullptr, ColourScan scan = {});

} // namespace Morvide
