/*
 * Lets WaitUntil retry the count, with 30000 as its limit, until the simulation's sessions equal
 * the listed devices holding a nonzero login handle. It then checks once more, so a timeout fails
 * the test with both counts.
 */
#include "SessionCheck.h"

#include "WaitUntil.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"

#include "bksim.h"

#include <gtest/gtest.h>

void ExpectNoSessionLeftOpen(CDeviceManager* pManager)
{
    int nHeld = 0;
    WaitUntil(
        [pManager, &nHeld]() {
            nHeld = 0;
            for (IDevice* pDevice : pManager->GetDeviceList())
                nHeld += pDevice->GetLoginHandle() != 0 ? 1 : 0;
            return BK_SimGetTotalSessionCount() == nHeld;
        },
        30000);
    EXPECT_EQ(BK_SimGetTotalSessionCount(), nHeld) << "a login session was left open on the simulated devices";
}
