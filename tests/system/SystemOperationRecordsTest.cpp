/*
 * Checks the free functions behind the system-operation page: how DST, auto-reboot and NTP
 * settings become device records, the order of new-password checks, how backup indexes are read
 * from CSV and written to and read back from xlsx, how backup file paths are built, and how a
 * GB28181 workbook becomes one config per device address. Most tests are tables of named cases
 * whose name is streamed into the failure message, so a failing row identifies itself. File-based
 * tests work inside a QTemporaryDir that is removed when the test ends.
 */
#include "system/GB28181Workbook.h"
#include "system/SystemOperationRecords.h"

#include "xlsx/Document.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a DST point from selector indices rather than calendar values. Hour and minute default to
// 2:00, and an index of -1 stands for a selector with no current item.
DstPointInput Point(int nMonthIndex, int nWeekIndex, int nDayIndex, int nHour = 2, int nMinute = 0)
{
    DstPointInput stPoint;
    stPoint.nMonthIndex = nMonthIndex;
    stPoint.nWeekIndex = nWeekIndex;
    stPoint.nDayIndex = nDayIndex;
    stPoint.nHour = nHour;
    stPoint.nMinute = nMinute;
    return stPoint;
}

// QFile's WriteOnly truncates any earlier content at the same path. An ASSERT here returns only
// from this helper, so the calling test carries on with the failure recorded.
void WriteFile(const QString& strPath, const QByteArray& baContent)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(baContent);
}

} // namespace

TEST(SystemOperationRecords, DstRuleOrder)
{
    struct Case
    {
        const char* szName;
        DstPointInput stStart;
        DstPointInput stEnd;
        bool bDateRule;
        bool bBefore;
    };
    // In the week rule, week index 4 ranks after index 3 of the same month. Equal points compare
    // false, so the check is strict. The date-rule case passes -1 as the week index and differs
    // only by the minute: 03:00 against 03:01.
    const Case cases[] = {
        {"last week of March to last week of October", Point(2, 4, 0), Point(9, 4, 0), false, true},
        {"swapped", Point(9, 4, 0), Point(2, 4, 0), false, false},
        {"equal", Point(2, 4, 0), Point(2, 4, 0), false, false},
        {"last week after the fourth", Point(2, 3, 0), Point(2, 4, 0), false, true},
        {"one minute apart, date rule", Point(5, -1, 9, 3, 0), Point(5, -1, 9, 3, 1), true, true},
    };
    for (const Case& c : cases) {
        // Only the rule kind and the two points vary per case. The format, the second argument and
        // the enabled flag stay fixed.
        const LocalesRecord st = BuildLocalesRecord("yyyy-MM-dd", 1, true, c.bDateRule, c.stStart, c.stEnd);
        EXPECT_EQ(DstBeginBeforeEnd(st), c.bBefore) << c.szName;
    }
}

TEST(SystemOperationRecords, LocalesFields)
{
    // Month index 2 becomes month 3, week index 4 becomes week -1 and day index 0 stays 0, while
    // hour 2 and minute 30 pass through. The second argument 1 appends " HH:mm:ss" to the date
    // format.
    const LocalesRecord stWeek = BuildLocalesRecord("MM/dd/yyyy", 1, true, false, Point(2, 4, 0, 2, 30), Point(-1, -1, -1));
    // The builder fills in fixed size fields for the record and for each DST point.
    EXPECT_EQ(stWeek.nSize, 104);
    EXPECT_STREQ(stWeek.szTimeFormat, "MM/dd/yyyy HH:mm:ss");
    EXPECT_EQ(stWeek.nDstEnable, 1);
    EXPECT_EQ(stWeek.stDstStart.nSize, 28);
    EXPECT_EQ(stWeek.stDstStart.nMonth, 3);
    EXPECT_EQ(stWeek.stDstStart.nWeek, -1);
    EXPECT_EQ(stWeek.stDstStart.nDay, 0);
    EXPECT_EQ(stWeek.stDstStart.nHour, 2);
    EXPECT_EQ(stWeek.stDstStart.nMinute, 30);
    // Combos without a current item count as index 0.
    EXPECT_EQ(stWeek.stDstEnd.nMonth, 1);
    // So week index 0 becomes week 1, whereas index 4 above became -1.
    EXPECT_EQ(stWeek.stDstEnd.nWeek, 1);

    // With the date rule the week stays 0 and day index 14 becomes day 15. A second argument of 0
    // gives "hh" in the format, and false disables DST.
    const LocalesRecord stDate = BuildLocalesRecord("yyyy-MM-dd", 0, false, true, Point(0, 2, 14), Point(1, 0, 0));
    EXPECT_STREQ(stDate.szTimeFormat, "yyyy-MM-dd hh:mm:ss");
    EXPECT_EQ(stDate.nDstEnable, 0);
    EXPECT_EQ(stDate.stDstStart.nWeek, 0);
    EXPECT_EQ(stDate.stDstStart.nDay, 15);
}

TEST(SystemOperationRecords, AutoReboot)
{
    const AutoMaintainRecord stOn = BuildAutoMaintainRecord(true, 7, 3, 15);
    EXPECT_EQ(stOn.nEnable, 1);
    EXPECT_EQ(stOn.nRebootDay, 7);
    EXPECT_EQ(stOn.nRebootHour, 3);
    EXPECT_EQ(stOn.nRebootMinute, 15);
    // Disabled zeroes only the day. Hour and minute are still copied as given.
    const AutoMaintainRecord stOff = BuildAutoMaintainRecord(false, 5, 4, 45);
    EXPECT_EQ(stOff.nEnable, 0);
    EXPECT_EQ(stOff.nRebootDay, 0);
    EXPECT_EQ(stOff.nRebootHour, 4);
    EXPECT_EQ(stOff.nRebootMinute, 45);
}

TEST(SystemOperationRecords, NtpCutsAndNumbers)
{
    // Both strings are longer than their fields: 300 characters for the 255-byte address and 200
    // for the 127-byte time-zone text, which the last argument fills.
    const QString strLongServer(300, QChar('s'));
    const QString strLongKey(200, QChar('k'));
    // Port "123" parses to 123. The update period "abc" is no number and becomes 0. Time zone 28
    // passes through unchanged.
    const NtpRecord st = BuildNtpRecord(true, strLongServer, "123", "abc", 28, strLongKey);
    EXPECT_EQ(st.bEnable, 1);
    EXPECT_EQ(std::string(st.szAddress).size(), 255u);
    EXPECT_EQ(std::string(st.szTimeZoneDesc).size(), 127u);
    EXPECT_EQ(st.nPort, 123);
    EXPECT_EQ(st.nUpdatePeriod, 0);
    EXPECT_EQ(st.nTimeZone, 28);
    // A character of several bytes is never split at the cut.
    const NtpRecord stWide = BuildNtpRecord(false, QString(200, QChar(0x4E2D)), "1", "2", 0, QString());
    EXPECT_EQ(std::string(stWide.szAddress).size(), 255u);
}

TEST(SystemOperationRecords, NewPasswordCheckOrder)
{
    struct Case
    {
        const char* szOld;
        const char* szNew;
        const char* szConfirm;
        int nMin;
        bool bSkip;
        NEW_PASSWORD_CHECK eResult;
    };
    // The table fixes the check order. Length comes first: the short password fails there, though
    // its confirmation also differs. Strength comes next: a ten-letter repeat with a wrong
    // confirmation is reported weak. Then the confirmation is checked, then equality with the old
    // password. With bSkip set, "654321" passes at a minimum of 6.
    const Case cases[] = {
        {"Old-Pass-01", "Short-1", "other", 8, false, NEW_PASSWORD_TOO_SHORT},
        {"Old-Pass-01", "aaaaaaaaaa", "bbbb", 8, false, NEW_PASSWORD_WEAK},
        {"123456", "654321", "654321", 6, true, NEW_PASSWORD_OK},
        {"Old-Pass-01", "New-Pass-01", "New-Pass-02", 8, false, NEW_PASSWORD_MISMATCH},
        {"Old-Pass-01", "Old-Pass-01", "Old-Pass-01", 8, false, NEW_PASSWORD_SAME_AS_OLD},
        {"Old-Pass-01", "New-Pass-01", "New-Pass-01", 8, false, NEW_PASSWORD_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewPassword(c.szOld, c.szNew, c.szConfirm, c.nMin, c.bSkip), c.eResult) << c.szNew;
}

TEST(SystemOperationRecords, CsvIndex)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* szName;
        QByteArray baContent;
        BackupIndex mapExpected;
    };
    // The first line is always taken as a header, whatever it holds. A row needs at least four
    // fields, fields are trimmed, any beyond the fourth are ignored, and the key is
    // Type:Model:Version. For a repeated key the later row wins.
    const Case cases[] = {
        {"header only", "Type,Model,Version,Path\n", {}},
        {"three fields", "Type,Model,Version,Path\nIPC,M1,V1\n", {}},
        {"spaces and a fifth field", "h\n IPC , M1 ,V1 , /a/b.backup ,extra\n", {{"IPC:M1:V1", "/a/b.backup"}}},
        {"duplicate key", "h\nIPC,M1,V1,/first\nIPC,M1,V1,/second\n", {{"IPC:M1:V1", "/second"}}},
    };
    // Each case rewrites the same file and reads into a fresh map. Every case returns true, even
    // those that yield no entries.
    for (const Case& c : cases) {
        const QString strPath = dir.filePath("index.csv");
        WriteFile(strPath, c.baContent);
        BackupIndex map;
        EXPECT_TRUE(ReadCsvIndex(strPath, map)) << c.szName;
        EXPECT_EQ(map, c.mapExpected) << c.szName;
    }
    // A read-only file is read all the same; a missing one fails.
    const QString strReadOnly = dir.filePath("ro.csv");
    WriteFile(strReadOnly, "h\nNVR,N4,V2,/x\n");
    // Permissions are narrowed only after writing, since WriteFile needs write access.
    QFile::setPermissions(strReadOnly, QFile::ReadOwner);
    BackupIndex map;
    EXPECT_TRUE(ReadCsvIndex(strReadOnly, map));
    EXPECT_EQ(map.size(), 1u);
    // The map from the previous call is reused here; only the false result is checked.
    EXPECT_FALSE(ReadCsvIndex(dir.filePath("missing.csv"), map));
}

TEST(SystemOperationRecords, ExportIndexRoundTrip)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("index.xlsx");
    // Upper case sorts before lower case, so the keys come in the order "IPC", "NVR", "VX", "bad".
    // That order fixes rows 2 to 5 below. "=1" is a model that starts like a formula, and "bad"
    // has no colons.
    const BackupIndex mapIndex = {{"NVR:=1:V2", "/d/DeviceConfig10.0.0.2.backup"},
                                  {"IPC:M1:V1", "/d/DeviceConfig10.0.0.1.backup"},
                                  {"VX:VX:Q1:B2:V3", "/d/DeviceConfig10.0.0.3.backup"},
                                  {"bad", "/d/x"}};
    std::vector<std::string> vecRefused;
    ASSERT_TRUE(
        WriteExportIndex(strPath, {"Type", "Model", "Version", "Config File Storage Path"}, mapIndex, vecRefused));
    // A key that cannot be split is not refused; it only leaves its row empty, as checked at row
    // 5.
    EXPECT_TRUE(vecRefused.empty());
    const QXlsx::Document doc(strPath);
    // Row 1 holds the given headers. Data starts at row 2, with type, model, version and path in
    // columns 1 to 4.
    EXPECT_EQ(doc.read(1, 4).toString(), "Config File Storage Path");
    EXPECT_EQ(doc.read(2, 1).toString(), "IPC");
    // The model "=1" comes back as the text "=1", not as a formula result.
    EXPECT_EQ(doc.read(3, 2).toString(), "=1");
    // Colons inside the model stay in the model column.
    EXPECT_EQ(doc.read(4, 1).toString(), "VX");
    // The type ends at the first colon and the version starts at the last one. So "VX:VX:Q1:B2:V3"
    // splits into VX, VX:Q1:B2 and V3.
    EXPECT_EQ(doc.read(4, 2).toString(), "VX:Q1:B2");
    EXPECT_EQ(doc.read(4, 3).toString(), "V3");
    // An entry that is no key leaves its row empty.
    EXPECT_TRUE(doc.read(5, 1).toString().isEmpty());

    BackupIndex mapRead;
    // Reading joins the three columns back into the same keys that were written.
    ASSERT_TRUE(ReadWorkbookIndex(strPath, mapRead));
    EXPECT_EQ(mapRead.at("IPC:M1:V1"), "/d/DeviceConfig10.0.0.1.backup");
    EXPECT_EQ(mapRead.at("NVR:=1:V2"), "/d/DeviceConfig10.0.0.2.backup");
    EXPECT_EQ(mapRead.at("VX:VX:Q1:B2:V3"), "/d/DeviceConfig10.0.0.3.backup");

    const QString strHeaderOnly = dir.filePath("header.xlsx");
    // A workbook with headers but no data rows reads as a failure, as does a missing file.
    // vecRefused is reused from the first write.
    ASSERT_TRUE(WriteExportIndex(strHeaderOnly, {"Type", "Model", "Version", "Path"}, {}, vecRefused));
    EXPECT_FALSE(ReadWorkbookIndex(strHeaderOnly, mapRead));
    EXPECT_FALSE(ReadWorkbookIndex(dir.filePath("missing.xlsx"), mapRead));
}

// A cell holds 32,767 characters: a longer model would come back cut short, and with it another key.
TEST(SystemOperationRecords, ExportIndexRefusesARowTooLongForACell)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("index.xlsx");
    // The longest model that fits a cell has 32,767 characters; the key built on the next line has
    // one more.
    const std::string strLongest = "IPC:" + std::string(32767, 'K') + ":V3";
    const std::string strTooLong = "IPC:" + std::string(32768, 'L') + ":V2";
    // Since 'K' < 'L' < 'M', the fitting key lands in row 2, the refused one in row 3, IPC:M1:V1
    // in row 4 and NVR:N1:V1 in row 5.
    const BackupIndex mapIndex = {{"IPC:M1:V1", "/d/DeviceConfig10.0.0.1.backup"},
                                  {strTooLong, "/d/DeviceConfig10.0.0.2.backup"},
                                  {strLongest, "/d/DeviceConfig10.0.0.3.backup"},
                                  {"NVR:N1:V1", "/d/DeviceConfig10.0.0.4.backup"}};
    std::vector<std::string> vecRefused;
    ASSERT_TRUE(
        WriteExportIndex(strPath, {"Type", "Model", "Version", "Config File Storage Path"}, mapIndex, vecRefused));
    // The write still succeeds overall; only the too-long key is reported back.
    EXPECT_EQ(vecRefused, std::vector<std::string>({strTooLong}));

    // Key order: the longest model that fits, the refused row left empty, then the others.
    const QXlsx::Document doc(strPath);
    EXPECT_EQ(doc.read(2, 2).toString().size(), 32767);
    // The refused row gets no cells at all, so each read is an invalid QVariant rather than an
    // empty string, yet the row is still used up.
    for (int nColumn = 1; nColumn <= 4; ++nColumn)
        EXPECT_FALSE(doc.read(3, nColumn).isValid()) << nColumn;
    EXPECT_EQ(doc.read(4, 2).toString(), "M1");
    EXPECT_EQ(doc.read(5, 4).toString(), "/d/DeviceConfig10.0.0.4.backup");

    BackupIndex mapRead;
    ASSERT_TRUE(ReadWorkbookIndex(strPath, mapRead));
    EXPECT_EQ(mapRead.at(strLongest), "/d/DeviceConfig10.0.0.3.backup");
    EXPECT_EQ(mapRead.at("IPC:M1:V1"), "/d/DeviceConfig10.0.0.1.backup");
    EXPECT_EQ(mapRead.at("NVR:N1:V1"), "/d/DeviceConfig10.0.0.4.backup");
    EXPECT_EQ(mapRead.count(strTooLong), 0u);
}

TEST(SystemOperationRecords, BackupFilePath)
{
    // The directory of the index path is kept, and the file name becomes DeviceConfig, then the
    // address, then .backup. A path with no slash is used whole as the directory.
    EXPECT_EQ(BackupFilePath("/home/u/index.xlsx", "10.0.0.7"), "/home/u/DeviceConfig10.0.0.7.backup");
    EXPECT_EQ(BackupFilePath("index.xlsx", "10.0.0.7"), "index.xlsx/DeviceConfig10.0.0.7.backup");
    // An address such as "../../etc", or an empty one, yields an empty string instead of a path.
    EXPECT_EQ(BackupFilePath("/home/u/index.xlsx", "../../etc"), "");
    EXPECT_EQ(BackupFilePath("/home/u/index.xlsx", ""), "");
}

namespace {

// A GB28181 row: address, all-enable, then both servers with the given IDs (empty leaves the cell empty).
void WriteGbRow(QXlsx::Document& doc, int nRow, const QString& strIP, const QString& strDomain,
                const QString& strServer2Device)
{
    // Column 1 holds the address, which becomes the record key. "TRUE" in column 2 reads as
    // all-enable 1.
    doc.write(nRow, 1, strIP);
    doc.write(nRow, 2, "TRUE");
    // The two server blocks start at columns 3 and 22 and share the same offsets: +0 enable hint,
    // +2 domain, +6 local SIP port, +8 registration expiry.
    for (int nFirst : {3, 22}) {
        doc.write(nRow, nFirst, "0:off; 1:on");
        doc.write(nRow, nFirst + 1, "34020000002000000001");
        doc.write(nRow, nFirst + 2, strDomain);
        doc.write(nRow, nFirst + 6, "5060");
        doc.write(nRow, nFirst + 8, 3600);
    }
    doc.write(nRow, 7, "34020000001110000001");
    // Column 26 (22 + 4) is the second server's device ID. A row that leaves it empty is not read.
    if (!strServer2Device.isEmpty())
        doc.write(nRow, 26, strServer2Device);
    // Column 40 becomes Server[1].AudioOutPutChnId.
    doc.write(nRow, 40, "34020000001370000001");
}

} // namespace

TEST(SystemOperationRecords, GB28181Workbook)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("gb.xlsx");
    {
        QXlsx::Document doc(strPath);
        // The header fills all 40 columns; the narrow sheet below shows that fewer columns are
        // rejected as a template error.
        for (int nColumn = 1; nColumn <= 40; ++nColumn)
            doc.write(1, nColumn, QString("H%1").arg(nColumn));
        // Rows 2 and 3 share an address, so the later one ("second") wins. Row 4 lacks the
        // second-server device ID, and row 5's address is longer than 15 bytes. So exactly one
        // record remains.
        WriteGbRow(doc, 2, "192.168.1.108", "first", "34020000001110000002");
        WriteGbRow(doc, 3, "192.168.1.108", "second", "34020000001110000002");
        WriteGbRow(doc, 4, "192.168.1.109", "no server 2 device", QString());
        WriteGbRow(doc, 5, "192.168.100.1000000", "long", "34020000001110000002");
        ASSERT_TRUE(doc.save());
    }
    std::map<std::string, GB28181_DEVICE_CONFIG> mapRecords;
    QString strError;
    ASSERT_TRUE(ReadGB28181Workbook(strPath, mapRecords, strError)) << strError.toStdString();
    ASSERT_EQ(mapRecords.size(), 1u);
    const GB28181_DEVICE_CONFIG& st = mapRecords.at("192.168.1.108");
    EXPECT_EQ(st.AllEnable, 1);
    // The hint text is no number: off.
    EXPECT_EQ(st.Server[0].Enable, 0);
    EXPECT_STREQ(st.Server[0].Domain, "second");
    EXPECT_EQ(st.Server[0].LocalSipPort, 5060);
    EXPECT_EQ(st.Server[1].SipRegExpires, 3600);
    EXPECT_STREQ(st.Server[1].DeviceId, "34020000001110000002");
    EXPECT_STREQ(st.Server[1].AudioOutPutChnId, "34020000001370000001");
    // A long address is skipped: cut to 15 bytes it would name another device.
    EXPECT_EQ(mapRecords.count("192.168.100.100"), 0u);

    const QString strNarrow = dir.filePath("narrow.xlsx");
    {
        QXlsx::Document doc(strNarrow);
        for (int nColumn = 1; nColumn <= 3; ++nColumn) {
            doc.write(1, nColumn, "H");
            doc.write(2, nColumn, "V");
        }
        ASSERT_TRUE(doc.save());
    }
    // A narrow sheet and a missing file both report this same template error.
    const QString strTemplateError = "Failed to import the configuration files. Might be the template error.";
    EXPECT_FALSE(ReadGB28181Workbook(strNarrow, mapRecords, strError));
    EXPECT_EQ(strError, strTemplateError);
    EXPECT_FALSE(ReadGB28181Workbook(dir.filePath("missing.xlsx"), mapRecords, strError));
    EXPECT_EQ(strError, strTemplateError);
    const QString strNoIds = dir.filePath("noids.xlsx");
    {
        QXlsx::Document doc(strNoIds);
        for (int nColumn = 1; nColumn <= 40; ++nColumn)
            doc.write(1, nColumn, "H");
        // The only data row lacks the second-server device ID, so no record is read and the call
        // fails with a different message.
        WriteGbRow(doc, 2, "192.168.1.110", "x", QString());
        ASSERT_TRUE(doc.save());
    }
    EXPECT_FALSE(ReadGB28181Workbook(strNoIds, mapRecords, strError));
    EXPECT_EQ(strError, "Failed to read file data.");
}
