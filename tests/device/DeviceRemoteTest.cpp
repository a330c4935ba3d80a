/*
 * Tests a recorder's remote-camera features against farm-remote.json: reading and saving the
 * remote channel table, the remote device search with results arriving in bursts, setting up
 * remote cameras' accounts, and changing a remote camera's address. The results live in CDevice's
 * remote tables, which are read only under RemoteTableLock; Cameras and Results copy out the
 * filled prefix. Outcomes that arrive later come as posted messages, awaited for up to 30 seconds.
 * SetUp also fills the fixture's test device record with a recorder type and PASSWORD.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"

#include "foundation/ResultCodes.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char PASSWORD[] = "Rem-Admin-01";

// Counts overlapping hits, since each search restarts one character past the last hit.
int CountOf(const std::string& strText, const std::string& strPart)
{
    int n = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1))
        ++n;
    return n;
}

} // namespace

class DeviceRemoteTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        LoadFarm("farm-remote.json");
        m_stTestDevice.strType = "VX-NVR-4108";
        m_stTestDevice.strPassword = PASSWORD;
    }

    static std::vector<REMOTE_CAMERA_INFO> Cameras(CDevice* pDevice)
    {
        // The lock is held for the whole copy. Only the first m_nRemoteCameraCount entries are
        // copied, because the rest of the table is not in use.
        std::lock_guard<std::mutex> lock(pDevice->RemoteTableLock());
        const CDevice::REMOTE_TABLES& st = pDevice->RemoteTables();
        return std::vector<REMOTE_CAMERA_INFO>(st.m_stRemoteCameras.begin(),
                                               st.m_stRemoteCameras.begin() + st.m_nRemoteCameraCount);
    }

    static std::vector<REMOTE_SEARCH_RESULT> Results(CDevice* pDevice)
    {
        // Same pattern as Cameras: the copy taken under the lock holds only the first
        // m_nRemoteSearchCount results.
        std::lock_guard<std::mutex> lock(pDevice->RemoteTableLock());
        const CDevice::REMOTE_TABLES& st = pDevice->RemoteTables();
        return std::vector<REMOTE_SEARCH_RESULT>(st.m_stRemoteSearchResults.begin(),
                                                 st.m_stRemoteSearchResults.begin() + st.m_nRemoteSearchCount);
    }

    // Returns the first result matching both the IP and the protocol, or nullptr. The pointer
    // points into vec and is valid only while vec lives.
    static const REMOTE_SEARCH_RESULT* FindResult(const std::vector<REMOTE_SEARCH_RESULT>& vec, const char* szIP,
                                                  const char* szProtocol)
    {
        for (const REMOTE_SEARCH_RESULT& st : vec) {
            if (std::strcmp(st.szIP, szIP) == 0 && std::strcmp(st.szProtocol, szProtocol) == 0)
                return &st;
        }
        return nullptr;
    }

    // The struct is zero-filled with dwSize set. The names are copied with strcpy and no length
    // check, so a password must fit szPassword.
    tagNET_IN_INIT_DEVICE_ACCOUNT Account(const char* szPassword)
    {
        tagNET_IN_INIT_DEVICE_ACCOUNT st;
        std::memset(&st, 0, sizeof(st));
        st.dwSize = sizeof(st);
        std::strcpy(st.szUserName, "admin");
        std::strcpy(st.szPassword, szPassword);
        return st;
    }
};

TEST_F(DeviceRemoteTest, ReadsTheChannelListWithStates)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    // With true the read also posts an OPERATE_GET_REMOTE_CAMERAS message, awaited at the end of
    // this test. The next test passes false and expects no message at all.
    ASSERT_TRUE(pDevice->GetRemoteCameras(true));
    const std::vector<REMOTE_CAMERA_INFO> vec = Cameras(pDevice);
    ASSERT_EQ(vec.size(), 10u);
    EXPECT_TRUE(vec[0].Enable);
    EXPECT_EQ(vec[0].Address, "10.1.1.11");
    EXPECT_EQ(vec[0].SerialNo, "SIMR1");
    EXPECT_TRUE(vec[0].Online);
    EXPECT_FALSE(vec[1].Enable);
    // A disabled channel still carries an address in the table.
    EXPECT_EQ(vec[1].Address, "192.168.0.0");
    // Only a channel served by an enabled camera is live.
    EXPECT_TRUE(pDevice->IsRemoteChannelLive(vec[0].UniqueChannel));
    EXPECT_FALSE(pDevice->IsRemoteChannelLive(vec[1].UniqueChannel));
    // An index of -1 is never live.
    EXPECT_FALSE(pDevice->IsRemoteChannelLive(-1));
    ASSERT_TRUE(WaitUntil([&] { return !Messages(MSG_CONFIG, OPERATE_GET_REMOTE_CAMERAS).empty(); }, 30000));
    // Status 0 marks a successful read.
    EXPECT_EQ(Messages(MSG_CONFIG, OPERATE_GET_REMOTE_CAMERAS)[0].nStatus, 0);
}

TEST_F(DeviceRemoteTest, ScriptedListSkipsOtherTypesAndReadsHttpsPorts)
{
    CDevice* pDevice = Device(32, "NVR");
    ASSERT_NE(pDevice, nullptr);
    // Camera offset 32 is scripted with four entries. The Matrix one is skipped, and a null entry
    // still takes a slot as a disabled camera.
    ASSERT_TRUE(pDevice->GetRemoteCameras(false));
    const std::vector<REMOTE_CAMERA_INFO> vec = Cameras(pDevice);
    ASSERT_EQ(vec.size(), 3u); // Remote, null, Remote; the Matrix entry is not a remote camera
    EXPECT_FALSE(vec[1].Enable);
    EXPECT_EQ(vec[2].ProtocolType, 22);
    EXPECT_EQ(vec[2].Port, 8443);
    EXPECT_EQ(vec[2].Version, "2.1");
    EXPECT_EQ(vec[2].MainStreamUrl, "rtsp://x/2");
    EXPECT_TRUE(m_vecMessages.empty());
}

TEST_F(DeviceRemoteTest, NotLoggedInPostsAFailure)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    // After Logout the read fails at once, and the message posted for it carries status 1 and
    // ERR_FAILED.
    pDevice->Logout();
    EXPECT_FALSE(pDevice->GetRemoteCameras(true));
    ASSERT_TRUE(WaitUntil([&] { return !Messages(MSG_CONFIG, OPERATE_GET_REMOTE_CAMERAS).empty(); }, 30000));
    EXPECT_EQ(Messages(MSG_CONFIG, OPERATE_GET_REMOTE_CAMERAS)[0].nStatus, 1);
    EXPECT_EQ(static_cast<uint32_t>(Messages(MSG_CONFIG, OPERATE_GET_REMOTE_CAMERAS)[0].nErrCode), ERR_FAILED);
}

TEST_F(DeviceRemoteTest, SaveIsReadBackAndAFailedSaveReportsFalse)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    // Slot 3 is edited in place under the lock. SetRemoteCameras then sends the whole table, and a
    // second read proves the recorder stored the change.
    ASSERT_TRUE(pDevice->GetRemoteCameras(false));
    {
        std::lock_guard<std::mutex> lock(pDevice->RemoteTableLock());
        REMOTE_CAMERA_INFO& st = pDevice->RemoteTables().m_stRemoteCameras[3];
        st.Enable = true;
        st.Address = "10.1.1.14";
        st.ProtocolType = 22;
        st.Port = 80;
        st.UserName = "admin";
        st.Password = "Cam-Secret-77";
        st.ChannelCount = 4;
        st.Channel = 2;
    }
    ASSERT_TRUE(pDevice->SetRemoteCameras());
    ASSERT_TRUE(pDevice->GetRemoteCameras(false));
    std::vector<REMOTE_CAMERA_INFO> vec = Cameras(pDevice);
    ASSERT_EQ(vec.size(), 10u);
    EXPECT_TRUE(vec[3].Enable);
    EXPECT_EQ(vec[3].Address, "10.1.1.14");
    EXPECT_EQ(vec[3].ProtocolType, 22);
    EXPECT_EQ(vec[3].Port, 80);
    EXPECT_EQ(vec[3].Channel, 2);
    // Passwords travel to the recorder but never into the stand-in's record of requests.
    EXPECT_EQ(RequestParams().find("Cam-Secret-77"), std::string::npos);
    EXPECT_NE(RequestParams().find("LogicDeviceManager.setCamera"), std::string::npos);

    // The simulator fails setCamera with 0x80000002 from now on, so the next save must return
    // false.
    ASSERT_TRUE(BK_SimSetFailure("SIMN9001", "JsonRpc:LogicDeviceManager.setCamera", 0x80000002u));
    EXPECT_FALSE(pDevice->SetRemoteCameras());
}

TEST_F(DeviceRemoteTest, SearchBurstsArriveAsMessagesWithTheDocumentedRecord)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    // Seven results arrive as three messages: two bursts of three for kind 0 and one burst of one
    // for kind 1.
    ASSERT_TRUE(pDevice->StartRemoteSearch());
    // Kind 0: six results (five cameras and the recorder) in bursts of 3; kind 1: one Onvif camera.
    ASSERT_TRUE(WaitUntil([&] { return Results(pDevice).size() == 7u; }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return Messages(MSG_CONFIG, OPERATE_SEARCH_DEVICE).size() == 3u; }, 30000));
    const std::vector<REMOTE_SEARCH_RESULT> vec = Results(pDevice);
    const REMOTE_SEARCH_RESULT* pPrivate = FindResult(vec, "10.1.1.14", "Brekka2");
    const REMOTE_SEARCH_RESULT* pOnvif = FindResult(vec, "10.1.1.14", "Onvif");
    ASSERT_NE(pPrivate, nullptr);
    ASSERT_NE(pOnvif, nullptr);
    // A private-protocol result keeps its port marker, its alternate port 37778 and its main port
    // 37777 as separate fields.
    EXPECT_EQ(pPrivate->byPortMarker, 4);
    EXPECT_EQ(pPrivate->wAltPort, 37778);
    EXPECT_EQ(pPrivate->nPort, 37777);
    EXPECT_EQ(pOnvif->nVideoInputCount, 4);
    EXPECT_STREQ(pOnvif->szMac, "02:5a:31:00:00:04");
    const REMOTE_SEARCH_RESULT* pNew = FindResult(vec, "10.1.1.12", "Brekka2");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->dwInitState & 3u, 1u);
    // The kinds are triggered a second apart, through the clock.
    const std::vector<int> vecSleeps = m_clock.Sleeps();
    // m_clock records every sleep the search asked for, and a 1000 ms one must be among them.
    EXPECT_NE(std::find(vecSleeps.begin(), vecSleeps.end(), 1000), vecSleeps.end());
    pDevice->Logout();
}

TEST_F(DeviceRemoteTest, TwoBurstsOf600KeepTheFirst1024)
{
    // Offset 31 answers in two bursts of 600, giving 1200 in all. The table keeps 1024 results in
    // arrival order, so the last one kept is serial SIMRF001023 and the remaining 176 of the
    // second burst are dropped.
    CDevice* pDevice = Device(31, "NVR");
    ASSERT_NE(pDevice, nullptr);
    ASSERT_TRUE(pDevice->StartRemoteSearch());
    ASSERT_TRUE(WaitUntil([&] { return Messages(MSG_CONFIG, OPERATE_SEARCH_DEVICE).size() == 2u; }, 30000));
    const std::vector<REMOTE_SEARCH_RESULT> vec = Results(pDevice);
    ASSERT_EQ(vec.size(), 1024u);
    EXPECT_STREQ(vec[1023].szSerialNo, "SIMRF001023");
    pDevice->Logout();
}

TEST_F(DeviceRemoteTest, ResultsOfAStaleHandleAreIgnored)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    REMOTE_SEARCH_RESULT st;
    std::memset(&st, 0, sizeof(st));
    st.dwSize = sizeof(st);
    std::strcpy(st.szIP, "10.9.9.9");
    // 0x6123 is not the handle of a running search, so the direct append is ignored. The callback
    // with a null user pointer adds nothing either.
    pDevice->AppendRemoteSearchResults(0x6123, &st, 1);
    RemoteSearchCallback(0x6123, &st, 1, nullptr);
    EXPECT_TRUE(Results(pDevice).empty());
    ASSERT_TRUE(pDevice->StartRemoteSearch());
    ASSERT_TRUE(WaitUntil([&] { return Results(pDevice).size() == 7u; }, 30000));
    // A real search is now running, yet a result under the other handle is still not counted.
    pDevice->AppendRemoteSearchResults(0x6123, &st, 1);
    EXPECT_EQ(Results(pDevice).size(), 7u);
    // After a logout the old handles are no longer current either.
    pDevice->Logout();
    QCoreApplication::processEvents();
    const size_t nMessages = m_vecMessages.size();
    // After the logout, a callback carrying the device as its user pointer neither adds a result
    // nor posts a message.
    RemoteSearchCallback(0x7000, &st, 1, pDevice);
    EXPECT_EQ(Results(pDevice).size(), 7u);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_vecMessages.size(), nMessages);
}

TEST_F(DeviceRemoteTest, WithoutALoginTheSearchDoesNotStart)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    pDevice->Logout();
    // Without a session the search returns false before any request is made.
    EXPECT_FALSE(pDevice->StartRemoteSearch());
    EXPECT_EQ(RequestLog().find("StartRemoteSearch"), std::string::npos);
}

TEST_F(DeviceRemoteTest, InitialisationReportsEachCameraThenTheRun)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    // The state code is set to 8 beforehand, so an overwrite by the init run would show.
    pDevice->m_nStateCode = 8;
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account("New-Pass-88");
    EXPECT_TRUE(pDevice->InitRemoteDevices({"02:5a:31:00:00:02", "02:5a:31:00:00:03"}, stAccount));
    // Three messages: one per MAC in order, the first a success and the second a failure with code
    // 4660, then a closing one with an empty MAC for the whole run.
    ASSERT_TRUE(WaitUntil([&] { return Messages(MSG_REMOTE_INIT, OPERATE_DEVICE_INIT).size() == 3u; }, 30000));
    const std::vector<STMESSAGE> vec = Messages(MSG_REMOTE_INIT, OPERATE_DEVICE_INIT);
    EXPECT_EQ(vec[0].strMac, QString("02:5a:31:00:00:02"));
    EXPECT_EQ(vec[0].nStatus, 0);
    EXPECT_EQ(vec[1].strMac, QString("02:5a:31:00:00:03"));
    EXPECT_EQ(vec[1].nStatus, 1);
    EXPECT_EQ(vec[1].nErrCode, 4660);
    EXPECT_TRUE(vec[2].strMac.isEmpty());
    EXPECT_EQ(vec[2].nStatus, 0);
    // The run keeps its code to itself: the device's state code (which an upgrade reads) is untouched.
    EXPECT_EQ(pDevice->m_nStateCode.load(), 8);
    // The new password is sent but never appears in the logged parameters. The progress is polled
    // three times.
    EXPECT_EQ(RequestParams().find("New-Pass-88"), std::string::npos);
    EXPECT_EQ(CountOf(RequestParams(), "pwdAgent.getInitProgress"), 3);
}

TEST_F(DeviceRemoteTest, StuckProgressEndsAfterThirtyPollsAndEarlyEndStops)
{
    struct CASE
    {
        int nOffset;
        const char* szMac;
        int nPolls;
        int nCameraMessages;
    };
    // Offset 33 never finishes its progress and is given up after 30 polls; offset 34 ends after a
    // single poll. In both cases only the closing message with an empty MAC is posted.
    const CASE CASES[] = {{33, "02:5a:34:00:00:01", 30, 0}, {34, "02:5a:35:00:00:01", 1, 0}};
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.nOffset);
        CDevice* pDevice = Device(c.nOffset, "NVR");
        ASSERT_NE(pDevice, nullptr);
        // The request log is cleared per case, so the poll count covers only this device's run.
        BK_SimClearRequestLog();
        tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account("New-Pass-88");
        EXPECT_TRUE(pDevice->InitRemoteDevices({c.szMac}, stAccount));
        ASSERT_TRUE(WaitUntil([&] { return !Messages(MSG_REMOTE_INIT, OPERATE_DEVICE_INIT).empty(); }, 30000));
        QCoreApplication::processEvents();
        const std::vector<STMESSAGE> vec = Messages(MSG_REMOTE_INIT, OPERATE_DEVICE_INIT);
        EXPECT_EQ(static_cast<int>(vec.size()), c.nCameraMessages + 1);
        EXPECT_TRUE(vec.back().strMac.isEmpty());
        EXPECT_EQ(CountOf(RequestParams(), "pwdAgent.getInitProgress"), c.nPolls);
        pDevice->Logout();
    }
}

TEST_F(DeviceRemoteTest, AFailedInitRequestEndsWithOneFailure)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    // Failing initAccount makes InitRemoteDevices return false, and it then posts one failure
    // message with a nonzero code.
    ASSERT_TRUE(BK_SimSetFailure("SIMN9001", "JsonRpc:pwdAgent.initAccount", 0x80000002u));
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account("New-Pass-88");
    EXPECT_FALSE(pDevice->InitRemoteDevices({"02:5a:31:00:00:02"}, stAccount));
    ASSERT_TRUE(WaitUntil([&] { return !Messages(MSG_REMOTE_INIT, OPERATE_DEVICE_INIT).empty(); }, 30000));
    const STMESSAGE st = Messages(MSG_REMOTE_INIT, OPERATE_DEVICE_INIT).back();
    EXPECT_EQ(st.nStatus, 1);
    EXPECT_NE(st.nErrCode, 0);
}

TEST_F(DeviceRemoteTest, ReAddressedCameraIsStillHeardOnceAtItsOldAddress)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    REMOTE_IP_MODIFY_INFO st;
    st.mac = "02:5a:31:00:00:01";
    st.Port = 37777;
    st.username = "admin";
    st.password = "wrong";
    st.IPAddress = "10.1.1.100";
    st.IPAddressOld = "10.1.1.11";
    st.SubnetMask = "255.255.255.0";
    st.DefaultGateway = "10.1.1.1";
    // The change is refused with a wrong password and accepted with PASSWORD, which never reaches
    // the logged parameters.
    EXPECT_FALSE(pDevice->ModifyRemoteDeviceIP(st));
    st.password = PASSWORD;
    ASSERT_TRUE(pDevice->ModifyRemoteDeviceIP(st));
    EXPECT_EQ(RequestParams().find(PASSWORD), std::string::npos);

    ASSERT_TRUE(pDevice->StartRemoteSearch());
    // The first search after the change reports the camera at both its old and its new address,
    // giving eight results. The next search reports only the new one, giving seven.
    ASSERT_TRUE(WaitUntil([&] { return Results(pDevice).size() == 8u; }, 30000));
    std::vector<REMOTE_SEARCH_RESULT> vec = Results(pDevice);
    EXPECT_NE(FindResult(vec, "10.1.1.11", "Brekka2"), nullptr);
    EXPECT_NE(FindResult(vec, "10.1.1.100", "Brekka2"), nullptr);
    ASSERT_TRUE(pDevice->StartRemoteSearch());
    ASSERT_TRUE(WaitUntil([&] { return Results(pDevice).size() == 7u; }, 30000));
    vec = Results(pDevice);
    EXPECT_EQ(FindResult(vec, "10.1.1.11", "Brekka2"), nullptr);
    EXPECT_NE(FindResult(vec, "10.1.1.100", "Brekka2"), nullptr);
    pDevice->Logout();
}
