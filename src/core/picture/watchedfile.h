#pragma once

#include <QFile>

#include <atomic>
#include <functional>

namespace Morvide {

// A file that a decoder reads on a worker thread while the window watches: every read tells the share of the file
// read so far, and once cancel is set the next read fails, so that the decoder gives up early.
class WatchedFile : public QFile
{
public:
    using ShareRead = std::function<void(double share)>;

    WatchedFile(const QString &name, const std::atomic<bool> *cancel, ShareRead shareRead);

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    const std::atomic<bool> *m_cancel;
    ShareRead m_shareRead;
    qint64 m_bytesRead = 0;
};

} // namespace Morvide
