#pragma once

#include <atomic>
#include <functional>
#include <vector>

namespace Morvide {

// Bounds, while it lives, the threads at once of the functions below called on this thread or on their helpers: a
// batch's share of the cores for one picture. The limits do not add up: an inner one replaces the outer.
class ThreadLimit
{
public:
    // threads 0: one per core.
    explicit ThreadLimit(int threads);
    ~ThreadLimit();
    ThreadLimit(const ThreadLimit &) = delete;
    ThreadLimit &operator=(const ThreadLimit &) = delete;

private:
    int m_outer;
};

// The threads at once the functions below may use: the ThreadLimit's, or one per core.
int threadsAtOnce();

// Runs work on this thread and on up to count - 1 helper threads at once (fewer under a ThreadLimit), as many as can
// be started (a process limit may refuse some), and returns when all have ended. The work shares itself out among
// them.
void runOnThreads(int count, const std::function<void()> &work);

// Runs work on bands of rows [first, end) that together cover 0 to rows, on one thread per core (fewer under a
// ThreadLimit), and returns when all are done. Work must not throw. Throws Cancelled when *cancel turned true
// meanwhile (the bands not yet begun are left undone).
void runOnRows(
    int rows, const std::function<void(int first, int end)> &work, const std::atomic<bool> *cancel = nullptr);

// Runs the tasks at the same time, each on a thread of its own as far as threads can be started, and returns when all
// have ended. Rethrows the first task's exception, if any threw.
void runTogether(const std::vector<std::function<void()>> &tasks);

} // namespace Morvide
