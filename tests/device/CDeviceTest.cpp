/*
 * Tests CDevice on its own and through the manager. The port is chosen from a search record's
 * login method. A fresh device starts online but not logged in and can be claimed for deletion
 * only once. Operations on a device that is not logged in fail with an error code. Release waits
 * for preview users and connection callbacks, and gives up after a fixed number of polls. Where a
 * test installs a CSteppingClock, the test can count the drain loop's sleeps and change a device's
 * state at a chosen poll, so no real waiting takes place.
 */
#include "CDeviceTestBase.h"
#include "CSteppingClock.h"

#include "CScopeExit.h"
#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/DeviceConstants.h"

#include "foundation/IClock.h"

#include "bksim.h"

#include <cstring>

namespace {

// One row of the port table: a search record's login method and TLS port, together with the port
// that GetDevicePort must return for them.
struct PORT_CASE
{
    const char* szName;
    uint8_t byLoginMethod;
    uint16_t wTlsPort;
    int nExpected;
};

// In these rows, method 4 uses the TLS port when one is given and otherwise keeps the TCP port.
// Method 0 keeps the TCP port even when a TLS port is set.
const PORT_CASE PORT_CASES[] = {
    {"TLS without a TLS port keeps the TCP port", 4, 0, 37777},
    {"TLS with a TLS port", 4, 443, 443},
    {"plain login ignores the TLS port", 0, 443, 37777},
};

} // namespace

class CDeviceTest : public CDeviceTestBase
{
protected:
    // A device listed through the manager's admission, as a search would list it.
    CDevice* ListDevice(const char* szIP, const char* szMac)
    {
        // Zero-filled so that every field this helper does not set stays empty or zero.
        DEVICE_SEARCH_RECORD stRecord = {};
        stRecord.nIPVersion = 4;
        std::strcpy(stRecord.szIP, szIP);
        std::strcpy(stRecord.szMac, szMac);
        std::strcpy(stRecord.szDevType, "VX-IPC-B2431");
        std::strcpy(stRecord.szDetailType, "IPC");
        stRecord.nPort = 37777;
        EXPECT_TRUE(Manager()->AddSearchedDevice(&stRecord, nullptr));
        // Returns the device listed at szIP, or null if admission did not list it.
        return static_cast<CDevice*>(Listed(szIP));
    }
};

TEST_F(CDeviceTest, DevicePortFollowsTheLoginMethod)
{
    for (const PORT_CASE& c : PORT_CASES) {
        SCOPED_TRACE(c.szName);
        DEVICE_SEARCH_RECORD stRecord = {};
        stRecord.nPort = 37777;
        stRecord.byLoginMethod = c.byLoginMethod;
        stRecord.wTlsPort = c.wTlsPort;
        EXPECT_EQ(GetDevicePort(stRecord), c.nExpected);
    }
}

TEST_F(CDeviceTest, FreshDeviceIsOnlineButNotLoggedInAndReleasesWithoutSdkCalls)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    Manager();
    BK_SimClearRequestLog();
    // The device is made directly rather than through the manager and never logs in, so destroying
    // it must make no SDK request.
    auto pDevice = std::make_unique<CDevice>();
    EXPECT_TRUE(pDevice->m_bOnline.load());
    EXPECT_FALSE(pDevice->IsLoggedIn());
    EXPECT_TRUE(pDevice->TryMarkDeleting());
    // The first TryMarkDeleting call claims the device; the second must report that it is already
    // claimed.
    EXPECT_FALSE(pDevice->TryMarkDeleting()) << "a second claim must be refused";
    pDevice.reset();
    // An empty request log shows that destroying the device reached the SDK not at all.
    EXPECT_EQ(RequestLog(), "");
}

TEST_F(CDeviceTest, UnbuiltOperationsFailWithACode)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    Manager();
    CDevice device;
    SystemSettings stSettings;
    std::string strErr;
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = {};
    // The device has no login. Each operation returns false, InitDevice also fills in an error
    // text, and a non-zero state code is left behind.
    EXPECT_FALSE(device.InitDevice(stAccount, false, false, EM_VIDEO_STANDARD_PAL, strErr));
    EXPECT_FALSE(strErr.empty());
    EXPECT_FALSE(device.GetSystemSettings(stSettings));
    EXPECT_FALSE(device.OperateDevice(OPERATE_MANUAL_REBOOT, stSettings));
    EXPECT_FALSE(device.ModifyDeviceIP("192.168.7.9", "255.255.255.0", "192.168.7.1", false, false));
    EXPECT_NE(device.m_nStateCode.load(), 0);
}

TEST_F(CDeviceTest, ReleaseWaitsForThePreviewUserAndGivesUpAfterItsTimeLimit)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    CSteppingClock clock;
    // The fixture's clock comes back on every way out, before this one goes.
    CScopeExit restoreClock([this] { SetClock(&m_clock); });
    SetClock(&clock);
    CDevice* pDevice = ListDevice("192.168.7.20", "02:10:00:00:00:01");
    ASSERT_NE(pDevice, nullptr);
    // A second device is listed so the test can see where a failed release puts the first device
    // in the list.
    ListDevice("192.168.7.21", "02:10:00:00:00:02");

    // A statistics callback holds the token: the release fails after its ~2 s of polls and relists the device.
    pDevice->AcquirePreviewUser(pDevice->PreviewToken(), nullptr);
    // Sleeps are counted from here, so only the drain loop's polls are measured. Exactly
    // DRAIN_TRIES sleeps means it polled up to its limit before giving up.
    const int nBefore = clock.Sleeps();
    EXPECT_FALSE(Manager()->DeleteDevice(pDevice));
    EXPECT_EQ(clock.Sleeps() - nBefore, DevConst::DRAIN_TRIES);
    std::vector<IDevice*> vecList = Manager()->GetDeviceList();
    ASSERT_EQ(vecList.size(), 2u);
    EXPECT_EQ(vecList.back(), pDevice) << "a device that could not be released is listed again at the end";
    EXPECT_FALSE(pDevice->IsDeleting());

    // The callback leaves during the wait: the release goes through.
    clock.StepAt(100, [pDevice]() { pDevice->ReleasePreviewUser(pDevice->PreviewToken()); });
    EXPECT_TRUE(Manager()->DeleteDevice(pDevice));
    EXPECT_FALSE(Manager()->ContainsDevice(pDevice));
}

TEST_F(CDeviceTest, ReleaseWaitsForConnectionCallbacks)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    CSteppingClock clock;
    // The fixture's clock comes back on every way out, before this one goes.
    CScopeExit restoreClock([this] { SetClock(&m_clock); });
    SetClock(&clock);
    CDevice* pDevice = ListDevice("192.168.7.20", "02:10:00:00:00:01");
    ASSERT_NE(pDevice, nullptr);
    {
        // The callback reference is added under the manager's global lock; the release below takes
        // the same lock.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        pDevice->AddCallbackRef();
    }
    // While a callback reference is held, the delete fails and the device stays listed.
    EXPECT_FALSE(Manager()->DeleteDevice(pDevice));
    EXPECT_TRUE(Manager()->ContainsDevice(pDevice));

    // Drops the reference at the 1500th sleep of the next delete, under the global lock, so the
    // waiting release sees no callback left and completes.
    clock.StepAt(1500, [pDevice]() {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        pDevice->ReleaseCallbackRef();
    });
    EXPECT_TRUE(Manager()->DeleteDevice(pDevice));
    EXPECT_FALSE(Manager()->ContainsDevice(pDevice));
}

TEST_F(CDeviceTest, SecondReleaseOfAClaimedDeviceIsRefused)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    CDevice* pDevice = ListDevice("192.168.7.20", "02:10:00:00:00:01");
    ListDevice("192.168.7.21", "02:10:00:00:00:02");
    // Claiming the device first makes the manager's DeleteDevice refuse it.
    ASSERT_TRUE(pDevice->TryMarkDeleting());
    EXPECT_FALSE(Manager()->DeleteDevice(pDevice));
    EXPECT_TRUE(Manager()->ContainsDevice(pDevice));
    // DeleteAll leaves the claimed device and deletes the other one.
    EXPECT_TRUE(Manager()->DeleteAll());
    ASSERT_EQ(Manager()->GetDeviceList().size(), 1u);
    EXPECT_EQ(Manager()->GetDeviceList().front(), pDevice);
    // Drops the claim taken above before the fixture releases the manager.
    pDevice->ClearDeleting();
}

TEST_F(CDeviceTest, ReleaseWaitsForALiveStatisticsCallback)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    ASSERT_TRUE(Manager()->LoginDevice("192.168.7.20", 37777, "admin", "Adm1n-pass", nullptr, false));
    CDevice* pDevice = static_cast<CDevice*>(Listed("192.168.7.20"));
    ASSERT_NE(pDevice, nullptr);
    // The test is skipped only when the simulation answers the preview request with not-supported.
    if (!pDevice->StartPreview(0, 0) && BK_GetLastError() == BK_ERR_NOT_SUPPORTED)
        GTEST_SKIP() << "the simulation does not serve live views yet";
    // The first statistics callback posts the stream-started message.
    ASSERT_TRUE(WaitUntil([this]() {
        for (const STMESSAGE& stMsg : m_vecMessages)
            if (stMsg.nMsgType == MSG_CONFIG_SESSION && stMsg.emOperate == OPERATE_STREAM_STARTED)
                return true;
        return false;
    }));
    EXPECT_FALSE(pDevice->IsPreviewStalled());
    // The delete succeeds while statistics callbacks may still be arriving, and the device's
    // session then closes.
    EXPECT_TRUE(Manager()->DeleteDevice(pDevice));
    EXPECT_TRUE(WaitUntil([]() { return BK_SimGetSessionCount("SIMT0001") == 0; }));
}
