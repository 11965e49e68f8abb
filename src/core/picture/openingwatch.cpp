/*
 * Turns a cancelled or failed opening into the exception that reports it.
 */
#include "openingwatch.h"

#include "error.h"

namespace Morvide {

void OpeningWatch::throwIfCancelled() const
{
    if (cancel && *cancel)
        throw Cancelled();
}

void OpeningWatch::failDecoding(const char *message) const
{
    // Comes first, so that a cancelled decoder's message is not reported as an error.
    throwIfCancelled();
    throw Error(QStringLiteral("unable to read image data: %1").arg(QString::fromUtf8(message)));
}

Error pictureTooLarge(QSize size)
{
    return Error(QStringLiteral("too large (%1 x %2 pixels)").arg(size.width()).arg(size.height()));
}

} // namespace Morvide
