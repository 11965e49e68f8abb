#pragma once

#include "backgroundjob.h"
#include "sourcepicture.h"

#include <QObject>

#include <atomic>

namespace Morvide {

// Opens a picture file on a worker thread, so that the window answers meanwhile, and reports when done.
// cancel() returns once the worker has let go of the file, soon even during a long decode.
class OpenJob : public QObject
{
    Q_OBJECT

public:
    explicit OpenJob(QObject *parent = nullptr);

    // Starts opening fileName; an opening still running is cancelled first.
    void start(const QString &fileName);
    void cancel();
    bool isRunning() const;

    // The file opened last, or being opened.
    const QString &fileName() const { return m_fileName; }
    // How far the opening has come, from 0 to 100; read while it runs.
    int percentDone() const { return m_percentDone; }

    // After finished(): rethrows why the file could not be opened, if it could not.
    void rethrowError() const;
    // After finished(): the opened picture, handed over.
    SourcePicture takePicture() { return std::move(m_picture); }

signals:
    void finished();

private:
    void run(const std::atomic<bool> &cancel);

    QString m_fileName;
    SourcePicture m_picture;
    std::atomic<int> m_percentDone = 0;
    BackgroundJob m_job; // last, so that it is destroyed first: the worker stops before the fields it uses go
};

} // namespace Morvide
