#include "workerthreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using namespace Morvide;

// Each task waits for the other: they end only if they run at the same time.
TEST(RunTogether, RunsTheTasksAtTheSameTime)
{
    std::latch bothStarted(2);
    std::atomic<int> ran = 0;
    runTogether({ [&] {
                     bothStarted.arrive_and_wait();
                     ++ran;
                 },
        [&] {
            bothStarted.arrive_and_wait();
            ++ran;
        } });
    EXPECT_EQ(ran, 2);
}

TEST(RunTogether, RethrowsATasksErrorAfterTheOthersEnded)
{
    std::atomic<bool> otherEnded = false;
    EXPECT_THROW(runTogether({ [] { throw std::runtime_error("task failed"); }, [&] { otherEnded = true; } }),
        std::runtime_error);
    EXPECT_TRUE(otherEnded);
}

namespace {

// The distinct threads that ran work given to runOnThreads(asked), each run long enough for all helpers to start.
size_t threadsUsed(int asked, const std::function<void()> &inside = {})
{
    std::mutex mutex;
    std::set<std::thread::id> seen;
    runOnThreads(asked, [&] {
        {
            const std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (inside)
            inside();
    });
    return seen.size();
}

} // namespace

TEST(ThreadLimit, BoundsTheThreadsWhileItLives)
{
    {
        const ThreadLimit one(1);
        EXPECT_EQ(threadsUsed(4), 1u);
        // With one thread, tasks meant to run together run one after the other, all of them.
        std::atomic<int> ran = 0;
        runTogether({ [&] { ++ran; }, [&] { ++ran; }, [&] { ++ran; } });
        EXPECT_EQ(ran, 3);
    }
    EXPECT_EQ(threadsUsed(3), 3u);
}

TEST(ThreadLimit, HelpersKeepWithinIt)
{
    const ThreadLimit two(2);
    std::atomic<size_t> most = 0;
    EXPECT_EQ(threadsUsed(8, [&] { most = std::max(most.load(), threadsUsed(8)); }), 2u);
    EXPECT_EQ(most, 2u);
}

TEST(ThreadLimit, InnerReplacesOuterAndZeroMeansEveryCore)
{
    const ThreadLimit outer(1);
    {
        const ThreadLimit inner(0);
        EXPECT_EQ(threadsUsed(3), 3u);
    }
    EXPECT_EQ(threadsUsed(3), 1u);
}
