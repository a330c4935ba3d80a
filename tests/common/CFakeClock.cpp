/*
 * Keeps a simulated wall time and an elapsed count under one mutex. SleepFor and Advance move
 * both, while SetNow moves only the wall time. The single callback registered with At fires from
 * the first SleepFor that reaches its mark, and it runs after the lock is released, so it may call
 * back into the clock.
 */
#include "CFakeClock.h"

#include <chrono>
#include <thread>

namespace {

// Sleeps up to this long are waits for another thread and take their time for real.
const int REAL_SLEEP_MAX_MS = 10;

} // namespace

CFakeClock::CFakeClock(const QDateTime& dtStart)
    : m_dtNow(dtStart)
{
}

QDateTime CFakeClock::Now() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_dtNow;
}

int64_t CFakeClock::ElapsedMs() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_nElapsedMs;
}

void CFakeClock::SleepFor(int nMs)
{
    std::function<void()> fnAt;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecSleeps.push_back(nMs);
        m_dtNow = m_dtNow.addMSecs(nMs);
        m_nElapsedMs += nMs;
        // The callback is swapped out under the lock and the mark reset to -1, so it runs once
        // even if several threads sleep past it.
        if (m_fnAt && m_nElapsedMs >= m_nAtMs)
        {
            fnAt.swap(m_fnAt);
            m_nAtMs = -1;
        }
    }
    if (fnAt)
        fnAt();
    // Sleeps of zero, negative or more than 10 ms return at once.
    if (nMs > 0 && nMs <= REAL_SLEEP_MAX_MS)
        std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

void CFakeClock::Advance(int64_t nMs)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_dtNow = m_dtNow.addMSecs(nMs);
    m_nElapsedMs += nMs;
}

void CFakeClock::SetNow(const QDateTime& dtNow)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_dtNow = dtNow;
}

std::vector<int> CFakeClock::Sleeps() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecSleeps;
}

void CFakeClock::At(int64_t nAtMs, std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_nAtMs = nAtMs;
    m_fnAt = std::move(fn);
}
