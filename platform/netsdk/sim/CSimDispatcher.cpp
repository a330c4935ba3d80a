/*
 * Runs posted tasks in order on one worker thread. Start creates the worker, Post queues a task
 * under m_mutex and wakes it, and Run takes one task at a time and calls it with the mutex
 * released. Stop clears the queue and hands back the worker. Drain waits on the same condition
 * variable until the queue is empty and no task runs.
 */
#include "CSimDispatcher.h"

CSimDispatcher::~CSimDispatcher()
{
    Stop();
}

void CSimDispatcher::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        return;
    m_bStop = false;
    // Each Start gets a new generation; an older, detached Run that wakes sees the mismatch and
    // leaves without taking tasks.
    const int nGeneration = ++m_nGeneration;
    m_thread = std::thread([this, nGeneration] { Run(nGeneration); });
}

void CSimDispatcher::Stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_queTasks.clear();
        thread = std::move(m_thread);
    }
    m_cv.notify_all();
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // stopped from one of its own callbacks: it ends when that callback returns
        else
            thread.join();
    }
}

void CSimDispatcher::Post(std::function<void()> fnTask)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStop || !m_thread.joinable())
            return;
        m_queTasks.push_back(std::move(fnTask));
    }
    m_cv.notify_all();
}

bool CSimDispatcher::IsDispatchThread() const
{
    return std::this_thread::get_id() == m_idThread;
}

void CSimDispatcher::Drain()
{
    if (IsDispatchThread())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_bStop || (m_queTasks.empty() && !m_bBusy); });
}

void CSimDispatcher::Run(int nGeneration)
{
    m_idThread = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [&] { return m_bStop || nGeneration != m_nGeneration || !m_queTasks.empty(); });
        if (m_bStop || nGeneration != m_nGeneration)
            break;
        std::function<void()> fnTask = std::move(m_queTasks.front());
        m_queTasks.pop_front();
        m_bBusy = true;
        lock.unlock();
        fnTask();
        lock.lock();
        // Only the current worker clears m_bBusy, so a leftover one cannot make Drain return while
        // the new worker runs a task.
        if (nGeneration == m_nGeneration)
            m_bBusy = false;
        m_cv.notify_all();
    }
    if (nGeneration == m_nGeneration)
        m_bBusy = false;
    m_cv.notify_all();
}
