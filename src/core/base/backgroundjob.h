#pragma once

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace Morvide {

// Runs blocking work (a trace, an export) on a worker thread, so that the window stays responsive.
// finished() is emitted on the job's own thread once the work has ended, unless it was cancelled;
// cancel() asks the work to stop and returns when it has stopped.
class BackgroundJob : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<void(const std::atomic<bool> &cancelRequested)>;

    explicit BackgroundJob(Work work, QObject *parent = nullptr);
    ~BackgroundJob() override;

    // Throws Error when no thread can be started for the work.
    void start();
    void cancel();
    bool isRunning() const;

    // Rethrows what the work threw, if anything; call it after finished().
    void rethrowError() const;

signals:
    void finished();

private:
    void join();

    Work m_work;
    std::thread m_thread;
    std::atomic<bool> m_cancelRequested = false;
    bool m_running = false;
    quint64 m_run = 0; // tells a finished run's late notice from the current run's
    std::exception_ptr m_error;
};

} // namespace Morvide
