// Syncing and renaming outputs beside the conversion of the next files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cli/CommitQueue.h"

using dotshift::cli::CommitQueue;

namespace {

TEST(CommitQueue, RunsEveryTaskNeverMoreAtOnceThanItsThreads)
{
    // The counters are atomic because tasks on several threads change them, and they are declared
    // outside the block so that they outlive the queue and its last task.
    std::atomic<int> done = 0;
    std::atomic<int> running = 0;
    std::atomic<int> mostRunning = 0;
    {
        CommitQueue queue(3, 2);
        for (int i = 0; i < 40; ++i) {
            queue.Add([&] {
                const int now = ++running;
                // Raises the maximum without a lock: a failed exchange loads the current value
                // into seen, and the loop ends once now is no longer above it.
                for (int seen = mostRunning;
                     now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --running;
                ++done;
            });
        }
        queue.Finish();
        EXPECT_EQ(done, 40);
        // Used again after Finish, and finished by its destructor.
        queue.Add([&] { ++done; });
    }
    EXPECT_EQ(done, 41);
    EXPECT_LE(mostRunning, 3);
    EXPECT_GE(mostRunning, 1);
}

// A plain int is enough, as the task has run before Add returns.
TEST(CommitQueue, WithoutThreadsATaskRunsAtOnce)
{
    CommitQueue queue(0, 4);
    int done = 0;
    queue.Add([&] { ++done; });
    EXPECT_EQ(done, 1);
}

}  // namespace
