#pragma once

#include "openingwatch.h"
#include "sourcepicture.h"

#include <QIODevice>

#include <optional>

namespace Morvide {

// Decodes a PNG with libpng straight into the picture's two forms, row by row: opaque colour pictures into 24 bits
// with no 32-bit picture in between, grey ones into 8 bits, transparent ones composited over white a band of rows
// at a time. The same pixels as Qt's decoder followed by sourcePicture(). Interlaced PNGs, whose rows come in
// passes, are decoded too; a transparent one is held whole as 32 or 64 bits until its last pass. Never nullopt.
// Throws Error for a broken file, Cancelled when watch.cancel turns true (the device's reads fail then too).
std::optional<SourcePicture> decodePng(QIODevice &device, qint64 maxPixels, const OpeningWatch &watch);

// Whether the device's next bytes are a PNG signature; nothing is consumed.
bool isPng(QIODevice &device);

} // namespace Morvide
