/*
 * Repeats short writes from where each one stopped until all is written.
 */
#include "writing.h"

namespace Morvide {

bool writeAll(QIODevice &device, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        // Zero fails too, or the loop could spin forever.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace Morvide
