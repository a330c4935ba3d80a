/*
 * Exercises CDevice's system-settings paths, GetSystemSettings, OperateDevice and the named config
 * reads, against the devices in farm-system-operations.json. Each call is expected to post exactly
 * one MSG_SYSTEM message, and the test also checks the state it can read back from the device or
 * the simulator. The fixture helpers Operate, Read and OnlyMessage consume that message and clear
 * m_vecMessages, so each later call is judged on its own message. Table-driven tests pair a lambda
 * that fills a SystemSettings with either a check lambda or an expected code. Failures are
 * injected per serial and request key with BK_SimSetFailure and lifted again with code 0. The last
 * group tests SystemSettings itself: copying, moving, ResetDeviceInfo and CutUtf8.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/DeviceConstants.h"
#include "device/SystemSettings.h"

#include "foundation/ResultCodes.h"
#include "foundation/TextChecks.h"

#include "bkconfigsdk.h"
#include "bksim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The devices' password; the same-password change must be refused, and the password-rule tests
// compare SavedPassword against it after failed logins.
const char PASSWORD[] = "Sys-Admin-01";
// Farm offsets; the DeviceJson checks show that the camera's simulator serial is SYS1001 and the
// recorder's is SYS1002.
const int CAMERA = 40;
const int RECORDER = 41;
// A camera whose language list comes back empty, used by the cases that need no offered language.
const int MUTE_CAMERA = 42;

// Returns the simulator's JSON state for a serial; the tests search it for values an operation
// should have stored on the device.
std::string DeviceJson(const char* szSerial)
{
    // The buffer is zero-filled, so the text ends at its first zero whenever the simulator writes
    // less than the buffer size.
    std::vector<char> vecJson(65536, '\0');
    BK_SimGetDeviceJson(szSerial, vecJson.data(), static_cast<int32_t>(vecJson.size()));
    return vecJson.data();
}

bool Contains(const std::string& strText, const std::string& strPart)
{
    return strText.find(strPart) != std::string::npos;
}

} // namespace

class DeviceSystemTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        LoadFarm("farm-system-operations.json");
        // Identity values for the test device, set after LoadFarm, just like the password.
        m_stTestDevice.strMacPrefix = "02:30:00:00:01";
        m_stTestDevice.strVersion = "2.840.0000000.7.R";
        m_stTestDevice.strPassword = PASSWORD;
    }

    // The one MSG_SYSTEM message of the last call; fails the test when there is not exactly one.
    STMESSAGE OnlyMessage()
    {
        const STMESSAGE stFound = OneMessage(ANY, MSG_SYSTEM);
        // Clearing here lets consecutive Operate calls in a table each see only their own message.
        m_vecMessages.clear();
        return stFound;
    }

    // Runs one operation and returns its message's result code (0 for success, checked against the status).
    uint32_t Operate(CDevice* pDevice, EMUN_OPERATE_TYPE emOp, SystemSettings& st)
    {
        const bool bOk = pDevice->OperateDevice(emOp, st);
        const STMESSAGE stMsg = OnlyMessage();
        // The status must agree with the return value and with the code being zero, so a success
        // carrying a code, or a failure with code 0, fails the test.
        EXPECT_EQ(stMsg.nStatus == 0, bOk);
        EXPECT_EQ(stMsg.nStatus == 0, stMsg.nErrCode == 0);
        return static_cast<uint32_t>(stMsg.nErrCode);
    }

    // Requires a successful OPERATE_GET_SYSTEM_SETTINGS message; the check lambdas use it to read
    // back what an operation wrote.
    SystemSettings Read(CDevice* pDevice)
    {
        SystemSettings st;
        EXPECT_TRUE(pDevice->GetSystemSettings(st));
        const STMESSAGE stMsg = OnlyMessage();
        EXPECT_EQ(stMsg.emOperate, OPERATE_GET_SYSTEM_SETTINGS);
        EXPECT_EQ(stMsg.nStatus, 0);
        return st;
    }

    template <typename RECORD>
    RECORD ReadNamed(CDevice* pDevice, const char* szName, RECORD stRecord = RECORD())
    {
        EXPECT_TRUE(pDevice->ConfigNamedRead(szName, -1, 32768, 5000, &stRecord, sizeof(RECORD)));
        return stRecord;
    }
};

TEST_F(DeviceSystemTest, ReadFillsNameLanguagesAndTheRecordersTimeSync)
{
    CDevice* pCamera = Device(CAMERA, "IPC");
    ASSERT_NE(pCamera, nullptr);
    const SystemSettings stCamera = Read(pCamera);
    EXPECT_EQ(stCamera.strDeviceName, "Gate camera");
    EXPECT_EQ(stCamera.vecLanguages, (std::vector<std::string>{"English", "SimpChinese", "German"}));
    EXPECT_EQ(stCamera.strLanguage, "SimpChinese");
    // The camera reports no remote time sync, and its read sends no
    // RemoteDeviceTimeSynchronization request; only the recorder fills both time-sync fields.
    EXPECT_FALSE(stCamera.bRemoteTimeSync);
    EXPECT_FALSE(Contains(RequestLog(), "RemoteDeviceTimeSynchronization"));

    CDevice* pRecorder = Device(RECORDER, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    const SystemSettings stRecorder = Read(pRecorder);
    EXPECT_TRUE(stRecorder.bRemoteTimeSync);
    EXPECT_EQ(stRecorder.nRemoteTimeSyncPeriod, 1440);

    CDevice* pMute = Device(MUTE_CAMERA, "IPC");
    ASSERT_NE(pMute, nullptr);
    // An empty language list still counts as a successful read.
    EXPECT_TRUE(Read(pMute).vecLanguages.empty());
}

TEST_F(DeviceSystemTest, ReadThatCannotLogInReportsTheLoginError)
{
    // With a wrong password and no session, the settings read itself posts the login code
    // 0x70000001 with status 1, and leaves st unfilled.
    CDevice* pCamera = Device(CAMERA, "IPC", WithPassword("Wrong-Pass-1", false));
    ASSERT_NE(pCamera, nullptr);
    SystemSettings st;
    EXPECT_FALSE(pCamera->GetSystemSettings(st));
    const STMESSAGE stMsg = OnlyMessage();
    EXPECT_EQ(stMsg.emOperate, OPERATE_GET_SYSTEM_SETTINGS);
    EXPECT_EQ(stMsg.nStatus, 1);
    EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), 0x70000001u);
    EXPECT_TRUE(st.strDeviceName.empty());
}

TEST_F(DeviceSystemTest, OperationsAreReadBackOnTheDevice)
{
    CDevice* pCamera = Device(CAMERA, "IPC");
    CDevice* pRecorder = Device(RECORDER, "NVR");
    ASSERT_TRUE(pCamera && pRecorder);

    struct OP_CASE
    {
        const char* szName;
        CDevice* pDevice;
        EMUN_OPERATE_TYPE emOp;
        std::function<void(SystemSettings&)> fnSet;
        std::function<void()> fnCheck;
    };
    // 300 bytes of three-byte characters: the 255-byte field keeps 85 whole ones.
    std::string strLongName;
    for (int n = 0; n < 100; ++n)
        strLongName += "\xE5\x8D\x97";
    // Each case sets only the fields its operation reads; the check then reads back through the
    // device, the simulator's JSON or the request log.
    const OP_CASE CASES[] = {
        {"name", pCamera, OPERATE_SET_DEVICE_NAME, [](SystemSettings& st) { st.strDeviceName = "Lobby"; },
         [&] { EXPECT_EQ(Read(pCamera).strDeviceName, "Lobby"); }},
        {"name cut at a character", pCamera, OPERATE_SET_DEVICE_NAME,
         [&](SystemSettings& st) { st.strDeviceName = strLongName; },
         [&] { EXPECT_EQ(Read(pCamera).strDeviceName, strLongName.substr(0, 255)); }},
        {"language", pCamera, OPERATE_SET_LANGUAGE, [](SystemSettings& st) { st.strLanguage = "German"; },
         [&] { EXPECT_EQ(Read(pCamera).strLanguage, "German"); }},
        {"camera time sync", pRecorder, OPERATE_SET_TIME_CALIBRATION,
         [](SystemSettings& st) {
             st.bRemoteTimeSync = false;
             st.nRemoteTimeSyncPeriod = 120;
         },
         [&] {
             const SystemSettings st = Read(pRecorder);
             EXPECT_FALSE(st.bRemoteTimeSync);
             EXPECT_EQ(st.nRemoteTimeSyncPeriod, 120);
         }},
        {"NTSC", pRecorder, OPERATE_SAVE_VIDEO_STANDARD, [](SystemSettings& st) { st.nVideoStandard = 2; },
         [&] { EXPECT_TRUE(Contains(DeviceJson("SYS1002"), "\"videoStandard\":\"NTSC\"")); }},
        {"standard already set writes nothing", pCamera, OPERATE_SAVE_VIDEO_STANDARD,
         [](SystemSettings& st) { st.nVideoStandard = 1; },
         [&] { EXPECT_FALSE(Contains(RequestLog(), "SetDevConfig")); }},
        {"manual time", pCamera, OPERATE_MANUAL_SYNC,
         [](SystemSettings& st) { st.stTime = SystemTimeRecord{2026, 12, 13, 21, 5, 7}; },
         [&] { EXPECT_TRUE(Contains(DeviceJson("SYS1001"), "2026-12-13 21:05:07")); }},
        {"auto reboot off", pCamera, OPERATE_AUTO_REBOOT,
         [](SystemSettings& st) {
             st.stAutoMaintain.nEnable = 0;
             st.stAutoMaintain.nRebootDay = 3;
             st.stAutoMaintain.nRebootHour = 4;
             st.stAutoMaintain.nRebootMinute = 30;
         },
         [&] {
             const auto st = ReadNamed<BK_CFG_AUTO_MAINTAIN>(pCamera, "AutoMaintain");
             // With reboot disabled, the day 3 that was sent is stored as -1, while hour 4 and
             // minute 30 are kept as sent.
             EXPECT_EQ(st.nAutoRebootDay, -1);
             EXPECT_EQ(st.nAutoRebootHour, 4);
             EXPECT_EQ(st.nAutoRebootMinute, 30);
             EXPECT_EQ(st.bEnable, 0);
             EXPECT_EQ(st.nAutoShutdownDay, -1); // the device's own fields stay
         }},
        {"DST keeps the device's years", pCamera, OPERATE_DST_SAVE,
         [](SystemSettings& st) {
             std::strcpy(st.stLocales.szTimeFormat, "dd-MM-yyyy hh:mm:ss");
             st.stLocales.nDstEnable = 1;
             st.stLocales.stDstStart = DstPoint{28, 0, 4, 1, 0, 2, 0};
             st.stLocales.stDstEnd = DstPoint{28, 0, 9, -1, 6, 3, 30};
         },
         [&] {
             BK_CFG_LOCALES stIn = {};
             // The Locales read expects its dwSize fields preset, with the same 28 given to each
             // DST point as the settings carry.
             stIn.dwSize = 104;
             stIn.stuDstStart.dwSize = stIn.stuDstEnd.dwSize = 28;
             const auto st = ReadNamed<BK_CFG_LOCALES>(pCamera, "Locales", stIn);
             EXPECT_STREQ(st.szTimeFormat, "dd-MM-yyyy hh:mm:ss");
             EXPECT_EQ(st.bDSTEnable, 1);
             EXPECT_EQ(st.stuDstStart.nMonth, 4);
             EXPECT_EQ(st.stuDstEnd.nWeek, -1);
             EXPECT_EQ(st.stuDstEnd.nMinute, 30);
             // Both years come back as the device's own 2000, while month, week and minute come
             // from the settings.
             EXPECT_EQ(st.stuDstStart.nYear, 2000);
             EXPECT_EQ(st.stuDstEnd.nYear, 2000);
         }},
        {"time zone keeps the NTP server", pCamera, OPERATE_NTP_SAVE,
         [](SystemSettings& st) {
             st.stNtp.nTimeZone = 32;
             std::strcpy(st.stNtp.szTimeZoneDesc, "InternationalDateLineWest");
         },
         [&] {
             const auto st = ReadNamed<BK_CFG_NTP>(pCamera, "NTP");
             EXPECT_EQ(st.nTimeZone, 32);
             EXPECT_STREQ(st.szTimeZoneDesc, "InternationalDateLineWest");
             // Only the time-zone fields are written; the server address and the enable flag stay
             // as the device had them.
             EXPECT_STREQ(st.szAddress, "time.farm.invalid");
             EXPECT_EQ(st.bEnable, 1);
         }},
        {"default restore of a camera", pCamera, OPERATE_RESTORE_DEFAULT, [](SystemSettings&) {},
         [&] { EXPECT_TRUE(Contains(DeviceJson("SYS1001"), "\"default\"")); }},
        {"GB28181 record under the device's address", pCamera, OPERATE_GB28181_CONFIG,
         [](SystemSettings& st) {
             GB28181_DEVICE_CONFIG stGB = {};
             stGB.AllEnable = 1;
             stGB.Server[0].Enable = 1;
             std::strcpy(stGB.Server[0].SipSvrIp, "192.0.2.77");
             std::strcpy(stGB.Server[0].DeviceId, "34020000001320000001");
             stGB.Server[0].SipSvrPort = 5061;
             // The map is keyed by device address, so this record is applied only because it sits
             // under the camera's own address.
             st.mapGB28181[Local(CAMERA)] = stGB;
         },
         [&] {
             GB28181_DEVICE_CONFIG stRead = {};
             // A return of 0 is what GetGB28181Config gives when the read succeeds.
             ASSERT_EQ(pCamera->GetGB28181Config(stRead), 0);
             EXPECT_STREQ(stRead.Server[0].SipSvrIp, "192.0.2.77");
             EXPECT_STREQ(stRead.Server[0].DeviceId, "34020000001320000001");
             EXPECT_EQ(stRead.Server[0].SipSvrPort, 5061);
         }},
        {"reboot", pCamera, OPERATE_MANUAL_REBOOT, [](SystemSettings&) {},
         [&] { EXPECT_TRUE(Contains(DeviceJson("SYS1001"), "\"reboots\":1")); }},
    };
    for (const OP_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        SystemSettings st;
        c.fnSet(st);
        // The log is cleared before each operation, so log-based checks such as "writes nothing"
        // see only that operation's requests.
        BK_SimClearRequestLog();
        EXPECT_EQ(Operate(c.pDevice, c.emOp, st), 0u);
        c.fnCheck();
    }
    pCamera->Logout();
    pRecorder->Logout();
}

TEST_F(DeviceSystemTest, RefusedOperationsReportTheirCodeAndWriteNothing)
{
    CDevice* pCamera = Device(CAMERA, "IPC");
    CDevice* pMute = Device(MUTE_CAMERA, "IPC");
    ASSERT_TRUE(pCamera && pMute);
    GB28181_DEVICE_CONFIG stGB = {};
    struct EDGE_CASE
    {
        const char* szName;
        CDevice* pDevice;
        EMUN_OPERATE_TYPE emOp;
        std::function<void(SystemSettings&)> fnSet;
        uint32_t nCode;
        // A request that must not be sent; nullptr skips the log check.
        const char* szNotInLog;
    };
    // Each case is refused before reaching its device request: an unoffered or absent language, an
    // unsupported standard, an unchanged password, a backup key for another model, a GB28181 row
    // under an address other than the device's, and an operation with no handler, which reports
    // 0xFFFFFFFF.
    const EDGE_CASE CASES[] = {
        {"language not offered", pCamera, OPERATE_SET_LANGUAGE, [](SystemSettings& st) { st.strLanguage = "Thai"; },
         0x6000001Au, "setConfig"},
        {"no language offered", pMute, OPERATE_SET_LANGUAGE, [](SystemSettings& st) { st.strLanguage = "English"; },
         0x6000001Au, "setConfig"},
        {"NTSC unsupported", pCamera, OPERATE_SAVE_VIDEO_STANDARD, [](SystemSettings& st) { st.nVideoStandard = 2; },
         0x60000018u, "SetDevConfig"},
        {"same password", pCamera, OPERATE_MODIFY_PASSWORD,
         [](SystemSettings& st) {
             st.strUser = "admin";
             st.strNewPassword = PASSWORD;
         },
         0x60000017u, "QueryUserInfo"},
        {"no backup for the model", pCamera, OPERATE_IMPORT_PACK_CONFIG,
         [](SystemSettings& st) { st.mapBackupFiles["NVR:NVR:x"] = "/tmp/none"; }, 0x60000016u, "ImportConfigFile"},
        {"no GB28181 row", pCamera, OPERATE_GB28181_CONFIG,
         [&](SystemSettings& st) { st.mapGB28181["192.168.7.99"] = stGB; }, 0x60000019u, nullptr},
        {"sync recorder switch has no operation", pCamera, OPERATE_SYNC_NVR_ENABLE, [](SystemSettings&) {},
         0xFFFFFFFFu, nullptr},
    };
    for (const EDGE_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        SystemSettings st;
        c.fnSet(st);
        BK_SimClearRequestLog();
        EXPECT_EQ(Operate(c.pDevice, c.emOp, st), c.nCode);
        if (c.szNotInLog) {
            EXPECT_FALSE(Contains(RequestLog(), c.szNotInLog)) << RequestLog();
        }
    }
    pCamera->Logout();
    pMute->Logout();
}

TEST_F(DeviceSystemTest, InjectedFailuresEndWithOneFailedMessage)
{
    CDevice* pCamera = Device(CAMERA, "IPC");
    ASSERT_NE(pCamera, nullptr);
    struct FAIL_CASE
    {
        EMUN_OPERATE_TYPE emOp;
        const char* szKey;
    };
    const FAIL_CASE CASES[] = {
        {OPERATE_SET_DEVICE_NAME, "SetNamedConfig:General"},
        {OPERATE_SET_LANGUAGE, "JsonRpc:configManager.setConfig"},
        {OPERATE_SAVE_VIDEO_STANDARD, "QueryCapability"},
        {OPERATE_SYNC_PC, "SetDevConfig:8"},
        {OPERATE_AUTO_REBOOT, "GetNamedConfig:AutoMaintain"},
        {OPERATE_MANUAL_REBOOT, "RebootDev"},
        {OPERATE_RESTORE_DEFAULT, "JsonRpc:configManager.restoreExcept"},
        {OPERATE_DST_SAVE, "SetNamedConfig:Locales"},
        {OPERATE_NTP_SAVE, "GetNamedConfig:NTP"},
        {OPERATE_GET_PASSWORD_RULES, "QueryByType:9"},
        {OPERATE_MODIFY_PASSWORD, "OperateUserInfo"},
        {OPERATE_EXPORT_PACK_CONFIG, "ExportConfigFile"},
        {OPERATE_RESTORE_FACTORY, "ResetToFactory"},
    };
    QTemporaryDir dir;
    for (const FAIL_CASE& c : CASES) {
        SCOPED_TRACE(c.szKey);
        SystemSettings st;
        // st is filled with every field any case needs, so each operation gets as far as the
        // request whose failure is injected.
        st.strLanguage = "German";
        st.nVideoStandard = 1;
        st.strUser = "admin";
        st.strOldPassword = PASSWORD;
        st.strNewPassword = "Other-Pass-2";
        st.strExportPath = (dir.path() + "/index.xlsx").toStdString();
        ASSERT_TRUE(BK_SimSetFailure("SYS1001", c.szKey, 0x80000007u));
        // Restoring defaults first tries the plain reset; make it fail too so the RPC is reached.
        BK_SimSetFailure("SYS1001", "ResetToDefault", 0x80000017u);
        // Whichever step fails, the operation ends with one message carrying the injected
        // 0x80000007.
        EXPECT_EQ(Operate(pCamera, c.emOp, st), 0x80000007u);
        // Both injections are lifted, so the next case starts with no failures pending.
        BK_SimSetFailure("SYS1001", c.szKey, 0);
        BK_SimSetFailure("SYS1001", "ResetToDefault", 0);
    }
    pCamera->Logout();
}

TEST_F(DeviceSystemTest, PasswordRulesNeedTheTypedPasswordAndKeepTheSavedOneOtherwise)
{
    CDevice* pCamera = Device(CAMERA, "IPC");
    ASSERT_NE(pCamera, nullptr);
    PasswordRuleRecord stRule = {};
    std::mutex mtxRule;
    SystemSettings st;
    // The operation writes the rules into stRule; the lock pointer travels alongside it, and
    // copies of st share both.
    st.pPasswordRule = &stRule;
    st.pPasswordRuleLock = &mtxRule;
    // A wrong or empty typed password posts an OPERATE_LOGIN failure with 0x70000001, keeps the
    // saved password, and leaves the rule record untouched.
    for (const char* szWrong : {"Wrong-Pass-1", ""}) {
        st.strOldPassword = szWrong;
        EXPECT_FALSE(pCamera->OperateDevice(OPERATE_GET_PASSWORD_RULES, st));
        const STMESSAGE stMsg = OnlyMessage();
        EXPECT_EQ(stMsg.emOperate, OPERATE_LOGIN);
        EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), 0x70000001u);
        EXPECT_EQ(pCamera->SavedPassword(), PASSWORD);
        EXPECT_EQ(stRule.nMaxLength, 0);
    }
    // Longer than the saved field: refused whole, never cut.
    st.strOldPassword = std::string(PASSWORD) + std::string(60, 'x');
    EXPECT_FALSE(pCamera->OperateDevice(OPERATE_GET_PASSWORD_RULES, st));
    EXPECT_EQ(OnlyMessage().emOperate, OPERATE_LOGIN);
    EXPECT_EQ(pCamera->SavedPassword(), PASSWORD);

    st.strOldPassword = PASSWORD;
    // With the saved password typed in, the rules arrive: length 8 to 32 and three character
    // types.
    EXPECT_EQ(Operate(pCamera, OPERATE_GET_PASSWORD_RULES, st), 0u);
    EXPECT_EQ(stRule.nMaxLength, 32);
    EXPECT_EQ(stRule.nMinLength, 8);
    EXPECT_STREQ(stRule.szCharTypes, "Lower Upper Digit");
    pCamera->Logout();
}

TEST_F(DeviceSystemTest, ModifyPasswordChangesTheAccountAndTheSavedPassword)
{
    CDevice* pCamera = Device(CAMERA, "IPC");
    ASSERT_NE(pCamera, nullptr);
    SystemSettings st;
    st.strUser = "nobody";
    st.strNewPassword = "Next-Pass-22";
    // An unknown account is refused with 0x70000002 and the saved password is left alone.
    EXPECT_EQ(Operate(pCamera, OPERATE_MODIFY_PASSWORD, st), 0x70000002u);

    st.strUser = "admin";
    EXPECT_EQ(Operate(pCamera, OPERATE_MODIFY_PASSWORD, st), 0u);
    EXPECT_EQ(pCamera->SavedPassword(), "Next-Pass-22");
    int nErr = 0;
    // After the change, logging in with the old password yields a zero handle and the new one
    // yields a live handle, which is released with LogoutHandle.
    const BK_HANDLE lOld = pCamera->LoginWithPassword(PASSWORD, &nErr);
    EXPECT_EQ(lOld, 0);
    const BK_HANDLE lNew = pCamera->LoginWithPassword("Next-Pass-22", &nErr);
    EXPECT_NE(lNew, 0);
    CDevice::LogoutHandle(lNew);
    pCamera->Logout();
}

TEST_F(DeviceSystemTest, FactoryResetCountsTheDroppedConnectionAsSuccess)
{
    CDevice* pCamera = Device(CAMERA, "IPC");
    ASSERT_NE(pCamera, nullptr);
    SystemSettings st;
    // The reset is reported as success, and the simulator's state shows the device uninitialized
    // and marked as factory-reset.
    EXPECT_EQ(Operate(pCamera, OPERATE_RESTORE_FACTORY, st), 0u);
    const std::string strJson = DeviceJson("SYS1001");
    EXPECT_TRUE(Contains(strJson, "\"initialized\":false")) << strJson;
    EXPECT_TRUE(Contains(strJson, "\"factory\""));
    pCamera->Logout();
}

TEST_F(DeviceSystemTest, RecorderFactoryResetFallsBackToTheRecorderControl)
{
    CDevice* pRecorder = Device(RECORDER, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    SystemSettings st;
    // When the plain factory reset fails with 0x80000017, the recorder path falls back to the
    // recorder control, and the simulator records recorderReset:-1.
    BK_SimSetFailure("SYS1002", "ResetToFactory", 0x80000017u);
    EXPECT_EQ(Operate(pRecorder, OPERATE_RESTORE_FACTORY, st), 0u);
    EXPECT_TRUE(Contains(DeviceJson("SYS1002"), "recorderReset:-1"));
    // No right is the end, for recorders too.
    BK_SimSetFailure("SYS1002", "ResetToFactory", 0x80000019u);
    int nErr = 0;
    // The test logs in again after the successful reset before trying the second one.
    ASSERT_NE(pRecorder->ReLogin(&nErr), 0);
    // Messages from the login are dropped so that OnlyMessage sees only the reset's message.
    m_vecMessages.clear();
    // With 0x80000019 injected there is no fallback, and that code becomes the result.
    EXPECT_EQ(Operate(pRecorder, OPERATE_RESTORE_FACTORY, st), 0x80000019u);
    pRecorder->Logout();
}

TEST_F(DeviceSystemTest, ExportRenameImportRestoresTheConfiguration)
{
    CDevice* pCamera = Device(CAMERA, "IPC");
    ASSERT_NE(pCamera, nullptr);
    QTemporaryDir dir;
    SystemSettings st;
    st.strDeviceName = "Before export";
    EXPECT_EQ(Operate(pCamera, OPERATE_SET_DEVICE_NAME, st), 0u);

    st.strExportPath = (dir.path() + "/index.xlsx").toStdString();
    EXPECT_EQ(Operate(pCamera, OPERATE_EXPORT_PACK_CONFIG, st), 0u);
    // Export writes DeviceConfig plus the camera's local address plus .backup into the folder of
    // the given path, not to index.xlsx itself.
    const QString strBackup = dir.path() + "/DeviceConfig" + QString::fromStdString(Local(CAMERA)) + ".backup";
    ASSERT_TRUE(QFileInfo::exists(strBackup));
    // The backup must not be readable by group or others.
    EXPECT_EQ(QFileInfo(strBackup).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    QFile file(strBackup);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("VDPXCFG1\n"));

    st.strDeviceName = "After export";
    EXPECT_EQ(Operate(pCamera, OPERATE_SET_DEVICE_NAME, st), 0u);
    // Refreshed identity: the build date of the device-class record formats the version.
    const std::string strKey = "IPC:IPC:" +
                               FormatVersionText(pCamera->m_nBuildDate.load(), pCamera->m_stDevClass.szVersion).toStdString();
    st.mapBackupFiles[strKey] = strBackup.toStdString();
    EXPECT_EQ(Operate(pCamera, OPERATE_IMPORT_PACK_CONFIG, st), 0u);
    EXPECT_EQ(Read(pCamera).strDeviceName, "Before export");
    // Import sets the simulator's network wait to SYSTEM_IMPORT_NET_WAIT_MS.
    EXPECT_EQ(BK_SimGetNetWaitTime(), DevConst::SYSTEM_IMPORT_NET_WAIT_MS);

    // A file over 1 MiB is never sent cut.
    const QString strLarge = dir.path() + "/large.backup";
    QFile large(strLarge);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over SYSTEM_CONFIG_FILE_MAX is enough to be refused with 0x6000001B before any
    // ImportConfigFile request is sent.
    large.write(QByteArray(DevConst::SYSTEM_CONFIG_FILE_MAX + 1, 'x'));
    large.close();
    st.mapBackupFiles[strKey] = strLarge.toStdString();
    BK_SimClearRequestLog();
    EXPECT_EQ(Operate(pCamera, OPERATE_IMPORT_PACK_CONFIG, st), 0x6000001Bu);
    EXPECT_FALSE(Contains(RequestLog(), "ImportConfigFile"));

    // A folder that cannot take the file.
    st.strExportPath = (dir.path() + "/missing/index.xlsx").toStdString();
    // Exporting into a nonexistent folder is reported as 0x6000001C.
    EXPECT_EQ(Operate(pCamera, OPERATE_EXPORT_PACK_CONFIG, st), 0x6000001Cu);

    // Only a dotted quad names a backup file.
    {
        // The search record's address is overwritten under CDeviceManager::GlobalLock; the export
        // must then refuse to build a file name from it.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        std::strcpy(pCamera->m_stSearchInfo.szIP, "../../etc");
    }
    st.strExportPath = (dir.path() + "/index.xlsx").toStdString();
    BK_SimClearRequestLog();
    // The refusal comes with 0x6000000A, and no ExportConfigFile request is sent.
    EXPECT_EQ(Operate(pCamera, OPERATE_EXPORT_PACK_CONFIG, st), 0x6000000Au);
    EXPECT_FALSE(Contains(RequestLog(), "ExportConfigFile"));
    pCamera->Logout();
}

// ---------------------------------------------------------------------------------------------------------------
// The record itself
// ---------------------------------------------------------------------------------------------------------------

TEST(SystemSettingsTest, CopiesAreDeepAndShareOnlyTheRuleRecord)
{
    PasswordRuleRecord stRule = {};
    std::mutex mtxRule;
    SystemSettings st;
    st.pPasswordRule = &stRule;
    st.pPasswordRuleLock = &mtxRule;
    GB28181_DEVICE_CONFIG stGB = {};
    std::strcpy(stGB.Server[0].SipSvrIp, "192.0.2.1");
    st.mapGB28181["192.168.1.10"] = stGB;
    st.mapGB28181["192.168.1.11"] = stGB;
    st.mapBackupFiles["IPC:A:1"] = "/tmp/a";
    st.stNtp.nTimeZone = 13;

    // The copy holds its own maps, so erasing or clearing them leaves the source's two rows and
    // one file in place, while pPasswordRule still points to the shared stRule.
    SystemSettings stCopy(st);
    EXPECT_EQ(stCopy.mapGB28181.size(), 2u);
    EXPECT_STREQ(stCopy.mapGB28181["192.168.1.11"].Server[0].SipSvrIp, "192.0.2.1");
    EXPECT_EQ(stCopy.pPasswordRule, &stRule);
    EXPECT_EQ(stCopy.stNtp.nTimeZone, 13);
    stCopy.mapGB28181.erase("192.168.1.10");
    stCopy.mapBackupFiles.clear();
    EXPECT_EQ(st.mapGB28181.size(), 2u);
    EXPECT_EQ(st.mapBackupFiles.size(), 1u);

    // After the move, the source's map is empty, but its rule pointer and plain fields such as the
    // time zone keep their values.
    SystemSettings stMoved(std::move(stCopy));
    EXPECT_EQ(stMoved.mapGB28181.size(), 1u);
    EXPECT_TRUE(stCopy.mapGB28181.empty());
    EXPECT_EQ(stCopy.pPasswordRule, &stRule);
    EXPECT_EQ(stCopy.stNtp.nTimeZone, 13);
}

TEST(SystemSettingsTest, ResetDeviceInfoClearsOnlyWhatAReadFills)
{
    SystemSettings st;
    st.strDeviceName = "Gate";
    st.vecLanguages = {"English"};
    st.strLanguage = "English";
    st.bRemoteTimeSync = true;
    st.nRemoteTimeSyncPeriod = 60;
    st.stTime.nYear = 2026;
    st.stLocales.nDstEnable = 1;
    st.strOldPassword = "a";
    st.strNewPassword = "b";
    st.strExportPath = "/tmp/x.xlsx";
    st.mapBackupFiles["k"] = "v";
    st.mapGB28181["192.168.1.10"] = GB28181_DEVICE_CONFIG();
    // ResetDeviceInfo clears only the name, the languages and the two time-sync fields; time,
    // locales, passwords, export path and both maps are kept.
    st.ResetDeviceInfo();
    EXPECT_TRUE(st.strDeviceName.empty() && st.vecLanguages.empty() && st.strLanguage.empty());
    EXPECT_FALSE(st.bRemoteTimeSync);
    EXPECT_EQ(st.nRemoteTimeSyncPeriod, 0);
    EXPECT_EQ(st.stTime.nYear, 2026);
    EXPECT_EQ(st.stLocales.nDstEnable, 1);
    EXPECT_EQ(st.strOldPassword + st.strNewPassword + st.strExportPath, "ab/tmp/x.xlsx");
    EXPECT_EQ(st.mapBackupFiles.size() + st.mapGB28181.size(), 2u);
    // The longest format the page builds fits with its terminating zero.
    EXPECT_LT(std::strlen("dd-MM-yyyy hh:mm:ss"), sizeof(st.stLocales.szTimeFormat));
}

TEST(SystemSettingsTest, CutUtf8KeepsWholeCharacters)
{
    // CutUtf8 drops a character that would be split: cutting "a" plus a two-byte character at 2
    // leaves "a", and six bytes of two three-byte characters cut at 5 keep only the first
    // character.
    EXPECT_EQ(CutUtf8("abc", 2), "ab");
    EXPECT_EQ(CutUtf8("a\xC3\xA9", 2), "a");
    EXPECT_EQ(CutUtf8("a\xC3\xA9", 3), "a\xC3\xA9");
    EXPECT_EQ(CutUtf8("\xE5\x8D\x97\xE5\x8D\x97", 5), "\xE5\x8D\x97");
}
