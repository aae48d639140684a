// The worker thread the account stand-in services answer on, and the queue that brings their answers back
// to the main thread: service callbacks run on the worker and must only post to a MainThreadQueue.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Quenmar {

// One background thread running tasks in the order they were queued.
class ServiceThread {
public:
    ServiceThread();
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Queues a task; it runs on the worker thread.
    void Run(std::function<void()> task);
    // Blocks until every queued task has run (tests and shutdown).
    void WaitIdle();
    // True when called from the worker thread.
    bool IsWorker() const { return std::this_thread::get_id() == worker.get_id(); }

private:
    void Loop();

    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> tasks;
    bool busy = false;
    bool stopping = false;
    std::thread worker;
};

// Callbacks posted from any thread, run on the main thread by whoever drains the queue each frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> fn);
    // Runs everything posted so far (main thread only); answers how many ran.
    int Drain();

    // Wraps a one-argument main-thread callback so a worker thread may call it: it posts the call.
    template <class Arg>
    static std::function<void(Arg)> OnMain(std::shared_ptr<MainThreadQueue> queue,
                                           std::function<void(Arg)> fn) {
        return [queue = std::move(queue), fn = std::move(fn)](Arg arg) {
            queue->Post([fn, arg = std::move(arg)]() mutable { fn(std::move(arg)); });
        };
    }

private:
    std::mutex mutex;
    std::deque<std::function<void()>> pending;
};

} // namespace Quenmar
