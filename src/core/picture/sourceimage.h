#pragma once

#include "decodedpicture.h"
#include "picture.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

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

// How a long opening is watched from another thread: setting cancel stops it soon (Cancelled is thrown), and
// shareDone hears how far it has come, from 0 to 1. Both may be left out.
struct OpeningWatch
{
    // Rows decoded or converted at a time: few enough that a cancel is answered at once, enough that a band costs
    // nothing extra.
    static constexpr int BandRows = 64;

    const std::atomic<bool> *cancel = nullptr;
    std::function<void(double share)> shareDone;
    // Told that rows [0, rowsDone) of picture, the opaque form being decoded, are final: one call at a time, in order,
    // on a thread beside the decoding where one is to spare. The PNG and JPEG decoders tell; the rows of a picture no
    // decoder told of are final once the opening returns.
    std::function<void(const Picture &picture, int rowsDone)> rowsDone;

    void throwIfCancelled() const;
    // A decoder's failure: Cancelled when the opening was cancelled (the decoder saw the reads fail), otherwise an
    // Error giving the decoder's message.
    [[noreturn]] void failDecoding(const char *message) const;
};

class Error;

// The reason given for a picture of more pixels than the program opens.
Error pictureTooLarge(QSize size);

// Decodes an image file by its content (a PNG named .jpg opens). Pictures of a few hundred megapixels open; a
// file whose header claims more than that is refused before anything is allocated. Throws Error with the reason,
// for the caller to name the file.
SourcePicture loadSourceImage(const QString &fileName, const OpeningWatch &watch = {});

// The name endings of the raster pictures the installed image plugins read, in lower case: png, bmp, gif, jpe, jpeg
// and jpg first, as the program always listed them, then the others in order (tif, tiff, webp and more). Drawings
// (svg, svgz) are left out: they are no pictures to trace, and a folder traced before holds them.
QStringList pictureSuffixes();

// 96 dpi, in dots per metre: the resolution of a picture whose file gives none, in the window and on the command line
// alike. Qt gives such a picture the screen's resolution, or 100 dpi where there is no screen.
constexpr int DefaultDotsPerMeter = 3780;

// Gives picture the resolution its file gives, in dots per metre: 0 where the file gives none, for 96 dpi.
void setResolution(Picture &picture, int dotsPerMeterX, int dotsPerMeterY);

// The two forms of a decoded picture, which the opaque form may share. Null pictures when there is no memory for them.
SourcePicture sourcePicture(std::shared_ptr<DecodedPicture> decoded, const OpeningWatch &watch = {});
// The same of a QImage, for the window and the tests, which link QtGui and the qtimage library.
SourcePicture sourcePicture(const QImage &decoded, const OpeningWatch &watch = {});

} // namespace Morvide
