/*
 * Evens out a picture's light with the filters that FilterLibrary supplies. flattenedBackground
 * allocates the grey result, passes both pictures to the filter as plain rows and rethrows its
 * std::runtime_error as Error, so callers meet one kind of failure.
 */
#include "flatbackground.h"

#include "error.h"
#include "filterlibrary.h"

namespace Morvide {

namespace {

// Points into the image's own pixels, so the image must outlive the rows.
PixelRows<const uchar> rowsOf(const Picture &image)
{
    return { image.constBits(), image.width(), image.height(), image.bytesPerLine() };
}

} // namespace

Picture flattenedBackground(const Picture &picture, double radius, bool lightInk)
{
    if (picture.format() != Picture::Format_Grayscale8 && picture.format() != Picture::Format_RGB888)
        return flattenedBackground(picture.convertToFormat(Picture::Format_RGB888), radius, lightInk);
    const FilterFunctions &filters = FilterLibrary::functions();
    Picture flat(picture.size(), Picture::Format_Grayscale8);
    if (flat.isNull())
        throw Error(QStringLiteral("Not enough memory to flatten the background"));
    // Only the two accepted formats get this far: what is not grey has three bytes per pixel.
    const int channels = picture.format() == Picture::Format_Grayscale8 ? 1 : 3;
    try {
        // The filters write into the result's own pixels.
        filters.flattenBackground(rowsOf(picture), channels,
            { flat.bits(), flat.width(), flat.height(), flat.bytesPerLine() }, radius, lightInk);
    } catch (const std::runtime_error &e) {
        throw Error(QStringLiteral("Could not flatten the background: %1").arg(QString::fromStdString(e.what())));
    }
    return flat;
}

} // namespace Morvide
