/*
 * Each sleep adds nMs to the elapsed time but really waits nMs / 1000 ms, so 2500 ms waits 2 ms.
 */
#include "CShortSecondClock.h"

#include <chrono>
#include <thread>

QDateTime CShortSecondClock::Now() const
{
    return QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addMSecs(m_nElapsedMs.load());
}

void CShortSecondClock::SleepFor(int nMs)
{
    m_nElapsedMs += nMs;
    ++m_nSleeps;
    std::this_thread::sleep_for(std::chrono::milliseconds(nMs / 1000));
}
