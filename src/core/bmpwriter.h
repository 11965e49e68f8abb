#pragma once

#include <QImage>

class QIODevice;

namespace Morvide {

// Writes a picture as an uncompressed BMP of 24 bits per pixel, the engine's input format. Returns false when the
// device refuses the bytes.
bool writeBmp(const QImage &image, QIODevice &device);

} // namespace Morvide
