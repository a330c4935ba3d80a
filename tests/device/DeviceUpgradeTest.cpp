/*
 * Drives CDevice::UpgradeDevice against the simulator farm and checks the messages and state it
 * leaves behind. ListDevice logs a simulated device in and returns its listed CDevice.
 * WritePackage puts a firmware package into the application directory, and UpgradeMessages and
 * FinalStatuses split the collected messages into status-4 progress reports and end statuses. The
 * device's reported version and session count are read back through BK_Sim calls. The tests cover
 * a full upgrade, a table of failures, pre-start refusals, a stop during sending, the progress
 * arithmetic and the choice of the wide progress variant.
 */
#include "CDeviceTestBase.h"
#include "CShortSecondClock.h"

#include "WaitUntil.h"

#include "device/CDevice.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"

#include "SimFirmwarePackage.h"
#include "bksim.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstring>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const PASSWORD = "Upg-pass-1";
const char* const MODEL = "VX-IPC-U100";

} // namespace

class DeviceUpgradeTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        // The test clock is installed before the farm is loaded. TearDown removes it only after
        // the base teardown has run.
        SetClock(&m_shortClock);
        LoadFarm("farm-upgrade-scripts.json");
        ASSERT_NE(Manager(), nullptr);
    }
    void TearDown() override
    {
        CDeviceTestBase::TearDown();
        SetClock(nullptr);
    }

    // Lists the device at local+nOffset by address (its own session stays open while listed).
    CDevice* ListDevice(int nOffset)
    {
        int nErr = 0;
        // Port 37777 with the admin account and PASSWORD. A failed login returns null, which every
        // test checks with ASSERT_NE before using the device.
        if (!Manager()->LoginDevice(Local(nOffset), 37777, "admin", PASSWORD, &nErr, false))
            return nullptr;
        // Lets posted events run so that Listed can find the device by its address.
        QCoreApplication::processEvents();
        return static_cast<CDevice*>(Listed(Local(nOffset)));
    }

    std::string WritePackage(const char* szName, const std::string& strModel, const std::string& strVersion,
                             bool bCorruptDigest = false)
    {
        // Each package has a 4096-byte payload of 0x5A bytes, so only the model, the version and
        // the digest change between tests.
        SIM_FIRMWARE_PACKAGE stPackage;
        stPackage.strModel = strModel;
        stPackage.strVersion = strVersion;
        stPackage.nBuildDate = (2026 << 16) | (11 << 8) | 2;
        stPackage.vecPayload.assign(4096, 0x5A);
        std::vector<uint8_t> vecBytes = BuildFirmwarePackage(stPackage);
        // Flipping the last byte of the built package gives the "digest does not fit" case.
        if (bCorruptDigest)
            vecBytes.back() ^= 0xFF;
        // The file handle closes when the QFile goes out of scope, so the package is complete on
        // disk before the path is returned.
        const QString strPath = AppDir() + "/" + szName;
        QFile file(strPath);
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<qint64>(vecBytes.size()));
        return strPath.toStdString();
    }

    // The upgrade messages of the device, in order, after the queued ones have arrived.
    std::vector<STMESSAGE> UpgradeMessages(IDevice* pDevice)
    {
        // Messages are queued, so they are collected only after pending events have been
        // delivered. Messages for other devices or other types are left out.
        QCoreApplication::processEvents();
        std::vector<STMESSAGE> vec;
        for (const STMESSAGE& stMsg : m_vecMessages) {
            if (stMsg.nMsgType == MSG_UPGRADE && stMsg.pDevice == pDevice)
                vec.push_back(stMsg);
        }
        return vec;
    }

    // Drops the status-4 progress reports. A correctly ended upgrade leaves exactly one end
    // status.
    static std::vector<int> FinalStatuses(const std::vector<STMESSAGE>& vecMessages)
    {
        std::vector<int> vec;
        for (const STMESSAGE& stMsg : vecMessages) {
            if (stMsg.nStatus != 4)
                vec.push_back(stMsg.nStatus);
        }
        return vec;
    }

    // Reads the "version" value from the simulator's JSON text for the serial, or returns an empty
    // string if the key is absent.
    static std::string DeviceVersion(const char* szSerial)
    {
        char szJson[4096] = {};
        BK_SimGetDeviceJson(szSerial, szJson, sizeof(szJson));
        const std::string strJson = szJson;
        const size_t nAt = strJson.find("\"version\":\"");
        // 11 is the length of the searched text "version":" (quotes included). The value runs from
        // there up to the next quote.
        return nAt == std::string::npos ? std::string() : strJson.substr(nAt + 11, strJson.find('"', nAt + 11) - nAt - 11);
    }

    CShortSecondClock m_shortClock;
};

TEST_F(DeviceUpgradeTest, GoodPackageUpgradesWithProgressThenTheDeviceRebootsWithTheNewVersion)
{
    CDevice* pDevice = ListDevice(41);
    ASSERT_NE(pDevice, nullptr);
    const std::string strPackage = WritePackage("good.bin", MODEL, "1.100.0000000.2.R");
    EXPECT_TRUE(pDevice->UpgradeDevice(strPackage));
    const std::vector<STMESSAGE> vecMessages = UpgradeMessages(pDevice);
    // The success status is 0, and it is the only non-progress message.
    EXPECT_EQ(FinalStatuses(vecMessages), std::vector<int>{0});
    std::vector<int> vecPercents;
    for (const STMESSAGE& stMsg : vecMessages) {
        EXPECT_EQ(stMsg.emOperate, OPERATE_DEVICE_UPGRADE);
        if (stMsg.nStatus == 4)
            vecPercents.push_back(stMsg.nErrCode);
    }
    // Four sends fill the first half of the bar, the device's 40 % and 100 % the second.
    EXPECT_EQ(vecPercents, (std::vector<int>{12, 25, 37, 50, 70, 100}));
    // After success no upgrade handle or flag remains, and the send phase is left at 2.
    EXPECT_FALSE(pDevice->m_bUpgrading.load());
    EXPECT_EQ(pDevice->m_lUpgradeHandle.load(), 0);
    EXPECT_EQ(pDevice->m_nSendPhase.load(), 2);
    EXPECT_EQ(DeviceVersion("SIMU0001"), "1.100.0000000.2.R");
    // The device reboots after its report; the upgrade's own login is gone, the device's session dropped.
    EXPECT_TRUE(WaitUntil([pDevice]() { return !pDevice->m_bOnline.load(); }));
    EXPECT_TRUE(WaitUntil([]() {
        char szJson[4096] = {};
        BK_SimGetDeviceJson("SIMU0001", szJson, sizeof(szJson));
        return std::string(szJson).find("\"online\":true") != std::string::npos;
    })) << "the device comes back after its reboot";
}

// One row of the failure table: the device to use, the SDK call to make fail (if any), the package
// to offer, the upgrade timeout and the expected end status.
struct UPGRADE_FAILURE_CASE
{
    const char* szName;
    int nOffset;
    const char* szSerial;
    const char* szFailKey; // injected SDK failure, or null
    const char* szModel;
    bool bCorrupt;
    int nTimeoutMinutes;
    int nStatus;
    bool bProgress;        // progress messages came before the end
};

// Offsets 42 to 44 use farm devices scripted for write failure, silence and loss, as the row names
// say. Both timeout rows use the silent device: with 1 minute it sends and then gets status 9,
// with 0 it gets status 9 with no progress at all.
const UPGRADE_FAILURE_CASE FAILURE_CASES[] = {
    {"start refused", 41, "SIMU0001", "StartUpgrade", MODEL, false, 20, 6, false},
    {"send refused", 41, "SIMU0001", "SendUpgrade", MODEL, false, 20, 7, false},
    {"package for another model", 41, "SIMU0001", nullptr, "VX-IPC-OTHER", false, 20, 8, true},
    {"digest does not fit", 41, "SIMU0001", nullptr, MODEL, true, 20, 8, true},
    {"writing fails on the device", 42, "SIMU0002", nullptr, MODEL, false, 20, 8, true},
    {"silent device times out", 43, "SIMU0003", nullptr, MODEL, false, 1, 9, true},
    {"time-out 0 ends at once", 43, "SIMU0003", nullptr, MODEL, false, 0, 9, false},
    {"device lost mid-send", 44, "SIMU0004", nullptr, MODEL, false, 20, 10, true},
};

TEST_F(DeviceUpgradeTest, EveryFailureEndsWithOneFinalMessageAndNoLoginLeftOpen)
{
    for (const UPGRADE_FAILURE_CASE& c : FAILURE_CASES) {
        SCOPED_TRACE(c.szName);
        // Each row starts from a freshly loaded farm with no listed devices, idle workers and no
        // messages, so no earlier row can leak sessions or messages into it.
        LoadFarm("farm-upgrade-scripts.json");
        Manager()->DeleteAll();
        Manager()->WaitWorkersIdle(30000);
        QCoreApplication::processEvents();
        m_vecMessages.clear();
        // The upgrade timeout is read from the global configuration, so it has to be set before
        // the upgrade starts.
        g_InitInfoCfg.values.nUpdateTimeout_Minute = c.nTimeoutMinutes;
        CDevice* pDevice = ListDevice(c.nOffset);
        ASSERT_NE(pDevice, nullptr);
        if (c.szFailKey) {
            // The SDK call named by szFailKey returns this error code on the simulated device.
            ASSERT_TRUE(BK_SimSetFailure(c.szSerial, c.szFailKey, 0x80000002u));
        }
        const std::string strPackage = WritePackage("case.bin", c.szModel, "9.9.9", c.bCorrupt);
        EXPECT_FALSE(pDevice->UpgradeDevice(strPackage));
        const std::vector<STMESSAGE> vecMessages = UpgradeMessages(pDevice);
        EXPECT_EQ(FinalStatuses(vecMessages), std::vector<int>{c.nStatus});
        ASSERT_FALSE(vecMessages.empty());
        EXPECT_EQ(vecMessages.back().nStatus, c.nStatus) << "the final message comes last";
        // When the row's bProgress is set, at least one progress message comes before the end
        // status.
        EXPECT_EQ(vecMessages.size() > 1, c.bProgress);
        EXPECT_EQ(pDevice->m_lUpgradeHandle.load(), 0);
        EXPECT_FALSE(pDevice->m_bUpgrading.load());
        // The upgrade's own login must be gone. One session stays only if the device's regular
        // login is still open.
        EXPECT_EQ(BK_SimGetSessionCount(c.szSerial), pDevice->GetLoginHandle() != 0 ? 1 : 0)
            << "only the device's own session is left";
        EXPECT_NE(DeviceVersion(c.szSerial), "9.9.9");
    }
}

TEST_F(DeviceUpgradeTest, MissingFileAndFailedLoginNeverStartAnUpgrade)
{
    CDevice* pDevice = ListDevice(41);
    ASSERT_NE(pDevice, nullptr);
    BK_SimClearRequestLog();
    // A missing file ends with status 6 and error 2, and the log shows no upgrade request sent to
    // the device.
    EXPECT_FALSE(pDevice->UpgradeDevice((AppDir() + "/none.bin").toStdString()));
    std::vector<STMESSAGE> vecMessages = UpgradeMessages(pDevice);
    ASSERT_EQ(vecMessages.size(), 1u);
    EXPECT_EQ(vecMessages[0].nStatus, 6);
    EXPECT_EQ(vecMessages[0].nErrCode, 2);
    EXPECT_EQ(RequestLog().find("Upgrade"), std::string::npos) << RequestLog();

    // The saved account no longer fits: status 5 with the login code.
    m_vecMessages.clear();
    // Overwrites the stored password so the upgrade's own login fails with status 5. The error
    // code carries the login failure code.
    std::strcpy(pDevice->m_szPassword, "changed");
    EXPECT_FALSE(pDevice->UpgradeDevice(WritePackage("good.bin", MODEL, "2.0")));
    vecMessages = UpgradeMessages(pDevice);
    ASSERT_EQ(vecMessages.size(), 1u);
    EXPECT_EQ(vecMessages[0].nStatus, 5);
    EXPECT_EQ(static_cast<uint32_t>(vecMessages[0].nErrCode), 0x70000001u);
}

TEST_F(DeviceUpgradeTest, StopWhileSendingEndsWithStatus11AndNoLaterProgress)
{
    CDevice* pDevice = ListDevice(45);
    ASSERT_NE(pDevice, nullptr);
    const std::string strPackage = WritePackage("good.bin", MODEL, "3.0");
    // Shared with the worker, which may run on after an early end of the test.
    struct UPGRADE_RUN
    {
        std::atomic<bool> bResult{true};
        std::atomic<bool> bDone{false};
    };
    // Held by shared_ptr inside the worker lambda, so the flags outlive the test body if an ASSERT
    // returns early.
    const auto pRun = std::make_shared<UPGRADE_RUN>();
    ASSERT_TRUE(Manager()->RunWorker([pDevice, strPackage, pRun]() {
        pRun->bResult = pDevice->UpgradeDevice(strPackage);
        pRun->bDone = true;
    }));
    // Waits until sending has begun (phase 1) while the upgrade flag is still set, so the stop
    // lands in the middle of sending.
    ASSERT_TRUE(WaitUntil([&]() { return pDevice->m_nSendPhase.load() == 1 && pDevice->m_bUpgrading.load(); }));
    // As the page does: the flag, then the stop.
    pDevice->m_bStopUpgrade = true;
    // The handle is already cleared when StopUpgrade returns, even before the worker finishes.
    EXPECT_TRUE(pDevice->StopUpgrade());
    EXPECT_EQ(pDevice->m_lUpgradeHandle.load(), 0);
    ASSERT_TRUE(WaitUntil([&]() { return pRun->bDone.load(); }));
    EXPECT_FALSE(pRun->bResult.load());
    const std::vector<STMESSAGE> vecMessages = UpgradeMessages(pDevice);
    ASSERT_FALSE(vecMessages.empty());
    EXPECT_EQ(FinalStatuses(vecMessages), std::vector<int>{11});
    EXPECT_EQ(vecMessages.back().nStatus, 11) << "no progress after the stop";
    EXPECT_EQ(BK_SimGetSessionCount("SIMU0005"), 1);
}

// Inputs for OnUpgradeProgress. A total of -1 marks the device's own percentage, and the other
// rows pass bytes sent out of the total.
struct PERCENT_CASE
{
    const char* szName;
    bool bWide;
    int64_t nTotal;
    int64_t nSent;
    int nPercent;
};

// Sending fills 0–50 (500 of 1000 gives 25). Device percentages map as 50 + p/2 (40 gives 70).
// 21474836 × 100 = 2147483600 still fits a signed 32-bit int, while 21474837 × 100 does not. The
// case names mark these two rows as the sides of that limit.
const PERCENT_CASE PERCENT_CASES[] = {
    {"half the file", false, 1000, 500, 25},
    {"the whole file", false, 1000, 1000, 50},
    {"device progress 40", false, -1, 40, 70},
    {"device progress 100", false, -1, 100, 100},
    {"32-bit just below the limit", false, 21474836, 21474836, 50},
    {"32-bit at the limit divides first", false, 21474837, 10737418, 25},
    {"64-bit large file", true, 4000000000LL, 2000000000LL, 25},
};

TEST_F(DeviceUpgradeTest, ProgressFillsTheFirstHalfWhileSendingAndTheSecondOnTheDevice)
{
    // A stand-alone CDevice with no login, enough to call the progress handler directly.
    CDevice device;
    for (const PERCENT_CASE& c : PERCENT_CASES) {
        SCOPED_TRACE(c.szName);
        m_vecMessages.clear();
        device.m_bWideProgress = c.bWide ? 1 : 0;
        device.OnUpgradeProgress(c.nTotal, c.nSent);
        QCoreApplication::processEvents();
        ASSERT_EQ(m_vecMessages.size(), 1u);
        EXPECT_EQ(m_vecMessages[0].nStatus, 4);
        EXPECT_EQ(m_vecMessages[0].nErrCode, c.nPercent);
    }
    // While a stop is asked for, progress is no longer reported.
    m_vecMessages.clear();
    // With the stop flag set, the handler emits nothing, not even a progress report.
    device.m_bStopUpgrade = true;
    device.OnUpgradeProgress(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_vecMessages.empty());
}

TEST_F(DeviceUpgradeTest, FilesOf100MiBUseTheWideVariantUnlessTheSlowSpeedIsChosen)
{
    CDevice* pDevice = ListDevice(41);
    ASSERT_NE(pDevice, nullptr);
    // A sparse file that starts like a package; the device refuses it, the variant is chosen before.
    const QString strPath = AppDir() + "/big.bin";
    {
        std::vector<uint8_t> vecHead = BuildFirmwarePackage(SIM_FIRMWARE_PACKAGE{MODEL, "4.0", 0, {}});
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(vecHead.data()), static_cast<qint64>(vecHead.size()));
        // 0x6400000 bytes is 100 MiB. The file keeps the package header, and resize fills the
        // rest.
        ASSERT_TRUE(file.resize(0x6400000));
    }
    // Only at 100 MiB or more, and only without UpgradeSpeedLow, is m_bWideProgress set to 1. The
    // device refuses each file, but the variant is chosen before the refusal.
    const struct
    {
        bool bSlow;
        qint64 nSize;
        int nWide;
    } cases[] = {{false, 0x6400000, 1}, {true, 0x6400000, 0}, {false, 0x6400000 - 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSize);
        g_InitInfoCfg.values.UpgradeSpeedLow = c.bSlow;
        QFile(strPath).resize(c.nSize);
        EXPECT_FALSE(pDevice->UpgradeDevice(strPath.toStdString()));
        EXPECT_EQ(pDevice->m_bWideProgress.load(), c.nWide);
    }
}
