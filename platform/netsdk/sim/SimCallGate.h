#pragma once

#include <string>

// Test control: calls to held devices, and their broadcast search answers, wait here after their latency until
// the device is released, so a test can see how many calls are in flight at once without racing a latency.
void SimHoldCalls(const std::string& strSerial, bool bHold);
// Releases every hold (a farm load or reset).
void SimReleaseAllCalls();
// Calls waiting at a hold right now.
int SimHeldCalls();
// Waits while the device is held; returns at once otherwise.
void SimPassCallGate(const std::string& strSerial);
