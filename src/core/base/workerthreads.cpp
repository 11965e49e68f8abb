#include "workerthreads.h"

#include "error.h"

#include <QThread>

#include <algorithm>

#include <system_error>
#include <thread>
#include <vector>

namespace Morvide {

void runOnThreads(int count, const std::function<void()> &work)
{
    std::vector<std::jthread> helpers;
    try {
        for (int i = 1; i < count; ++i)
            helpers.emplace_back(work);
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

} // namespace Morvide
