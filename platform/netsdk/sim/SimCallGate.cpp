/*
 * Holds threads that pass a device's gate while a test keeps that serial in the held set. One
 * process-wide gate guards the set and a waiter count with its mutex, and every change to the set
 * wakes all waiters to recheck their own serial.
 */
#include "SimCallGate.h"

#include <condition_variable>
#include <mutex>
#include <set>

namespace {

struct CALL_GATE
{
    std::mutex mutex;
    std::condition_variable cv;
    std::set<std::string> setHeld;
    int nWaiting = 0;
};

CALL_GATE& Gate()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static CALL_GATE s_gate;
    return s_gate;
}

} // namespace

void SimHoldCalls(const std::string& strSerial, bool bHold)
{
    CALL_GATE& gate = Gate();
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        if (bHold)
            gate.setHeld.insert(strSerial);
        else
            gate.setHeld.erase(strSerial);
    }
    gate.cv.notify_all();
}

void SimReleaseAllCalls()
{
    CALL_GATE& gate = Gate();
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.setHeld.clear();
    }
    gate.cv.notify_all();
}

int SimHeldCalls()
{
    CALL_GATE& gate = Gate();
    std::lock_guard<std::mutex> lock(gate.mutex);
    return gate.nWaiting;
}

void SimPassCallGate(const std::string& strSerial)
{
    CALL_GATE& gate = Gate();
    std::unique_lock<std::mutex> lock(gate.mutex);
    if (gate.setHeld.count(strSerial) == 0)
        return;
    ++gate.nWaiting;
    // The predicate is rechecked on every wake, so releasing a different serial, or a spurious
    // wake, leaves this caller waiting; nWaiting is what SimHeldCalls reports.
    gate.cv.wait(lock, [&] { return gate.setHeld.count(strSerial) == 0; });
    --gate.nWaiting;
}
