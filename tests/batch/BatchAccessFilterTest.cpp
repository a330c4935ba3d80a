/*
 * Tests of the batch access filter. The section check takes up to twelve address texts as start
 * and end pairs, rejects bad ones with a result code and writes normalised addresses back. The
 * workbook test runs the allowlist and blocklist operations over one book against simulated
 * devices. It then reads each device's "AccessFilter" table back through a separate login to see
 * what was written. Results are read from column 18, the column after the five account columns and
 * the twelve section columns.
 */
#include "CBatchTestBase.h"

#include "foundation/ResultTexts.h"

#include "bksim.h"

#include <QJsonDocument>

#include <cstring>
#include <vector>

namespace {

// Copies the texts into the section slots in order, so texts 1 and 2 are the first pair, 3 and 4
// the second.
BATCH_ACCESS_FILTER_INFO Sections(std::initializer_list<const char*> lstTexts)
{
    BATCH_ACCESS_FILTER_INFO stInfo;
    int i = 0;
    for (const char* szText : lstTexts)
        std::strncpy(stInfo.szSection[i++], szText, 63);
    return stInfo;
}

// The device's "AccessFilter" table as the simulation holds it.
QJsonObject DeviceFilter(const char* szIP)
{
    BK_DEVICE_INFO stInfo = {};
    int32_t nError = 0;
    // Logs in with the account the simulated farm gives its devices, apart from the engine under
    // test.
    const BK_HANDLE lHandle = BK_Login(szIP, 37777, "admin", "Batch-Pass-1", 20, nullptr, &stInfo, &nError);
    if (lHandle == 0)
        return QJsonObject();
    // The zero-filled 64 KiB buffer keeps the returned text terminated for the QByteArray built
    // from it below.
    std::vector<char> vecText(65536, '\0');
    int32_t nGetError = 0;
    const bool bOk = BK_GetNamedConfig(lHandle, "AccessFilter", -1, vecText.data(), 65536, &nGetError, 5000);
    BK_Logout(lHandle);
    // A failed read gives an empty object, so Enable reads as false and the lists as empty.
    if (!bOk)
        return QJsonObject();
    // Unparsable text yields an empty document, and the lookups below then fall through to an
    // empty table.
    const QJsonObject jsRoot = QJsonDocument::fromJson(QByteArray(vecText.data())).object();
    return jsRoot.value("params").toObject().value("table").toObject();
}

QJsonArray FilterRow(const char* szIP, std::initializer_list<QJsonValue> lstSections)
{
    // The five account columns come first (IP, port, login method, user, password); sections
    // follow from column 6.
    QJsonArray jsRow{szIP, 37777, "TCP", "admin", "Batch-Pass-1"};
    for (const QJsonValue& jsValue : lstSections)
        jsRow.append(jsValue);
    return jsRow;
}

} // namespace

class BatchAccessFilterTest : public CBatchTestBase
{
};

TEST(BatchSectionTest, SectionChecks)
{
    struct CASE
    {
        std::vector<const char*> vecTexts;
        bool bValid;
        uint32_t nResult;
    };
    // Each case fills the slots from the first on. Empty texts leave a pair unused, and the
    // expected code is compared as listed. Equal start and end addresses pass, and a start above
    // its end fails.
    const std::vector<CASE> cases = {
        {{"192.168.1.10", "192.168.1.20"}, true, 0},
        {{"", "", "10.0.0.256", "10.0.0.300"}, false, 0x800000D4u},
        {{"", "", "", "", "10.0.0.9", "10.0.0.1"}, false, 0x800000E0u},
        {{"", "", "", "", "", "", "", "10.0.0.1"}, false, 0x800000D8u},
        {{"10.0.0.1", ""}, false, 0x800000D3u},
        {{"10.0.0.5", "10.0.0.5"}, true, 0},
        {{"10.0.1.0", "10.1.0.0"}, true, 0},
        {{"10.1.0.0", "10.0.1.0"}, false, 0x800000DEu},
        {{"10.0.0.1abc", "10.0.0.2"}, false, 0x800000D2u},
        {{"10.0.0.1", "10.0.0.2 x"}, false, 0x800000D3u},
        {{"", "", "", "", "", "", "", "", "", "", "1.1.1.1", "-1.1.1.1"}, false, 0x800000DDu},
    };
    for (const CASE& c : cases) {
        BATCH_ACCESS_FILTER_INFO stInfo;
        for (size_t i = 0; i < c.vecTexts.size(); ++i)
            std::strncpy(stInfo.szSection[i], c.vecTexts[i], 63);
        // The first text tags a failing case; it is empty for the cases that begin with unused
        // pairs.
        EXPECT_EQ(CDevBatchConfig::GetInstance()->ValidateAddressRanges(&stInfo), c.bValid) << c.vecTexts[0];
        EXPECT_EQ(stInfo.nResult, c.nResult) << c.vecTexts[0];
    }
    // Entries carry the normalised addresses.
    BATCH_ACCESS_FILTER_INFO stInfo = Sections({"010.0.0.1", "10.0.0.02"});
    EXPECT_TRUE(CDevBatchConfig::GetInstance()->ValidateAddressRanges(&stInfo));
    EXPECT_STREQ(stInfo.szSection[0], "10.0.0.1");
    EXPECT_STREQ(stInfo.szSection[1], "10.0.0.2");
    // Destroys the singleton so no state from this test reaches the next one.
    CDevBatchConfig::DestroyInstance();
}

TEST_F(BatchAccessFilterTest, RowsReplaceTheFilterAndRefusalsAreReported)
{
    LoadFarm("farm-batch.json");
    const QString strAllow = QStringLiteral("Add to Allowlist");
    const QString strBlock = QStringLiteral("Add to Blocklist");
    const QJsonArray jsHeader{"IP", "Port", "Login", "User", "Password"};
    // Row .41 has pairs 1 and 3 set and pair 2 empty. Row .45 has one valid pair, and .42 has a
    // bad start address in pair 2. In the blocklist sheet, .43 has one pair and .41 has none.
    const QJsonObject jsBook{
        {"sheets",
         QJsonArray{
             QJsonObject{{"name", strAllow},
                         {"rows", QJsonArray{jsHeader, FilterRow("192.168.7.41", {"192.168.1.10", "192.168.1.20", "", "",
                                                                           "10.0.0.1", "10.0.0.1"}),
                                             FilterRow("192.168.7.45", {"192.168.1.10", "192.168.1.20"}),
                                             FilterRow("192.168.7.42", {"", "", "10.0.0.256", "10.0.0.1"})}}},
             QJsonObject{{"name", strBlock},
                         {"rows", QJsonArray{jsHeader, FilterRow("192.168.7.43", {"172.16.0.1", "172.16.0.9"}),
                                             FilterRow("192.168.7.41", {})}}}}}};
    const QString strPath = MakeBook("filter.xlsx", jsBook);
    // Only the allowlist sheet is processed by this operation; the blocklist sheet is untouched
    // until the second run.
    ASSERT_EQ(Run(strPath, BATCH_OP_ADD_ALLOWLIST), BATCH_RESULT_OK);
    QJsonArray jsOut = SheetRows(strPath, strAllow);
    EXPECT_EQ(Cell(jsOut, 2, 18), QStringLiteral("Succeed."));
    // Row .45 gets the text of the listed result code. No SetNamedConfig reaches BATC0005 for it,
    // as the next check shows.
    EXPECT_EQ(Cell(jsOut, 3, 18), GetErrorText(0x8000004Fu));
    EXPECT_EQ(Cell(jsOut, 4, 18), QStringLiteral("The Section2_S IP addres is not valid."));
    EXPECT_EQ(RequestLog().find("SetNamedConfig|BATC0005"), std::string::npos);
    const QJsonObject jsAllow = DeviceFilter("192.168.7.41");
    EXPECT_TRUE(jsAllow.value("Enable").toBool());
    EXPECT_EQ(jsAllow.value("Type").toString(), QStringLiteral("Allow"));
    const QJsonArray jsEntries = jsAllow.value("AllowList").toArray();
    // The empty pair 2 adds no entry, so two entries remain, each written as "start-end".
    ASSERT_EQ(jsEntries.size(), 2);
    EXPECT_EQ(jsEntries.at(0).toObject().value("Address").toString(), QStringLiteral("192.168.1.10-192.168.1.20"));
    EXPECT_EQ(jsEntries.at(1).toObject().value("Address").toString(), QStringLiteral("10.0.0.1-10.0.0.1"));
    EXPECT_TRUE(jsAllow.value("BlockList").toArray().isEmpty());
    // Refused and invalid rows changed nothing and contacted only what they had to.
    EXPECT_EQ(RequestLog().find("BATC0002"), std::string::npos);
    EXPECT_FALSE(DeviceFilter("192.168.7.42").value("Enable").toBool());

    // A second run on the same workbook reaches .41 again, this time through the blocklist sheet.
    ASSERT_EQ(Run(strPath, BATCH_OP_ADD_BLOCKLIST), BATCH_RESULT_OK);
    jsOut = SheetRows(strPath, strBlock);
    EXPECT_EQ(Cell(jsOut, 2, 18), QStringLiteral("Succeed."));
    EXPECT_EQ(Cell(jsOut, 3, 18), QStringLiteral("Succeed."));
    const QJsonObject jsBlocked = DeviceFilter("192.168.7.43");
    EXPECT_EQ(jsBlocked.value("Type").toString(), QStringLiteral("Block"));
    ASSERT_EQ(jsBlocked.value("BlockList").toArray().size(), 1);
    EXPECT_EQ(jsBlocked.value("BlockList").toArray().at(0).toObject().value("Address").toString(),
              QStringLiteral("172.16.0.1-172.16.0.9"));
    // A row without sections switches the filter off and empties both lists.
    const QJsonObject jsOff = DeviceFilter("192.168.7.41");
    EXPECT_FALSE(jsOff.value("Enable").toBool());
    EXPECT_TRUE(jsOff.value("AllowList").toArray().isEmpty());
    EXPECT_TRUE(jsOff.value("BlockList").toArray().isEmpty());
    // The allowlist sheet kept its results.
    EXPECT_EQ(Cell(SheetRows(strPath, strAllow), 2, 18), QStringLiteral("Succeed."));
}
