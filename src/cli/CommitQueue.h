#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace dotshift::cli {

// Runs tasks on threads of their own, several at once, for work that mostly waits: making output
// files durable (fsync) and renaming them into place. A file system takes the syncs of many files
// in one journal commit, and the conversion of the next files goes on meanwhile.
class CommitQueue {
public:
    // Up to `threads` at once, started as tasks come (with `threads` 0, or when no thread can be
    // started, Add runs the task itself); Add waits while `mostWaiting` tasks wait to start.
    CommitQueue(std::size_t threads, std::size_t mostWaiting);
    // Finish().
    ~CommitQueue();

    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // The task must not throw.
    void Add(std::function<void()> task);
    // Returns once every task added has run.
    void Finish();

private:
    static void* Run(void* queue);
    void Work();
    // Starts one more thread; false when none can be started.
    bool StartThread();

    std::size_t mostThreads_;
    std::size_t mostWaiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> waiting_;
    std::size_t running_ = 0;
    std::size_t idle_ = 0;
    bool ending_ = false;
    std::vector<pthread_t> threads_;
};

}  // namespace dotshift::cli
