#pragma once

#include "backgroundjob.h"
#include "picture.h"
#include "trace.h"

#include <QObject>

namespace Morvide {

// A trace for the window: runs trace() and then renders the preview on a worker thread, and reports when done.
// cancel() kills the engine and returns once the temporary files are gone.
class TraceJob : public QObject
{
    Q_OBJECT

public:
    explicit TraceJob(const QString &enginePath, QObject *parent = nullptr);

    // Starts a trace of source (its pictures shared, not copied); a trace still running is cancelled first.
    void start(const SourcePicture &source, const TraceSettings &settings);
    void cancel();
    bool isRunning() const;

    // After finished(): rethrows the trace's or the preview's error, if any. From start() on, result() holds
    // this run's trace size and argument template, also when the run fails; its svgData, paths and final argument
    // template are filled once the engine's SVG has been read, so a preview that failed leaves them filled.
    void rethrowError() const;
    const TraceResult &result() const { return m_result; }
    const Picture &preview() const { return m_preview; }
    // The settings of the run started last.
    const TraceSettings &settings() const { return m_settings; }

signals:
    void finished();

private:
    void run(const std::atomic<bool> &cancel);

    QString m_enginePath;
    SourcePicture m_source;
    TraceSettings m_settings;
    TraceResult m_result;
    Picture m_preview;
    BackgroundJob m_job; // last, so that it is destroyed first: the worker stops before the fields it uses go
};

} // namespace Morvide
