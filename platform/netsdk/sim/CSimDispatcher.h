#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The SDK's event thread: runs connection callbacks one after another, in the order they were posted, with no
// lock of the simulation held. Owned by the network; Stop joins the thread and drops what is still queued.
class CSimDispatcher final
{
public:
    CSimDispatcher() = default;
    ~CSimDispatcher();
    CSimDispatcher(const CSimDispatcher&) = delete;
    CSimDispatcher& operator=(const CSimDispatcher&) = delete;

    void Start();
    void Stop();
    void Post(std::function<void()> fnTask);
    // True on the event thread itself.
    bool IsDispatchThread() const;
    // Waits until the queue is empty and no task runs (tests and orderly shutdown).
    void Drain();

private:
    void Run(int nGeneration);

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queTasks;
    bool m_bStop = false;
    bool m_bBusy = false;
    int m_nGeneration = 0; // a thread left running by a Stop from its own task ends once a new one starts
    std::thread m_thread;
    std::atomic<std::thread::id> m_idThread{};
};
