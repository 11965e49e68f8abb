#include "tracejob.h"

#include "error.h"
#include "svgpreview.h"

namespace Morvide {

TraceJob::TraceJob(const QString &enginePath, QObject *parent)
    : QObject(parent)
    , m_enginePath(enginePath)
    , m_job([this](const std::atomic<bool> &cancel) { run(cancel); })
{
    connect(&m_job, &BackgroundJob::finished, this, &TraceJob::finished);
}

void TraceJob::start(const SourcePicture &source, const TraceSettings &settings)
{
    m_job.cancel(); // the worker reads the fields below
    m_source = source;
    m_settings = settings;
    m_result = planTrace(source.picture, settings);
    m_preview = {};
    m_job.start();
}

void TraceJob::cancel()
{
    m_job.cancel();
}

bool TraceJob::isRunning() const
{
    return m_job.isRunning();
}

void TraceJob::rethrowError() const
{
    m_job.rethrowError();
}

void TraceJob::run(const std::atomic<bool> &cancel)
{
    // Only the fields below are written here, so the window may read the trace size while the job runs; the
    // argument template gains the ink's colour when that is the picture's own.
    TraceResult traced = trace(m_enginePath, m_source, m_settings, &cancel);
    m_result.svgData = std::move(traced.svgData);
    m_result.engineArgs = std::move(traced.engineArgs);
    m_result.paths = traced.paths;
    m_result.strokeMetres = traced.strokeMetres;
    if (cancel)
        throw Cancelled();
    m_preview = renderSvgPreview(m_result.svgData);
}

} // namespace Morvide
