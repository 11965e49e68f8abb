#pragma once

#include <QImage>
#include <QString>

namespace Morvide {

// Decodes an image file by its content (a PNG named .jpg opens) into an opaque 24-bit picture: transparent
// parts are laid over white. Pictures of a few hundred megapixels open; a file whose header claims more than
// that is refused before anything is allocated. Throws Error with the reason, for the caller to name the file.
QImage loadSourceImage(const QString &fileName);

// The opaque 24-bit picture that the program works on: transparent parts laid over white. A null image when
// there is no memory for it.
QImage overWhite(const QImage &image);

} // namespace Morvide
