/*
 * Threads started by the constructor loop in work(), taking tasks from one queue guarded by
 * m_mutex and running them outside that lock.
 */
#include "pictures/WorkerThreads.h"

#include <algorithm>

#include <pthread.h>

WorkerThreads::WorkerThreads(int count) {
    for (int i = 0; i < std::max(1, count); ++i)
        m_threads.emplace_back([this] {
            pthread_setname_np(pthread_self(), "lumora-decode");
            work();
        });
}

WorkerThreads::~WorkerThreads() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void WorkerThreads::start(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

// Called from inside a task this would never return, since m_running counts that task too.
void WorkerThreads::waitForDone() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
}

void WorkerThreads::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_ending || !m_queue.empty(); });
        if (m_queue.empty()) return; // ending, and nothing left to run
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        // Counted under the same lock as the pop, so waitForDone cannot see an empty queue while
        // this task has yet to run.
        ++m_running;
        // Unlocked so that tasks run in parallel and may call start() themselves.
        lock.unlock();
        task();
        task = nullptr; // what the task holds goes before the next one starts
        lock.lock();
        if (--m_running == 0 && m_queue.empty()) m_idle.notify_all();
    }
}
