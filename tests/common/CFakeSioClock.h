/*
 * Ticks start at 1000 and move only through SleepMs, which adds the requested milliseconds
 * atomically and records each sleep under the mutex. SleptMs sums only the recorded sleeps, so
 * after ClearSleeps it counts just the later ones while TickMs keeps the whole total.
 */
#pragma once

#include "StorageIo.h"

#include <atomic>
#include <mutex>
#include <vector>

// The card-reader code's clock for tests: sleeps move the ticks on at once and are recorded.
class CFakeSioClock final : public ISioClock
{
public:
    uint64_t TickMs() override { return m_nTick.load(); }
    void SleepMs(uint32_t nMs) override
    {
        m_nTick += nMs;
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecSleeps.push_back(nMs);
    }
    std::vector<uint32_t> Sleeps() const
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_vecSleeps;
    }
    uint64_t SleptMs() const
    {
        uint64_t n = 0;
        for (uint32_t nMs : Sleeps())
            n += nMs;
        return n;
    }
    void ClearSleeps()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecSleeps.clear();
    }

private:
    std::atomic<uint64_t> m_nTick{1000};
    mutable std::mutex m_mtx;
    std::vector<uint32_t> m_vecSleeps;
};
