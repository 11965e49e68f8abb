/*
 * Picks which of an opened picture's two forms a trace reads, throwing rather than handing back a
 * null opacity.
 */
#include "sourcepicture.h"

#include "error.h"

namespace Morvide {

const Picture &SourcePicture::forTrace(bool shapeFromTransparency) const
{
    if (shapeFromTransparency && opacity.isNull())
        throw Error(QStringLiteral("The picture has no transparency to take a shape from"));
    return shapeFromTransparency ? opacity : picture;
}

} // namespace Morvide
