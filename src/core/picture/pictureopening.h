#pragma once

#include "openingwatch.h"
#include "sourcepicture.h"

#include <QString>
#include <QStringList>

#include <memory>

class QImage;

namespace Morvide {

class DecodedPicture;

// Decodes an image file by its content (a PNG named .jpg opens). Pictures of a few hundred megapixels open; a
// file whose header claims more than that is refused before anything is allocated. Throws Error with the reason,
// for the caller to name the file.
SourcePicture loadSourceImage(const QString &fileName, const OpeningWatch &watch = {});

// The name endings of the raster pictures the installed image plugins read, in lower case: png, bmp, gif, jpe, jpeg
// and jpg first, as the program always listed them, then the others in order (tif, tiff, webp and more). Drawings
// (svg, svgz) are left out: they are no pictures to trace, and a folder traced before holds them.
QStringList pictureSuffixes();

// The two forms of a decoded picture, which the opaque form may share. Null pictures when there is no memory for them.
SourcePicture sourcePicture(std::shared_ptr<DecodedPicture> decoded, const OpeningWatch &watch = {});
// The same of a QImage, for the window and the tests, which link QtGui and the qtimage library.
SourcePicture sourcePicture(const QImage &decoded, const OpeningWatch &watch = {});

} // namespace Morvide
