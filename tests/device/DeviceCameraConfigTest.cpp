/*
 * Exercises a device's camera configuration readers and writers against the scripted devices of
 * farm-camera-config.json. The areas covered are encode and default encode, image and sharpness,
 * the day/night profile, function settings, and recorder event settings. Each test takes a device
 * by offset and kind, calls a reader that fills a cache on the device, edits that cache while
 * holding LockCameraCfg, calls the matching writer, and checks the request log, the sent
 * parameters and the posted message's status and error code. Failures are scripted per serial with
 * BK_SimSetFailure. Throughout, a writer must refuse a document whose read brought no table and
 * report ERR_CONFIG_NOT_READ.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"

#include "foundation/ResultCodes.h"

#include "bksim.h"

#include <QCoreApplication>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Login password for the scripted devices; SetUp stores it in m_stTestDevice so that devices the
// tests create log in with it.
const char PASSWORD[] = "Cam-Admin-01";

// Substring test used on the request log and on the request parameters; an empty strPart always
// matches because find("") returns 0.
bool Has(const std::string& strText, const std::string& strPart)
{
    return strText.find(strPart) != std::string::npos;
}

} // namespace

// Fixture that loads the camera farm and sets the password; Parse turns cached or sent text into
// JSON and reports the text when it does not parse.
class DeviceCameraConfigTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        // The base setup runs first, then the farm is loaded, so every Device call in a test sees
        // this farm.
        LoadFarm("farm-camera-config.json");
        m_stTestDevice.strPassword = PASSWORD;
    }

    // EXPECT_TRUE records a parse failure without stopping the test, so js is still returned as
    // ParseJson left it and the later lookups run on it.
    static Json::Value Parse(const std::string& strText)
    {
        Json::Value js;
        EXPECT_TRUE(ParseJson(strText.c_str(), js)) << strText;
        return js;
    }
};

TEST_F(DeviceCameraConfigTest, EncodeReadCachesTheTextAndAsksCapabilitiesUnderIt)
{
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    ASSERT_TRUE(pCamera->GetEncodeConfig(true, 0, true));
    EXPECT_EQ(OneMessage(OPERATE_GET_ENCODE).nStatus, 0);
    std::string strLog = RequestLog();
    // A refreshed read goes through the device config, the named Encode config and a system info
    // query before asking capabilities.
    EXPECT_TRUE(Has(strLog, "GetDevConfig|SIMK2001|1")) << strLog;
    EXPECT_TRUE(Has(strLog, "GetNamedConfig|SIMK2001|Encode"));
    EXPECT_TRUE(Has(strLog, "QuerySystemInfo|SIMK2001|15"));
    // The capability request carries the channel and the encode table just read, as its config
    // list.
    EXPECT_TRUE(Has(RequestParams(), "encode.getConfigCaps|{\"channel\":0,\"config\":[{\"ExtraFormat\""));
    std::string strCaps;
    ASSERT_TRUE(pCamera->GetEncodeCapsText(0, strCaps));
    // With the unedited document the scripted capabilities give a main-stream frame-rate ceiling
    // of 25.
    EXPECT_EQ(Parse(strCaps)["params"]["caps"][0]["MainFormat"][0]["Video"]["FPSMax"].asInt(), 25);
    BK_OUT_ENCODE_CAPS stRecord;
    ASSERT_TRUE(pCamera->GetEncodeCapsRecord(0, stRecord));
    // The record form of the same capabilities must hold at least one audio entry.
    EXPECT_GT(stRecord.nAudioCount, 0);

    // Cached: only the capabilities are asked again, under the edited document.
    std::string strText;
    ASSERT_TRUE(pCamera->GetEncodeText(0, strText));
    Json::Value jsEncode = Parse(strText);
    jsEncode["params"]["table"]["MainFormat"][0]["Video"]["Compression"] = "MJPG";
    pCamera->SetEncodeText(0, WriteJson(jsEncode));
    Settle();
    // Refresh false with text present: only the capabilities query runs, using the edited cached
    // text.
    ASSERT_TRUE(pCamera->GetEncodeConfig(false, 0, false));
    strLog = RequestLog();
    EXPECT_FALSE(Has(strLog, "GetNamedConfig")) << strLog;
    EXPECT_FALSE(Has(strLog, "QuerySystemInfo"));
    EXPECT_TRUE(Has(strLog, "encode.getConfigCaps"));
    EXPECT_TRUE(Messages(MSG_CONFIG, OPERATE_GET_ENCODE).empty()) << "notify false posts nothing";
    ASSERT_TRUE(pCamera->GetEncodeCapsText(0, strCaps));
    EXPECT_EQ(Parse(strCaps)["params"]["caps"][0]["MainFormat"][0]["Video"]["FPSMax"].asInt(), 15);

    // A refresh of channel 1 empties channel 0's text, which then counts as missing and is read again.
    ASSERT_TRUE(pCamera->GetEncodeConfig(true, 1, false));
    Settle();
    // Channel 0's text was emptied by the channel 1 refresh, so even without refresh this reads
    // the named Encode config again.
    ASSERT_TRUE(pCamera->GetEncodeConfig(false, 0, false));
    EXPECT_TRUE(Has(RequestLog(), "GetNamedConfig|SIMK2001|Encode"));
}

TEST_F(DeviceCameraConfigTest, EncodeWriteReportsZeroOrTheSdkError)
{
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    // Channel 2 is read with refresh so the writer below has a table to send.
    ASSERT_TRUE(pCamera->GetEncodeConfig(true, 2, false));
    std::string strText;
    ASSERT_TRUE(pCamera->GetEncodeText(2, strText));
    Json::Value jsEncode = Parse(strText);
    jsEncode["params"]["table"]["MainFormat"][0]["Video"]["BitRate"] = 2048;
    pCamera->SetEncodeText(2, WriteJson(jsEncode));
    Settle();
    // A successful write posts OPERATE_SET_ENCODE with status 0 and error code 0.
    EXPECT_TRUE(pCamera->SetEncodeConfig(2));
    STMESSAGE stMsg = OneMessage(OPERATE_SET_ENCODE);
    EXPECT_EQ(stMsg.nStatus, 0);
    EXPECT_EQ(stMsg.nErrCode, 0);
    // A refreshed read after the write shows the device kept the 2048 bit rate, not just the
    // cache.
    ASSERT_TRUE(pCamera->GetEncodeConfig(true, 2, false));
    ASSERT_TRUE(pCamera->GetEncodeText(2, strText));
    EXPECT_EQ(Parse(strText)["params"]["table"]["MainFormat"][0]["Video"]["BitRate"].asInt(), 2048);

    // One refused write: szFailure names the call to fail for the serial, or null to script
    // nothing, and nCode is the error the SET message must carry.
    struct CASE
    {
        const char* szName;
        int nChannel;
        const char* szFailure;
        uint32_t nCode;
    };
    // The first case makes the device's Encode JSON call fail and expects that code back. The
    // second writes channel 1, which this test never read, without scripting any failure, and
    // expects 0x80000204.
    const CASE CASES[] = {
        {"device refuses", 2, "JsonRpc:Encode", 0x80000002u},
        {"no text for the channel", 1, nullptr, 0x80000204u},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        if (c.szFailure)
            BK_SimSetFailure("SIMK2001", c.szFailure, c.nCode);
        Settle();
        // Each failing write returns false and posts status 1 with the case's code.
        EXPECT_FALSE(pCamera->SetEncodeConfig(c.nChannel));
        stMsg = OneMessage(OPERATE_SET_ENCODE);
        EXPECT_EQ(stMsg.nStatus, 1);
        // The cast compares bit patterns, because both codes have the top bit set and do not fit a
        // signed int as positive values.
        EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), c.nCode);
    }
}

TEST_F(DeviceCameraConfigTest, EncodeDefaultIsAskedOnce)
{
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    EXPECT_TRUE(pCamera->GetDefaultEncodeConfig(0));
    EXPECT_TRUE(pCamera->GetDefaultEncodeConfig(0));
    const std::string strLog = RequestLog();
    // Equal first and last positions mean "configManager.getDefault" appears at most once, so the
    // second call was served from the cache. A log without it would pass too, since both searches
    // return npos.
    EXPECT_EQ(strLog.find("configManager.getDefault"), strLog.rfind("configManager.getDefault")) << strLog;
    std::string strText;
    ASSERT_TRUE(pCamera->GetDefaultEncodeText(0, strText));
    EXPECT_TRUE(Parse(strText)["params"]["table"]["MainFormat"].isArray());
    // A failed default read says so.
    BK_SimSetFailure("SIMK2001", "JsonRpc:configManager.getDefault", 0x80000002u);
    // Channel 1 has no cached default, so this call goes to the device, meets the scripted failure
    // and posts status 1.
    EXPECT_FALSE(pCamera->GetDefaultEncodeConfig(1));
    EXPECT_EQ(OneMessage(OPERATE_GET_DEFAULT_ENCODE).nStatus, 1);
}

TEST_F(DeviceCameraConfigTest, ScheduledProfilePicksDayFromStartToEndInclusive)
{
    // The camera's clock stands at 18:00:00.
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    // The profile is read first so that SetConfigProfile has a read document to write.
    ASSERT_TRUE(pCamera->GetConfigProfile(0));
    // One schedule: nMode, day start and day end as hour, minute, second, and the profile the
    // colour and backlight records must get.
    struct CASE
    {
        const char* szName;
        int nMode;
        int nStart[3];
        int nEnd[3];
        int nProfile;
    };
    // With the clock at 18:00:00 and mode 2, day covers start to end inclusive. An end of 18:00:00
    // or a start of 18:00:00 still gives profile 0, while an end of 17:59:59 gives 1. Modes 3, 4
    // and 0 give 1, 2 and 0 whatever the times.
    const CASE CASES[] = {
        {"at day end", 2, {6, 0, 0}, {18, 0, 0}, 0},
        {"a second after day end", 2, {6, 0, 0}, {17, 59, 59}, 1},
        {"at day start", 2, {18, 0, 0}, {20, 0, 0}, 0},
        {"always night", 3, {0, 0, 0}, {0, 0, 0}, 1},
        {"normal", 4, {0, 0, 0}, {0, 0, 0}, 2},
        {"always day", 0, {0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        {
            // The edit sits in its own block so the lock is released before SetConfigProfile and
            // GetVideoConfig run.
            auto lock = pCamera->LockCameraCfg();
            ST_CONFIG_PROFILE& st = pCamera->FunctionCache().m_stConfigProfile;
            st.nMode = c.nMode;
            st.nDayStartHour = c.nStart[0];
            st.nDayStartMinute = c.nStart[1];
            st.nDayStartSecond = c.nStart[2];
            st.nDayEndHour = c.nEnd[0];
            st.nDayEndMinute = c.nEnd[1];
            st.nDayEndSecond = c.nEnd[2];
        }
        ASSERT_TRUE(pCamera->SetConfigProfile(0));
        // The image read picks each record's profile from the written schedule and the device's
        // clock.
        ASSERT_TRUE(pCamera->GetVideoConfig(0, -1));
        // This lock is held to the end of the iteration, only for the two checks.
        auto lock = pCamera->LockCameraCfg();
        EXPECT_EQ(pCamera->ImageCache().m_stColorCfg.nProfile, c.nProfile);
        EXPECT_EQ(pCamera->ImageCache().m_stBacklightCfg.nProfile, c.nProfile);
    }
    // Without the device's time the read fails and takes the day profile.
    {
        auto lock = pCamera->LockCameraCfg();
        // Mode 2 is the one that needs the device's time, so the scripted time failure below
        // matters.
        pCamera->FunctionCache().m_stConfigProfile.nMode = 2;
    }
    ASSERT_TRUE(pCamera->SetConfigProfile(0));
    BK_SimSetFailure("SIMK2001", "GetDevConfig:8", 0x80000002u);
    Settle();
    // The image read fails and posts status 1, yet the colour profile is still set to the day
    // profile, 0.
    EXPECT_FALSE(pCamera->GetVideoConfig(0, -1));
    EXPECT_EQ(OneMessage(OPERATE_GET_VIDEO).nStatus, 1);
    auto lock = pCamera->LockCameraCfg();
    EXPECT_EQ(pCamera->ImageCache().m_stColorCfg.nProfile, 0);
}

TEST_F(DeviceCameraConfigTest, ImageReadOfARecorderGetsColourTitleAndDocumentsOnly)
{
    CDevice* pRecorder = Device(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    // On a recorder the image read asks only record 1301, the ChannelTitle named config and the
    // VideoWidget and VideoInSharpness documents.
    EXPECT_TRUE(pRecorder->GetVideoConfig(0, 0));
    const std::string strLog = RequestLog();
    EXPECT_TRUE(Has(strLog, "GetConfig|SIMK2010|1301")) << strLog;
    EXPECT_TRUE(Has(strLog, "GetNamedConfig|SIMK2010|ChannelTitle"));
    EXPECT_TRUE(Has(strLog, "VideoWidget"));
    EXPECT_TRUE(Has(strLog, "VideoInSharpness"));
    // None of the camera-only numbered records may appear in the log.
    for (const char* szOther : {"|1309", "|1316", "|1306", "|1302"})
        EXPECT_FALSE(Has(strLog, szOther)) << szOther;
    auto lock = pRecorder->LockCameraCfg();
    // The title read lands in the image cache as the channel's name.
    EXPECT_EQ(std::string(pRecorder->ImageCache().m_stChannelTitle.szName), "Channel 1");
}

TEST_F(DeviceCameraConfigTest, ImageRecordsRoundTripAndSharpnessHasFiveEntries)
{
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    // Channel 1 is read so that the edits below change a read document and the writes are allowed.
    ASSERT_TRUE(pCamera->GetVideoConfig(1, 1));
    {
        auto lock = pCamera->LockCameraCfg();
        pCamera->ImageCache().m_stColorCfg.nBrightness = 77;
        pCamera->ImageCache().m_stFlipCfg.bMirror = 1;
        // A read table that is short and holds an odd entry: the missing values are filled in.
        pCamera->ImageCache().m_jsSharpness = Parse(R"({"params": {"table": [{"Sharpness": 9}, 7]}})");
    }
    // The record write and the sharpness write are separate calls, and each is checked on its own.
    EXPECT_TRUE(pCamera->SetVideoConfig(1));
    Settle();
    EXPECT_TRUE(pCamera->SetSharpness(1));
    // A RequestParams entry is "method|params", so the text after the first '|' is the JSON that
    // was sent.
    const Json::Value jsSent = Parse(RequestParams().substr(RequestParams().find('|') + 1));
    // The two-entry table is padded out to five entries.
    ASSERT_EQ(jsSent["table"].size(), 5u);
    for (Json::ArrayIndex n = 0; n < 5; ++n) {
        EXPECT_EQ(jsSent["table"][n]["Mode"].asInt(), 1);
        // Only the first entry keeps its value, 9; the bare number 7 and the added entries send 0.
        EXPECT_EQ(jsSent["table"][n]["Sharpness"].asInt(), n == 0 ? 9 : 0);
        // Every entry gets Mode 1, but only the first three carry Level.
        EXPECT_EQ(jsSent["table"][n].isMember("Level"), n < 3);
    }
    // Re-reading from the device shows the brightness and mirror edits were written, not only
    // cached.
    ASSERT_TRUE(pCamera->GetVideoConfig(1, 1));
    auto lock = pCamera->LockCameraCfg();
    EXPECT_EQ(pCamera->ImageCache().m_stColorCfg.nBrightness, 77);
    EXPECT_EQ(pCamera->ImageCache().m_stFlipCfg.bMirror, 1);
}

TEST_F(DeviceCameraConfigTest, DocumentsWhoseReplyHeldNoTableAreNeverWritten)
{
    // The cameras answer "Encode", "VideoWidget" and "VideoInSharpness" as read, false, cut, or without a table.
    struct CAMERA
    {
        // szReply names how the camera answers the three documents, and bRead says whether that
        // answer counts as read, so whether every write must succeed.
        const char* szReply;
        int nOffset;
        const char* szSerial;
        bool bRead;
    };
    const CAMERA CAMERAS[] = {
        {"tables", 20, "SIMK2001", true},
        {"result false", 24, "SIMK2005", false},
        {"not JSON", 25, "SIMK2006", false},
        {"no table", 26, "SIMK2007", false},
    };
    // A page's edit builds a table into the cached document; the write must still go by what the read brought.
    const char szEditedEncode[] = R"({"params": {"table": {"MainFormat": [{"Video": {"BitRate": 1024}}]}}})";
    const char szEditedSharpness[] = R"({"params": {"table": [{"Mode": 1, "Sharpness": 40}]}})";
    struct WRITE
    {
        const char* szName;
        bool bEncodeRead; // the reader before it: GetEncodeConfig, else GetVideoConfig
        std::function<bool(CDevice*)> fnWrite;
        const char* szSent; // the document's write in the request log
        int nOperate;       // the write's message, ANY for none
    };
    // Every write runs against every camera. The "edited" cases first put a table into the cache,
    // so a writer that judged by the cache's current shape, and not by what the read brought,
    // would send it anyway.
    const WRITE WRITES[] = {
        {"encode", true, [](CDevice* p) { return p->SetEncodeConfig(0); }, "setConfig:Encode", OPERATE_SET_ENCODE},
        {"edited encode", true,
         [&](CDevice* p) {
             // The lambda captures szEditedEncode by reference; it is called inside the loop while
             // the array is still in scope.
             p->SetEncodeText(0, szEditedEncode);
             return p->SetEncodeConfig(0);
         },
         "setConfig:Encode", OPERATE_SET_ENCODE},
        {"overlay", false, [](CDevice* p) { return p->SetVideoWidget(0); }, "setConfig:VideoWidget", ANY},
        {"sharpness", false, [](CDevice* p) { return p->SetSharpness(0); }, "setConfig:VideoInSharpness", ANY},
        {"edited sharpness", false,
         [&](CDevice* p) {
             {
                 auto lock = p->LockCameraCfg();
                 p->ImageCache().m_jsSharpness = Parse(szEditedSharpness);
             }
             return p->SetSharpness(0);
         },
         "setConfig:VideoInSharpness", ANY},
        {"image", false, [](CDevice* p) { return p->SetVideoConfig(0); }, "setConfig:VideoWidget", OPERATE_SET_VIDEO},
    };
    for (const CAMERA& c : CAMERAS) {
        // Each camera is a different scripted device, chosen by its offset.
        CDevice* pCamera = Device(c.nOffset, "IPC");
        ASSERT_NE(pCamera, nullptr);
        for (const WRITE& w : WRITES) {
            SCOPED_TRACE(std::string(c.szReply) + ", " + w.szName);
            // The readers keep their outcomes: the document's parse is not what they are judged by.
            EXPECT_TRUE(w.bEncodeRead ? pCamera->GetEncodeConfig(true, 0, false) : pCamera->GetVideoConfig(0, 0));
            Settle();
            // The write's result follows only the camera's read outcome, whatever edit the case
            // made.
            EXPECT_EQ(w.fnWrite(pCamera), c.bRead);
            const std::string strLog = RequestLog();
            // The document's setConfig call appears in the log exactly when the read brought a
            // table.
            EXPECT_EQ(Has(strLog, w.szSent), c.bRead) << strLog;
            // SetVideoConfig writes the numbered image records as well as VideoWidget. Those
            // records go out even when the document is refused.
            if (w.nOperate == OPERATE_SET_VIDEO) {
                // The records are sent all the same.
                for (const char* szRecord : {"|1301", "|1309", "|1316", "|1302"})
                    EXPECT_TRUE(Has(strLog, std::string("SetConfig|") + c.szSerial + szRecord)) << szRecord;
            }
            // ANY marks a writer that posts no message, so there is nothing to check.
            if (w.nOperate != ANY) {
                const STMESSAGE stMsg = OneMessage(w.nOperate);
                EXPECT_EQ(stMsg.nStatus, c.bRead ? 0 : 1);
                if (!c.bRead) {
                    // A refused write reports ERR_CONFIG_NOT_READ, not a device error.
                    EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), static_cast<uint32_t>(ERR_CONFIG_NOT_READ));
                }
            }
        }
    }
}

// A reply cut short after some members leaves nothing half-read that a page could offer as a setting.
TEST_F(DeviceCameraConfigTest, ACutReplyLeavesNoHalfReadDocument)
{
    // Offset 27 is the camera whose reply is cut short.
    CDevice* pCamera = Device(27, "IPC");
    ASSERT_NE(pCamera, nullptr);
    // The image read still reports success even though the documents stay empty.
    EXPECT_TRUE(pCamera->GetVideoConfig(0, 0));
    {
        auto lock = pCamera->LockCameraCfg();
        // Both documents stay null instead of holding the members parsed before the cut.
        EXPECT_TRUE(pCamera->ImageCache().m_jsVideoWidget.isNull());
        EXPECT_TRUE(pCamera->ImageCache().m_jsSharpness.isNull());
    }
    // With null documents both writers refuse, and neither setConfig call is sent.
    EXPECT_FALSE(pCamera->SetVideoWidget(0));
    EXPECT_FALSE(pCamera->SetSharpness(0));
    EXPECT_FALSE(Has(RequestLog(), "setConfig:VideoWidget"));
    EXPECT_FALSE(Has(RequestLog(), "setConfig:VideoInSharpness"));
}

// The encode tab's "Default" with a default that held no table keeps the good read and says why nothing went.
TEST_F(DeviceCameraConfigTest, ATableLessDefaultNeverReplacesAGoodRead)
{
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    // A good read of channel 0 first, so there is a document that the default must not replace.
    ASSERT_TRUE(pCamera->GetEncodeConfig(true, 0, false));
    Settle();
    {
        auto lock = pCamera->LockCameraCfg();
        // The default for channel 0 is replaced by a reply whose result is false and that has no
        // params or table.
        CDevice::READ_TEXT stDefault;
        stDefault.strText = R"({"result": false})";
        pCamera->EncodeCache().m_mapDefaultEncodeCfg[0] = stDefault;
    }
    // Applying that default fails and posts OPERATE_SET_ENCODE with status 1 and
    // ERR_CONFIG_NOT_READ.
    EXPECT_FALSE(pCamera->UseDefaultEncodeText(0));
    const STMESSAGE stMsg = OneMessage(OPERATE_SET_ENCODE);
    EXPECT_EQ(stMsg.nStatus, 1);
    EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), static_cast<uint32_t>(ERR_CONFIG_NOT_READ));
    // The earlier read is still in place, so the normal write succeeds and sends Encode.
    EXPECT_TRUE(pCamera->SetEncodeConfig(0));
    EXPECT_TRUE(Has(RequestLog(), "setConfig:Encode"));
}

TEST_F(DeviceCameraConfigTest, FunctionSettingsRoundTrip)
{
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    // On this camera the function read asks the Lighting_V2 named config.
    ASSERT_TRUE(pCamera->GetFunctionConfig(0));
    EXPECT_EQ(OneMessage(OPERATE_GET_FUNCTION).nStatus, 0);
    EXPECT_TRUE(Has(RequestLog(), "GetNamedConfig|SIMK2001|Lighting_V2"));
    {
        auto lock = pCamera->LockCameraCfg();
        CDevice::FUNCTION_CACHE& c = pCamera->FunctionCache();
        // The IOT value read as a number, so it is marked valid and the IOT write below is
        // allowed.
        EXPECT_TRUE(c.m_bIotValid);
        c.m_stCfg8001.nValue = 1;
        c.m_nIotValue = 3;
        c.m_stRecordMode.nMode = 2;
        c.m_jsMotionDetect["params"]["table"]["Enable"] = false;
        c.m_stLightMode.nMode = 2;
    }
    Settle();
    // One write covers record 1324, Lighting_V2 and the IOT properties.
    EXPECT_TRUE(pCamera->SetFunctionConfig(0));
    EXPECT_EQ(OneMessage(OPERATE_SET_FUNCTION).nStatus, 0);
    const std::string strLog = RequestLog();
    EXPECT_TRUE(Has(strLog, "SetConfig|SIMK2001|1324"));
    EXPECT_TRUE(Has(strLog, "SetNamedConfig|SIMK2001|Lighting_V2"));
    EXPECT_TRUE(Has(strLog, "IOT.setProperties"));
    // A fresh read must give back every edited value. The light mode comes back in
    // m_nLightModeRead, not in m_stLightMode.
    ASSERT_TRUE(pCamera->GetFunctionConfig(0));
    auto lock = pCamera->LockCameraCfg();
    const CDevice::FUNCTION_CACHE& c = pCamera->FunctionCache();
    EXPECT_EQ(c.m_stCfg8001.nValue, 1);
    EXPECT_EQ(c.m_nIotValue, 3);
    EXPECT_EQ(c.m_stRecordMode.nMode, 2);
    EXPECT_EQ(c.m_nLightModeRead, 2);
    EXPECT_FALSE(c.m_jsMotionDetect["params"]["table"]["Enable"].asBool());
}

TEST_F(DeviceCameraConfigTest, LightingFollowsTheSelectorAndLightModeSix)
{
    // Selector 3 and a text IOT value: no lighting configuration, no IOT write, and still a success.
    CDevice* pNoLight = Device(21, "IPC");
    ASSERT_NE(pNoLight, nullptr);
    ASSERT_TRUE(pNoLight->GetFunctionConfig(0));
    {
        auto lock = pNoLight->LockCameraCfg();
        // This camera's IOT value is text, so it is not marked valid and no IOT write follows.
        EXPECT_FALSE(pNoLight->FunctionCache().m_bIotValid);
    }
    EXPECT_FALSE(Has(RequestLog(), "Lighting"));
    Settle();
    // With no lighting and no IOT write the function write still succeeds.
    ASSERT_TRUE(pNoLight->SetFunctionConfig(0));
    std::string strLog = RequestLog();
    EXPECT_FALSE(Has(strLog, "Lighting")) << strLog;
    EXPECT_FALSE(Has(strLog, "IOT."));

    // Selector 0 reads and writes "Lighting".
    CDevice* pLighting = Device(22, "IPC");
    ASSERT_NE(pLighting, nullptr);
    ASSERT_TRUE(pLighting->GetFunctionConfig(0));
    // The trailing newline ends the log entry, so this matches "Lighting" and not "Lighting_V2".
    EXPECT_TRUE(Has(RequestLog(), "GetNamedConfig|SIMK2003|Lighting\n"));
    Settle();
    ASSERT_TRUE(pLighting->SetFunctionConfig(0));
    EXPECT_TRUE(Has(RequestLog(), "SetNamedConfig|SIMK2003|Lighting\n"));

    // Light mode 6: command 1324 is written, "Lighting_V2" is not.
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    ASSERT_TRUE(pCamera->GetFunctionConfig(0));
    {
        auto lock = pCamera->LockCameraCfg();
        // Light mode 6 keeps the lighting config out of the write.
        pCamera->FunctionCache().m_stLightMode.nMode = 6;
    }
    Settle();
    ASSERT_TRUE(pCamera->SetFunctionConfig(0));
    strLog = RequestLog();
    EXPECT_TRUE(Has(strLog, "SetConfig|SIMK2001|1324"));
    EXPECT_FALSE(Has(strLog, "SetNamedConfig|SIMK2001|Lighting_V2")) << strLog;

    // A failed step fails the read and leaves the record plan unread.
    BK_SimSetFailure("SIMK2001", "GetConfig:8001", 0x80000002u);
    Settle();
    EXPECT_FALSE(pCamera->GetFunctionConfig(0));
    EXPECT_EQ(OneMessage(OPERATE_GET_FUNCTION).nStatus, 1);
    // No ":Record" entry means the read stopped at the failed step.
    EXPECT_FALSE(Has(RequestLog(), ":Record\n"));
    EXPECT_FALSE(pCamera->SetFunctionConfig(0)) << "a failed read is never written back";
    // After a failed read the cache counts as unread, so the write refuses with
    // ERR_CONFIG_NOT_READ.
    EXPECT_EQ(static_cast<uint32_t>(OneMessage(OPERATE_SET_FUNCTION).nErrCode), static_cast<uint32_t>(ERR_CONFIG_NOT_READ));
}

TEST_F(DeviceCameraConfigTest, RecorderFunctionReadRefreshesEventsAndDecidesByRecordPlan)
{
    CDevice* pRecorder = Device(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    // A recorder's function read also refreshes the event documents but posts only
    // OPERATE_GET_FUNCTION.
    EXPECT_TRUE(pRecorder->GetFunctionConfig(0));
    EXPECT_EQ(OneMessage(OPERATE_GET_FUNCTION).nStatus, 0);
    EXPECT_TRUE(Messages(MSG_CONFIG, OPERATE_GET_EXCEPTION_HANDLE).empty());
    const std::string strLog = RequestLog();
    for (const char* szPart : {":Record\n", "GetNamedConfig|SIMK2010|General", "StorageNotExist", "NetAbort",
                               "NetMonitorAbort", "IntelligentVehicleDetect"})
        EXPECT_TRUE(Has(strLog, szPart)) << szPart;
    // Record 8001 is not asked on a recorder.
    EXPECT_FALSE(Has(strLog, "|8001"));
    // Channel 0 of this recorder is not reported live; the read goes by the record plan instead.
    EXPECT_FALSE(pRecorder->IsRemoteChannelLive(0));
    auto lock = pRecorder->LockCameraCfg();
    const CDevice::EVENT_CACHE& c = pRecorder->EventCache();
    // These are the scripted General values, as they reached the event cache.
    EXPECT_EQ(c.m_stGeneralCfg.nLockLoginTimes, 7);
    EXPECT_EQ(c.m_stGeneralCfg.nLoginFailLockTime, 59);
    EXPECT_TRUE(c.m_jsStorageNotExist["params"]["table"]["Enable"].asBool());
    // The channel motion detect table holds one element per channel, 16 in all.
    EXPECT_EQ(c.m_jsChnMotionDetect["params"]["table"].size(), 16u);
}

TEST_F(DeviceCameraConfigTest, ChannelEventWriteSendsTheChannelsElement)
{
    CDevice* pRecorder = Device(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    // Notify is false here, so only the write below posts a message.
    ASSERT_TRUE(pRecorder->GetChannelEventConfig(3, false));
    {
        auto lock = pRecorder->LockCameraCfg();
        // Only channel 3's element of the cached table is edited.
        pRecorder->EventCache().m_jsChnMotionDetect["params"]["table"][3]["EventHandler"]["BeepEnable"] = true;
    }
    Settle();
    ASSERT_TRUE(pRecorder->SetChannelEventConfig(3));
    EXPECT_EQ(OneMessage(OPERATE_SET_EXCEPTION_HANDLE).nStatus, 0);
    // The write sends channel 3's element as a single table object, not the whole array.
    EXPECT_TRUE(Has(RequestParams(), "\"name\":\"MotionDetect\",\"onlyLocal\":false,\"table\":{\"Enable\":false,"
                                     "\"EventHandler\":{\"BeepEnable\":true"))
        << RequestParams();
    // The whole array stays cached, so reading channel 5 keeps channel 3's edit and leaves channel
    // 5's BeepEnable false.
    ASSERT_TRUE(pRecorder->GetChannelEventConfig(5, false));
    auto lock = pRecorder->LockCameraCfg();
    const Json::Value& jsTable = pRecorder->EventCache().m_jsChnMotionDetect["params"]["table"];
    EXPECT_TRUE(jsTable[3]["EventHandler"]["BeepEnable"].asBool());
    EXPECT_FALSE(jsTable[5]["EventHandler"]["BeepEnable"].asBool());
}

TEST_F(DeviceCameraConfigTest, ChannelEventsOfOneObjectAndWithoutParams)
{
    CDevice* pRecorder = Device(31, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    // The scripted "NetMonitorAbort" has no "params": its read passes, its write sends a null table.
    EXPECT_TRUE(pRecorder->GetChannelEventConfig(0, false));
    // Without notify, the read posts no exception handle message.
    EXPECT_TRUE(Messages(MSG_CONFIG, OPERATE_GET_EXCEPTION_HANDLE).empty());
    Settle();
    // Its result is not checked; only the sent parameters are examined.
    pRecorder->SetChannelEventConfig(0);
    const std::string strParams = RequestParams();
    EXPECT_TRUE(Has(strParams, "\"name\":\"NetMonitorAbort\",\"onlyLocal\":false,\"table\":null")) << strParams;
    // A one-object table is the channel's own.
    EXPECT_TRUE(Has(strParams, "\"name\":\"MotionDetect\",\"onlyLocal\":false,\"table\":{\"Enable\":true"))
        << strParams;

    // Failures without notify post nothing.
    BK_SimSetFailure("SIMK2011", "JsonRpc:configManager.getConfig", 0x80000002u);
    BK_SimSetFailure("SIMK2011", "GetNamedConfig:General", 0x80000002u);
    Settle();
    EXPECT_FALSE(pRecorder->GetChannelEventConfig(1, false));
    EXPECT_FALSE(pRecorder->GetExceptionHandleConfig(false));
    // Any message already posted is delivered before the check, so an empty list really means none
    // was posted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Messages(MSG_CONFIG, OPERATE_GET_EXCEPTION_HANDLE).empty());
    // The same failing read with notify true posts exactly one message, with status 1.
    EXPECT_FALSE(pRecorder->GetExceptionHandleConfig(true));
    EXPECT_EQ(OneMessage(OPERATE_GET_EXCEPTION_HANDLE).nStatus, 1);
}

TEST_F(DeviceCameraConfigTest, ExceptionSettingsRoundTrip)
{
    CDevice* pRecorder = Device(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    // Notify true posts one OPERATE_GET_EXCEPTION_HANDLE message with status 0.
    ASSERT_TRUE(pRecorder->GetExceptionHandleConfig(true));
    EXPECT_EQ(OneMessage(OPERATE_GET_EXCEPTION_HANDLE).nStatus, 0);
    {
        auto lock = pRecorder->LockCameraCfg();
        CDevice::EVENT_CACHE& c = pRecorder->EventCache();
        c.m_stGeneralCfg.nLockLoginTimes = 10;
        c.m_stGeneralCfg.nLoginFailLockTime = 300;
        c.m_jsIPConflict["params"]["table"]["Enable"] = false;
    }
    Settle();
    ASSERT_TRUE(pRecorder->SetExceptionHandleConfig());
    EXPECT_EQ(OneMessage(OPERATE_SET_EXCEPTION_HANDLE).nStatus, 0);
    // A fresh read shows the General values and the IPConflict edit were written to the device.
    ASSERT_TRUE(pRecorder->GetExceptionHandleConfig(false));
    auto lock = pRecorder->LockCameraCfg();
    const CDevice::EVENT_CACHE& c = pRecorder->EventCache();
    EXPECT_EQ(c.m_stGeneralCfg.nLockLoginTimes, 10);
    EXPECT_EQ(c.m_stGeneralCfg.nLoginFailLockTime, 300);
    EXPECT_FALSE(c.m_jsIPConflict["params"]["table"]["Enable"].asBool());
    // NetAbort was not edited and still reads as enabled.
    EXPECT_TRUE(c.m_jsNetAbort["params"]["table"]["Enable"].asBool());
}

TEST_F(DeviceCameraConfigTest, ReadersWithoutLoginSayNotLoggedIn)
{
    // The third argument false leaves the device without a login session.
    CDevice* pCamera = Device(20, "IPC", false);
    ASSERT_NE(pCamera, nullptr);
    EXPECT_FALSE(pCamera->GetEncodeConfig(true, 0, true));
    EXPECT_FALSE(pCamera->GetVideoConfig(0, -1));
    EXPECT_FALSE(pCamera->GetConfigProfile(0));
    EXPECT_FALSE(pCamera->GetFunctionConfig(0));
    // Each reader posts its own message with status 1 and ERR_FAILED.
    for (int nOperate : {OPERATE_GET_ENCODE, OPERATE_GET_VIDEO, OPERATE_GET_CONFIG_PROFILE, OPERATE_GET_FUNCTION}) {
        const STMESSAGE stMsg = OneMessage(nOperate);
        EXPECT_EQ(stMsg.nStatus, 1);
        EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), static_cast<uint32_t>(ERR_FAILED));
    }
    // An empty log shows that no reader sent a request without a session.
    EXPECT_EQ(RequestLog(), "");
}
