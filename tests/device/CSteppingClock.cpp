/*
 * Implements the stepping clock: each sleep only adds to the elapsed time and the count, and the
 * sleep named by StepAt runs the step.
 */
#include "CSteppingClock.h"

QDateTime CSteppingClock::Now() const
{
    return QDateTime(QDate(2026, 1, 1), QTime(12, 0)).addMSecs(m_nElapsedMs.load());
}

int64_t CSteppingClock::ElapsedMs() const
{
    return m_nElapsedMs.load();
}

void CSteppingClock::SleepFor(int nMs)
{
    m_nElapsedMs += nMs;
    const int nSleep = ++m_nSleeps;
    if (nSleep == m_nStepAt && m_fnStep)
        m_fnStep();
}

void CSteppingClock::StepAt(int nSleep, std::function<void()> fnStep)
{
    // nSleep counts from now: after 5 sleeps, StepAt(100, f) runs f on the 105th sleep.
    m_nStepAt = m_nSleeps.load() + nSleep;
    m_fnStep = std::move(fnStep);
}
