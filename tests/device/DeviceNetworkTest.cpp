/*
 * Exercises a device's network configuration pages on CDevice against a simulated farm. Before
 * each test the fixture loads the network farm and fills the m_stTestDevice template. Tests get a
 * logged-in device from Device(), inject failures or clear them with BK_SimSetFailure, and inspect
 * the stored JSON documents and the DVRIP record. HasMessage checks the reported operation, status
 * and code, and the request log shows which set requests were actually sent. The areas covered are
 * the JSON-RPC pages, the DVRIP record, port settings, Wi-Fi, and the one-server and two-server
 * GB28181 forms.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"

#include "foundation/ResultCodes.h"

#include "bkconfigsdk.h"
#include "bksim.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

const char PASSWORD[] = "Cfg-Admin-01";

// Counts occurrences of strPart, searching again one character past each match, so overlapping
// matches count. For example "aaa" with "aa" gives 2. An empty strPart matches at every position
// including the end, giving strText.size() + 1.
int CountOf(const std::string& strText, const std::string& strPart)
{
    int nCount = 0;
    for (size_t n = strText.find(strPart); n != std::string::npos; n = strText.find(strPart, n + 1))
        ++nCount;
    return nCount;
}

// Pairs a get operation with the page name that follows "JsonRpc:" in the simulator's failure key.
struct READ_CASE
{
    EMUN_OPERATE_TYPE emOperate;
    const char* szName;
};

// The loop below takes emOperate + 1 as the set operation that goes with each get, so each get
// here relies on its set coming right after it in the enum.
const READ_CASE READ_CASES[] = {
    {OPERATE_GET_NETWORK, "Network"},     {OPERATE_GET_ONVIF, "VSP_ONVIF"},  {OPERATE_GET_RTSP, "RTSP"},
    {OPERATE_GET_WEAK_AUTH, "AuthDigestPolicy"}, {OPERATE_GET_RTMP, "RTMP_NVR"}, {OPERATE_GET_4G, "Wireless"},
};

} // namespace

class DeviceNetworkTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        // The base SetUp runs before the farm load and the template fields below.
        CDeviceTestBase::SetUp();
        LoadFarm("farm-network-pages.json");
        m_stTestDevice.strMacPrefix = "02:31:00:00:01";
        m_stTestDevice.strType = "VX-<kind>-N1";
        m_stTestDevice.nChannels = 1;
        m_stTestDevice.strPassword = PASSWORD;
    }

};

TEST_F(DeviceNetworkTest, FailedReadsMarkTheirDocumentAndWritesAreRefused)
{
    CDevice* pDevice = Device(40, "IPC");
    ASSERT_NE(pDevice, nullptr);
    for (const READ_CASE& c : READ_CASES) {
        SCOPED_TRACE(c.szName);
        // A good read first: the failed one must not keep its "result" true.
        ASSERT_TRUE(pDevice->GetNetworkParameters(c.emOperate));
        EXPECT_TRUE(JsonIsTrue(JsonPath(pDevice->GetNetworkDocument(c.emOperate), {"result"})));
        // Injects the device error for this page only. The call with code 0 further down clears
        // it, so later cases start clean.
        BK_SimSetFailure("NETC1001", (std::string("JsonRpc:") + c.szName).c_str(), 0x80000002u);
        m_vecMessages.clear();
        EXPECT_FALSE(pDevice->GetNetworkParameters(c.emOperate));
        // The failed read must still leave a document behind that has a "result" member.
        const Json::Value* pResult = JsonPath(pDevice->GetNetworkDocument(c.emOperate), {"result"});
        ASSERT_NE(pResult, nullptr);
        // "result" must be a real boolean false, not a missing member or some other non-true
        // value.
        EXPECT_TRUE(pResult->isBool() && !pResult->asBool());
        // HasMessage takes the operation, the status and the code. Here the status is 1 and the
        // code is the injected 0x80000002.
        EXPECT_TRUE(HasMessage(c.emOperate, 1, 0x80000002));
        BK_SimSetFailure("NETC1001", (std::string("JsonRpc:") + c.szName).c_str(), 0);
        // Nothing read, nothing written.
        BK_SimClearRequestLog();
        // The read for this page failed, so the matching set is refused before any request goes
        // out.
        EXPECT_FALSE(pDevice->SetNetworkParameters(static_cast<EMUN_OPERATE_TYPE>(c.emOperate + 1)));
        EXPECT_TRUE(HasMessage(c.emOperate + 1, 1, ERR_CONFIG_NOT_READ));
        EXPECT_EQ(RequestLog().find("setConfig"), std::string::npos);
    }
}

TEST_F(DeviceNetworkTest, FourGReadWithResultFalseFails)
{
    CDevice* pDevice = Device(43, "IPC");
    ASSERT_NE(pDevice, nullptr);
    EXPECT_FALSE(pDevice->GetNetworkParameters(OPERATE_GET_4G));
    // This device's 4G reply carries a false result. The read fails with code -1, not a device
    // code.
    EXPECT_FALSE(JsonIsTrue(JsonPath(pDevice->GetNetworkDocument(OPERATE_GET_4G), {"result"})));
    EXPECT_TRUE(HasMessage(OPERATE_GET_4G, 1, -1));
}

TEST_F(DeviceNetworkTest, DocumentsWrittenAreReadBack)
{
    CDevice* pDevice = Device(40, "IPC");
    ASSERT_NE(pDevice, nullptr);
    ASSERT_TRUE(pDevice->GetNetworkParameters(OPERATE_GET_NETWORK));
    ASSERT_TRUE(pDevice->GetNetworkParameters(OPERATE_GET_RTSP));
    // UpdateNetworkDocument edits the stored document through the lambda. JSON indexing creates
    // any members or array entries that do not exist yet. The set calls then send the edited
    // documents.
    pDevice->UpdateNetworkDocument(OPERATE_GET_NETWORK, [](Json::Value& js) {
        js["params"]["table"]["eth0"]["DnsServers"][0] = "10.1.1.1";
        js["params"]["table"]["wlan0"]["DnsServers"][1] = "10.2.2.2";
    });
    pDevice->UpdateNetworkDocument(OPERATE_GET_RTSP, [](Json::Value& js) { js["params"]["table"]["Enable"] = false; });
    EXPECT_TRUE(pDevice->SetNetworkParameters(OPERATE_SET_NETWORK));
    EXPECT_TRUE(pDevice->SetNetworkParameters(OPERATE_SET_RTSP));
    // A fresh get replaces the stored documents, so the checks below see what the device kept, not
    // the local edits.
    ASSERT_TRUE(pDevice->GetNetworkParameters(OPERATE_GET_NETWORK));
    ASSERT_TRUE(pDevice->GetNetworkParameters(OPERATE_GET_RTSP));
    const Json::Value jsNet = pDevice->GetNetworkDocument(OPERATE_GET_NETWORK);
    EXPECT_EQ(jsNet["params"]["table"]["eth0"]["DnsServers"][0].asString(), "10.1.1.1");
    EXPECT_EQ(jsNet["params"]["table"]["wlan0"]["DnsServers"][1].asString(), "10.2.2.2");
    EXPECT_FALSE(pDevice->GetNetworkDocument(OPERATE_GET_RTSP)["params"]["table"]["Enable"].asBool());

    // The TCP mode travels in the "DVRIP" record and is read back.
    ASSERT_TRUE(pDevice->GetNetworkParameters(OPERATE_GET_DVRIP));
    // Only nTcpMode is changed. The check below shows nTcpPort comes back unchanged at 37777.
    pDevice->UpdateDVRIPRecord([](BK_CFG_DVRIP_INFO& st) { st.nTcpMode = 4; });
    EXPECT_TRUE(pDevice->SetNetworkParameters(OPERATE_SET_DVRIP));
    ASSERT_TRUE(pDevice->GetNetworkParameters(OPERATE_GET_DVRIP));
    auto pRecord = std::make_unique<BK_CFG_DVRIP_INFO>();
    // GetDVRIPSnapshot copies the stored record into the caller's structure and returns whether it
    // did.
    EXPECT_TRUE(pDevice->GetDVRIPSnapshot(*pRecord));
    EXPECT_EQ(pRecord->nTcpMode, 4);
    EXPECT_EQ(pRecord->nTcpPort, 37777);
}

TEST_F(DeviceNetworkTest, RecorderPortChangeAnsweredWithRestartCodeSucceeds)
{
    CDevice* pDevice = Device(50, "NVR", WithChannels(4));
    ASSERT_NE(pDevice, nullptr);
    ASSERT_TRUE(pDevice->GetPortParameters(true));
    DevConnectPort stPort = pDevice->GetConnectPort();
    EXPECT_EQ(stPort.nRtspPort, 554);
    EXPECT_EQ(stPort.nHttpPort, 80);
    // On the recorder the HTTPS port reads as valid, unlike on the camera in the next test when
    // its Https page fails.
    EXPECT_TRUE(stPort.bHttpsValid);
    stPort.nRtspPort = 8554;
    pDevice->SetConnectPort(stPort);
    m_vecMessages.clear();
    EXPECT_TRUE(pDevice->SetPortParameters());
    // The save reports status 0 with code 0.
    EXPECT_TRUE(HasMessage(OPERATE_SET_PORT, 0, 0));
    ASSERT_TRUE(pDevice->GetPortParameters(false));
    // Reading again shows the recorder kept the new RTSP port 8554.
    EXPECT_EQ(pDevice->GetConnectPort().nRtspPort, 8554);
}

TEST_F(DeviceNetworkTest, CameraPortSaveSendsOnlyWhatWasRead)
{
    CDevice* pDevice = Device(40, "IPC");
    ASSERT_NE(pDevice, nullptr);
    // With the Https and RTSP pages failing, the port read fails as a whole. bHttpsValid stays
    // false and the RTSP port stays 0, while the TCP port still reads 37777.
    BK_SimSetFailure("NETC1001", "JsonRpc:Https", 0x80000017u);
    BK_SimSetFailure("NETC1001", "JsonRpc:RTSP", 0x80000002u);
    EXPECT_FALSE(pDevice->GetPortParameters(true));
    EXPECT_TRUE(HasMessage(OPERATE_GET_PORT, 1, -1));
    DevConnectPort stPort = pDevice->GetConnectPort();
    EXPECT_FALSE(stPort.bHttpsValid);
    EXPECT_EQ(stPort.nRtspPort, 0);
    EXPECT_EQ(stPort.nTcpPort, 37777);
    BK_SimSetFailure("NETC1001", "JsonRpc:Https", 0);
    BK_SimSetFailure("NETC1001", "JsonRpc:RTSP", 0);
    stPort.nHttpPort = 8080;
    pDevice->SetConnectPort(stPort);
    BK_SimClearRequestLog();
    // The failures are cleared before the save. Even so, the log shows no Https or RTSP write,
    // only Web, because those two pages were never read.
    EXPECT_TRUE(pDevice->SetPortParameters());
    const std::string strLog = RequestLog();
    EXPECT_EQ(strLog.find("setConfig:Https"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("setConfig:RTSP"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("setConfig:Web"), std::string::npos) << strLog;
    ASSERT_TRUE(pDevice->GetPortParameters(false));
    EXPECT_EQ(pDevice->GetConnectPort().nHttpPort, 8080);
    // RTSP now reads 554, which shows that the 0 held earlier was never written to the device.
    EXPECT_EQ(pDevice->GetConnectPort().nRtspPort, 554);

    // A camera's failed step fails the save with the device's code.
    BK_SimSetFailure("NETC1001", "JsonRpc:configManager.setConfig", 0x80000204u);
    m_vecMessages.clear();
    EXPECT_FALSE(pDevice->SetPortParameters());
    // HasMessage takes an int, so the unsigned device code is cast before comparing.
    EXPECT_TRUE(HasMessage(OPERATE_SET_PORT, 1, static_cast<int>(0x80000204u)));
}

TEST_F(DeviceNetworkTest, WifiUsesTheEntrysOwnConnectKeyAndMasksTheKey)
{
    struct WIFI_CASE
    {
        int nOffset;
        const char* szConnectKey;
        const char* szAbsentKey;
    };
    // Offset 40 keys its Wi-Fi connect flag as ConnectEnable and offset 41 as Linkable. The save
    // must write only the key the entry already has.
    const WIFI_CASE CASES[] = {{40, "ConnectEnable", "Linkable"}, {41, "Linkable", "ConnectEnable"}};
    for (const WIFI_CASE& c : CASES) {
        SCOPED_TRACE(c.szConnectKey);
        CDevice* pDevice = Device(c.nOffset, "IPC");
        ASSERT_NE(pDevice, nullptr);
        BK_SimClearRequestLog();
        std::string strStatus;
        ASSERT_TRUE(pDevice->GetWlanConnStatus(strStatus));
        EXPECT_EQ(strStatus, "Disconn");
        ASSERT_TRUE(pDevice->ClearWlanConnState());
        ASSERT_TRUE(pDevice->SetWLanConfig(true, "Site-Net", "wifi-secret-9", true));
        ASSERT_TRUE(pDevice->GetWlanConnStatus(strStatus));
        EXPECT_EQ(strStatus, "Connected");
        // The interface name is asked once per device object.
        std::string strName;
        ASSERT_TRUE(pDevice->GetWirelessInterfaceName(strName));
        EXPECT_EQ(strName, "wlan0");
        // RequestParams covers the whole sequence, since the log was cleared at the top of each
        // loop pass.
        const std::string strParams = RequestParams();
        EXPECT_EQ(CountOf(strParams, "netApp.getNetInterfaces"), 3) << strParams;
        // The Wi-Fi key must not appear anywhere in the logged parameters.
        EXPECT_EQ(strParams.find("wifi-secret-9"), std::string::npos);
        const size_t nSet = strParams.find("configManager.setConfig|");
        ASSERT_NE(nSet, std::string::npos);
        // Cuts out the single line of the set request, from its marker to the next newline.
        const std::string strSet = strParams.substr(nSet, strParams.find('\n', nSet) - nSet);
        // The parameters are logged as compact JSON, so the flag appears as "key":true with no
        // spaces.
        EXPECT_NE(strSet.find(std::string("\"") + c.szConnectKey + "\":true"), std::string::npos) << strSet;
        EXPECT_EQ(strSet.find(c.szAbsentKey), std::string::npos) << strSet;
        EXPECT_NE(strSet.find("\"SSID\":\"Site-Net\""), std::string::npos) << strSet;
        BK_SimClearRequestLog();
    }
    // A device without a wireless interface sends no "WLan" request.
    CDevice* pWired = Device(42, "IPC", WithChannels(0));
    ASSERT_NE(pWired, nullptr);
    // With zero channels the device has no wireless interface, and the save fails.
    EXPECT_FALSE(pWired->SetWLanConfig(true, "Site-Net", "k", true));
    EXPECT_EQ(RequestParams().find("WLan"), std::string::npos);
}

TEST_F(DeviceNetworkTest, GB28181OneServerFormKeepsOnlyServerOne)
{
    CDevice* pDevice = Device(41, "IPC");
    ASSERT_NE(pDevice, nullptr);
    GB28181_DEVICE_CONFIG st = {};
    ASSERT_EQ(pDevice->GetGB28181Config(st), 0);
    // Offset 41 uses the one-server form.
    EXPECT_EQ(pDevice->m_nGB28181Servers.load(), 1);
    st.AllEnable = 1;
    // Server 0 is set with enable 2 and interval 77, and server 1 with its own ID. The read below
    // shows which of these the one-server form keeps.
    st.Server[0].Enable = 2;
    std::strcpy(st.Server[0].SipSvrId, "34020000002000000001");
    std::strcpy(st.Server[0].DeviceId, "34020000001320000009");
    std::strcpy(st.Server[0].Password, "gb-secret");
    std::strcpy(st.Server[0].ChannelId, "34020000001310000001");
    st.Server[0].ChannelAlarmLevel = 3;
    st.Server[0].RegInterval = 77;
    st.Server[1].Enable = 1;
    std::strcpy(st.Server[1].SipSvrId, "SERVER-TWO");
    ASSERT_EQ(pDevice->SetGB28181Config(st), 0);
    GB28181_DEVICE_CONFIG stRead = {};
    ASSERT_EQ(pDevice->GetGB28181Config(stRead), 0);
    EXPECT_EQ(stRead.AllEnable, 1);
    EXPECT_EQ(stRead.Server[0].Enable, 1); // this form knows no GB35114
    EXPECT_STREQ(stRead.Server[0].DeviceId, "34020000001320000009");
    EXPECT_STREQ(stRead.Server[0].Password, "gb-secret");
    EXPECT_STREQ(stRead.Server[0].ChannelId, "34020000001310000001");
    EXPECT_EQ(stRead.Server[0].ChannelAlarmLevel, 3);
    // The interval written as 77 reads back as 0, so this form does not keep it.
    EXPECT_EQ(stRead.Server[0].RegInterval, 0);
    const GB28181_SERVER_CONFIG stEmpty = {};
    // Server 1 reads back as all zero bytes, including the SERVER-TWO ID written above.
    EXPECT_EQ(std::memcmp(&stRead.Server[1], &stEmpty, sizeof(stEmpty)), 0);
}

TEST_F(DeviceNetworkTest, GB28181TwoServerFormConvertsModes)
{
    CDevice* pDevice = Device(40, "IPC", WithChannels(2));
    ASSERT_NE(pDevice, nullptr);
    GB28181_DEVICE_CONFIG st = {};
    ASSERT_EQ(pDevice->GetGB28181Config(st), 0);
    // Offset 40 with two channels uses the two-server form.
    EXPECT_EQ(pDevice->m_nGB28181Servers.load(), 2);
    // Mode 1 (off) reads as enable 0.
    EXPECT_EQ(st.Server[0].Enable, 0);
    EXPECT_EQ(st.Server[0].RegInterval, 60);
    struct MODE_CASE
    {
        int32_t nEnable1, nEnable2;
    };
    // Each pair of enable values 0 to 2 is written and read back unchanged. AllEnable follows
    // whether either value is non-zero, so {0, 1} gives 1.
    const MODE_CASE CASES[] = {{1, 2}, {0, 1}, {2, 0}};
    for (const MODE_CASE& c : CASES) {
        SCOPED_TRACE(std::to_string(c.nEnable1) + "/" + std::to_string(c.nEnable2));
        st.Server[0].Enable = c.nEnable1;
        st.Server[1].Enable = c.nEnable2;
        // Each pass writes a different interval, 92, 91 and then 90, so a stale value from an
        // earlier pass would show.
        st.Server[1].RegInterval = 90 + c.nEnable2;
        std::strcpy(st.Server[1].AudioOutPutChnId, "AUDIO-1");
        // A 24-character ID keeps its first 23 bytes.
        std::memcpy(st.Server[1].SipSvrId, "ABCDEFGHIJKLMNOPQRSTUVWX", 24);
        ASSERT_EQ(pDevice->SetGB28181Config(st), 0);
        GB28181_DEVICE_CONFIG stRead = {};
        ASSERT_EQ(pDevice->GetGB28181Config(stRead), 0);
        EXPECT_EQ(stRead.Server[0].Enable, c.nEnable1);
        EXPECT_EQ(stRead.Server[1].Enable, c.nEnable2);
        EXPECT_EQ(stRead.AllEnable, c.nEnable1 || c.nEnable2 ? 1 : 0);
        EXPECT_EQ(stRead.Server[1].RegInterval, 90 + c.nEnable2);
        EXPECT_STREQ(stRead.Server[1].AudioOutPutChnId, "AUDIO-1");
        EXPECT_STREQ(stRead.Server[1].SipSvrId, "ABCDEFGHIJKLMNOPQRSTUVW");
    }
}

TEST_F(DeviceNetworkTest, GB28181EdgeDevicesAndFailures)
{
    // A 9001 device returning one server leaves server 2 zero.
    CDevice* pRecorder = Device(50, "NVR", WithChannels(4));
    ASSERT_NE(pRecorder, nullptr);
    GB28181_DEVICE_CONFIG st;
    // Filling with 0xAB makes any field the read leaves alone show up as non-zero in the
    // comparison below.
    std::memset(&st, 0xAB, sizeof(st));
    ASSERT_EQ(pRecorder->GetGB28181Config(st), 0);
    const GB28181_SERVER_CONFIG stEmpty = {};
    EXPECT_EQ(std::memcmp(&st.Server[1], &stEmpty, sizeof(stEmpty)), 0);

    // No channels: arrays of one entry, and the read works.
    CDevice* pNoChannels = Device(42, "IPC", WithChannels(0));
    ASSERT_NE(pNoChannels, nullptr);
    // st still holds the recorder's values here; only the return code is checked.
    EXPECT_EQ(pNoChannels->GetGB28181Config(st), 0);

    // A failed level query takes the one-server form.
    BK_SimSetFailure("NETC1004", "QueryByType", 0x80000002u);
    BK_SimClearRequestLog();
    EXPECT_EQ(pNoChannels->GetGB28181Config(st), 0);
    // With the level query failing, the device reads the VSP_GAYS named config, the one-server
    // form's request.
    EXPECT_NE(RequestLog().find("GetNamedConfig|NETC1004|VSP_GAYS"), std::string::npos);
    BK_SimSetFailure("NETC1004", "QueryByType", 0);

    // A failed step reports the device's code and leaves the record zero.
    BK_SimSetFailure("NETC1004", "GetConfig:9001", 0x80000017u);
    std::memset(&st, 0xAB, sizeof(st));
    // The filled record is returned with the injected device code.
    EXPECT_EQ(static_cast<uint32_t>(pNoChannels->GetGB28181Config(st)), 0x80000017u);
    GB28181_DEVICE_CONFIG stZero = {};
    // The whole record is zeroed, not only the server entries.
    EXPECT_EQ(std::memcmp(&st, &stZero, sizeof(st)), 0);
    // The same injected failure makes the save fail with the same code.
    EXPECT_EQ(static_cast<uint32_t>(pNoChannels->SetGB28181Config(st)), 0x80000017u);
}
