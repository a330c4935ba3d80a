/*
 * Tests password generation and password change for the Batch Create-Modify Password sheet.
 * CScriptedSource replaces the engine's random source, so each drawn byte can be predicted, and
 * with it every class share and the character order. The fixture's TearDown hands the engine back
 * nullptr, and SetOptions writes the generator's length and class switches straight into the
 * engine. Further tests cover a generate run, the options dialog's checks, a change run on
 * simulated devices, and a page flow whose options dialog is answered by a timer.
 */
#include "CBatchTestBase.h"

#include "device/BatchSdk.h"
#include "foundation/ResultTexts.h"
#include "system/CCreatePwdDlg.h"
#include "system/CSystemConfigUI.h"
#include "widgets/CNotifyDlg.h"

#include "WaitUntil.h"
#include "bksim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>
#include <deque>

namespace {

const QString SHEET = QStringLiteral("Batch Create-Modify Password");
const QString UPPER = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString LOWER = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString DIGITS = QStringLiteral("0123456789");
const QString SYMBOLS = QStringLiteral("!@#$%^*");

// Gives its bytes in order, then fails (or cycles them when told to).
class CScriptedSource : public IRandomSource
{
public:
    explicit CScriptedSource(std::vector<uint8_t> vecBytes, bool bCycle = false)
        : m_vecBytes(std::move(vecBytes)), m_bCycle(bCycle)
    {
    }
    // Hands out the bytes in order. Past the end it fails, unless cycling is on and there is at
    // least one byte, in which case it starts again. m_nDrawn counts every byte handed out, so a
    // test can tell how many draws one value took.
    bool NextByte(uint8_t& byValue) override
    {
        if (m_nPos >= m_vecBytes.size()) {
            if (!m_bCycle || m_vecBytes.empty())
                return false;
            m_nPos = 0;
        }
        byValue = m_vecBytes[m_nPos++];
        ++m_nDrawn;
        return true;
    }
    size_t m_nDrawn = 0;

private:
    std::vector<uint8_t> m_vecBytes;
    bool m_bCycle;
    size_t m_nPos = 0;
};

BATCH_PASSWORD_INFO Row(const char* szIP = "192.168.7.51", const char* szUser = "admin",
                        const char* szPassword = "Batch-Pass-1")
{
    BATCH_PASSWORD_INFO stInfo;
    std::strncpy(stInfo.stHead.szIP, szIP, 63);
    std::strncpy(stInfo.stHead.szUser, szUser, 63);
    std::strncpy(stInfo.stHead.szPassword, szPassword, 63);
    stInfo.stHead.nPort = 37777;
    return stInfo;
}

// The class of a password character: 0 upper, 1 lower, 2 digit, 3 symbol, -1 none.
int ClassOf(QChar ch)
{
    // Checks the tables in the same order as the class numbers and returns at the first match.
    int nClass = 0;
    for (const QString& strTable : {UPPER, LOWER, DIGITS, SYMBOLS}) {
        if (strTable.contains(ch))
            return nClass;
        ++nClass;
    }
    return -1;
}

bool CanLogin(const char* szIP, const char* szUser, const char* szPassword)
{
    // Logs in through BatchSdk directly, not through the engine, and logs out at once. A zero
    // handle means the login failed.
    const BatchSdk::LOGIN_RESULT stLogin = BatchSdk::Login(szIP, 37777, szUser, szPassword, false, false);
    if (stLogin.lHandle == 0)
        return false;
    BatchSdk::Logout(stLogin.lHandle);
    return true;
}

} // namespace

class BatchPasswordTest : public CBatchTestBase
{
protected:
    void TearDown() override
    {
        // The engine's source is cleared here so that no later test draws from a scripted source
        // that has gone out of scope.
        if (CDevBatchConfig* pEngine = CDevBatchConfig::GetInstance())
            pEngine->SetRandomSource(nullptr);
        CBatchTestBase::TearDown();
    }
    void SetOptions(int nLength, int nUpper, int nLower, int nSymbols, int nDigits)
    {
        // These values are written straight into the engine, skipping the options dialog's checks.
        Engine()->m_nPasswordLength = nLength;
        Engine()->m_nUpper = nUpper;
        Engine()->m_nLower = nLower;
        Engine()->m_nSymbols = nSymbols;
        Engine()->m_nDigits = nDigits;
    }
};

TEST_F(BatchPasswordTest, UniformDrawRejectsTheBiasedTail)
{
    // Range 10: bytes 250..255 would favour 0..5, so they are drawn again.
    CScriptedSource source({255, 250, 13});
    // 255 and 250 fall in the rejected tail and are drawn again, then 13 gives 13 mod 10 = 3 after
    // three draws. The start value 99 shows that the result was written.
    uint32_t nValue = 99;
    ASSERT_TRUE(source.Uniform(10, nValue));
    EXPECT_EQ(nValue, 3u);
    EXPECT_EQ(source.m_nDrawn, 3u);
    // With no bytes, range 1 still succeeds with 0 and so needs no draw, while range 26 needs a
    // byte and fails.
    CScriptedSource empty({});
    EXPECT_TRUE(empty.Uniform(1, nValue));
    EXPECT_EQ(nValue, 0u);
    EXPECT_FALSE(empty.Uniform(26, nValue));
    CSystemRandomSource system;
    uint8_t byValue = 0;
    EXPECT_TRUE(system.NextByte(byValue));
}

TEST_F(BatchPasswordTest, LowerAndDigitsLengthEightFromTheSystemSource)
{
    // The test makes two hundred runs with the system source. With upper off, lower is the first
    // class of each pass, so the first character must be lower, and both enabled classes must
    // appear.
    SetOptions(8, 0, 1, 0, 1);
    for (int i = 0; i < 200; ++i) {
        BATCH_PASSWORD_INFO stInfo = Row();
        Engine()->GeneratePassword(&stInfo);
        const QString strPassword = QString::fromLatin1(stInfo.szNewPassword);
        ASSERT_EQ(strPassword.size(), 8) << strPassword.toStdString();
        EXPECT_EQ(ClassOf(strPassword[0]), 1) << strPassword.toStdString();
        bool bLower = false, bDigit = false;
        for (QChar ch : strPassword) {
            const int nClass = ClassOf(ch);
            EXPECT_TRUE(nClass == 1 || nClass == 2) << strPassword.toStdString();
            bLower |= nClass == 1;
            bDigit |= nClass == 2;
        }
        EXPECT_TRUE(bLower && bDigit) << strPassword.toStdString();
        EXPECT_EQ(stInfo.nOwnResult, 0u);
    }
}

// Traced: the share draws use 5, 7 and 3, so the character draws restart the cycle at 0. Upper 0
// gives A, lower 5 gives f, digit 7 gives 7 and symbol 3 gives $, so passes one to four read Af7$
// and use up the four digits. The next bytes are 0, 5 and 7, and 7 in the seven symbols wraps to
// 0, giving Af!. Upper ends after pass six and lower after pass eight, which leaves six symbols at
// positions 26 to 31.
TEST_F(BatchPasswordTest, ScriptedSourceFixesSharesAndPassOrder)
{
    // All four at 32: F = 28; upper 5, lower 7 (of 23), digits 3 (of 16), symbols the 13 left; then +1 each.
    CScriptedSource source({5, 7, 3, 0}, true);
    Engine()->SetRandomSource(&source);
    SetOptions(32, 1, 1, 1, 1);
    BATCH_PASSWORD_INFO stInfo = Row();
    Engine()->GeneratePassword(&stInfo);
    const QString strPassword = QString::fromLatin1(stInfo.szNewPassword);
    ASSERT_EQ(strPassword.size(), 32);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ClassOf(strPassword[i]), i) << strPassword.toStdString();
    int nCount[4] = {0, 0, 0, 0};
    for (QChar ch : strPassword)
        ++nCount[ClassOf(ch)];
    EXPECT_EQ(nCount[0], 6);
    EXPECT_EQ(nCount[1], 8);
    EXPECT_EQ(nCount[2], 4);
    EXPECT_EQ(nCount[3], 14);
    // Passes leave used-up classes out: the tail is symbols only.
    EXPECT_EQ(strPassword.left(16), QStringLiteral("Af7$Af7$Af7$Af7$"));
    EXPECT_EQ(strPassword.mid(16, 3), QStringLiteral("Af!"));
    for (int i = 26; i < 32; ++i)
        EXPECT_EQ(ClassOf(strPassword[i]), 3) << strPassword.toStdString();
}

TEST_F(BatchPasswordTest, FailingSourceAndLongUserGenerateNothing)
{
    SetOptions(8, 0, 1, 0, 1);
    // Fails after the share draw: no half-made or constant password.
    CScriptedSource source({3, 1});
    Engine()->SetRandomSource(&source);
    BATCH_PASSWORD_INFO stInfo = Row();
    Engine()->GeneratePassword(&stInfo);
    EXPECT_STREQ(stInfo.szNewPassword, "");
    EXPECT_EQ(stInfo.nOwnResult, ERR_BATCH_NO_STEP);

    // Back on the system source, a 40-character user alone makes generation refuse without
    // touching the existing password text.
    Engine()->SetRandomSource(nullptr);
    BATCH_PASSWORD_INFO stLong = Row("192.168.7.51", std::string(40, 'u').c_str());
    std::strcpy(stLong.szNewPassword, "Old-Cell");
    Engine()->GeneratePassword(&stLong);
    EXPECT_STREQ(stLong.szNewPassword, "Old-Cell");
    EXPECT_EQ(stLong.nOwnResult, ERR_BATCH_USER_LENGTH);
}

TEST_F(BatchPasswordTest, GenerateRunWritesColumnSevenAndKeepsRefusedRows)
{
    LoadFarm("farm-batchpwd.json");
    SetOptions(12, 1, 1, 0, 1);
    // By header, column 6 asks for the own change, column 7 holds the password that generate
    // writes, and columns 12 and 13 hold the two results. Row 3's 40-character user is refused, so
    // its cell keeps its text.
    const QJsonArray jsRows{
        QJsonArray{"IP", "Port", "Login", "User", "Password", "Own", "New", "Other", "A", "Old", "New", "R1", "R2"},
        QJsonArray{"192.168.7.51", 37777, "TCP", "admin", "Batch-Pass-1", "yes", "old-one"},
        QJsonArray{"192.168.7.52", 37777, "TCP", QString(40, 'u'), "Batch-Pass-1", "yes", "keep-me"},
    };
    const QString strPath =
        MakeBook("gen.xlsx", QJsonObject{{"sheets", QJsonArray{QJsonObject{{"name", SHEET}, {"rows", jsRows}}}}});
    ASSERT_EQ(Run(strPath, BATCH_OP_GENERATE_PASSWORD), BATCH_RESULT_OK);
    QJsonArray jsOut = SheetRows(strPath, SHEET);
    EXPECT_EQ(Cell(jsOut, 2, 7).size(), 12);
    EXPECT_NE(Cell(jsOut, 2, 7), QStringLiteral("old-one"));
    EXPECT_EQ(Cell(jsOut, 3, 7), QStringLiteral("keep-me"));
    // No device is contacted.
    EXPECT_EQ(RequestLog(), std::string());

    // A second run with a source that always fails still returns OK. Row 2 keeps the first
    // generated password and gets Failed. in column 12, so a draw failure never overwrites a good
    // cell.
    CScriptedSource failing({});
    Engine()->SetRandomSource(&failing);
    const QString strFirst = Cell(jsOut, 2, 7);
    ASSERT_EQ(Run(strPath, BATCH_OP_GENERATE_PASSWORD), BATCH_RESULT_OK);
    jsOut = SheetRows(strPath, SHEET);
    EXPECT_EQ(Cell(jsOut, 2, 7), strFirst);
    EXPECT_EQ(Cell(jsOut, 2, 12), QStringLiteral("Failed."));
}

TEST_F(BatchPasswordTest, DialogChecksItsEntries)
{
    struct CASE
    {
        const char* szLength;
        bool bUpper, bLower, bSymbols, bDigits;
        const char* szMessage; // nullptr: accepted
    };
    // Lengths 7 and 33 are refused, while 8 and 32 are accepted. An empty length asks for one, and
    // fewer than two classes is refused. Accepted entries are copied into the dialog's fields as 1
    // or 0 per checkbox.
    const CASE cases[] = {
        {"7", true, true, true, true, "Invalid length."},
        {"33", true, true, true, true, "Invalid length."},
        {"", true, true, true, true, "Please input password length."},
        {"8", true, true, false, false,
         "Please include at least two types of numbers, letters, and common symbols. No illegal characters are "
         "allowed."},
        {"8", false, false, false, false,
         "Please include at least two types of numbers, letters, and common symbols. No illegal characters are "
         "allowed."},
        {"8", false, true, false, true, nullptr},
        {"32", false, false, true, true, nullptr},
    };
    for (const CASE& c : cases) {
        CCreatePwdDlg dlg(nullptr);
        // Each round's fresh dialog starts at length 8.
        EXPECT_EQ(dlg.m_pEditLength->text(), QStringLiteral("8"));
        dlg.m_pEditLength->setText(QString::fromLatin1(c.szLength));
        dlg.m_pChkUpper->setChecked(c.bUpper);
        dlg.m_pChkLower->setChecked(c.bLower);
        dlg.m_pChkSymbols->setChecked(c.bSymbols);
        dlg.m_pChkDigits->setChecked(c.bDigits);
        dlg.SlotBtnOKClicked();
        if (c.szMessage) {
            EXPECT_EQ(dlg.m_nAccepted, 0) << c.szLength;
            EXPECT_EQ(dlg.m_pNotifyDlg->Message(), QString::fromLatin1(c.szMessage)) << c.szLength;
        } else {
            EXPECT_EQ(dlg.m_nAccepted, 1) << c.szLength;
            EXPECT_EQ(dlg.m_nLength, QString::fromLatin1(c.szLength).toInt());
            EXPECT_EQ(dlg.m_nUpper, c.bUpper ? 1 : 0);
            EXPECT_EQ(dlg.m_nLower, c.bLower ? 1 : 0);
            EXPECT_EQ(dlg.m_nSymbols, c.bSymbols ? 1 : 0);
            EXPECT_EQ(dlg.m_nDigits, c.bDigits ? 1 : 0);
        }
    }
}

TEST_F(BatchPasswordTest, ChangeRunOnSimulatedDevices)
{
    LoadFarm("farm-batchpwd.json");
    // This string is 33 characters, one more than the limit named in the length result text.
    const QString strLong = QString(33, 'n');
    const QJsonArray jsRows{
        QJsonArray{"IP", "Port", "Login", "User", "Password", "Own", "New", "Other", "A", "Old", "New", "R1", "R2"},
        // 2: own change with no new password: refused before any login.
        QJsonArray{"192.168.7.51", 37777, "TCP", "admin", "Batch-Pass-1", "yes", ""},
        // 3: neither change asked for.
        QJsonArray{"192.168.7.51", 37777, "TCP", "admin", "Batch-Pass-1", "no", "Unused-1", "0"},
        // 4: wrong login password: both asked columns carry the login error.
        QJsonArray{"192.168.7.51", 37777, "TCP", "admin", "wrong", "yes", "New-Pass-2", "yes", "guest",
                   "Guest-Pass-1", "Guest-Pass-2"},
        // 5: only the second change, with a wrong old password of the account.
        QJsonArray{"192.168.7.51", 37777, "TCP", "admin", "Batch-Pass-1", "", "", "1", "guest", "not-it",
                   "Guest-Pass-2"},
        // 6: only the second change.
        QJsonArray{"192.168.7.51", 37777, "TCP", "admin", "Batch-Pass-1", "", "", "1", "guest", "Guest-Pass-1",
                   "Guest-Pass-2"},
        // 7: own change with a new password too long, second change fine: only the second goes out.
        QJsonArray{"192.168.7.51", 37777, "TCP", "admin", "Batch-Pass-1", "yes", strLong, "yes", "guest",
                   "Guest-Pass-2", "Guest-Pass-3"},
        // 8: own change.
        QJsonArray{"192.168.7.51", 37777, "TCP", "admin", "Batch-Pass-1", "yes", "New-Pass-2"},
        // 9: the login user is past the user list the device hands out.
        QJsonArray{"192.168.7.52", 37777, "TCP", "admin", "Batch-Pass-1", "yes", "New-Pass-2"},
    };
    const QString strPath =
        MakeBook("chg.xlsx", QJsonObject{{"sheets", QJsonArray{QJsonObject{{"name", SHEET}, {"rows", jsRows}}}}});
    ASSERT_EQ(Run(strPath, BATCH_OP_MODIFY_PASSWORD), BATCH_RESULT_OK);
    const QJsonArray jsOut = SheetRows(strPath, SHEET);
    // Column 12 holds the own change's result and column 13 the other account's. A blank cell
    // means that change was not asked for.
    const QString strSucceed = GetErrorText(0);
    EXPECT_EQ(Cell(jsOut, 2, 12),
              QStringLiteral("New Password length more than 32 characters or less than 1 characters."));
    EXPECT_EQ(Cell(jsOut, 2, 13), QString());
    EXPECT_EQ(Cell(jsOut, 3, 12), QString());
    EXPECT_EQ(Cell(jsOut, 3, 13), QString());
    EXPECT_FALSE(Cell(jsOut, 4, 12).isEmpty());
    EXPECT_NE(Cell(jsOut, 4, 12), strSucceed);
    EXPECT_EQ(Cell(jsOut, 4, 13), Cell(jsOut, 4, 12));
    EXPECT_EQ(Cell(jsOut, 5, 12), QString());
    // Row 5's wrong old password for guest comes back as the text of that device error code, and
    // its own column stays blank.
    EXPECT_EQ(Cell(jsOut, 5, 13), GetErrorText(0x80000096u));
    EXPECT_EQ(Cell(jsOut, 6, 13), strSucceed);
    EXPECT_EQ(Cell(jsOut, 7, 12),
              QStringLiteral("New Password length more than 32 characters or less than 1 characters."));
    EXPECT_EQ(Cell(jsOut, 7, 13), strSucceed);
    EXPECT_EQ(Cell(jsOut, 8, 12), strSucceed);
    EXPECT_EQ(Cell(jsOut, 9, 12), QStringLiteral("Account doesn't exist."));
    // Row 2's refusal came before any login; the other rows logged in.
    const std::string strLog = RequestLog();
    EXPECT_NE(strLog.find("ModifyAccountPassword|PWDC0001"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("OperateUserInfo|PWDC0001"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("OperateUserInfo|PWDC0002"), std::string::npos) << strLog;
    // These logins read the device state after the run. Guest went from Guest-Pass-1 to
    // Guest-Pass-2 in row 6 and to Guest-Pass-3 in row 7, admin on .51 now uses New-Pass-2 from
    // row 8, and .52 still takes the old password after row 9's refusal.
    EXPECT_TRUE(CanLogin("192.168.7.51", "guest", "Guest-Pass-3"));
    EXPECT_TRUE(CanLogin("192.168.7.51", "admin", "New-Pass-2"));
    EXPECT_FALSE(CanLogin("192.168.7.51", "admin", "Batch-Pass-1"));
    EXPECT_TRUE(CanLogin("192.168.7.52", "admin", "Batch-Pass-1"));
}

TEST_F(BatchPasswordTest, NoLoginWhenOnlyAFailedCheckIsLeft)
{
    LoadFarm("farm-batchpwd.json");
    BATCH_PASSWORD_INFO stInfo = Row();
    // With nChangeOwn set and no new password from Row(), the length check fails and nothing is
    // sent.
    stInfo.nChangeOwn = 1;
    Engine()->ModifyPassword(&stInfo);
    EXPECT_EQ(stInfo.nOwnResult, ERR_BATCH_NEW_PASSWORD_LENGTH);
    EXPECT_EQ(RequestLog(), std::string());
    BATCH_PASSWORD_INFO stNoPort = Row();
    // With port 0 and the other change requested, both results must be ERR_BATCH_CONNECT, still
    // without any request.
    stNoPort.stHead.nPort = 0;
    stNoPort.nChangeOther = 1;
    Engine()->ModifyPassword(&stNoPort);
    EXPECT_EQ(stNoPort.nOwnResult, ERR_BATCH_CONNECT);
    EXPECT_EQ(stNoPort.nOtherResult, ERR_BATCH_CONNECT);
    EXPECT_EQ(RequestLog(), std::string());
}

class BatchPasswordPageTest : public BatchPasswordTest
{
protected:
    void SetUp() override
    {
        BatchPasswordTest::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        m_pPage = std::make_unique<CSystemConfigUI>(nullptr);
        m_pCombo = m_pPage->findChild<QComboBox*>("combOperationType");
        m_pBtnRun = m_pPage->findChild<QPushButton*>("btnOperateXlsx");
        // The options dialog must already exist once the page is built, since AnswerOptions reuses
        // that same object.
        ASSERT_TRUE(m_pCombo && m_pBtnRun && m_pPage->CreatePwdDlg());
    }
    void TearDown() override
    {
        m_pPage.reset();
        QStandardPaths::setTestModeEnabled(false);
        BatchPasswordTest::TearDown();
    }
    // Answers the options dialog once it is up: OK with the given entries, or closed without OK.
    void AnswerOptions(const QString& strLength, bool bUpper, bool bLower, bool bSymbols, bool bDigits, bool bOk)
    {
        CCreatePwdDlg* pDlg = m_pPage->CreatePwdDlg();
        // A zero-delay timer fires only once the event loop runs, which the click starts while the
        // dialog is up. With the dialog as context, the callback is dropped if the dialog is
        // destroyed first. Values are captured by copy because this call returns before the lambda
        // runs.
        QTimer::singleShot(0, pDlg, [=]() {
            EXPECT_TRUE(pDlg->isVisible());
            pDlg->m_pEditLength->setText(strLength);
            pDlg->m_pChkUpper->setChecked(bUpper);
            pDlg->m_pChkLower->setChecked(bLower);
            pDlg->m_pChkSymbols->setChecked(bSymbols);
            pDlg->m_pChkDigits->setChecked(bDigits);
            const QString strShots = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
            if (!strShots.isEmpty()) {
                QFile fileStyle(":/VdProvix/Resources/mainstyle.qss");
                if (fileStyle.open(QIODevice::ReadOnly))
                    pDlg->setStyleSheet(QString::fromUtf8(fileStyle.readAll()));
                QDir().mkpath(strShots);
                pDlg->grab().save(strShots + "/batch-password-options.png");
            }
            if (bOk)
                pDlg->SlotBtnOKClicked();
            else
                pDlg->close();
        });
    }

    std::unique_ptr<CSystemConfigUI> m_pPage;
    QComboBox* m_pCombo = nullptr;
    QPushButton* m_pBtnRun = nullptr;
};

TEST_F(BatchPasswordPageTest, GenerateAsksForOptionsAndKeepsThem)
{
    LoadFarm("farm-batchpwd.json");
    const QJsonArray jsRows{
        QJsonArray{"IP", "Port", "Login", "User", "Password", "Own", "New"},
        QJsonArray{"192.168.7.51", 37777, "TCP", "admin", "Batch-Pass-1", "yes", "old-one"},
    };
    const QString strPath =
        MakeBook("page.xlsx", QJsonObject{{"sheets", QJsonArray{QJsonObject{{"name", SHEET}, {"rows", jsRows}}}}});
    // Index 1 picks the generate operation.
    m_pCombo->setCurrentIndex(1);

    // Closed without OK: nothing runs.
    m_answerer.Queue(strPath);
    AnswerOptions("10", false, true, false, true, false);
    m_pBtnRun->click();
    EXPECT_FALSE(Engine()->m_bBusy.load());
    EXPECT_EQ(Cell(SheetRows(strPath, SHEET), 2, 7), QStringLiteral("old-one"));

    // In the second round the path and the closing message's OK are queued, and the dialog accepts
    // length 10 with lower and digits. The wait ends when both answers are used.
    m_answerer.Clear();
    m_answerer.Queue(strPath);
    m_answerer.Queue(QStringLiteral("OK"));
    AnswerOptions("10", false, true, false, true, true);
    m_pBtnRun->click();
    ASSERT_TRUE(WaitUntil([this]() {
        QCoreApplication::processEvents();
        return m_answerer.Pending() == 0;
    }, 30000));
    EXPECT_EQ(m_answerer.ShownTexts().count(QStringLiteral("Batch operation complete. Please check the config file.")),
              1);
    // The generated text lands in column 7 and must be 10 characters of only lower and digit
    // classes. The empty request log shows that generate contacts no device.
    const QString strPassword = Cell(SheetRows(strPath, SHEET), 2, 7);
    ASSERT_EQ(strPassword.size(), 10);
    for (QChar ch : strPassword)
        EXPECT_TRUE(ClassOf(ch) == 1 || ClassOf(ch) == 2) << strPassword.toStdString();
    // The same dialog object keeps the last choice.
    EXPECT_EQ(m_pPage->CreatePwdDlg()->m_pEditLength->text(), QStringLiteral("10"));
    EXPECT_EQ(m_pPage->CreatePwdDlg()->m_nDigits, 1);
    EXPECT_EQ(RequestLog(), std::string());
}
