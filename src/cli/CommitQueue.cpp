#include "cli/CommitQueue.h"

#include <utility>

namespace dotshift::cli {

namespace {

// A task only syncs, renames and formats a message: a small stack, so that the threads cost
// little of a process's address space (a run under `ulimit -v`).
constexpr std::size_t kStackBytes = 256 * 1024;

}  // namespace

CommitQueue::CommitQueue(std::size_t threads, std::size_t mostWaiting)
    : mostThreads_(threads), mostWaiting_(mostWaiting == 0 ? 1 : mostWaiting)
{
}

CommitQueue::~CommitQueue()
{
    Finish();
}

bool CommitQueue::StartThread()
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, &CommitQueue::Run, this) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        threads_.push_back(thread);
    }
    return started;
}

void* CommitQueue::Run(void* queue)
{
    static_cast<CommitQueue*>(queue)->Work();
    return nullptr;
}

void CommitQueue::Add(std::function<void()> task)
{
    {
        std::unique_lock lock(mutex_);
        // One more thread while every thread is busy.
        if (idle_ == 0 && threads_.size() < mostThreads_) {
            StartThread();
        }
        if (!threads_.empty()) {
            changed_.wait(lock, [this] { return waiting_.size() < mostWaiting_; });
            waiting_.push_back(std::move(task));
            lock.unlock();
            changed_.notify_all();
            return;
        }
    }
    task();
}

void CommitQueue::Finish()
{
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
        ending_ = true;
    }
    changed_.notify_all();
    for (const pthread_t thread : threads_) {
        pthread_join(thread, nullptr);
    }
    threads_.clear();
    const std::lock_guard lock(mutex_);
    ending_ = false;
}

void CommitQueue::Work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            changed_.wait(lock, [this] { return !waiting_.empty() || ending_; });
            --idle_;
            if (waiting_.empty()) {
                return;
            }
            task = std::move(waiting_.front());
            waiting_.pop_front();
            ++running_;
        }
        changed_.notify_all();  // room for a task that waits to be added
        task();
        {
            const std::lock_guard lock(mutex_);
            --running_;
        }
        changed_.notify_all();
    }
}

}  // namespace dotshift::cli
