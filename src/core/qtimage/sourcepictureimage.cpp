// The forms of a QImage's picture, apart from the rest of the opening: only a program that links QtGui calls this.
#include "imagerows.h"
#include "pictureopening.h"

#include <memory>

namespace Morvide {

SourcePicture sourcePicture(const QImage &decoded, const OpeningWatch &watch)
{
    if (decoded.isNull())
        return {};
    return sourcePicture(std::make_shared<ImageRows>(decoded), watch);
}

} // namespace Morvide
