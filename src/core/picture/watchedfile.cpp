#include "watchedfile.h"

#include <algorithm>

namespace Morvide {

WatchedFile::WatchedFile(const QString &name, const std::atomic<bool> *cancel, ShareRead shareRead)
    : QFile(name)
    , m_cancel(cancel)
    , m_shareRead(std::move(shareRead))
{ }

qint64 WatchedFile::readData(char *data, qint64 maxSize)
{
    if (m_cancel && *m_cancel) {
        setErrorString(QStringLiteral("Cancelled"));
        return -1;
    }
    const qint64 read = QFile::readData(data, maxSize);
    if (read > 0)
        m_bytesRead += read;
    // A decoder that seeks back reads some bytes twice: the share stops at the whole.
    if (m_shareRead && size() > 0)
        m_shareRead(std::min(1.0, double(m_bytesRead) / double(size())));
    return read;
}

} // namespace Morvide
