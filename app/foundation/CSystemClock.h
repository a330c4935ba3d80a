#pragma once

#include "IClock.h"

#include <QElapsedTimer>

// The real clock: wall time, a monotonic timer and real sleeps.
class CSystemClock final : public IClock
{
public:
    CSystemClock();
    QDateTime Now() const override;
    int64_t ElapsedMs() const override;
    void SleepFor(int nMs) override;

private:
    QElapsedTimer m_timer;
};
