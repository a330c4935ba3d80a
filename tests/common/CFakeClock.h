#pragma once

#include "foundation/IClock.h"

#include <QDateTime>

#include <functional>
#include <mutex>
#include <vector>

// A clock that moves on at once: SleepFor advances time and records what was asked for. It never gives the
// core away for a poll: a loop of thousands of simulated polls stays fast on a busy machine. Only a sleep of a
// few milliseconds, which is a wait for another thread to finish what it has in hand (a callback, a preview),
// also takes that long for real, so that thread gets on.
class CFakeClock final : public IClock
{
public:
    explicit CFakeClock(const QDateTime& dtStart = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    QDateTime Now() const override;
    int64_t ElapsedMs() const override;
    void SleepFor(int nMs) override;

    void Advance(int64_t nMs);
    // Runs fn once, on the sleeping thread, at the end of the first SleepFor that takes the elapsed time to nAtMs
    // or beyond: something that happens at that moment while the sleeper waits.
    void At(int64_t nAtMs, std::function<void()> fn);
    void SetNow(const QDateTime& dtNow);
    std::vector<int> Sleeps() const;

private:
    mutable std::mutex m_mtx;
    QDateTime m_dtNow;
    int64_t m_nElapsedMs = 0;
    std::vector<int> m_vecSleeps;
    int64_t m_nAtMs = -1;
    std::function<void()> m_fnAt;
};
