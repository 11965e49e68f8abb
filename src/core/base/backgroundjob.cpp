/*
 * Runs the work on a std::thread and reports its end through a call queued to the job's own
 * thread, which joins the worker before emitting finished(). start() and cancel() belong on that
 * thread too, as m_running and m_run have no lock. The join makes the worker's m_error readable.
 */
#include "backgroundjob.h"

#include "error.h"

#include <QMetaObject>

#include <system_error>

namespace Morvide {

BackgroundJob::BackgroundJob(Work work, QObject *parent)
    : QObject(parent)
    , m_work(std::move(work))
{ }

BackgroundJob::~BackgroundJob()
{
    cancel();
}

void BackgroundJob::start()
{
    if (m_running)
        return;
    join();
    m_cancelRequested = false;
    m_error = nullptr;
    const quint64 run = ++m_run;
    try {
        m_thread = std::thread([this, run] {
            try {
                m_work(m_cancelRequested);
            } catch (...) {
                m_error = std::current_exception();
            }
            // Queued to this object's thread; dropped if the job is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this, run] {
                    // If run 1 is cancelled and run 2 started, run 1's queued notice still
                    // arrives, and must not join or finish run 2.
                    if (!m_running || run != m_run)
                        return;
                    join();
                    m_running = false;
                    emit finished();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error &error) {
        throw Error(QStringLiteral("Could not start the work: %1").arg(QString::fromLocal8Bit(error.what())));
    }
    // Set only now, so that a failed start leaves the job idle.
    m_running = true;
}

void BackgroundJob::cancel()
{
    m_cancelRequested = true;
    join();
    m_running = false;
}

bool BackgroundJob::isRunning() const
{
    return m_running;
}

void BackgroundJob::rethrowError() const
{
    if (m_error)
        std::rethrow_exception(m_error);
}

void BackgroundJob::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace Morvide
