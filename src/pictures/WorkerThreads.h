#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads running tasks in the order they were started. Plain standard threads
// and locks, so that every hand-over between the user-interface thread and the workers is one
// that ThreadSanitizer can follow.
class WorkerThreads {
public:
    explicit WorkerThreads(int count);
    // Runs what is still queued, then ends the threads.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    void start(std::function<void()> task);
    // Until the queue is empty and no task runs.
    void waitForDone();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake; // a task was queued, or the threads are to end
    std::condition_variable m_idle; // the last running task finished with nothing queued
    std::deque<std::function<void()>> m_queue;
    int m_running = 0;
    bool m_ending = false;
    std::vector<std::thread> m_threads;
};
