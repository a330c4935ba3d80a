/*
 * Tests changing a device's IP address through the device manager against a simulated farm loaded
 * from JSON. Each test loads its farm, lists devices by broadcast or by logging in at an address,
 * and runs the change on a separate thread with ChangeOnWorker. It then checks the single
 * MSG_MODIFY_IP message, the device's key and search record, and the simulator's request log.
 * Devices found by broadcast are expected to change by multicast, and devices added by address
 * through the network configuration. Two plain tests call the verification search callback and
 * VerifyIPChange directly, without a manager.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"

#include "foundation/AddressHelpers.h"
#include "foundation/ResultCodes.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QString>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const char USER[] = "admin";
// Written into the farm as the default account and copied onto every listed device, so the tests
// can also check that it never shows up in the request log.
const char PASSWORD[] = "Chg-Pass-77";

// One farm per test: devices on the searching subnet 192.168.7.0/24, given as JSON objects.
std::string FarmOf(const std::vector<std::string>& vecDevices)
{
    // The devices' JSON objects are joined with commas inside a single default-account farm. The
    // caller must pass whole, valid objects, because nothing here checks them.
    std::string strFarm = std::string(R"({"defaultAccounts": [{"user": "admin", "password": ")") + PASSWORD +
                          R"("}], "devices": [)";
    for (size_t i = 0; i < vecDevices.size(); ++i)
        strFarm += (i > 0 ? "," : "") + vecDevices[i];
    return strFarm + "]}";
}

// The serial is "IPCH" plus the host number. The MAC's last field is 10 + nHost % 90, written in
// decimal, so host 21 gives "31". szExtra is placed before the closing brace, so it must start
// with a comma.
std::string Camera(int nHost, const char* szExtra = "")
{
    // "local+n" is resolved by the simulator; the tests expect Camera(51) to appear as
    // 192.168.7.51.
    return R"({"serial": "IPCH)" + std::to_string(nHost) + R"(", "mac": "02:7c:00:00:00:)" +
           std::to_string(10 + nHost % 90) + R"(", "address": "local+)" + std::to_string(nHost) + "\"" + szExtra +
           "}";
}

// Serials that answer a unicast search at the address.
std::vector<std::string> AnswersAt(const std::string& strIP)
{
    BK_DEVICE_IP_SEARCH_INFO stInfo = {};
    stInfo.dwSize = sizeof(stInfo);
    stInfo.nIpCount = 1;
    std::strcpy(stInfo.szIP[0], strIP.c_str());
    std::vector<std::string> vecSerials;
    BK_SearchDevicesByIPs(
        &stInfo,
        [](const DEVICE_SEARCH_RECORD_UNICAST* pRecord, void* pUser) {
            static_cast<std::vector<std::string>*>(pUser)->push_back(pRecord->szSerialNo);
        },
        &vecSerials, "192.168.7.5", 3000);
    return vecSerials;
}

} // namespace

class DeviceIPChangeTest : public CDeviceTestBase
{
protected:
    void LoadFarmText(const std::string& strFarm)
    {
        char szError[512] = {};
        ASSERT_TRUE(BK_SimLoadFarmText(strFarm.c_str(), szError, sizeof(szError))) << szError;
    }

    // Lists the farm's devices as a broadcast finds them, with the account the main window gives them.
    void SearchByBroadcast(size_t nExpected)
    {
        // Waits for exactly one finished search and the expected number of insertions. It then
        // sets the account on every listed device, because the change requests need it.
        ASSERT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
        ASSERT_TRUE(WaitUntil([&]() { return m_vecFinished.size() == 1u && m_vecInserted.size() == nExpected; }));
        for (IDevice* pDevice : Manager()->GetDeviceList()) {
            std::strcpy(pDevice->m_szUserName, USER);
            std::strcpy(pDevice->m_szPassword, PASSWORD);
        }
        // Clears the log so that later counts see only the requests the change makes.
        BK_SimClearRequestLog();
    }

    // Runs the change on a worker, as the pages do, and returns the one result message it ends with.
    std::vector<STMESSAGE> ModifyMessages() const
    {
        // Keeps only the MSG_MODIFY_IP messages, in their order of arrival, so that messages of
        // other kinds do not affect the counts.
        std::vector<STMESSAGE> vecModify;
        for (const STMESSAGE& stMsg : m_vecMessages) {
            if (stMsg.nMsgType == MSG_MODIFY_IP)
                vecModify.push_back(stMsg);
        }
        return vecModify;
    }

    // Runs the change on a worker, as the pages do, and returns the one result message it ends with.
    STMESSAGE ChangeOnWorker(IDevice* pDevice, const std::string& strIP, bool bDhcp = false)
    {
        // Messages are counted before and after, so a helper used several times in one test still
        // checks exactly one new message per call.
        const size_t nBefore = ModifyMessages().size();
        bool bResult = false;
        std::thread worker([&]() {
            bResult = pDevice->ModifyDeviceIP(strIP, bDhcp ? "" : "255.255.255.0", bDhcp ? "" : "192.168.7.1", false,
                                              bDhcp);
        });
        worker.join();
        EXPECT_TRUE(WaitUntil([&]() { return ModifyMessages().size() == nBefore + 1; }));
        // Delivers any queued events still waiting, so the count checked below cannot still be
        // growing.
        QCoreApplication::processEvents();
        const std::vector<STMESSAGE> vecModify = ModifyMessages();
        EXPECT_EQ(vecModify.size(), nBefore + 1) << "one message per change";
        if (vecModify.size() != nBefore + 1)
            return STMESSAGE();
        const STMESSAGE stMsg = vecModify.back();
        EXPECT_EQ(stMsg.pDevice, pDevice);
        EXPECT_EQ(stMsg.emOperate, OPERATE_MODIFY_IP);
        // The boolean return value must agree with the message: true only when nStatus is 0.
        EXPECT_EQ(bResult, stMsg.nStatus == 0);
        return stMsg;
    }

    // Counts occurrences that may overlap, because each search restarts one character after the
    // previous match.
    static int CountInLog(const std::string& strNeedle)
    {
        const std::string strLog = RequestLog();
        int nCount = 0;
        for (size_t nPos = strLog.find(strNeedle); nPos != std::string::npos;
             nPos = strLog.find(strNeedle, nPos + 1))
            ++nCount;
        return nCount;
    }
};

TEST_F(DeviceIPChangeTest, MulticastMovesAFoundDeviceAndItsKey)
{
    LoadFarmText(FarmOf({Camera(21), Camera(22)}));
    SearchByBroadcast(2);
    IDevice* pDevice = Listed(Local(21));
    ASSERT_NE(pDevice, nullptr);
    ASSERT_TRUE(pDevice->m_bFoundByBroadcast.load());

    const STMESSAGE stMsg = ChangeOnWorker(pDevice, Local(150));
    EXPECT_EQ(stMsg.nStatus, 0);
    EXPECT_EQ(stMsg.nErrCode, 0);
    EXPECT_STREQ(pDevice->m_stSearchInfo.szIP, "192.168.7.150");
    EXPECT_EQ(pDevice->m_strKey, "192.168.7.150:37777") << "the key follows the new address";
    EXPECT_EQ(CountInLog("ModifyDevIPByMulticast|IPCH21|"), 1);
    EXPECT_EQ(CountInLog("SetNamedConfig"), 0);
    EXPECT_EQ(RequestLog().find(PASSWORD), std::string::npos);
    // The simulated device answers at its new address only; the page heard about the new key.
    EXPECT_EQ(AnswersAt(Local(150)), std::vector<std::string>{"IPCH21"});
    EXPECT_TRUE(AnswersAt(Local(21)).empty());
    // The update signal is delivered asynchronously, so the test waits until the changed device is
    // the last one reported.
    EXPECT_TRUE(WaitUntil([&]() { return !m_vecUpdated.empty() && m_vecUpdated.back() == pDevice; }));
}

// A device that was logged in by address changes through the Network named config instead of by
// multicast.
TEST_F(DeviceIPChangeTest, ADeviceAddedByAddressChangesThroughTheNetworkConfiguration)
{
    LoadFarmText(FarmOf({Camera(31)}));
    int nErr = -1;
    ASSERT_TRUE(Manager()->LoginDevice(Local(31), 37777, USER, PASSWORD, &nErr, false));
    ASSERT_TRUE(WaitUntil([&]() { return m_vecInserted.size() == 1u; }));
    IDevice* pDevice = m_vecInserted.front();
    ASSERT_FALSE(pDevice->m_bFoundByBroadcast.load());
    BK_SimClearRequestLog();

    const STMESSAGE stMsg = ChangeOnWorker(pDevice, Local(160));
    EXPECT_EQ(stMsg.nStatus, 0);
    EXPECT_EQ(CountInLog("SetNamedConfig|IPCH31|Network"), 1);
    EXPECT_EQ(CountInLog("ModifyDevIPByMulticast"), 0);
    EXPECT_EQ(pDevice->m_strKey, "192.168.7.160:37777");
    EXPECT_EQ(AnswersAt(Local(160)), std::vector<std::string>{"IPCH31"});
    EXPECT_TRUE(AnswersAt(Local(31)).empty());
    // The session of the old address is gone; the device logs in again where it is now.
    EXPECT_EQ(pDevice->GetLoginHandle(), 0);
    int nLoginErr = 0;
    EXPECT_NE(pDevice->ReLogin(&nLoginErr), 0) << std::hex << nLoginErr;
}

TEST_F(DeviceIPChangeTest, ABatchGivesConsecutiveAddressesInOrder)
{
    LoadFarmText(FarmOf({Camera(41), Camera(42), Camera(43)}));
    SearchByBroadcast(3);
    std::vector<IDevice*> vecDevices = {Listed(Local(41)), Listed(Local(42)), Listed(Local(43))};
    const size_t nBefore = ModifyMessages().size();
    std::thread worker([&]() {
        for (size_t n = 0; n < vecDevices.size(); ++n) {
            QString strNext;
            GetNextIP("192.168.7.200", static_cast<int>(n), strNext, false);
            vecDevices[n]->ModifyDeviceIP(strNext.toStdString(), "255.255.255.0", "192.168.7.1", false, false);
        }
    });
    worker.join();
    ASSERT_TRUE(WaitUntil([&]() { return ModifyMessages().size() == nBefore + 3; }));
    const std::vector<STMESSAGE> vecModify = ModifyMessages();
    for (size_t n = 0; n < vecDevices.size(); ++n) {
        SCOPED_TRACE(n);
        const std::string strExpected = "192.168.7.20" + std::to_string(n);
        EXPECT_EQ(vecModify[nBefore + n].pDevice, vecDevices[n]);
        EXPECT_EQ(vecModify[nBefore + n].nStatus, 0);
        EXPECT_EQ(vecDevices[n]->m_strKey, strExpected + ":37777");
        EXPECT_EQ(AnswersAt(strExpected).size(), 1u);
    }
}

TEST_F(DeviceIPChangeTest, AnAddressOfAnotherListedDeviceIsRefusedWithoutTouchingTheDevice)
{
    LoadFarmText(FarmOf({Camera(51), Camera(52)}));
    SearchByBroadcast(2);
    IDevice* pDevice = Listed(Local(51));
    ASSERT_NE(pDevice, nullptr);

    const STMESSAGE stMsg = ChangeOnWorker(pDevice, Local(52));
    EXPECT_EQ(stMsg.nStatus, 1);
    EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), ERR_DEVICE_EXISTS);
    EXPECT_EQ(CountInLog("ModifyDevIPByMulticast"), 0);
    EXPECT_STREQ(pDevice->m_stSearchInfo.szIP, "192.168.7.51");
    EXPECT_EQ(pDevice->m_strKey, "192.168.7.51:37777");
}

// The farm flags make the change's reply get lost and keep the device from ever answering at its
// new address.
TEST_F(DeviceIPChangeTest, ADeviceThatDoesNotComeBackFailsVerification)
{
    // The change is made but the answer is lost, and the device never shows up at its new address.
    LoadFarmText(FarmOf({Camera(61, R"(, "dropsOnIpChange": true, "lostOnIpChange": true)")}));
    SearchByBroadcast(1);
    IDevice* pDevice = Listed(Local(61));
    ASSERT_NE(pDevice, nullptr);

    // Only the sleeps added during this change are compared: five waits of 2000 between six
    // searches.
    const size_t nSleepsBefore = m_clock.Sleeps().size();
    const STMESSAGE stMsg = ChangeOnWorker(pDevice, Local(170));
    EXPECT_EQ(stMsg.nStatus, 1);
    EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), RESULT_LOGIN_BASE | BK_LOGIN_ERR_TIMEOUT);
    // Six searches at the new address with 2 s between them, then the way through the network
    // configuration, whose login finds nobody.
    EXPECT_EQ(CountInLog("SearchDevicesByIPs"), 6);
    const std::vector<int> vecSleeps = m_clock.Sleeps();
    EXPECT_EQ(std::vector<int>(vecSleeps.begin() + static_cast<long>(nSleepsBefore), vecSleeps.end()),
              (std::vector<int>{2000, 2000, 2000, 2000, 2000}));
    // The fallback login at the old address, counted once, is what produces the login time-out
    // code.
    EXPECT_EQ(CountInLog("admin@192.168.7.61:37777"), 1);
    EXPECT_STREQ(pDevice->m_stSearchInfo.szIP, "192.168.7.61");
    EXPECT_EQ(pDevice->m_strKey, "192.168.7.61:37777");
}

TEST_F(DeviceIPChangeTest, ALostAnswerCountsWhenTheDeviceAnswersAtItsNewAddress)
{
    struct NETWORK_ERROR_CASE
    {
        const char* szName;
        const char* szKnob;
        bool bBroadcast;
    };
    const NETWORK_ERROR_CASE CASES[] = {
        {"multicast, network error", R"(, "dropsOnIpChange": true)", true},
        {"multicast, connect error", R"(, "dropsOnIpChange": "0x8000006B")", true},
        {"network configuration, time-out", R"(, "dropsOnIpChange": "0x80000066")", false},
    };
    int nHost = 70;
    for (const NETWORK_ERROR_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        ++nHost;
        // Each case starts from a fresh manager with empty recorded signals, so counts and
        // insertions from the previous case do not carry over.
        ReleaseManager();
        CDeviceManager::AllowCreation();
        m_vecInserted.clear();
        m_vecFinished.clear();
        m_vecMessages.clear();
        LoadFarmText(FarmOf({Camera(nHost, c.szKnob)}));
        IDevice* pDevice = nullptr;
        // Broadcast cases take the multicast path, while the login case takes the network
        // configuration path.
        if (c.bBroadcast) {
            SearchByBroadcast(1);
            pDevice = Listed(Local(nHost));
        } else {
            int nErr = 0;
            ASSERT_TRUE(Manager()->LoginDevice(Local(nHost), 37777, USER, PASSWORD, &nErr, false));
            ASSERT_TRUE(WaitUntil([&]() { return m_vecInserted.size() == 1u; }));
            pDevice = m_vecInserted.front();
        }
        ASSERT_NE(pDevice, nullptr);
        const std::string strNew = "192.168.7.1" + std::to_string(nHost);
        const STMESSAGE stMsg = ChangeOnWorker(pDevice, strNew);
        EXPECT_EQ(stMsg.nStatus, 0);
        EXPECT_EQ(stMsg.nErrCode, 0);
        EXPECT_EQ(pDevice->m_strKey, strNew + ":37777");
        EXPECT_EQ(pDevice->GetLoginHandle(), 0) << "a verified change logs the device out";
    }
}

// The cases cover a device that is not initialised, a wrong password on the multicast request, and
// a device whose Network config fails. Each reports its own code, and none is followed by a
// verification search.
TEST_F(DeviceIPChangeTest, RefusalsAndDeviceErrorsReportTheirCode)
{
    // The third device is on another subnet: the broadcast misses it and it is added by address.
    LoadFarmText(FarmOf({Camera(81), Camera(82, R"(, "initialized": false)"),
                         R"({"serial": "IPCH83", "mac": "02:7c:00:00:00:83", "address": "192.168.9.83",)"
                         R"( "fail": {"SetNamedConfig:Network": "0x80000017"}})"}));
    SearchByBroadcast(2);
    int nErr = 0;
    ASSERT_TRUE(Manager()->LoginDevice("192.168.9.83", 37777, USER, PASSWORD, &nErr, false));
    // Two devices come from the broadcast and the third from the login on 192.168.9.83.
    ASSERT_TRUE(WaitUntil([&]() { return m_vecInserted.size() == 3u; }));
    BK_SimClearRequestLog();

    struct ERROR_CASE
    {
        const char* szName;
        const char* szIP;
        const char* szNewIP;
        const char* szPassword;
        uint32_t nCode;
    };
    const ERROR_CASE CASES[] = {
        {"not initialised", "192.168.7.82", "192.168.7.182", PASSWORD, ERR_NOT_INITIALIZED},
        {"wrong account for the multicast request", "192.168.7.81", "192.168.7.181", "wrong",
         BK_ERR_ACCOUNT_OR_PASSWORD},
        {"network configuration refused", "192.168.9.83", "192.168.9.183", PASSWORD, BK_ERR_NOT_SUPPORTED},
    };
    for (const ERROR_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        IDevice* pDevice = Listed(c.szIP);
        ASSERT_NE(pDevice, nullptr);
        // The password is overwritten for this case only; the wrong account is what the multicast
        // request rejects.
        std::strcpy(pDevice->m_szPassword, c.szPassword);
        const STMESSAGE stMsg = ChangeOnWorker(pDevice, c.szNewIP);
        EXPECT_EQ(stMsg.nStatus, 1);
        EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), c.nCode);
        EXPECT_STREQ(pDevice->m_stSearchInfo.szIP, c.szIP);
    }
    EXPECT_EQ(CountInLog("SearchDevicesByIPs"), 0) << "no verification after errors that are not network errors";
}

// With DHCP the address is passed empty. The device keeps its IP, mask and key, and only
// bDhcpEnable becomes 1.
TEST_F(DeviceIPChangeTest, DhcpKeepsTheAddressesAndSetsTheSwitch)
{
    LoadFarmText(FarmOf({Camera(91)}));
    SearchByBroadcast(1);
    IDevice* pDevice = Listed(Local(91));
    ASSERT_NE(pDevice, nullptr);
    const STMESSAGE stMsg = ChangeOnWorker(pDevice, "", true);
    EXPECT_EQ(stMsg.nStatus, 0);
    EXPECT_STREQ(pDevice->m_stSearchInfo.szIP, "192.168.7.91");
    EXPECT_STREQ(pDevice->m_stSearchInfo.szMask, "255.255.255.0");
    EXPECT_EQ(pDevice->m_stSearchInfo.bDhcpEnable, 1);
    EXPECT_EQ(pDevice->m_strKey, "192.168.7.91:37777");
}

TEST(DeviceIPChangeCallbackTest, TheVerificationSearchMatchesAddressMacAndSerial)
{
    struct MATCH_CASE
    {
        const char* szName;
        const char* szIP;
        const char* szMac;
        const char* szSerial;
        bool bFound;
    };
    const MATCH_CASE CASES[] = {
        {"all match", "10.0.0.9", "02:7C:00:00:00:01", "SN-1", true},
        {"MAC and serial ignore case", "10.0.0.9", "02:7c:00:00:00:01", "sn-1", true},
        {"no MAC in the answer", "10.0.0.9", "", "SN-1", true},
        {"other address", "10.0.0.10", "02:7C:00:00:00:01", "SN-1", false},
        {"other MAC", "10.0.0.9", "02:7C:00:00:00:02", "SN-1", false},
        {"empty serial", "10.0.0.9", "02:7C:00:00:00:01", "", false},
        {"other serial", "10.0.0.9", "02:7C:00:00:00:01", "SN-2", false},
    };
    for (const MATCH_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        CDevice::IP_CHANGE_CONTEXT stContext = {};
        std::strcpy(stContext.szIP, "10.0.0.9");
        std::strcpy(stContext.szMac, "02:7C:00:00:00:01");
        std::strcpy(stContext.szSerialNo, "SN-1");
        DEVICE_SEARCH_RECORD_UNICAST stRecord = {};
        std::strcpy(stRecord.szIP, c.szIP);
        std::strcpy(stRecord.szMac, c.szMac);
        std::strcpy(stRecord.szSerialNo, c.szSerial);
        CDevice::IPChangeSearchCallback(&stRecord, &stContext);
        EXPECT_EQ(stContext.bFound != 0, c.bFound);
    }
}

// Each of these three calls returns false, and none of them puts a search in the log.
TEST(DeviceIPChangeCallbackTest, AVerificationForTheUnchangedAddressDoesNotSearch)
{
    CDevice device;
    std::strcpy(device.m_stSearchInfo.szIP, "10.0.0.9");
    std::strcpy(device.m_stSearchInfo.szMac, "02:7C:00:00:00:01");
    std::strcpy(device.m_stSearchInfo.szSerialNo, "SN-1");
    BK_SimClearRequestLog();
    EXPECT_FALSE(device.VerifyIPChange("10.0.0.9", false));
    EXPECT_FALSE(device.VerifyIPChange("10.0.0.10", true));
    EXPECT_FALSE(device.VerifyIPChange("", false));
    char szLog[256] = {};
    BK_SimRequestLog(szLog, sizeof(szLog));
    EXPECT_EQ(std::string(szLog).find("SearchDevicesByIPs"), std::string::npos);
}
