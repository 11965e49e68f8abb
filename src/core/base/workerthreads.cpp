#include "workerthreads.h"

#include "error.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace Morvide {

namespace {

thread_local int threadLimit = 0;

} // namespace

ThreadLimit::ThreadLimit(int threads)
    : m_outer(threadLimit)
{
    threadLimit = std::max(0, threads);
}

ThreadLimit::~ThreadLimit()
{
    threadLimit = m_outer;
}

int threadsAtOnce()
{
    return threadLimit > 0 ? threadLimit : QThread::idealThreadCount();
}

void runOnThreads(int count, const std::function<void()> &work)
{
    const int limit = threadLimit;
    if (limit > 0)
        count = std::min(count, limit);
    std::vector<std::jthread> helpers;
    try {
        // A helper that shares its work out again keeps within the same limit.
        for (int i = 1; i < count; ++i)
            helpers.emplace_back([&work, limit] {
                threadLimit = limit;
                work();
            });
    } catch (const std::system_error &) {
        // No more threads to be had: the threads already started share the work.
    }
    work();
}

void runOnRows(int rows, const std::function<void(int first, int end)> &work, const std::atomic<bool> *cancel)
{
    // Bands small enough that the threads end together and a cancel is answered soon.
    constexpr int BandRows = 32;
    std::atomic<int> next = 0;
    const int bands = (rows + BandRows - 1) / BandRows;
    runOnThreads(std::min(bands, QThread::idealThreadCount()), [&] {
        for (int band; !(cancel && *cancel) && (band = next++) < bands;)
            work(band * BandRows, std::min(rows, (band + 1) * BandRows));
    });
    if (cancel && *cancel)
        throw Cancelled();
}

void runTogether(const std::vector<std::function<void()>> &tasks)
{
    std::atomic<size_t> next = 0;
    std::vector<std::exception_ptr> errors(tasks.size());
    runOnThreads(int(tasks.size()), [&] {
        for (size_t task; (task = next++) < tasks.size();) {
            try {
                tasks[task]();
            } catch (...) {
                errors[task] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr &error : errors)
        if (error)
            std::rethrow_exception(error);
}

} // namespace Morvide
