#include "CFakeClock.h"

#include <thread>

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
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecSleeps.push_back(nMs);
        m_dtNow = m_dtNow.addMSecs(nMs);
        m_nElapsedMs += nMs;
    }
    // Let other threads run, as a real sleep would.
    std::this_thread::yield();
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
