/*
 * Runs loadSourceImage() on the worker of m_job, which fills in the picture and the percentage
 * that start() has reset.
 */
#include "openjob.h"

#include "pictureopening.h"

#include <cmath>

namespace Morvide {

OpenJob::OpenJob(QObject *parent)
    : QObject(parent)
    , m_job([this](const std::atomic<bool> &cancel) { run(cancel); })
{
    connect(&m_job, &BackgroundJob::finished, this, &OpenJob::finished);
}

void OpenJob::start(const QString &fileName)
{
    m_job.cancel(); // the worker writes the fields below
    m_fileName = fileName;
    m_picture = {};
    m_percentDone = 0;
    m_job.start();
}

void OpenJob::cancel()
{
    // The worker has to stop before the picture is cleared, or it could still store one
    // afterwards.
    m_job.cancel();
    m_picture = {};
}

bool OpenJob::isRunning() const
{
    return m_job.isRunning();
}

void OpenJob::rethrowError() const
{
    m_job.rethrowError();
}

void OpenJob::run(const std::atomic<bool> &cancel)
{
    OpeningWatch watch;
    watch.cancel = &cancel;
    // Rounded down, so that 0.999 shows as 99 and 100 means done.
    watch.shareDone = [this](double share) { m_percentDone = int(std::floor(share * 100)); };
    m_picture = loadSourceImage(m_fileName, watch);
}

} // namespace Morvide
