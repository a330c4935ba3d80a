/*
 * Tests of the batch encode change. They check how a row's smart-encoding text is read and how
 * results become text. They check that input errors end before any device is contacted, and when a
 * reboot follows. They check how a recorder's failing channels are counted. Rows are built
 * directly or as a workbook and run on simulated devices. The channel tables are then read back
 * through a separate login.
 */
#include "CBatchTestBase.h"

#include "foundation/ResultTexts.h"

#include "bksim.h"

#include <QJsonDocument>

#include <cstring>
#include <vector>

namespace {

// Name of the sheet the encode operation reads; its result column is 9.
const QString SHEET = QStringLiteral("Batch Modify Encode");

// Builds one row's input; the port defaults to 37777, the simulated devices' port.
BATCH_ENCODE_INFO Info(const char* szIP, const char* szCompression, int nSmart, int nMain, int nPort = 37777)
{
    BATCH_ENCODE_INFO stInfo;
    std::strncpy(stInfo.stHead.szIP, szIP, 63);
    std::strncpy(stInfo.stHead.szUser, "admin", 63);
    std::strncpy(stInfo.stHead.szPassword, "Batch-Pass-1", 63);
    stInfo.stHead.nPort = nPort;
    std::strncpy(stInfo.szCompression, szCompression, 15);
    stInfo.nSmartEncode = nSmart;
    stInfo.nMainStream = nMain;
    return stInfo;
}

// A channel's table of a named configuration as the simulated device holds it.
QJsonObject ChannelTable(const char* szIP, const char* szName, int nChannel)
{
    BK_DEVICE_INFO stInfo = {};
    int32_t nError = 0;
    const BK_HANDLE lHandle = BK_Login(szIP, 37777, "admin", "Batch-Pass-1", 20, nullptr, &stInfo, &nError);
    if (lHandle == 0)
        return QJsonObject();
    std::vector<char> vecText(65536, '\0');
    int32_t nGetError = 0;
    const bool bOk = BK_GetNamedConfig(lHandle, szName, nChannel, vecText.data(), 65536, &nGetError, 5000);
    BK_Logout(lHandle);
    // A failed read gives an empty table, so checks against it read default values.
    return bOk ? QJsonDocument::fromJson(QByteArray(vecText.data())).object().value("params").toObject().value("table").toObject()
               : QJsonObject();
}

} // namespace

class BatchEncodeTest : public CBatchTestBase
{
};

TEST(BatchEncodeTextTest, ColumnSevenAndResultTexts)
{
    // The text is trimmed and compared without case: "true" gives 1 and "false" gives 0. An empty
    // or blank text gives 2, and any other text, "1" included, gives 3.
    const std::pair<const char*, int> smart[] = {{"true", 1}, {" TRUE ", 1}, {"False", 0}, {"", 2}, {"  ", 2},
                                                 {"yes", 3},  {"1", 3}};
    for (const auto& c : smart)
        EXPECT_EQ(CDevBatchConfig::SmartEncodeFromText(QString::fromLatin1(c.first)), c.second) << c.first;
    struct CASE
    {
        uint32_t nResult;
        bool bReboot;
        const char* szText;
    };
    // With the pair bit set, the low value holds compression failures in thousands and smart
    // failures below, so 3005 reads 3 and 5. A failed reboot adds ", Reboot failed.", and the pair
    // bit with counts of 0 still gives the count text.
    const CASE texts[] = {
        {0, true, "Succeed."},
        {0x81000000u | 12012u, true,
         "Config compression error channel num: 12, Config smart encode error channel num: 12"},
        {0x81000000u, false,
         "Config compression error channel num: 0, Config smart encode error channel num: 0, Reboot failed."},
        {0x81000000u | 3005u, false,
         "Config compression error channel num: 3, Config smart encode error channel num: 5, Reboot failed."},
        {ERR_BATCH_COMPRESSION, true, "Config Compression input error, Only support H.264 and H.265."},
    };
    for (const CASE& c : texts)
        EXPECT_EQ(CDevBatchConfig::EncodeResultText(c.nResult, c.bReboot).toStdString(), c.szText);
}

TEST_F(BatchEncodeTest, InputErrorsStopBeforeAnyDeviceContact)
{
    LoadFarm("farm-batch.json");
    struct CASE
    {
        const char* szCompression;
        int nSmart;
        int nMain;
        int nPort;
        uint32_t nExpected;
    };
    // Compression must be exactly "H.264" or "H.265", with no other case or trailing space. Smart
    // values 2 and 3 are refused, as are main streams of 0 or below and port 0.
    const CASE cases[] = {
        {"h.264", 1, 100, 37777, ERR_BATCH_COMPRESSION}, {"H.264 ", 1, 100, 37777, ERR_BATCH_COMPRESSION},
        {"H.265", 2, 100, 37777, ERR_BATCH_SMART_ENCODE}, {"H.265", 3, 100, 37777, ERR_BATCH_SMART_ENCODE},
        {"H.264", 0, 0, 37777, ERR_BATCH_MAIN_STREAM},    {"H.264", 0, -5, 37777, ERR_BATCH_MAIN_STREAM},
        {"H.264", 0, 100, 0, ERR_BATCH_CONNECT},
    };
    for (const CASE& c : cases) {
        BATCH_ENCODE_INFO stInfo = Info("192.168.7.41", c.szCompression, c.nSmart, c.nMain, c.nPort);
        Engine()->ModifyEncode(&stInfo);
        EXPECT_EQ(stInfo.nResult, c.nExpected) << c.szCompression << " " << c.nSmart << " " << c.nMain;
    }
    // An empty request log shows that none of the refused rows reached a login.
    EXPECT_EQ(RequestLog(), std::string());
}

TEST_F(BatchEncodeTest, CameraUnchangedSmartEncodingNeedsNoReboot)
{
    LoadFarm("farm-batch.json");
    // Smart encoding 1 matches what device .41 already holds, so nothing calls for a reboot.
    BATCH_ENCODE_INFO stInfo = Info("192.168.7.41", "H.264", 1, 3072);
    Engine()->ModifyEncode(&stInfo);
    EXPECT_EQ(stInfo.nResult, 0u);
    EXPECT_EQ(stInfo.bRebootOk, 1);
    EXPECT_EQ(RequestLog().find("RebootDev"), std::string::npos);
    const QJsonObject jsVideo =
        ChannelTable("192.168.7.41", "Encode", 0).value("MainFormat").toArray().at(0).toObject().value("Video").toObject();
    EXPECT_EQ(jsVideo.value("Compression").toString(), QStringLiteral("H.264"));
    EXPECT_EQ(jsVideo.value("BitRate").toInt(), 3072);
    // Profile is not set by the row and is expected to be Main after the write.
    EXPECT_EQ(jsVideo.value("Profile").toString(), QStringLiteral("Main"));
}

TEST_F(BatchEncodeTest, ChangedSmartEncodingRebootsAndAFailedRebootIsReported)
{
    LoadFarm("farm-batch.json");
    // Makes BATC0001's reboot fail with the given code, so the changed smart encoding hits a
    // failing reboot.
    ASSERT_TRUE(BK_SimSetFailure("BATC0001", "RebootDev", 0x80000002u));
    const QJsonObject jsBook{
        {"sheets", QJsonArray{QJsonObject{
                       {"name", SHEET},
                       {"rows", QJsonArray{QJsonArray{"IP"}, QJsonArray{"192.168.7.41", 37777, "TCP", "admin",
                                                                        "Batch-Pass-1", "H.265", false, 4096}}}}}}};
    const QString strPath = MakeBook("encode.xlsx", jsBook);
    ASSERT_EQ(Run(strPath, BATCH_OP_MODIFY_ENCODE), BATCH_RESULT_OK);
    // Both channel counts are 0, but the failed reboot makes the row report counts and "Reboot
    // failed." instead of "Succeed.".
    EXPECT_EQ(Cell(SheetRows(strPath, SHEET), 2, 9).toStdString(),
              "Config compression error channel num: 0, Config smart encode error channel num: 0, Reboot failed.");
    EXPECT_NE(RequestLog().find("RebootDev|BATC0001"), std::string::npos);
    // The smart-encoding write stays in place even though the reboot that follows it failed.
    EXPECT_FALSE(ChannelTable("192.168.7.41", "SmartEncode", 0).value("Enable").toBool());
}

TEST_F(BatchEncodeTest, RecorderCountsItsUnconnectedAndFailingChannels)
{
    LoadFarm("farm-batch.json");
    // 16 channels, 4 connected and updated: 12 of each kind fail.
    BATCH_ENCODE_INFO stInfo = Info("192.168.7.43", "H.265", 1, 1024);
    Engine()->ModifyEncode(&stInfo);
    // 12012 reads 12 and 12: only the 4 connected channels of 16 were updated, for compression and
    // for smart encoding.
    EXPECT_EQ(stInfo.nResult, BATCH_ENCODE_PAIR | 12012u);
    EXPECT_EQ(CDevBatchConfig::EncodeResultText(stInfo.nResult, stInfo.bRebootOk != 0).toStdString(),
              "Config compression error channel num: 12, Config smart encode error channel num: 12");
    // The state query fails: all 16 channels are tried, and every simulated channel has both tables.
    ASSERT_TRUE(BK_SimSetFailure("BATC0003", "QuerySystemInfo:14", 0x80000002u));
    BK_SimClearRequestLog();
    BATCH_ENCODE_INFO stAll = Info("192.168.7.43", "H.264", 0, 1024);
    Engine()->ModifyEncode(&stAll);
    EXPECT_EQ(stAll.nResult, 0u);
    size_t nEncodeWrites = 0;
    // Each iteration searches again one past the last match, counting every Encode write to
    // BATC0003.
    for (size_t nPos = RequestLog().find("SetNamedConfig|BATC0003|Encode"); nPos != std::string::npos;
         nPos = RequestLog().find("SetNamedConfig|BATC0003|Encode", nPos + 1))
        ++nEncodeWrites;
    EXPECT_EQ(nEncodeWrites, 16u) << RequestLog();
    // A smart-encoding record that cannot be read is never written.
    ASSERT_TRUE(BK_SimSetFailure("BATC0003", "QuerySystemInfo:14", 0));
    ASSERT_TRUE(BK_SimSetFailure("BATC0003", "GetNamedConfig:SmartEncode", 0x80000002u));
    BK_SimClearRequestLog();
    BATCH_ENCODE_INFO stUnread = Info("192.168.7.43", "H.264", 1, 1024);
    Engine()->ModifyEncode(&stUnread);
    // 12016 reads 12 compression failures on the unconnected channels and all 16 smart-encoding
    // failures, because the record could not be read.
    EXPECT_EQ(stUnread.nResult, BATCH_ENCODE_PAIR | 12016u);
    EXPECT_EQ(RequestLog().find("SetNamedConfig|BATC0003|SmartEncode"), std::string::npos);
}
