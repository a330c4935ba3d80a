/*
 * Holds the program-wide clock as an atomic pointer, so any thread may read or swap it, with a
 * static CSystemClock behind it whenever the pointer is null.
 */
#include "IClock.h"

#include "CSystemClock.h"

#include <atomic>

namespace {

CSystemClock g_systemClock;
std::atomic<IClock*> g_pClock{nullptr};

} // namespace

IClock& GetClock()
{
    IClock* pClock = g_pClock.load();
    // A null pointer means no test clock is installed, so the real clock answers.
    return pClock ? *pClock : g_systemClock;
}

void SetClock(IClock* pClock)
{
    g_pClock.store(pClock);
}
