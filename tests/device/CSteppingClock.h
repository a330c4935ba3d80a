#pragma once

#include "foundation/IClock.h"

#include <QDateTime>

#include <atomic>
#include <functional>

// A clock that moves on at once and runs a step on a chosen sleep, so a test can let a waiting loop see a change
// after an exact number of its polls.
class CSteppingClock final : public IClock
{
public:
    QDateTime Now() const override;
    int64_t ElapsedMs() const override;
    void SleepFor(int nMs) override;

    // fnStep runs (on the sleeping thread) at the nSleep-th sleep from now.
    void StepAt(int nSleep, std::function<void()> fnStep);
    int Sleeps() const { return m_nSleeps.load(); }

private:
    std::atomic<int64_t> m_nElapsedMs{0};
    std::atomic<int> m_nSleeps{0};
    int m_nStepAt = -1;
    std::function<void()> m_fnStep;
};
