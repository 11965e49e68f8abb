/*
 * Checks where and when a TrailingWorker runs its jobs. One test collects job numbers and thread
 * ids to show order and a second thread, one limits the threads to one, and one lets a job throw.
 */
#include "trailingworker.h"
#include "workerthreads.h"

#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using namespace Morvide;

TEST(TrailingWorker, RunsTheJobsInTheirOrderBesideTheCaller)
{
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "one core: the jobs run on the caller's thread";
    std::vector<int> done;
    std::vector<std::thread::id> threads;
    {
        TrailingWorker worker;
        for (int job = 0; job < 50; ++job)
            worker.run([&, job] {
                // The vectors have no lock: the test counts on the jobs running one after another
                // and on finish() returning after the last.
                done.push_back(job);
                threads.push_back(std::this_thread::get_id());
            });
        worker.finish();
    }
    // Stops the test if jobs are missing, since the indexing and front() below need filled
    // vectors.
    ASSERT_EQ(done.size(), 50u);
    for (int job = 0; job < 50; ++job)
        EXPECT_EQ(done[size_t(job)], job);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
}

TEST(TrailingWorker, WithOneThreadTheCallerRunsEachJobAtOnce)
{
    const ThreadLimit one(1);
    TrailingWorker worker;
    std::thread::id ranOn;
    worker.run([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id()); // before finish
}

// A job's error comes back at the next call, which starts nothing more.
TEST(TrailingWorker, AJobsErrorComesBackAndStopsTheRest)
{
    TrailingWorker worker;
    bool secondRan = false;
    worker.run([] { throw std::runtime_error("band failed"); });
    EXPECT_THROW(worker.run([&] { secondRan = true; }), std::runtime_error);
    worker.finish();
    EXPECT_FALSE(secondRan);
}
