#include "workerthreads.h"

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

} // namespace Morvide
