#pragma once

#include "foundation/IClock.h"

#include <QDateTime>

#include <mutex>
#include <vector>

// A clock that moves on at once: SleepFor advances time and records what was asked for.
class CFakeClock final : public IClock
{
public:
    explicit CFakeClock(const QDateTime& dtStart = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    QDateTime Now() const override;
    int64_t ElapsedMs() const override;
    void SleepFor(int nMs) override;

    void Advance(int64_t nMs);
    void SetNow(const QDateTime& dtNow);
    std::vector<int> Sleeps() const;

private:
    mutable std::mutex m_mtx;
    QDateTime m_dtNow;
    int64_t m_nElapsedMs = 0;
    std::vector<int> m_vecSleeps;
};
