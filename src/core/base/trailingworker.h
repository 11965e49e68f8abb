#pragma once

#include <exception>
#include <functional>
#include <thread>

namespace Morvide {

// Runs jobs one after another, in order, on a thread beside the caller's, which goes on meanwhile (decoding the next
// band of rows while the last one is composited). Where no thread is to spare (a ThreadLimit of one, a single core,
// or none can be started) each job runs at once on the caller's thread.
class TrailingWorker
{
public:
    TrailingWorker();
    // Waits for the last job; what it threw is dropped (the caller is already leaving by an error of its own).
    ~TrailingWorker();
    TrailingWorker(const TrailingWorker &) = delete;
    TrailingWorker &operator=(const TrailingWorker &) = delete;

    // Waits for the job before, rethrows what it threw, then starts this one.
    void run(std::function<void()> job);
    // Waits for the last job and rethrows what it threw.
    void finish();

private:
    bool m_spare;
    std::thread m_thread;
    std::exception_ptr m_error;
};

} // namespace Morvide
