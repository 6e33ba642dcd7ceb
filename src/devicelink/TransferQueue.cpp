/*
 * Runs jobs one by one on a single worker thread that takes them from the front of a deque. The
 * counts posted and finished serve as tickets: run() waits until finished reaches the number its
 * own job was given. One mutex guards the deque, both counts and the stop flag.
 */
#include "TransferQueue.h"

#include <chrono>

TransferQueue::TransferQueue() : worker([this] { loop(); }) {}

TransferQueue::~TransferQueue()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void TransferQueue::post(Job job)
{
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        ++posted;
    }
    wake.notify_one();
}

void TransferQueue::run(Job job)
{
    if (onWorker()) {
        job();
        return;
    }
    unsigned long long ticket;
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        ticket = ++posted;
    }
    wake.notify_one();
    std::unique_lock lock(mutex);
    // With two jobs unfinished ahead of the first ones ever posted, this job gets ticket 3 and
    // waits until finished is 3; jobs queued later do not prolong the wait.
    idle.wait(lock, [&] { return finished >= ticket; });
}

bool TransferQueue::waitIdle(int timeoutMs)
{
    // The calling job itself counts as unfinished, so waiting here could only time out.
    if (onWorker())
        return false;
    std::unique_lock lock(mutex);
    return idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return finished == posted; });
}

int TransferQueue::pending() const
{
    std::lock_guard lock(mutex);
    return int(posted - finished);
}

void TransferQueue::loop()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty())
            return;  // stopping, and everything asked for has run
        Job job = std::move(jobs.front());
        jobs.pop_front();
        // Unlocked while the job runs, so that other threads, and the job itself, can queue more.
        lock.unlock();
        job();
        lock.lock();
        ++finished;
        idle.notify_all();
    }
}
