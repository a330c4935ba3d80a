/*
 * Tests of the batch engine's run control and row handling. They cover workbooks with nothing to
 * do, which rows and sheets are read, and translated sheet names. They cover login variants,
 * search by address, stopping, failed saves and destroying the engine during a run. Each test
 * loads the simulated farm and builds a workbook with the base fixture, then reads results back
 * from column 9 of the IP sheet. Calls held or delayed by the simulation let the tests act while a
 * row is running.
 */
#include "CBatchTestBase.h"
#include "CScopeExit.h"

#include "WaitUntil.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/ResultTexts.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>

namespace {

const QString MODIFY_IP = QStringLiteral("Batch Modify IP");
const QString PASSWORD = QStringLiteral("Batch-Pass-1");

// nStart is the sheet row the first given row is written to, shifting where the used range begins.
QJsonObject Sheet(const QString& strName, const QJsonArray& jsRows, int nStart = 1)
{
    return QJsonObject{{"name", strName}, {"rows", jsRows}, {"start", nStart}};
}

QJsonObject Book(std::initializer_list<QJsonValue> lstSheets)
{
    return QJsonObject{{"sheets", QJsonArray(lstSheets)}};
}

// Nine columns, with the row's result written under "Result" in column 9.
QJsonArray Header()
{
    return QJsonArray{"IP", "Port", "Login", "User", "Password", "New IP", "Mask", "Gateway", "Result"};
}

// A row that changes nothing a test looks at: the new address equals the device's own.
QJsonArray IPRow(const QString& strIP, const QString& strMethod, const QString& strPassword = PASSWORD)
{
    // Uses the default password unless a test passes another.
    return QJsonArray{strIP, 37777, strMethod, "admin", strPassword, strIP, "255.255.255.0", "192.168.7.1"};
}

QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    // Gives an empty array when the file cannot be opened, for example when it does not exist.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the sheet names a second language.
class CSheetTranslator : public QTranslator
{
public:
    // Reporting non-empty makes the application consult this translator.
    bool isEmpty() const override { return false; }
    QString translate(const char* szContext, const char* szSource, const char*, int) const override
    {
        if (QByteArray(szContext) == "QObject" && QByteArray(szSource) == "Batch Modify IP")
            return QStringLiteral("IP-Sheet-Translated");
        // An empty string leaves every other text untranslated.
        return QString();
    }
};

} // namespace

class BatchEngineTest : public CBatchTestBase
{
};

TEST_F(BatchEngineTest, WorkbooksWithoutRowsGiveSixAndStayUntouched)
{
    LoadFarm("farm-batch.json");
    struct CASE
    {
        const char* szName;
        QJsonObject jsBook;
    };
    // A sheet holding only the header, and a book without the IP sheet, both leave no rows to run.
    const CASE cases[] = {
        {"header-only.xlsx", Book({Sheet(MODIFY_IP, QJsonArray{Header()})})},
        {"missing-sheet.xlsx", Book({Sheet(QStringLiteral("Other"), QJsonArray{Header(), IPRow("192.168.7.41", "TCP")})})},
    };
    for (const CASE& stCase : cases) {
        const QString strPath = MakeBook(stCase.szName, stCase.jsBook);
        const QByteArray baBefore = FileBytes(strPath);
        EXPECT_EQ(Run(strPath, BATCH_OP_MODIFY_IP), BATCH_RESULT_NO_DATA) << stCase.szName;
        // The byte comparison shows the workbook was not written when there was nothing to do.
        EXPECT_EQ(FileBytes(strPath), baBefore) << stCase.szName;
    }
    // A damaged file and a missing one are never replaced.
    const QString strDamaged = AppDir() + "/damaged.xlsx";
    QFile file(strDamaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A zip signature with no real workbook behind it makes a file that cannot be read as a book.
    file.write("PK\x03\x04 not really a workbook");
    file.close();
    EXPECT_EQ(Run(strDamaged, BATCH_OP_MODIFY_IP), BATCH_RESULT_NO_DATA);
    EXPECT_EQ(FileBytes(strDamaged), QByteArray("PK\x03\x04 not really a workbook"));
    EXPECT_EQ(Run(AppDir() + "/absent.xlsx", BATCH_OP_MODIFY_IP), BATCH_RESULT_NO_DATA);
    EXPECT_FALSE(QFile::exists(AppDir() + "/absent.xlsx"));
    // None of these cases reached a device login.
    EXPECT_EQ(RequestLog().find("Login"), std::string::npos);
}

TEST_F(BatchEngineTest, RowsRunToTheLastUsedRowAndOtherSheetsStay)
{
    LoadFarm("farm-batch.json");
    // The used range starts at row 3: the rows are still read down to the last used one.
    const QJsonArray jsRows{IPRow("192.168.7.41", "tcp"), QJsonArray{}, IPRow("192.168.7.42", "SSL"),
                            IPRow("192.168.7.43", " TLS ")};
    const QString strPath = MakeBook(
        "range.xlsx", Book({Sheet(QStringLiteral("Notes"), QJsonArray{QJsonArray{"keep me"}}), Sheet(MODIFY_IP, jsRows, 3)}));
    ASSERT_EQ(Run(strPath, BATCH_OP_MODIFY_IP), BATCH_RESULT_OK);
    const QJsonArray jsOut = SheetRows(strPath, MODIFY_IP);
    ASSERT_EQ(jsOut.size(), 6);
    const QString strInvalid = QStringLiteral("Invalid login method.");
    EXPECT_EQ(Cell(jsOut, 2, 9), strInvalid); // blank row
    EXPECT_EQ(Cell(jsOut, 3, 9), QStringLiteral("Succeed."));
    EXPECT_EQ(Cell(jsOut, 4, 9), strInvalid);
    EXPECT_EQ(Cell(jsOut, 5, 9), strInvalid);
    EXPECT_EQ(Cell(jsOut, 6, 9), QStringLiteral("Succeed."));
    EXPECT_EQ(Cell(jsOut, 3, 1), QStringLiteral("192.168.7.41"));
    // The other sheet in the book keeps its content after the save.
    EXPECT_EQ(Cell(SheetRows(strPath, QStringLiteral("Notes")), 1, 1), QStringLiteral("keep me"));
}

TEST_F(BatchEngineTest, TranslatedSheetIsFoundBeforeTheEnglishOne)
{
    LoadFarm("farm-batch.json");
    CSheetTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const QString strTranslated = QStringLiteral("IP-Sheet-Translated");
    const QString strPath = MakeBook("translated.xlsx",
                                     Book({Sheet(MODIFY_IP, QJsonArray{Header(), IPRow("192.168.7.41", "TCP")}),
                                           Sheet(strTranslated, QJsonArray{Header(), IPRow("192.168.7.41", "UDP")})}));
    const int nResult = Run(strPath, BATCH_OP_MODIFY_IP);
    // The translator is removed before the assertion, so it is gone even if the assertion ends the
    // test.
    QCoreApplication::removeTranslator(&translator);
    ASSERT_EQ(nResult, BATCH_RESULT_OK);
    // Only the translated sheet is run, and its UDP row is refused; the English sheet keeps an
    // empty result cell.
    EXPECT_EQ(Cell(SheetRows(strPath, strTranslated), 2, 9), QStringLiteral("Invalid login method."));
    EXPECT_EQ(Cell(SheetRows(strPath, MODIFY_IP), 2, 9), QString());
}

TEST_F(BatchEngineTest, PlainLoginForTcpWithSecurityLoginOffAndRecordsForTls)
{
    LoadFarm("farm-batch.json");
    // Turns off the security login setting for the plain-login case.
    g_InitInfoCfg.values.SecurityLogin = false;
    int nError = 0;
    // The device refuses the login with records: only the plain login gets in over TCP.
    const int lPlain = Engine()->LoginDevice("192.168.7.42", 37777, "admin", PASSWORD.toStdString(), &nError, false);
    EXPECT_NE(lPlain, 0);
    EXPECT_NE(RequestLog().find("Login|BATC0002"), std::string::npos);
    BK_Logout(lPlain);
    BK_SimClearRequestLog();
    // The secure flag with port 37779 takes the TLS path, seen as LoginSecure in the log.
    const int lTls = Engine()->LoginDevice("192.168.7.45", 37779, "admin", PASSWORD.toStdString(), &nError, true);
    EXPECT_NE(lTls, 0) << std::hex << nError;
    EXPECT_NE(RequestLog().find("LoginSecure|BATC0005"), std::string::npos) << RequestLog();
    BK_Logout(lTls);
    // Port 0 logs in on the default port; the channel count is the login's.
    const int lRecorder = Engine()->LoginDevice("192.168.7.43", 0, "admin", PASSWORD.toStdString(), &nError, false);
    ASSERT_NE(lRecorder, 0);
    EXPECT_EQ(Engine()->m_nChannelNum, 16);
    BK_Logout(lRecorder);
    // A recorder that reports 2000 channels counts as 1024.
    const int lLarge = Engine()->LoginDevice("192.168.7.46", 37777, "admin", PASSWORD.toStdString(), &nError, false);
    ASSERT_NE(lLarge, 0);
    EXPECT_EQ(Engine()->m_nChannelNum, 1024);
    BK_Logout(lLarge);
    // A failed login leaves the login error.
    EXPECT_EQ(Engine()->LoginDevice("192.168.7.41", 37777, "admin", "wrong", &nError, false), 0);
    // The top byte is 0x70 and the lower bits are not all zero, so a specific login error is
    // passed on rather than the bare prefix.
    EXPECT_EQ(static_cast<uint32_t>(nError) & 0xFF000000u, 0x70000000u);
    EXPECT_NE(static_cast<uint32_t>(nError), 0x70000000u);
}

TEST_F(BatchEngineTest, SearchByAddressFindsOnlyThatDevice)
{
    LoadFarm("farm-batch.json");
    // The record buffer's layout is only checked in one place, with the address text at byte
    // offset 4.
    char record[1124] = {};
    EXPECT_TRUE(Engine()->SearchDeviceByIP("192.168.7.41", record));
    EXPECT_STREQ(record + 4, "192.168.7.41");
    EXPECT_FALSE(Engine()->SearchDeviceByIP("192.168.7.99", record));
    // An empty address matches no device.
    EXPECT_FALSE(Engine()->SearchDeviceByIP("", record));
}

TEST_F(BatchEngineTest, StopEndsAfterTheRowInProgressAndSaves)
{
    LoadFarm("farm-batch.json");
    // The device holds the row's calls until the stop is asked for.
    ASSERT_TRUE(BK_SimHoldCalls("BATC0001", true));
    // Releases the held calls on every exit path, so a failed assertion cannot leave the device
    // holding them.
    const CScopeExit release([] { BK_SimHoldCalls("BATC0001", false); });
    const QString strPath = MakeBook(
        "stop.xlsx", Book({Sheet(MODIFY_IP, QJsonArray{Header(), IPRow("192.168.7.41", "TCP"), IPRow("192.168.7.42", "TCP")})}));
    // A stop asked for before the run does not end it.
    Engine()->StopBatch();
    ASSERT_TRUE(StartRun(strPath, BATCH_OP_MODIFY_IP));
    EXPECT_FALSE(Engine()->StartBatch(strPath, BATCH_OP_MODIFY_IP, nullptr)) << "one run at a time";
    // Waits until the first row's call is held, so the stop arrives while that row is under way.
    ASSERT_TRUE(WaitUntil([]() { return BK_SimGetHeldCalls() >= 1; }, 30000));
    Engine()->StopBatch();
    BK_SimHoldCalls("BATC0001", false);
    ASSERT_TRUE(WaitUntil([this]() { return m_bRunDone.load(); }, 30000));
    EXPECT_EQ(Engine()->m_nResultCode, BATCH_RESULT_OK);
    const QJsonArray jsOut = SheetRows(strPath, MODIFY_IP);
    EXPECT_EQ(Cell(jsOut, 2, 9), QStringLiteral("Succeed."));
    // The second row was never started, so its result cell stays empty and its device was never
    // contacted.
    EXPECT_EQ(Cell(jsOut, 3, 9), QString());
    EXPECT_EQ(RequestLog().find("BATC0002"), std::string::npos);
}

TEST_F(BatchEngineTest, FailedSaveKeepsTheResultsForAnotherFile)
{
    LoadFarm("farm-batch.json");
    // The device holds the row's calls until the workbook is taken away.
    ASSERT_TRUE(BK_SimHoldCalls("BATC0001", true));
    const CScopeExit release([] { BK_SimHoldCalls("BATC0001", false); });
    const QString strPath =
        MakeBook("busy.xlsx", Book({Sheet(MODIFY_IP, QJsonArray{Header(), IPRow("192.168.7.41", "TCP")})}));
    // Owner-only permissions are set so the copy saved elsewhere can be compared against them.
    const QFile::Permissions eOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(strPath, eOwnerOnly));
    ASSERT_TRUE(StartRun(strPath, BATCH_OP_MODIFY_IP));
    ASSERT_TRUE(WaitUntil([]() { return BK_SimGetHeldCalls() >= 1; }, 30000));
    // The file is taken away while the row runs: a directory stands where the workbook was.
    ASSERT_TRUE(QFile::remove(strPath));
    // A directory at the workbook's path makes the save at the end of the run fail.
    ASSERT_TRUE(QDir().mkdir(strPath));
    BK_SimHoldCalls("BATC0001", false);
    ASSERT_TRUE(WaitUntil([this]() { return m_bRunDone.load(); }, 30000));
    EXPECT_EQ(Engine()->m_nResultCode, BATCH_RESULT_SAVE_FAILED);
    ASSERT_TRUE(Engine()->HasUnsavedResults());
    const QString strOther = AppDir() + "/saved-elsewhere.xlsx";
    // The results kept in memory are written to a new file, after which none are reported unsaved.
    ASSERT_TRUE(Engine()->SaveResultsAs(strOther));
    EXPECT_FALSE(Engine()->HasUnsavedResults());
    EXPECT_EQ(Cell(SheetRows(strOther, MODIFY_IP), 2, 9), QStringLiteral("Succeed."));
    // The copy holds what the workbook held: no wider access than it had.
    EXPECT_EQ(QFile::permissions(strOther), eOwnerOnly);
}

TEST_F(BatchEngineTest, DestroyWaitsForTheRunThread)
{
    LoadFarm("farm-batch.json");
    // 300 ms per call keeps the first row running when the engine is destroyed.
    ASSERT_TRUE(BK_SimSetLatency("BATC0001", 300));
    const QString strPath =
        MakeBook("destroy.xlsx", Book({Sheet(MODIFY_IP, QJsonArray{Header(), IPRow("192.168.7.41", "TCP"),
                                                                   IPRow("192.168.7.41", "TCP")})}));
    ASSERT_TRUE(Engine()->StartBatch(strPath, BATCH_OP_MODIFY_IP, nullptr));
    ASSERT_TRUE(WaitUntil([]() { return RequestLog().find("BATC0001") != std::string::npos; }));
    // Destroying the engine must wait for the run thread, which finishes its current row and
    // saves.
    CDevBatchConfig::DestroyInstance();
    // The run finished its row and saved before the engine went.
    EXPECT_EQ(Cell(SheetRows(strPath, MODIFY_IP), 2, 9), QStringLiteral("Succeed."));
    // The second row was not started once the engine began going away.
    EXPECT_EQ(Cell(SheetRows(strPath, MODIFY_IP), 3, 9), QString());
}

TEST(BatchRowAccountTest, LimitsOfUserPasswordAndPort)
{
    struct CASE
    {
        size_t nUser;
        size_t nPassword;
        int nPort;
        uint32_t nExpected;
    };
    // A user of 31 and a password of 32 pass, while 32 and 33 are too long. The user is checked
    // before the password and the port, so 32/33 with port 0 reports the user. Port 0 fails only
    // once the account is valid.
    const CASE cases[] = {
        {31, 32, 37777, 0},
        {32, 1, 37777, ERR_BATCH_USER_LENGTH},
        {1, 33, 37777, ERR_BATCH_PASSWORD_LENGTH},
        {32, 33, 0, ERR_BATCH_USER_LENGTH},
        {5, 5, 0, ERR_BATCH_CONNECT},
    };
    for (const CASE& c : cases) {
        BATCH_ROW_HEAD stHead;
        std::string(c.nUser, 'u').copy(stHead.szUser, c.nUser);
        std::string(c.nPassword, 'p').copy(stHead.szPassword, c.nPassword);
        stHead.nPort = c.nPort;
        EXPECT_EQ(CDevBatchConfig::CheckRowAccount(stHead), c.nExpected) << c.nUser << "/" << c.nPassword;
    }
}
