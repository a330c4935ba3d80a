/*
 * Tests CRemoteCameraJson in four parts: reading a camera-list reply into a caller-sized
 * REMOTE_CAMERA_INFO table, writing one record back to JSON, applying connection states, and
 * building the set request. ReadCameraList fills the table and returns the number of records it
 * used. WriteCamera maps each record to a JSON object, and BuildSetRequest does the same for the
 * first n records. The checks cover port choice by protocol, defaults for negative or absent
 * values, the limits on counts, and which fields of an existing record are kept.
 */
#include "device/CRemoteCameraJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A parse error becomes a test failure that shows the reader's messages, and whatever was parsed
// is still returned.
Json::Value Parse(const std::string& strText)
{
    Json::Value js;
    Json::CharReaderBuilder builder;
    std::string strErrors;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    EXPECT_TRUE(pReader->parse(strText.data(), strText.data() + strText.size(), &js, &strErrors)) << strErrors;
    return js;
}

REMOTE_CAMERA_INFO ReadOne(const std::string& strCamera)
{
    std::vector<REMOTE_CAMERA_INFO> vec(4);
    // Wraps the single camera object in a params.camera array and reads it into a four-record
    // table. Exactly one record must result.
    const int nCount = CRemoteCameraJson::ReadCameraList(Parse(R"({"params": {"camera": [)" + strCamera + "]}}"), vec);
    EXPECT_EQ(nCount, 1);
    return vec[0];
}

struct PORT_CASE
{
    const char* szName;
    const char* szDeviceInfo;
    int nPort;
};

// The read port depends on the protocol. "Onvif" takes HttpPort, or HttpsPort only when Encryption
// is true. Other protocols keep Port, and so does a null HttpPort.
const PORT_CASE PORT_CASES[] = {
    {"private keeps Port", R"("ProtocolType": "Brekka2", "Port": 37779, "HttpPort": 81)", 37779},
    {"Onvif takes HttpPort", R"("ProtocolType": "Onvif", "Port": 37777, "HttpPort": 8080)", 8080},
    {"Onvif with HTTPS", R"("ProtocolType": "Onvif", "Port": 37777, "HttpPort": 80, "HttpsPort": 8443,
                            "Encryption": true)", 8443},
    {"HTTPS port without encryption", R"("ProtocolType": "Onvif", "Port": 1, "HttpPort": 82, "HttpsPort": 8443)",
     82},
    {"null HttpPort keeps Port", R"("ProtocolType": "Other", "Port": 37790, "HttpPort": null)", 37790},
};

} // namespace

TEST(RemoteCameraJsonTest, PortFollowsTheProtocol)
{
    for (const PORT_CASE& c : PORT_CASES) {
        SCOPED_TRACE(c.szName);
        const REMOTE_CAMERA_INFO st =
            ReadOne(std::string(R"({"Type": "Remote", "UniqueChannel": 2, "DeviceInfo": {)") + c.szDeviceInfo + "}}");
        EXPECT_EQ(st.Port, c.nPort);
        EXPECT_EQ(st.UniqueChannel, 2);
    }
}

TEST(RemoteCameraJsonTest, HttpsCameraWritesBackItsPorts)
{
    // Channel 1 picks the second VideoInputs entry, so name, stream URL and service type come from
    // "b".
    const REMOTE_CAMERA_INFO st = ReadOne(R"({"Type": "Remote", "Enable": true, "UniqueChannel": 0, "Channel": 1,
        "DeviceInfo": {"ProtocolType": "Onvif", "HttpsPort": 8443, "HttpPort": 80, "Encryption": true,
        "Address": "10.0.0.9", "RtspPort": 554, "VideoInputChannels": 2,
        "VideoInputs": [{"Name": "a"}, {"Name": "b", "MainStreamUrl": "rtsp://m", "iServiceType": 3}]}})");
    EXPECT_EQ(st.ChannelName, "b");
    EXPECT_EQ(st.MainStreamUrl, "rtsp://m");
    EXPECT_EQ(st.ServiceType, 3);
    const Json::Value js = CRemoteCameraJson::WriteCamera(st);
    EXPECT_EQ(js["DeviceInfo"]["HttpsPort"].asInt(), 8443);
    EXPECT_EQ(js["DeviceInfo"]["HttpPort"].asInt(), 80);
    // Port is absent from the input but is written as 37777.
    EXPECT_EQ(js["DeviceInfo"]["Port"].asInt(), 37777);
    EXPECT_EQ(js["DeviceInfo"]["ProtocolType"].asString(), "Onvif");
    EXPECT_EQ(js["DeviceInfo"]["RtspPort"].asInt(), 554);
    ASSERT_EQ(js["DeviceInfo"]["VideoInputs"].size(), 2u);
    // On writing, only the input at the record's Channel is enabled.
    EXPECT_FALSE(js["DeviceInfo"]["VideoInputs"][0]["Enable"].asBool());
    EXPECT_TRUE(js["DeviceInfo"]["VideoInputs"][1]["Enable"].asBool());
    EXPECT_EQ(js["DeviceInfo"]["VideoInputs"][1]["iServiceType"].asInt(), 3);
}

TEST(RemoteCameraJsonTest, NegativeValuesWriteTheirDefaults)
{
    struct CASE
    {
        int nProtocol;
        bool bEncryption;
        const char* szKey;
        int nValue;
    };
    // Each negative port is written as its default: Port 37777 for protocol 0, and for protocol 22
    // either HttpsPort 443 (encrypted) or HttpPort 80. A negative Channel is written as 0,
    // AudioInputChannels as 1, and a negative RtspPort is left out entirely.
    const CASE CASES[] = {{0, false, "Port", 37777}, {22, true, "HttpsPort", 443}, {22, false, "HttpPort", 80}};
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szKey);
        REMOTE_CAMERA_INFO st;
        st.ProtocolType = c.nProtocol;
        st.Encryption = c.bEncryption;
        st.Port = -1;
        st.Channel = -3;
        st.AudioInputChannels = -1;
        st.RtspPort = -1;
        const Json::Value js = CRemoteCameraJson::WriteCamera(st);
        EXPECT_EQ(js["DeviceInfo"][c.szKey].asInt(), c.nValue);
        EXPECT_EQ(js["Channel"].asInt(), 0);
        EXPECT_EQ(js["DeviceInfo"]["AudioInputChannels"].asInt(), 1);
        EXPECT_FALSE(js["DeviceInfo"].isMember("RtspPort"));
    }
}

TEST(RemoteCameraJsonTest, InputCountsOutOfRangeUseTheChannelCount)
{
    struct CASE
    {
        int nInputs;
        int nAnnounced;
        unsigned nListed;
    };
    // 2048 is still announced, but only 2047 inputs are ever listed.
    const CASE CASES[] = {{2047, 2047, 2047}, {2048, 2048, 3}, {0, 3, 3}, {4000, 3, 3}};
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.nInputs);
        REMOTE_CAMERA_INFO st;
        st.VideoInputChannels = c.nInputs;
        st.ChannelCount = 3;
        const Json::Value js = CRemoteCameraJson::WriteCamera(st);
        EXPECT_EQ(js["DeviceInfo"]["VideoInputChannels"].asInt(), c.nAnnounced);
        EXPECT_EQ(js["DeviceInfo"]["VideoInputs"].size(), c.nListed);
    }
}

TEST(RemoteCameraJsonTest, VersionFallsBackInOrder)
{
    // Version is taken from Version, else SoftwareVersion, else DevSoftVersion, else it stays
    // empty.
    EXPECT_EQ(ReadOne(R"({"Type": "Remote", "DeviceInfo": {"Version": "a", "SoftwareVersion": "b"}})").Version, "a");
    EXPECT_EQ(ReadOne(R"({"Type": "Remote", "DeviceInfo": {"SoftwareVersion": "b", "DevSoftVersion": "c"}})").Version,
              "b");
    EXPECT_EQ(ReadOne(R"({"Type": "Remote", "DeviceInfo": {"DevSoftVersion": "c"}})").Version, "c");
    EXPECT_EQ(ReadOne(R"({"Type": "Remote", "DeviceInfo": {}})").Version, "");
}

TEST(RemoteCameraJsonTest, OtherTypesAreSkippedAndNullEntriesCount)
{
    std::vector<REMOTE_CAMERA_INFO> vec(8);
    // The Matrix entry uses no record. The null entry gets a record of defaults (Enable false,
    // Port 37777, RtspPort -1). Without UniqueChannel, a record takes its array index: 1 for the
    // null entry, 2 for the Remote one.
    const int nCount = CRemoteCameraJson::ReadCameraList(
        Parse(R"({"params": {"camera": [{"Type": "Matrix", "Enable": true}, null,
              {"Type": "Remote", "Enable": true, "DeviceInfo": {"Address": "10.0.0.5"}}]}})"),
        vec);
    ASSERT_EQ(nCount, 2);
    EXPECT_FALSE(vec[0].Enable);
    EXPECT_EQ(vec[0].UniqueChannel, 1);
    EXPECT_EQ(vec[0].Port, 37777);
    EXPECT_EQ(vec[0].RtspPort, -1);
    EXPECT_TRUE(vec[1].Enable);
    EXPECT_EQ(vec[1].Address, "10.0.0.5");
    EXPECT_EQ(vec[1].UniqueChannel, 2);
}

TEST(RemoteCameraJsonTest, AListLongerThanTheTableKeepsTheFirstRecords)
{
    Json::Value jsReply;
    for (int i = 0; i < 1030; ++i) {
        Json::Value js;
        js["Type"] = "Remote";
        js["UniqueChannel"] = i;
        jsReply["params"]["camera"].append(js);
    }
    std::vector<REMOTE_CAMERA_INFO> vec(RemoteConst::MAX_REMOTE_CAMERAS);
    // 1030 entries are read into at most 1024 records, the first ones, so record 1023 holds entry
    // 1023.
    EXPECT_EQ(CRemoteCameraJson::ReadCameraList(jsReply, vec), 1024);
    EXPECT_EQ(vec[1023].UniqueChannel, 1023);
}

TEST(RemoteCameraJsonTest, FieldsReadOnlyWhenPresentKeepTheRecordsValue)
{
    std::vector<REMOTE_CAMERA_INFO> vec(2);
    vec[0].Password = "kept";
    vec[0].SerialNo = "SN-KEPT";
    // Password and SerialNo are absent from the entry, so the record's previous values remain.
    CRemoteCameraJson::ReadCameraList(Parse(R"({"params": {"camera": [{"Type": "Remote", "DeviceInfo": {}}]}})"), vec);
    EXPECT_EQ(vec[0].Password, "kept");
    EXPECT_EQ(vec[0].SerialNo, "SN-KEPT");
}

TEST(RemoteCameraJsonTest, StatesMarkTheFirstRecordOfTheirChannel)
{
    std::vector<REMOTE_CAMERA_INFO> vec(3);
    vec[0].UniqueChannel = 4;
    vec[1].UniqueChannel = 5;
    vec[2].UniqueChannel = 6;
    // Only the exact text "Connected" marks a record online. The count 2 keeps the third record
    // out even though it matches.
    CRemoteCameraJson::ApplyStates(Parse(R"({"params": {"states": [{"channel": 4, "connectionState": "Connected"},
        {"channel": 5, "connectionState": "connected"}, {"channel": 6, "connectionState": "Connected"}]}})"),
                                   vec, 2);
    EXPECT_TRUE(vec[0].Online);
    EXPECT_FALSE(vec[1].Online);
    EXPECT_FALSE(vec[2].Online); // beyond the count
}

TEST(RemoteCameraJsonTest, AnEmptyTableSendsOnlyTheMethod)
{
    // With a count of 0 the request has no params member at all. Otherwise exactly count cameras
    // are written, not the table size.
    const Json::Value js = CRemoteCameraJson::BuildSetRequest({}, 0);
    EXPECT_EQ(js.getMemberNames(), std::vector<std::string>{"method"});
    std::vector<REMOTE_CAMERA_INFO> vec(3);
    EXPECT_EQ(CRemoteCameraJson::BuildSetRequest(vec, 2)["params"]["cameras"].size(), 2u);
}
