/*
 * Tests for writing the GB28181 device template workbook and reading a filled-in workbook back
 * into a map keyed by device address, plus the system page's download and browse buttons. The
 * fixture writes a Config/Install.ini with a template password before each test and routes every
 * Qt log message into a list. The workbook tests write the template, change single cells through
 * QXlsx, call ReadGB28181Workbook and check the returned records, the error text and the logged
 * lines. No logged line may ever contain the password. The page tests answer the page's file
 * dialogs with queued paths and check each dialog request and the message the page shows.
 */
#include "CVdTestBase.h"

#include "COpenpyxl.h"

#include "foundation/CInitInfoCfg.h"
#include "system/CSystemConfigUI.h"
#include "system/GB28181Workbook.h"
#include "widgets/CNotifyDlg.h"
#include "xlsx/Document.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// The fixture writes this into Install.ini as TemplatePassword, and the template is expected to
// carry it into H2 and AA2. The tests also search every collected log line for it.
const char EXAMPLE_PASSWORD[] = "90902468";

// Collects the log while a test runs.
QStringList g_lstLog;
// Keeps only the message text and drops its type and context. The list is cleared in SetUp and
// again before each table case, so each check sees only the current read's lines.
void CollectLog(QtMsgType, const QMessageLogContext&, const QString& strText)
{
    g_lstLog << strText;
}

using GB_MAP = std::map<std::string, GB28181_DEVICE_CONFIG>;

} // namespace

class GB28181WorkbookTest : public CVdTestBase
{
protected:
    // The ini must exist before any template is written, because the template's password cells
    // come from it. The handler goes in last and the previous one is kept so that TearDown can
    // restore it.
    void SetUp() override
    {
        CVdTestBase::SetUp();
        ASSERT_TRUE(QDir().mkpath(AppDir() + "/Config"));
        QFile ini(AppDir() + "/Config/Install.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[GB28181]\nTemplatePassword=") + EXAMPLE_PASSWORD + "\n");
        ini.close();
        g_lstLog.clear();
        m_prevHandler = qInstallMessageHandler(CollectLog);
    }
    void TearDown() override
    {
        // The previous handler is restored before the base teardown so that no later test's
        // messages land in g_lstLog.
        qInstallMessageHandler(m_prevHandler);
        CVdTestBase::TearDown();
    }

    QString PathOf(const QString& strName) const { return AppDir() + "/" + strName; }

    // The template with its example row, then edited cell by cell.
    QString EditedTemplate(const std::function<void(QXlsx::Document&)>& fnEdit)
    {
        // Every call uses the same file name, so each table case overwrites the previous case's
        // workbook. EXPECT is used instead of ASSERT because gtest's ASSERT macros cannot be used
        // in a function that returns a value.
        const QString strPath = PathOf("edited.xlsx");
        EXPECT_TRUE(WriteGB28181Template(strPath));
        QXlsx::Document book(strPath);
        fnEdit(book);
        EXPECT_TRUE(book.save());
        return strPath;
    }

    QtMessageHandler m_prevHandler = nullptr;
};

// The bare template must read back as exactly one record, keyed by its example address. Each
// server slot must hold the example values, with the password taken from Install.ini.
TEST_F(GB28181WorkbookTest, TemplateImportsAsOneRecord)
{
    const QString strPath = PathOf("template.xlsx");
    ASSERT_TRUE(WriteGB28181Template(strPath));
    GB_MAP mapRead;
    QString strError;
    ASSERT_TRUE(ReadGB28181Workbook(strPath, mapRead, strError)) << strError.toStdString();
    ASSERT_EQ(mapRead.size(), 1u);
    const auto it = mapRead.find("192.168.1.108");
    ASSERT_NE(it, mapRead.end());
    const GB28181_DEVICE_CONFIG& st = it->second;
    EXPECT_EQ(st.AllEnable, 1);
    for (const GB28181_SERVER_CONFIG& stServer : st.Server) {
        EXPECT_EQ(stServer.Enable, 0); // the hint text holds no number
        EXPECT_STREQ(stServer.SipSvrId, "34020000002000000001");
        EXPECT_STREQ(stServer.Domain, "3402000000");
        EXPECT_STREQ(stServer.SipSvrIp, "192.168.1.112");
        EXPECT_STREQ(stServer.DeviceId, "34020000001110000001");
        EXPECT_STREQ(stServer.Password, EXAMPLE_PASSWORD);
        EXPECT_EQ(stServer.LocalSipPort, 5060);
        EXPECT_EQ(stServer.SipSvrPort, 5060);
        EXPECT_EQ(stServer.SipRegExpires, 3600);
        EXPECT_EQ(stServer.RegInterval, 60);
        EXPECT_EQ(stServer.KeepAliveCircle, 60);
        EXPECT_EQ(stServer.MaxTimeoutTimes, 3);
        EXPECT_STREQ(stServer.CivilCode, "340200");
        EXPECT_STREQ(stServer.IntervideoID, "000001000");
        EXPECT_STREQ(stServer.ChannelId, "34020000001310000001");
        EXPECT_EQ(stServer.ChannelAlarmLevel, 1);
        EXPECT_STREQ(stServer.AlarmChannelId, "34020000001340000001");
        EXPECT_EQ(stServer.AlarmLevel, 1);
        EXPECT_STREQ(stServer.AudioOutPutChnId, "34020000001370000001");
    }
    for (const QString& strLine : g_lstLog)
        EXPECT_FALSE(strLine.contains(EXAMPLE_PASSWORD)) << strLine.toStdString();
}

TEST_F(GB28181WorkbookTest, RowsAndSheetsOfTheWorkbook)
{
    // Each case gives a cell edit, the expected error text, the expected record count and a log
    // fragment that must appear exactly once. It also gives extra checks on the map that run only
    // after a successful read.
    struct CASE
    {
        const char* szName;
        std::function<void(QXlsx::Document&)> fnEdit;
        const char* szError;  // nullptr: the read succeeds
        GB_MAP::size_type nRecords;
        const char* szLog;    // a line the log must hold, or nullptr
        std::function<void(const GB_MAP&)> fnCheck;
    };
    // Copies every template column of row 2 into row 3, then puts the new key in column A. The
    // result is a full duplicate of the example device under another address.
    auto secondRow = [](QXlsx::Document& book, const char* szKey) {
        for (int nColumn = 1; nColumn <= GB28181_BOOK_COLUMNS; ++nColumn)
            book.write(3, nColumn, book.read(2, nColumn));
        book.write(3, 1, QString::fromLatin1(szKey));
    };
    const CASE cases[] = {
        {"a key twice: the later row wins",
         [&](QXlsx::Document& book) {
             // Same key as row 2, but with Domain 3402000099 in column 5 and Enable 1 in column 3.
             // One record must remain, holding row 3's values.
             secondRow(book, "192.168.1.108");
             book.write(3, 5, QStringLiteral("3402000099"));
             book.write(3, 3, 1);
         },
         nullptr, 1, "row 3 replaces row 2",
         [](const GB_MAP& m) {
             EXPECT_STREQ(m.at("192.168.1.108").Server[0].Domain, "3402000099");
             EXPECT_EQ(m.at("192.168.1.108").Server[0].Enable, 1);
         }},
        {"server-2 DeviceId empty: row skipped",
         [&](QXlsx::Document& book) {
             secondRow(book, "192.168.1.109");
             book.write(3, 26, QString());
         },
         nullptr, 1, "row 3 skipped", [](const GB_MAP& m) { EXPECT_EQ(m.count("192.168.1.109"), 0u); }},
        {"server-2 SipSvrId empty on the only row",
         [](QXlsx::Document& book) { book.write(2, 23, QString()); }, "Failed to read file data.", 0,
         "row 2 skipped", nullptr},
        {"\"no\" and \"off\" in AllEnable are false",
         [&](QXlsx::Document& book) {
             // Lowercase "no" and uppercase "OFF" must both read as 0, so this check does not
             // depend on letter case.
             book.write(2, 2, QStringLiteral("no"));
             secondRow(book, "192.168.1.109");
             book.write(3, 2, QStringLiteral("OFF"));
         },
         nullptr, 2, nullptr,
         [](const GB_MAP& m) {
             EXPECT_EQ(m.at("192.168.1.108").AllEnable, 0);
             EXPECT_EQ(m.at("192.168.1.109").AllEnable, 0);
         }},
        {"port 70000: row skipped",
         [&](QXlsx::Document& book) {
             secondRow(book, "192.168.1.109");
             // 70000 is above the largest 16-bit port, so the whole row is dropped and the log
             // names the value.
             book.write(3, 29, 70000);
         },
         nullptr, 1, "row 3 skipped: port 70000", [](const GB_MAP& m) { EXPECT_EQ(m.count("192.168.1.109"), 0u); }},
        {"port 65535 and text numbers",
         [](QXlsx::Document& book) {
             // 65535, the top of the port range, must be accepted. The text " 2 " in the Enable
             // column must parse to 2 despite the spaces.
             book.write(2, 9, 65535);
             book.write(2, 3, QStringLiteral(" 2 "));
         },
         nullptr, 1, nullptr,
         [](const GB_MAP& m) {
             EXPECT_EQ(m.at("192.168.1.108").Server[0].LocalSipPort, 65535);
             EXPECT_EQ(m.at("192.168.1.108").Server[0].Enable, 2);
         }},
        {"an address over 15 bytes matches no device",
         [&](QXlsx::Document& book) { secondRow(book, "192.168.100.1001"); }, nullptr, 1, "row 3 skipped",
         [](const GB_MAP& m) {
             EXPECT_EQ(m.count("192.168.100.100"), 0u);
             EXPECT_EQ(m.count("192.168.100.1001"), 0u);
         }},
        {"long texts are cut to the field",
         [](QXlsx::Document& book) { book.write(2, 4, QString(40, QLatin1Char('7'))); }, nullptr, 1, nullptr,
         [](const GB_MAP& m) { EXPECT_EQ(std::string(m.at("192.168.1.108").Server[0].SipSvrId), std::string(23, '7')); }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        g_lstLog.clear();
        const QString strPath = EditedTemplate(c.fnEdit);
        GB_MAP mapRead;
        // None of the expected counts includes this entry, so every read, failed or not, must
        // clear the map before filling it.
        mapRead["stale"] = GB28181_DEVICE_CONFIG();
        QString strError;
        const bool bRead = ReadGB28181Workbook(strPath, mapRead, strError);
        EXPECT_EQ(bRead, c.szError == nullptr);
        EXPECT_EQ(strError.toStdString(), c.szError ? c.szError : "");
        EXPECT_EQ(mapRead.size(), c.nRecords);
        if (c.szLog) {
            // The fragment must match exactly one log line, which also catches a message logged
            // twice.
            EXPECT_EQ(g_lstLog.filter(QString::fromLatin1(c.szLog)).size(), 1) << g_lstLog.join('\n').toStdString();
        }
        for (const QString& strLine : g_lstLog)
            EXPECT_FALSE(strLine.contains(EXAMPLE_PASSWORD)) << strLine.toStdString();
        // The checks use map.at, which would throw on a missing key, so they run only after a
        // successful read.
        if (c.fnCheck && bRead)
            c.fnCheck(mapRead);
    }
}

TEST_F(GB28181WorkbookTest, SheetsThatAreNoTemplate)
{
    // The first workbook has only three columns. The second has every header but no data row.
    const QString strThree = PathOf("three.xlsx");
    {
        QXlsx::Document book(strThree);
        for (int nColumn = 1; nColumn <= 3; ++nColumn) {
            book.write(1, nColumn, QStringLiteral("h"));
            book.write(2, nColumn, QStringLiteral("34020000002000000001"));
        }
        ASSERT_TRUE(book.saveAs(strThree));
    }
    const QString strHeaders = PathOf("headers.xlsx");
    {
        QXlsx::Document book(strHeaders);
        for (int nColumn = 1; nColumn <= GB28181_BOOK_COLUMNS; ++nColumn)
            book.write(1, nColumn, QStringLiteral("h"));
        ASSERT_TRUE(book.saveAs(strHeaders));
    }
    const QString strTemplateError = "Failed to import the configuration files. Might be the template error.";
    struct CASE
    {
        QString strPath;
        QString strError;
    };
    // Both malformed workbooks and the nonexistent file get the same template error. Only an empty
    // path has its own text.
    const CASE cases[] = {{strThree, strTemplateError},
                          {strHeaders, strTemplateError},
                          {PathOf("missing.xlsx"), strTemplateError},
                          {QString(), "Path is null."}};
    for (const CASE& c : cases) {
        GB_MAP mapRead;
        mapRead["kept"] = GB28181_DEVICE_CONFIG();
        QString strError;
        EXPECT_FALSE(ReadGB28181Workbook(c.strPath, mapRead, strError)) << c.strPath.toStdString();
        EXPECT_EQ(strError, c.strError);
        // Existing map entries must survive these failures, since none of them gets past the
        // sheet-size check.
        EXPECT_EQ(mapRead.count("kept"), 1u); // emptied only once the sheet's size passed
    }
    // Reading a path that does not exist must not create a file there.
    EXPECT_FALSE(QFile::exists(PathOf("missing.xlsx")));
}

// Reads the written template through openpyxl to check what another reader sees. It expects
// exactly 2 rows and GB28181_BOOK_COLUMNS columns, the header texts, and text-typed data cells.
// The hint cells C2 and V2 must have the "i" flag set and the color FF386698, while plain cells
// have neither and use the General format.
TEST_F(GB28181WorkbookTest, TemplateAsOpenpyxlReadsIt)
{
    const QString strPath = PathOf("template.xlsx");
    ASSERT_TRUE(WriteGB28181Template(strPath));
    QString strError;
    const QJsonObject jsDump = COpenpyxl::Dump(strPath, strError);
    ASSERT_FALSE(jsDump.isEmpty()) << strError.toStdString();
    const QJsonObject jsSheet = COpenpyxl::Sheet(jsDump, jsDump.value("active").toString());
    EXPECT_EQ(jsSheet.value("max_row").toInt(), 2);
    EXPECT_EQ(jsSheet.value("max_column").toInt(), GB28181_BOOK_COLUMNS);
    const QJsonObject jsCells = jsSheet.value("cells").toObject();
    auto text = [&](const char* szCell) { return jsCells.value(szCell).toObject().value("v").toString(); };
    const std::map<std::string, QString> mapExpected = {
        {"A1", "IP"},
        {"B1", "AllEnable"},
        {"C1", "Server1-Enable"},
        {"R1", "Server1-AlarmLevel"},
        {"T1", "Server1-AlarmLevel"},
        {"U1", "Server1-AudioOutPutChnId"},
        {"V1", "Server2-Enable"},
        {"AN1", "Server2-AudioOutPutChnId"},
        {"A2", "192.168.1.108"},
        {"B2", "TRUE"},
        {"H2", EXAMPLE_PASSWORD},
        {"AA2", EXAMPLE_PASSWORD},
        {"I2", "5060"},
        {"AN2", "34020000001370000001"},
        {"C2", QString::fromUtf8("0:模块关闭; 1:GB28181接入; 2:GB35114接入")},
    };
    for (const auto& [strCell, strText] : mapExpected)
        EXPECT_EQ(text(strCell.c_str()), strText) << strCell;
    for (const char* szHint : {"C2", "V2"}) {
        const QJsonObject jsCell = jsCells.value(szHint).toObject();
        EXPECT_TRUE(jsCell.value("i").toBool()) << szHint;
        EXPECT_EQ(jsCell.value("color").toString(), "FF386698") << szHint;
        EXPECT_EQ(jsCell.value("t").toString(), "s") << szHint;
    }
    for (const char* szPlain : {"A1", "D2", "W2", "AN2"}) {
        const QJsonObject jsCell = jsCells.value(szPlain).toObject();
        EXPECT_FALSE(jsCell.value("i").toBool()) << szPlain;
        EXPECT_TRUE(jsCell.value("color").isNull()) << szPlain;
        EXPECT_EQ(jsCell.value("fmt").toString(), "General") << szPlain;
        EXPECT_EQ(jsCell.value("t").toString(), "s") << szPlain;
    }
}

// The page's two GB28181 slots through the dialog seam, with the UI language "zh".
class GB28181PageTest : public GB28181WorkbookTest
{
protected:
    // Creates the page with no parent under the "zh" language and saves the previous language
    // first. TearDown destroys the page before restoring the language, so the page never sees the
    // language change back.
    void SetUp() override
    {
        GB28181WorkbookTest::SetUp();
        m_strLanguageBefore = g_InitInfoCfg.values.Language;
        g_InitInfoCfg.values.Language = "zh";
        m_pPage = std::make_unique<CSystemConfigUI>(nullptr);
    }
    void TearDown() override
    {
        m_pPage.reset();
        g_InitInfoCfg.values.Language = m_strLanguageBefore;
        GB28181WorkbookTest::TearDown();
    }

    std::unique_ptr<CSystemConfigUI> m_pPage;
    QString m_strLanguageBefore;
};

// A non-workbook file already sits at the chosen path, so a successful write must replace it. A
// single save dialog request must be made, with the expected title, suggested name and filter.
TEST_F(GB28181PageTest, DownloadTemplateWritesAndReplaces)
{
    ASSERT_NE(m_pPage->btnDownloadTemplate, nullptr);
    ASSERT_TRUE(m_pPage->btnDownloadTemplate->isEnabled());
    const QString strPath = PathOf("GB28181 Template.xlsx");
    {
        QFile old(strPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a workbook");
    }
    // The queued answer is used by the next dialog the page opens.
    m_answerer.Queue(strPath);
    m_pPage->btnDownloadTemplate->click();
    ASSERT_EQ(m_answerer.Requests().size(), 1);
    const DIALOG_REQUEST stRequest = m_answerer.Requests().at(0);
    EXPECT_EQ(stRequest.eKind, DIALOG_SAVE_FILE);
    EXPECT_EQ(stRequest.strTitle, "Export");
    EXPECT_EQ(stRequest.strText, "GB28181 Template.xlsx");
    EXPECT_EQ(stRequest.lstButtons, QStringList{"excel files (*.xlsx)"});
    EXPECT_EQ(m_pPage->NotifyDlg()->Message(), "Template download successfully.");
    GB_MAP mapRead;
    QString strError;
    // The replaced file must now read as a valid workbook holding the example device.
    EXPECT_TRUE(ReadGB28181Workbook(strPath, mapRead, strError));
    EXPECT_EQ(mapRead.count("192.168.1.108"), 1u);

    // A folder that does not exist: the path check's text, nothing written.
    const QString strNoDir = PathOf("absent/GB28181 Template.xlsx");
    m_answerer.Queue(strNoDir);
    m_pPage->btnDownloadTemplate->click();
    EXPECT_NE(m_pPage->NotifyDlg()->Message(), "Template download successfully.");
    EXPECT_FALSE(QFile::exists(strNoDir));

    // Cancel: no file, the message stays.
    const QString strBefore = m_pPage->NotifyDlg()->Message();
    // An empty answer stands for a cancelled dialog. Nothing is written and the page's last
    // message stays as it was.
    m_answerer.Queue(QString());
    m_pPage->btnDownloadTemplate->click();
    EXPECT_EQ(m_pPage->NotifyDlg()->Message(), strBefore);
}

// Browsing must open an open-file dialog and put the chosen path into the read-only path field. A
// cancelled second browse must leave the field unchanged.
TEST_F(GB28181PageTest, BrowsePutsThePathInTheField)
{
    ASSERT_NE(m_pPage->btnGB28181Browse, nullptr);
    ASSERT_TRUE(m_pPage->btnGB28181Browse->isEnabled());
    const QString strPath = PathOf("devices.xlsx");
    m_answerer.Queue(strPath);
    m_pPage->btnGB28181Browse->click();
    ASSERT_EQ(m_answerer.Requests().size(), 1);
    EXPECT_EQ(m_answerer.Requests().at(0).eKind, DIALOG_OPEN_FILE);
    EXPECT_EQ(m_answerer.Requests().at(0).strTitle, "Import");
    EXPECT_EQ(m_answerer.Requests().at(0).lstButtons, QStringList{"excel files (*.xlsx)"});
    EXPECT_EQ(m_pPage->editGB28181Path->text(), strPath);
    EXPECT_TRUE(m_pPage->editGB28181Path->isReadOnly());
    m_answerer.Queue(QString());
    m_pPage->btnGB28181Browse->click();
    EXPECT_EQ(m_pPage->editGB28181Path->text(), strPath);
}
