#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include <atomic>

namespace Morvide {

// A picture reduced to a few ink colours on white paper, to be traced one ink at a time.
struct ReducedColours
{
    static constexpr uchar Paper = 255;

    // Per pixel, the rank of its ink in inks, or Paper for white paper and for parts left out.
    QImage ranks; // Format_Grayscale8
    // The ink colours in the order they are stacked, bottom first: the ink of the most pixels first.
    QList<QRgb> inks;
};

// Reduces picture to at most inkCount ink colours and white paper with libimagequant, without dithering, so that
// each ink forms solid areas. Colours within a few steps of white are paper. Where leftOut (a grey picture of the same size, or null) is lighter than half, the
// pixel is left out of every ink: the opacity's form, in which transparent parts are white. Throws Cancelled soon
// after *cancel turns true, Error when the quantiser fails.
ReducedColours reduceColours(const QImage &picture, const QImage &leftOut, int inkCount,
                             const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
