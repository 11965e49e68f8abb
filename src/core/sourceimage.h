#pragma once

#include <QImage>
#include <QString>

namespace Morvide {

// Decodes an image file by its content (a PNG named .jpg opens) into an opaque 24-bit picture: transparent
// parts are laid over white. Pictures of a few hundred megapixels open; a file whose header claims more than
// that is refused before anything is allocated. Throws Error naming the file and the reason.
QImage loadSourceImage(const QString &fileName);

} // namespace Morvide
