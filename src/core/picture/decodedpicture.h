#pragma once

#include "pixelrows.h"

#include <QSize>

namespace Morvide {

// A picture decoded outside the core's own decoders (by Qt's image plugins, in the picture module), handed over as
// plain rows, band by band, for sourcePicture() to make its forms from.
class DecodedPicture
{
public:
    // The layouts of the rows, in memory order.
    enum class Layout {
        Grey8,
        Rgb24,
        Rgba32, // R, G, B, A, straight (not premultiplied), as PNG holds them
        Rgba64, // the same with 16 bits each, in native order
        PremultipliedArgb32, // 0xAARRGGBB in native order, premultiplied: Qt's ARGB32_Premultiplied, cairo's ARGB32
    };

    DecodedPicture() = default;
    DecodedPicture(const DecodedPicture &) = delete;
    DecodedPicture &operator=(const DecodedPicture &) = delete;
    virtual ~DecodedPicture() = default;

    virtual QSize size() const = 0;
    // The resolution the file gives, per metre; 0 where it gives none.
    virtual int dotsPerMeterX() const = 0;
    virtual int dotsPerMeterY() const = 0;
    // Grey8 or Rgb24 for a picture without transparency, one of the others for one with an alpha channel.
    virtual Layout layout() const = 0;
    // Whether rows() gives the picture's own rows, which stay as long as it does, rather than a band converted for
    // the call.
    virtual bool ownsRows() const = 0;
    // Rows [top, top + count) in layout(), valid until the next call or for as long as the picture when they are its
    // own. Throws std::bad_alloc when there is no memory for a band.
    virtual PixelRows<const unsigned char> rows(int top, int count) = 0;
};

} // namespace Morvide
