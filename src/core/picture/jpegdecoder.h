#pragma once

#include "openingwatch.h"
#include "sourcepicture.h"

#include <QIODevice>

#include <optional>

namespace Morvide {

// Decodes a JPEG with libjpeg straight into the picture's form, a band of rows at a time: colour into 24 bits with no
// 32-bit picture in between, grey into 8 bits. The same pixels as Qt's decoder followed by sourcePicture(). JPEGs in
// other colour spaces (CMYK) are left to Qt: nullopt, the device rewound. Throws Error for a broken file, Cancelled
// when watch.cancel turns true.
std::optional<SourcePicture> decodeJpeg(QIODevice &device, qint64 maxPixels, const OpeningWatch &watch);

// Whether the device's next bytes start a JPEG; nothing is consumed.
bool isJpeg(QIODevice &device);

} // namespace Morvide
