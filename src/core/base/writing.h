#pragma once

#include <QIODevice>

namespace Morvide {

// Writes all of size bytes to device, or fails with the system's reason in device.errorString(). A file's write may
// put fewer bytes on the disk than asked (one that fills up part way), which Qt returns without a reason: the rest
// is written again, and that write fails with the reason ("No space left on device"). Meant for unbuffered files,
// whose buffer would otherwise hide the reason once more when flushed.
bool writeAll(QIODevice &device, const char *data, qint64 size);

} // namespace Morvide
