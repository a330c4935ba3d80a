#pragma once

#include "foundation/IClock.h"

#include <QDateTime>

#include <atomic>

// For waits on the simulated devices' own threads (an upgrade): time moves on as asked, and each whole second
// asked for takes a real millisecond, so the devices' threads get on meanwhile.
class CShortSecondClock final : public IClock
{
public:
    QDateTime Now() const override;
    int64_t ElapsedMs() const override { return m_nElapsedMs.load(); }
    void SleepFor(int nMs) override;
    int Sleeps() const { return m_nSleeps.load(); }

private:
    std::atomic<int64_t> m_nElapsedMs{0};
    std::atomic<int> m_nSleeps{0};
};
