#pragma once

#include <QDateTime>

#include <cstdint>

// Every sleep, timeout and "wait for the device" goes through this, so tests can move time on at once.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;
    // Monotonic milliseconds for time limits.
    virtual int64_t ElapsedMs() const = 0;
    virtual void SleepFor(int nMs) = 0;
};

// The installed clock; the real one unless a test installed another. Never null.
IClock& GetClock();

// Test seam: the clock is not owned; nullptr restores the real clock.
void SetClock(IClock* pClock);
