#pragma once

#include <QImage>

#include <atomic>

class QIODevice;

namespace Morvide {

// Writes a picture as an uncompressed BMP of 24 bits per pixel, the engine's input format. Returns false when the
// device refuses the bytes; throws Cancelled between two chunks of a few megabytes once *cancel turns true.
bool writeBmp(const QImage &image, QIODevice &device, const std::atomic<bool> *cancel = nullptr);

} // namespace Morvide
