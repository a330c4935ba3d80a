/*
 * Drives the simulated SDK through one fixture whose set-up gives the simulator a local address,
 * so each farm device written as "local+N" resolves on that subnet, and whose tear-down clears it
 * before the base class tears down. Two collector records gather what SDK callbacks hand over,
 * each behind its own mutex, because the callbacks run on SDK threads while the test thread reads
 * them. Every test that uses a callback then compares the recorded thread ids with the base
 * class's test-thread id. The upgrade test stops its upgrade through a scope guard, so no callback
 * can still write into its collector once the test is over.
 */
#include "CSimTestBase.h"

#include "CScopeExit.h"
#include "WaitUntil.h"

#include "SimFirmwarePackage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// What the batch engine relies on when it calls the SDK itself: answers and progress on SDK threads, the last
// error of the calling thread, a search by list whose answers are all in when it returns, and the calls of
// its operations.

namespace {

// Filled by OnUnicastSeen with one entry per answer, so both vectors stay in step; the test reads
// it only while holding the mutex.
struct UNICAST_SEEN
{
    std::mutex mutex;
    std::vector<std::thread::id> vecThreads;
    std::vector<std::string> vecAddresses;
};

// Answer callback for the search by list; pUser must point to a live UNICAST_SEEN for as long as
// the search can call back.
void OnUnicastSeen(const DEVICE_SEARCH_RECORD_UNICAST* pRecord, void* pUser)
{
    auto* pSeen = static_cast<UNICAST_SEEN*>(pUser);
    std::lock_guard<std::mutex> lock(pSeen->mutex);
    pSeen->vecThreads.push_back(std::this_thread::get_id());
    // strnlen bounds the copy by the field's size, so an address that fills szIP without a
    // terminator still yields at most that many characters.
    pSeen->vecAddresses.emplace_back(pRecord->szIP, strnlen(pRecord->szIP, sizeof(pRecord->szIP)));
}

// Holds each progress report as (total, sent), together with the thread that delivered it, in
// arrival order; the test reads both the first and the last report, so that order matters.
struct UPGRADE_SEEN
{
    std::mutex mutex;
    std::vector<std::pair<int32_t, int32_t>> vecReports;
    std::vector<std::thread::id> vecThreads;
};

// Progress callback for BK_StartUpgrade; both handles are ignored, and pUser must stay a live
// UPGRADE_SEEN until the upgrade is stopped.
void OnUpgrade(BK_HANDLE, BK_HANDLE, int32_t nTotal, int32_t nSent, void* pUser)
{
    auto* pSeen = static_cast<UPGRADE_SEEN*>(pUser);
    std::lock_guard<std::mutex> lock(pSeen->mutex);
    pSeen->vecReports.emplace_back(nTotal, nSent);
    pSeen->vecThreads.push_back(std::this_thread::get_id());
}

} // namespace

class CSimBatchContractTest : public CSimTestBase
{
protected:
    void SetUp() override
    {
        CSimTestBase::SetUp();
        BK_SimSetLocalAddresses("192.168.50.10");
    }

    void TearDown() override
    {
        BK_SimSetLocalAddresses("");
        CSimTestBase::TearDown();
    }
};

TEST_F(CSimBatchContractTest, LastErrorBelongsToTheCallingThread)
{
    LoadFarm(FarmOf({R"({"serial": "C1", "mac": "02:00:00:00:01:01", "address": "local+5"})"}));
    int32_t nError = 0;
    // A wrong password makes the login return 0 and sets this thread's last error, which nFailed
    // keeps for the comparison at the end.
    EXPECT_EQ(LoginPlain("192.168.50.5", 37777, "admin", "wrong", &nError), 0);
    const uint32_t nFailed = BK_GetLastError();
    EXPECT_NE(nFailed, 0u);
    // Another thread's successful calls leave this thread's error alone and see none of their own.
    uint32_t nOther = 0xFFFFFFFFu;
    // nOther starts at all ones, so if the thread never writes it, the check for 0 fails instead
    // of passing by accident; join makes the thread's write visible here.
    std::thread other([&] {
        const BK_HANDLE lHandle = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234");
        nOther = BK_GetLastError();
        BK_Logout(lHandle);
    });
    other.join();
    EXPECT_EQ(nOther, 0u);
    EXPECT_EQ(BK_GetLastError(), nFailed);
}

TEST_F(CSimBatchContractTest, SearchByListAnswersOnSdkThreadsBeforeItReturns)
{
    // A device ten minutes slow, beyond the search's one-minute time-out.
    LoadFarm(FarmOf({R"({"serial": "C1", "mac": "02:00:00:00:01:01", "address": "local+5"})",
                     R"({"serial": "C2", "mac": "02:00:00:00:01:02", "address": "local+6"})",
                     R"({"serial": "C3", "mac": "02:00:00:00:01:03", "address": "local+7", "latencyMs": 600000})"}));
    // The record is zeroed before use, so every unused address slot and the address count start
    // empty.
    auto pInfo = std::make_unique<BK_DEVICE_IP_SEARCH_INFO>();
    std::memset(pInfo.get(), 0, sizeof(*pInfo));
    pInfo->dwSize = sizeof(*pInfo);
    const char* ADDRESSES[] = {"192.168.50.5", "192.168.50.6", "192.168.50.7", "192.168.50.77"};
    // strncpy copies at most one byte less than a slot, which leaves the slot's last byte as the
    // zero from the memset; nIpCount advances once per address and ends at 4.
    for (const char* szIP : ADDRESSES)
        std::strncpy(pInfo->szIP[pInfo->nIpCount++], szIP, sizeof(pInfo->szIP[0]) - 1);
    UNICAST_SEEN seen;
    QElapsedTimer timer;
    timer.start();
    // Of the four addresses, two have a device that answers quickly, the third's device is slower
    // than the 60000 ms time-out, and the fourth has no device at all.
    ASSERT_TRUE(BK_SearchDevicesByIPs(pInfo.get(), OnUnicastSeen, &seen, nullptr, 60000));
    // The call returns once the answers are in: it waits neither for the slow device (ten minutes) nor for its
    // time-out (one minute). Every answer is in when it returns.
    EXPECT_LT(timer.elapsed(), 30000);
    // The lock is taken even though the call has returned, so a late callback cannot race these
    // reads; only the two quick devices are expected to have answered.
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.vecAddresses.size(), 2u);
    for (const std::thread::id& id : seen.vecThreads)
        EXPECT_NE(id, m_idTestThread);
}

TEST_F(CSimBatchContractTest, UpgradeReportsProgressOnAnSdkThreadUntilItsEnd)
{
    // The device sends in four steps, five milliseconds apart, and does not reboot, so the whole
    // upgrade ends well within the waits below.
    LoadFarm(FarmOf({R"({"serial": "C1", "mac": "02:00:00:00:01:01", "address": "local+5", "model": "VX-CONTRACT",
                        "upgrade": {"sendSteps": 4, "stepMs": 5, "reboot": false}})"}));
    QTemporaryDir dir;
    SIM_FIRMWARE_PACKAGE stPackage;
    stPackage.strModel = "VX-CONTRACT";
    stPackage.strVersion = "2.0.1";
    // Year, month and day are packed as year << 16 | month << 8 | day, the same layout the
    // device-state record uses for its build date.
    stPackage.nBuildDate = (2026 << 16) | (12 << 8) | 1;
    // The first report's total is compared with the size of the built package, not with this
    // 2048-byte payload.
    stPackage.vecPayload.assign(2048, 0x3C);
    const std::vector<uint8_t> vecBytes = BuildFirmwarePackage(stPackage);
    const QString strPath = dir.filePath("fw.bin");
    {
        // The inner scope closes the file before the SDK opens it, so every byte is written when
        // the upgrade reads the path.
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<qint64>(vecBytes.size()));
    }
    // The record is zero-initialised, so only the two waits set here differ from zero in the
    // parameters handed to the SDK.
    BK_NET_PARAM stNet = {};
    stNet.nWaitTimeMs = 5000;
    stNet.nConnectTimeMs = 3000;
    BK_SetNetworkParam(&stNet);
    const BK_HANDLE lLogin = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234");
    ASSERT_NE(lLogin, 0);
    UPGRADE_SEEN seen;
    BK_HANDLE lUpgrade =
        BK_StartUpgrade(lLogin, BK_UPGRADE_TYPE_FIRMWARE, strPath.toStdString().c_str(), OnUpgrade, &seen);
    ASSERT_NE(lUpgrade, 0);
    // No report reaches seen after the stop, also when a check below ends the test early.
    CScopeExit stopUpgrade([&lUpgrade] {
        if (lUpgrade != 0)
            BK_StopUpgrade(lUpgrade);
    });
    ASSERT_TRUE(BK_SendUpgrade(lUpgrade));
    // A report of (0, -1) is taken as the end. The wait polls under the same mutex the callback
    // writes under, for up to 30 seconds.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(seen.mutex);
        return !seen.vecReports.empty() && seen.vecReports.back() == std::make_pair(0, -1);
    }, 30000));
    EXPECT_TRUE(BK_StopUpgrade(lUpgrade));
    lUpgrade = 0;
    // The lock is held for the rest of the test, the logout included.
    std::lock_guard<std::mutex> lock(seen.mutex);
    // Send progress against the file size first, then the device's percentages.
    EXPECT_EQ(seen.vecReports.front().first, static_cast<int32_t>(vecBytes.size()));
    // The device's percentage phase shows up as a (-1, 100) report: a total of -1 with 100 as the
    // sent value.
    EXPECT_NE(std::find(seen.vecReports.begin(), seen.vecReports.end(), std::make_pair(-1, 100)),
              seen.vecReports.end());
    for (const std::thread::id& id : seen.vecThreads)
        EXPECT_NE(id, m_idTestThread);
    EXPECT_TRUE(BK_Logout(lLogin));
}

TEST_F(CSimBatchContractTest, OperationCallsSucceedOnALoginAndFailAfterLogout)
{
    LoadFarm(FarmOf({R"({"serial": "C1", "mac": "02:00:00:00:01:01", "address": "local+5", "kind": "NVR",
                        "channels": 4})"}));
    const BK_HANDLE lLogin = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234");
    ASSERT_NE(lLogin, 0);
    // The 64 KiB buffer is zero-filled, so the text the read leaves is terminated and the strlen
    // below can measure it.
    std::vector<char> vecBuffer(64 * 1024, '\0');
    int32_t nError = 0;
    ASSERT_TRUE(BK_GetNamedConfig(lLogin, "General", -1, vecBuffer.data(), static_cast<uint32_t>(vecBuffer.size()),
                                  &nError, 5000));
    int32_t nRestart = 0;
    // The text just read is written back unchanged, with its length counted without the
    // terminator.
    EXPECT_TRUE(BK_SetNamedConfig(lLogin, "General", -1, vecBuffer.data(),
                                  static_cast<uint32_t>(std::strlen(vecBuffer.data())), &nError, &nRestart, 5000));
    EXPECT_TRUE(BK_RebootDev(lLogin));
    // The reboot ended the session: the handle no longer works and says why.
    BK_Logout(lLogin);
    // The read through the stale handle must fail and leave a non-zero last error on this thread,
    // and a second logout of the same handle is refused as well.
    EXPECT_FALSE(BK_GetNamedConfig(lLogin, "General", -1, vecBuffer.data(),
                                   static_cast<uint32_t>(vecBuffer.size()), &nError, 1000));
    EXPECT_NE(BK_GetLastError(), 0u);
    EXPECT_FALSE(BK_Logout(lLogin));
}

TEST_F(CSimBatchContractTest, DisconnectCallbackNamesTheDroppedHandleOnAnSdkThread)
{
    LoadFarm(FarmOf({R"({"serial": "C1", "mac": "02:00:00:00:01:01", "address": "local+5"})"}));
    const BK_HANDLE lLogin = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234");
    ASSERT_NE(lLogin, 0);
    // Switching the device off is what drops the session; the base class's event record,
    // m_stEvents, is then filled on an SDK thread.
    ASSERT_TRUE(BK_SimSetDeviceOnline("C1", false));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(m_stEvents.mutex);
        return !m_stEvents.vecEvents.empty();
    }));
    {
        std::lock_guard<std::mutex> lock(m_stEvents.mutex);
        // rfind with position 0 can only match at the start, so this checks that the first event
        // begins with "disconnect ", then the handle's number, then a space.
        EXPECT_EQ(m_stEvents.vecEvents.front().rfind("disconnect " + std::to_string(lLogin) + " ", 0), 0u)
            << m_stEvents.vecEvents.front();
        EXPECT_NE(m_stEvents.vecThreads.front(), m_idTestThread);
    }
    BK_Logout(lLogin);
    // The device is switched back on after the logout, so the farm is left as it was loaded.
    ASSERT_TRUE(BK_SimSetDeviceOnline("C1", true));
}
