#pragma once

#include "picture.h"

#include <QString>

class QImage;

namespace Morvide {

// An opened picture in the two forms the trace may take it in.
struct SourcePicture
{
    SourcePicture() = default;
    // A picture without transparency converts: it traces by brightness only.
    SourcePicture(Picture picture, Picture opacity = {})
        : picture(std::move(picture))
        , opacity(std::move(opacity))
    { }
    // For the window and the tests, which hold QImages and link the qtimage library.
    SourcePicture(const QImage &picture) // NOLINT(google-explicit-constructor)
        : SourcePicture(Picture(picture))
    { }

    // Opaque, 24 bits, or 8-bit grey for a grey picture (one byte a pixel until a step needs more): transparent parts
    // laid over white. What the panes show and the trace reads by brightness.
    Picture picture;
    // The opacity as a grey picture, opaque parts black and transparent ones white, for tracing a shape by its
    // opacity with the same ink rule; null when the file holds no transparency, or an alpha channel opaque
    // throughout.
    Picture opacity;
    // What the decoder noticed in a file it could read all the same (a damaged JPEG), or nothing.
    QString warning;

    // What a trace with these settings reads: the opacity when the shape comes from transparency.
    const Picture &forTrace(bool shapeFromTransparency) const;
};

} // namespace Morvide
