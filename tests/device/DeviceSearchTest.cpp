/*
 * Tests device search and the manager's admission of answers. It covers CheckAndAddDevice's
 * ordered rules and their refusal codes, the in-place update of a known device, broadcast, unicast
 * and combined searches, refreshes with the keep flag, stopping a search, refusing a second
 * running search, and answers from SDK threads applied on the GUI thread. GoodRecord builds a
 * record that passes every rule, and each admission case changes one field of it. Farms are loaded
 * per test, and ListedIPs gives a sorted view of the list to compare against.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/DeviceConstants.h"

#include "bksim.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

DEVICE_SEARCH_RECORD GoodRecord(const char* szIP, const char* szMac)
{
    // Zero-initialised, so any field not set here is 0 or an empty string.
    DEVICE_SEARCH_RECORD stRecord = {};
    stRecord.nIPVersion = 4;
    std::strcpy(stRecord.szIP, szIP);
    std::strcpy(stRecord.szMac, szMac);
    std::strcpy(stRecord.szDevType, "VX-IPC-B2431");
    std::strcpy(stRecord.szDetailType, "IPC");
    std::strcpy(stRecord.szSerialNo, "SIMX0001");
    stRecord.nPort = 37777;
    return stRecord;
}

// fnChange edits a copy of the listed record, and bManual and bP2P set the new device's flags.
// nCode is the value CheckAndAddDevice must return, where 0 means the device was admitted.
struct ADMISSION_CASE
{
    const char* szName;
    std::function<void(DEVICE_SEARCH_RECORD&)> fnChange;
    bool bManual;
    bool bP2P;
    uint32_t nCode;
};

const ADMISSION_CASE ADMISSION_CASES[] = {
    {"empty MAC", [](DEVICE_SEARCH_RECORD& r) { r.szMac[0] = '\0'; }, false, false, 0x6000000Bu},
    {"empty IP", [](DEVICE_SEARCH_RECORD& r) { r.szIP[0] = '\0'; }, false, false, 0x6000000Bu},
    {"null address", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szIP, "0.0.0.0"); }, false, false, 0x6000000Au},
    {"PC-NVR", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szDevType, "PC-NVR"); }, false, false, 0x6000000Cu},
    {"no device type", [](DEVICE_SEARCH_RECORD& r) { r.szDevType[0] = '\0'; }, false, false, 0x6000000Cu},
    {"no detail type", [](DEVICE_SEARCH_RECORD& r) { r.szDetailType[0] = '\0'; }, false, false, 0x6000000Cu},
    {"no display type", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szDetailType, "unknown"); std::strcpy(r.szDevType, "ZX-1"); },
     false, false, 0x6000000Cu},
    {"IPv6 before the address check", [](DEVICE_SEARCH_RECORD& r) { r.nIPVersion = 6; std::strcpy(r.szIP, "fe80::1"); },
     false, false, 0x6000000Eu},
    {"three-part address", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szIP, "192.168.7"); }, false, false, 0x6000000Au},
    {"MAC with hyphens", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szMac, "02-10-00-00-00-55"); }, false, false, 0x60000009u},
    {"foreign brand, upper case", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szMac, "0A:C0:4E:00:00:01"); }, false, false,
     0x6000000Du},
    {"foreign brand, lower case", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szMac, "0a:c0:4e:00:00:01"); }, false, false,
     0x6000000Du},
    {"manual add, MAC listed", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szIP, "192.168.7.99"); }, true, false, 0x60000012u},
    {"manual add, IP listed", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szMac, "02:10:00:00:00:77"); }, true, false,
     0x60000011u},
    {"manual P2P, serial listed", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szMac, "02:10:00:00:00:78"); std::strcpy(r.szIP, "127.0.0.1"); },
     true, true, 0x60000012u},
    {"manual add, new device", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szMac, "02:10:00:00:00:79"); std::strcpy(r.szIP, "192.168.7.79"); },
     true, false, 0u},
    {"found device at a listed IP", [](DEVICE_SEARCH_RECORD& r) { std::strcpy(r.szMac, "02:10:00:00:00:80"); }, false, false, 0u},
};

} // namespace

class DeviceSearchTest : public CDeviceTestBase
{
protected:
    std::vector<std::string> ListedIPs()
    {
        std::vector<std::string> vecIPs;
        for (IDevice* pDevice : Manager()->GetDeviceList())
            vecIPs.emplace_back(pDevice->m_stSearchInfo.szIP);
        std::sort(vecIPs.begin(), vecIPs.end());
        return vecIPs;
    }

    // Written from the search thread; a member, as the connection lives with the manager until TearDown.
    std::atomic<int> m_nRefused{0};
};

TEST_F(DeviceSearchTest, ForeignBrandPrefixIsTheOneOfTheFarms)
{
    EXPECT_STREQ(DevConst::FOREIGN_BRAND_MAC_PREFIX, BK_SIM_FOREIGN_MAC_PREFIX);
}

TEST_F(DeviceSearchTest, AdmissionAppliesItsRulesInOrder)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    const DEVICE_SEARCH_RECORD stListed = GoodRecord("192.168.7.20", "02:10:00:00:00:01");
    ASSERT_TRUE(Manager()->AddSearchedDevice(&stListed, nullptr));
    IDevice* pListed = Listed("192.168.7.20");
    ASSERT_NE(pListed, nullptr);
    // Making the listed device P2P lets the manual P2P case meet it by serial.
    pListed->m_bP2P = true;
    // A null device returns all ones as the code.
    EXPECT_EQ(static_cast<uint32_t>(Manager()->CheckAndAddDevice(nullptr, nullptr)), 0xFFFFFFFFu);
    for (const ADMISSION_CASE& c : ADMISSION_CASES) {
        SCOPED_TRACE(c.szName);
        DEVICE_SEARCH_RECORD stRecord = stListed;
        c.fnChange(stRecord);
        // Each case makes its own device. A refused one is deleted here, and an admitted one is
        // removed through DeleteDevice, so only the first device is left at the end.
        auto* pDevice = new CDevice();
        pDevice->m_stSearchInfo = stRecord;
        pDevice->m_bManualAdd = c.bManual;
        pDevice->m_bP2P = c.bP2P;
        const uint32_t nCode = static_cast<uint32_t>(Manager()->CheckAndAddDevice(pDevice, nullptr));
        EXPECT_EQ(nCode, c.nCode);
        if (nCode == 0) {
            EXPECT_TRUE(Manager()->ContainsDevice(pDevice));
            if (!c.bManual) {
                // A found device admitted at a listed IP marks both itself and the listed device
                // as an IP conflict.
                EXPECT_TRUE(pDevice->m_bIPConflict.load());
                EXPECT_TRUE(pListed->m_bIPConflict.load());
            }
            EXPECT_TRUE(Manager()->DeleteDevice(pDevice));
        } else {
            delete pDevice;
        }
    }
    EXPECT_EQ(Manager()->GetDeviceList().size(), 1u);
}

TEST_F(DeviceSearchTest, KnownDeviceIsUpdatedInPlaceAndKeepsItsTlsLogin)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    DEVICE_SEARCH_RECORD stFirst = GoodRecord("192.168.7.20", "02:10:00:00:00:01");
    stFirst.byLoginMethod = 4;
    stFirst.wTlsPort = 8443;
    ASSERT_TRUE(Manager()->AddSearchedDevice(&stFirst, nullptr));
    IDevice* pListed = Listed("192.168.7.20");
    ASSERT_NE(pListed, nullptr);
    EXPECT_EQ(pListed->m_strKey, "192.168.7.20:8443");

    // The same device answers from a new address, without the TLS fields: one entry, updated, still TLS.
    DEVICE_SEARCH_RECORD stAgain = GoodRecord("192.168.7.25", "02:10:00:00:00:01");
    std::strcpy(stAgain.szVersion, "2.900.1");
    m_vecUpdated.clear();
    EXPECT_FALSE(Manager()->AddSearchedDevice(&stAgain, nullptr));
    ASSERT_EQ(Manager()->GetDeviceList().size(), 1u);
    EXPECT_STREQ(pListed->m_stSearchInfo.szIP, "192.168.7.25");
    EXPECT_STREQ(pListed->m_stSearchInfo.szVersion, "2.900.1");
    EXPECT_EQ(pListed->m_stSearchInfo.byLoginMethod, 4);
    EXPECT_EQ(pListed->m_stSearchInfo.wTlsPort, 8443);
    EXPECT_EQ(pListed->m_strKey, "192.168.7.25:8443");
    ASSERT_TRUE(WaitUntil([this]() { return !m_vecUpdated.empty(); }));
    EXPECT_EQ(m_vecUpdated.front(), pListed);
}

TEST_F(DeviceSearchTest, BroadcastFindsTheSubnetAndDropsRefusedAnswers)
{
    LoadFarm("farm-search-rejects.json");
    // This farm refuses all but two answers. Both are listed as broadcast finds, not manual, typed
    // IPC, and every signal was seen on the GUI thread.
    EXPECT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
    EXPECT_EQ(ListedIPs(), (std::vector<std::string>{"192.168.7.40", "192.168.7.46"}));
    for (IDevice* pDevice : Manager()->GetDeviceList()) {
        EXPECT_TRUE(pDevice->m_bFoundByBroadcast.load());
        EXPECT_FALSE(pDevice->m_bManualAdd.load());
        EXPECT_EQ(pDevice->m_strDevType, "IPC");
    }
    // A single finished signal carrying true ends the search.
    ASSERT_TRUE(WaitUntil([this]() { return m_vecFinished.size() == 1u; }));
    EXPECT_TRUE(m_vecFinished.front());
    EXPECT_EQ(m_vecInserted.size(), 2u);
    EXPECT_TRUE(m_bAllOnGuiThread);
}

TEST_F(DeviceSearchTest, UnicastSearchesTheWholeRangeInRequestsOf256)
{
    LoadFarm("farm-unicast-wide-range.json");
    EXPECT_TRUE(Manager()->SearchDevice(SF_SEARCH_UNICAST, 1000, "192.168.7.1", false));
    EXPECT_EQ(ListedIPs(), (std::vector<std::string>{"192.168.10.132", "192.168.7.10", "192.168.8.44"}));
    for (IDevice* pDevice : Manager()->GetDeviceList())
        EXPECT_FALSE(pDevice->m_bFoundByBroadcast.load());
}

TEST_F(DeviceSearchTest, BothSearchesListADeviceOnceAndMarkItFoundByBroadcast)
{
    LoadFarm("farm-unicast-wide-range.json");
    // A broadcast alone reaches only the searching subnet.
    EXPECT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
    EXPECT_EQ(ListedIPs(), (std::vector<std::string>{"192.168.7.10"}));
    EXPECT_TRUE(Manager()->SearchDevice(SF_SEARCH_ALL, 1000, "192.168.7.1", false));
    EXPECT_EQ(ListedIPs(), (std::vector<std::string>{"192.168.10.132", "192.168.7.10", "192.168.8.44"}));
    EXPECT_TRUE(Listed("192.168.7.10")->m_bFoundByBroadcast.load());
    EXPECT_NE(RequestLog().find("SearchByIP|SIMU0001"), std::string::npos) << "both parts ran";
}

TEST_F(DeviceSearchTest, RefreshKeepsManualDevicesAndShowsThemFirst)
{
    LoadFarm("farm-unicast-wide-range.json");
    ASSERT_TRUE(Manager()->SearchDevice(SF_SEARCH_UNICAST, 1, "192.168.7.10", false));
    // The keep flag: the list stays and the finds count as added by hand.
    ASSERT_TRUE(Manager()->SearchDevice(SF_SEARCH_UNICAST, 1, "192.168.8.44", true));
    // With the keep flag the first find stays in the list, and the second counts as added by hand.
    ASSERT_EQ(Manager()->GetDeviceList().size(), 2u);
    IDevice* pManual = Listed("192.168.8.44");
    ASSERT_NE(pManual, nullptr);
    EXPECT_TRUE(pManual->m_bManualAdd.load());
    EXPECT_FALSE(Listed("192.168.7.10")->m_bManualAdd.load());

    QCoreApplication::processEvents();
    m_vecInserted.clear();
    // A search of type SF_SEARCH_NONE without the keep flag returns false, drops every device not
    // added by hand, and inserts the manual one again. Its finished signal, the third in all,
    // carries false.
    EXPECT_FALSE(Manager()->SearchDevice(SF_SEARCH_NONE, 0, "", false)) << "a search of type 0 reports false";
    EXPECT_EQ(Manager()->GetDeviceList(), std::vector<IDevice*>{pManual});
    ASSERT_TRUE(WaitUntil([this]() { return m_vecFinished.size() == 3u; }));
    EXPECT_FALSE(m_vecFinished.back());
    EXPECT_EQ(m_vecInserted, std::vector<IDevice*>{pManual});
}

TEST_F(DeviceSearchTest, DeviceGoingOfflineMidSearchIsNotListed)
{
    LoadFarm("farm-unicast-wide-range.json");
    // Taken off the network from the first answer's announcement, on the SDK thread, while the search runs.
    QObject::connect(Manager(), &CDeviceManager::SigInsertDevice, Manager(),
                     [](IDevice*) { BK_SimSetDeviceOnline("SIMU0003", false); }, Qt::DirectConnection);
    EXPECT_TRUE(Manager()->SearchDevice(SF_SEARCH_UNICAST, 1000, "192.168.7.1", false));
    EXPECT_EQ(ListedIPs(), (std::vector<std::string>{"192.168.7.10", "192.168.8.44"}));
}

TEST_F(DeviceSearchTest, StopEndsTheSearchBeforeItsNextRequest)
{
    LoadFarm("farm-unicast-wide-range.json");
    QObject::connect(Manager(), &CDeviceManager::SigInsertDevice, Manager(),
                     [this](IDevice*) { Manager()->SetStopSearch(true); }, Qt::DirectConnection);
    EXPECT_TRUE(Manager()->SearchDevice(SF_SEARCH_UNICAST, 1000, "192.168.7.1", false));
    EXPECT_EQ(ListedIPs(), (std::vector<std::string>{"192.168.7.10"}));
    // A stopped manager starts no broadcast either, and still ends the search with its signal.
    BK_SimClearRequestLog();
    // The stop flag is still set, so this broadcast sends no Search request at all, yet it still
    // emits its finished signal.
    EXPECT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", true));
    EXPECT_EQ(RequestLog().find("Search"), std::string::npos) << RequestLog();
    ASSERT_TRUE(WaitUntil([this]() { return m_vecFinished.size() == 2u; }));
}

TEST_F(DeviceSearchTest, SecondSearchIsRefusedWithoutASignal)
{
    LoadFarm("farm-unicast-wide-range.json");
    QObject::connect(Manager(), &CDeviceManager::SigInsertDevice, Manager(),
                     [this](IDevice*) {
                         // A SearchDevice call made while the first search runs is refused. The
                         // range of 20 holds one find, so exactly one refusal happens, and the
                         // refused call adds no second finished signal.
                         if (!Manager()->SearchDevice(SF_SEARCH_UNICAST, 1, "192.168.7.10", true))
                             ++m_nRefused;
                     },
                     Qt::DirectConnection);
    ASSERT_TRUE(Manager()->StartSearchThread(SF_SEARCH_UNICAST, 20, "192.168.7.1", false));
    ASSERT_TRUE(WaitUntil([this]() { return m_vecFinished.size() == 1u; }));
    // The wait for idle workers makes sure the search thread has ended before the counts and
    // IsSearching are read.
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nRefused.load(), 1);
    EXPECT_EQ(m_vecFinished.size(), 1u);
    EXPECT_FALSE(Manager()->IsSearching());
}

TEST_F(DeviceSearchTest, SearchRefusedBySdkReportsFalse)
{
    char szError[256] = {};
    // The farm text makes SearchDevicesByIPs fail with 0x80000002, so the search returns false,
    // its finished signal carries false, and nothing is listed.
    ASSERT_TRUE(BK_SimLoadFarmText(
        "{\"fail\": {\"SearchDevicesByIPs\": \"0x80000002\"}, "
        "\"defaultAccounts\": [{\"user\": \"admin\", \"password\": \"x\"}], \"devices\": ["
        "{\"serial\": \"SIMF0001\", \"mac\": \"02:50:00:00:00:01\", \"address\": \"local+10\"}]}",
        szError, sizeof(szError))) << szError;
    EXPECT_FALSE(Manager()->SearchDevice(SF_SEARCH_UNICAST, 16, "192.168.7.1", false));
    ASSERT_TRUE(WaitUntil([this]() { return m_vecFinished.size() == 1u; }));
    EXPECT_FALSE(m_vecFinished.front());
    EXPECT_TRUE(Manager()->GetDeviceList().empty());
}

namespace {

// Guards g_vecLog, since Qt messages can come from search threads as well as the test thread.
std::mutex g_mtxLog;
std::vector<std::string> g_vecLog;

// Keeps only the message text; the type and context are dropped.
void CollectLog(QtMsgType, const QMessageLogContext&, const QString& strMsg)
{
    std::lock_guard<std::mutex> lock(g_mtxLog);
    g_vecLog.push_back(strMsg.toStdString());
}

} // namespace

TEST_F(DeviceSearchTest, DefaultFarmListsItsDevicesAndLogsTheRefusals)
{
    char szError[256] = {};
    // An empty path loads the default farm.
    ASSERT_TRUE(BK_SimLoadFarm("", szError, sizeof(szError))) << szError;
    {
        std::lock_guard<std::mutex> lock(g_mtxLog);
        g_vecLog.clear();
    }
    // The collector is installed only around the search, and the previous handler is put back
    // straight after.
    const QtMessageHandler fnOld = qInstallMessageHandler(CollectLog);
    const bool bOk = Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false);
    qInstallMessageHandler(fnOld);
    ASSERT_TRUE(bOk);
    EXPECT_EQ(ListedIPs(), (std::vector<std::string>{"192.168.7.21", "192.168.7.22", "192.168.7.23", "192.168.7.24",
                                                     "192.168.7.25", "192.168.7.26", "192.168.7.27", "192.168.7.29",
                                                     "192.168.7.30", "192.168.7.31", "192.168.7.40", "192.168.7.40",
                                                     "192.168.8.20"}));
    for (IDevice* pDevice : Manager()->GetDeviceList())
        EXPECT_EQ(pDevice->m_bIPConflict.load(), std::string(pDevice->m_stSearchInfo.szIP) == "192.168.7.40")
            << pDevice->m_stSearchInfo.szIP;
    std::string strLog;
    {
        std::lock_guard<std::mutex> lock(g_mtxLog);
        for (const std::string& strLine : g_vecLog)
            strLog += strLine + "\n";
    }
    // Each refusal string must appear in the collected log text as a substring, matched exactly as
    // written.
    for (const char* szRefusal : {"code 0x6000000e", "code 0x6000000c", "code 0x6000000d", "code 0x60000014",
                                  "isCorvane: 0A:C0:4E:12:34:56", "unkown DeviceType:PC-NVR"}) {
        SCOPED_TRACE(szRefusal);
        EXPECT_NE(strLog.find(szRefusal), std::string::npos) << strLog;
    }
}

TEST_F(DeviceSearchTest, AnswerFromAnSdkThreadUpdatesTheListedDeviceOnTheGuiThread)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    // Listed by hand under an old address; the device now answers from 192.168.7.20.
    const DEVICE_SEARCH_RECORD stOld = GoodRecord("192.168.7.99", "02:10:00:00:00:01");
    ASSERT_TRUE(Manager()->AddSearchedDevice(&stOld, nullptr));
    IDevice* pListed = Listed("192.168.7.99");
    ASSERT_NE(pListed, nullptr);
    pListed->m_bManualAdd = true;
    m_vecUpdated.clear();
    ASSERT_TRUE(Manager()->SearchDevice(SF_SEARCH_UNICAST, 1, "192.168.7.20", false));
    ASSERT_TRUE(WaitUntil([this]() { return !m_vecUpdated.empty(); }));
    EXPECT_EQ(m_vecUpdated.front(), pListed);
    // The answer updates the listed device in place and emits the update signal. The IP, the key
    // and the serial now come from the farm's answer instead of from GoodRecord.
    EXPECT_EQ(Manager()->GetDeviceList(), std::vector<IDevice*>{pListed});
    EXPECT_STREQ(pListed->m_stSearchInfo.szIP, "192.168.7.20");
    EXPECT_EQ(pListed->m_strKey, "192.168.7.20:37777");
    EXPECT_STREQ(pListed->m_stSearchInfo.szSerialNo, "SIMT0001");
}

TEST_F(DeviceSearchTest, RulesMeetTheListedDevicesInListOrder)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    // A on .20, B and C on .21 with other MACs; then B answers from .30, which moves it in place.
    const DEVICE_SEARCH_RECORD astListed[] = {GoodRecord("192.168.7.20", "02:10:00:00:00:0a"),
                                              GoodRecord("192.168.7.21", "02:10:00:00:00:0b"),
                                              GoodRecord("192.168.7.21", "02:10:00:00:00:0c")};
    // Added in order, so the list holds A, B and C.
    for (const DEVICE_SEARCH_RECORD& stRecord : astListed)
        ASSERT_TRUE(Manager()->AddSearchedDevice(&stRecord, nullptr));
    const std::vector<IDevice*> vecList = Manager()->GetDeviceList();
    ASSERT_EQ(vecList.size(), 3u);

    // An answer on .21 with C's MAC marks the device before C on that address (B), and updates C.
    for (IDevice* pDevice : vecList)
        pDevice->m_bIPConflict = false;
    // C answers again from .21. That adds nothing, but it marks B, the earlier device on that
    // address, while A on .20 stays unmarked.
    const DEVICE_SEARCH_RECORD stC = astListed[2];
    EXPECT_FALSE(Manager()->AddSearchedDevice(&stC, nullptr));
    EXPECT_FALSE(vecList[0]->m_bIPConflict.load());
    EXPECT_TRUE(vecList[1]->m_bIPConflict.load());
    // An answer with B's MAC stops at B: C, after it, is not marked again.
    vecList[1]->m_bIPConflict = false;
    vecList[2]->m_bIPConflict = false;
    DEVICE_SEARCH_RECORD stB = GoodRecord("192.168.7.30", "02:10:00:00:00:0b");
    EXPECT_FALSE(Manager()->AddSearchedDevice(&stB, nullptr));
    EXPECT_FALSE(vecList[2]->m_bIPConflict.load());
    EXPECT_STREQ(vecList[1]->m_stSearchInfo.szIP, "192.168.7.30");
    EXPECT_EQ(Manager()->FindDevice("192.168.7.30", 37777), vecList[1]);
    EXPECT_EQ(Manager()->FindDevice("192.168.7.21", 37777), vecList[2]) << "the moved device left .21";

    struct MANUAL_CASE
    {
        const char* szName;
        const char* szIP;
        const char* szMac;
        uint32_t nCode;
    };
    // For a manual add, the first listed device that matches by MAC or by address decides which
    // code is returned, and only a free address and MAC are admitted.
    const MANUAL_CASE CASES[] = {
        // The first matching device decides: A has the MAC, and comes before C on the address.
        {"MAC of the first, address of the last", "192.168.7.21", "02:10:00:00:00:0a", 0x60000012u},
        // A has the address and comes before B, who has the MAC.
        {"address of the first, MAC of a later one", "192.168.7.20", "02:10:00:00:00:0b", 0x60000011u},
        {"the address B moved to", "192.168.7.30", "02:10:00:00:00:0d", 0x60000011u},
        {"the address B left is still C's", "192.168.7.21", "02:10:00:00:00:0e", 0x60000011u},
        {"a free address", "192.168.7.22", "02:10:00:00:00:0f", 0u},
    };
    for (const MANUAL_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        auto* pDevice = new CDevice();
        pDevice->m_stSearchInfo = GoodRecord(c.szIP, c.szMac);
        pDevice->m_bManualAdd = true;
        const uint32_t nCode = static_cast<uint32_t>(Manager()->CheckAndAddDevice(pDevice, nullptr));
        EXPECT_EQ(nCode, c.nCode);
        if (nCode != 0)
            delete pDevice;
    }
    // The device a callback without handle finds at an address is the later one there.
    const DEVICE_SEARCH_RECORD stD = GoodRecord("192.168.7.30", "02:10:00:00:00:1d");
    // D is added at .30 after B, so it is the last device in the list.
    ASSERT_TRUE(Manager()->AddSearchedDevice(&stD, nullptr));
    IDevice* pD = Manager()->GetDeviceList().back();
    // A disconnect with handle 0, sent from another thread, is matched by address and port. It
    // takes D, the later device at .30, offline and leaves B online.
    std::thread([&]() { Manager()->OnDisconnect(0, "192.168.7.30", 37777); }).join();
    EXPECT_FALSE(pD->m_bOnline.load());
    EXPECT_TRUE(vecList[1]->m_bOnline.load());
}
