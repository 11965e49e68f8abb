#pragma once

#include "decodedpicture.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

// Shared by the program and the picture module, which links QtGui; both link the same QtCore, whose types cross.
namespace Morvide {

// The pictures Qt's image plugins read: GIF, BMP, TIFF, WebP and whatever else is installed. They live in a module
// of their own, loaded when one is first needed (see ImageLibrary): QtGui and the libraries it brings cost about a
// quarter of each start of the converter, which a batch run as one process a picture pays for every picture, and
// PNG and JPEG, the pictures most traced, are read by the core's own decoders.
struct ImageFunctions
{
    // The format Qt's plugins recognise by the content of device ("bmp", "svg"), or empty; the device is left where
    // it was.
    QByteArray (*imageFormat)(QIODevice *device);
    // The formats the installed plugins read, as Qt names them.
    QList<QByteArray> (*supportedImageFormats)();
    // Reads the picture on device, recognised by its content. Pictures up to allocationLimitMegabytes of 32-bit
    // pixels are read; checkSize hears the size a file gives before anything is decoded, and may throw to stop
    // there. Returns null with the reason, in lower case, in *reason when the picture cannot be read.
    std::unique_ptr<DecodedPicture> (*read)(
        QIODevice *device, int allocationLimitMegabytes, const std::function<void(QSize)> &checkSize, QString *reason);
};

// The name the module exports, with C linkage, a function without arguments that returns its ImageFunctions.
inline constexpr char ImageModuleEntry[] = "morvideImageFunctions";

} // namespace Morvide
