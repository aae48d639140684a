/*
 * Runs queued tasks one by one on a background thread, and collects callbacks that another thread
 * runs when it drains them.
 */
#include "quenmar/accounts/ServiceThread.h"

namespace Quenmar {

// The thread is the last member declared, so the mutex and queue it uses exist before Loop starts.
ServiceThread::ServiceThread() : worker([this] { Loop(); }) {}

ServiceThread::~ServiceThread() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    // Waits for the remaining tasks, so what they use must still be alive.
    worker.join();
}

void ServiceThread::Run(std::function<void()> task) {
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    wake.notify_one();
}

void ServiceThread::WaitIdle() {
    std::unique_lock lock(mutex);
    // busy covers the task already taken off the queue but still running.
    idle.wait(lock, [this] { return tasks.empty() && !busy; });
}

void ServiceThread::Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !tasks.empty(); });
        // Tasks left at shutdown still run: they may be writes the player expects to keep.
        if (tasks.empty()) return;
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        busy = true;
        // Unlocked so that a task may itself call Run.
        lock.unlock();
        task();
        lock.lock();
        busy = false;
        if (tasks.empty()) idle.notify_all();
    }
}

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex);
    pending.push_back(std::move(fn));
}

int MainThreadQueue::Drain() {
    std::deque<std::function<void()>> now;
    {
        std::lock_guard lock(mutex);
        // Callbacks run outside the lock and may Post again; those wait for the next Drain.
        now.swap(pending);
    }
    for (auto& fn : now)
        fn();
    return static_cast<int>(now.size());
}

} // namespace Quenmar
