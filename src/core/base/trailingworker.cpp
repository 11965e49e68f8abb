#include "trailingworker.h"

#include "workerthreads.h"

#include <system_error>
#include <utility>

namespace Morvide {

TrailingWorker::TrailingWorker()
    : m_spare(threadsAtOnce() > 1)
{ }

TrailingWorker::~TrailingWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TrailingWorker::run(std::function<void()> job)
{
    finish();
    if (m_spare) {
        try {
            // The job is copied: it stays here for this thread, should no thread start.
            m_thread = std::thread([this, job] {
                try {
                    job();
                } catch (...) {
                    m_error = std::current_exception();
                }
            });
            return;
        } catch (const std::system_error &) {
            // No thread to be had: this one does the job.
        }
    }
    job();
}

void TrailingWorker::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

} // namespace Morvide
