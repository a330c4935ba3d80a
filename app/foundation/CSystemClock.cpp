/*
 * Backs IClock with the system wall time, a QElapsedTimer started when the clock is built, and a
 * real blocking sleep of the calling thread.
 */
#include "CSystemClock.h"

#include <chrono>
#include <thread>

CSystemClock::CSystemClock()
{
    m_timer.start();
}

QDateTime CSystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

int64_t CSystemClock::ElapsedMs() const
{
    return m_timer.elapsed();
}

void CSystemClock::SleepFor(int nMs)
{
    // A zero or negative wait returns at once without touching the thread.
    if (nMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}
