#pragma once
// The link's serial transfer queue: one worker thread runs every transfer to
// the mouse, one after another, in the order they were asked for. Whoever asks
// never runs a transfer on its own thread, so nothing the caller's event loop
// handles can start a second transfer inside the first, and the GUI keeps
// painting while the mouse takes its pauses.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TransferQueue {
public:
    using Job = std::function<void()>;

    TransferQueue();
    // Runs what is still queued, then stops the worker.
    ~TransferQueue();

    TransferQueue(const TransferQueue &) = delete;
    TransferQueue &operator=(const TransferQueue &) = delete;

    // Queues job behind everything asked for so far and returns at once.
    void post(Job job);
    // Queues job and blocks until it has run. On the worker itself (a job
    // asking for another) it runs at once, since waiting would never end.
    void run(Job job);
    // Blocks until nothing is queued or running; false when that did not
    // happen within timeoutMs.
    bool waitIdle(int timeoutMs);
    // Jobs queued or running right now.
    int pending() const;
    bool onWorker() const { return std::this_thread::get_id() == worker.get_id(); }

private:
    void loop();

    mutable std::mutex mutex;
    std::condition_variable wake;  // the worker: a job arrived or stop
    std::condition_variable idle;  // waiters: a job ended
    std::deque<Job> jobs;
    bool stopping = false;
    unsigned long long finished = 0;  // jobs run so far
    unsigned long long posted = 0;    // jobs queued so far
    std::thread worker;
};
