#include "workerthreads.h"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>

using namespace Morvide;

// Each task waits for the other: they end only if they run at the same time.
TEST(RunTogether, RunsTheTasksAtTheSameTime)
{
    std::latch bothStarted(2);
    std::atomic<int> ran = 0;
    runTogether({ [&] { bothStarted.arrive_and_wait(); ++ran; }, [&] { bothStarted.arrive_and_wait(); ++ran; } });
    EXPECT_EQ(ran, 2);
}

TEST(RunTogether, RethrowsATasksErrorAfterTheOthersEnded)
{
    std::atomic<bool> otherEnded = false;
    EXPECT_THROW(runTogether({ [] { throw std::runtime_error("task failed"); }, [&] { otherEnded = true; } }),
        std::runtime_error);
    EXPECT_TRUE(otherEnded);
}
