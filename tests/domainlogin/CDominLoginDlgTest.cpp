#include "CDomainLoginTestBase.h"

#include "devlist/CDomainLoginCfg.h"
#include "devlist/CDominLoginDlg.h"
#include "widgets/QPasswordEdit.h"

#include "WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <memory>
#include <mutex>

namespace {

constexpr const char* TEXT_TIMEOUT = "Login timeout";
constexpr const char* TEXT_FAILED = "Login failed";

std::mutex g_mtxLog;
QStringList g_lstLog;

void CollectLog(QtMsgType, const QMessageLogContext&, const QString& strMsg)
{
    std::lock_guard<std::mutex> lock(g_mtxLog);
    g_lstLog.append(strMsg);
}

} // namespace

class CDominLoginDlgTest : public CDomainLoginTestBase
{
protected:
    void TearDown() override
    {
        // The dialog waits for its worker, so it goes before the server it may still be talking to.
        m_pDlg.reset();
        CDomainLoginTestBase::TearDown();
    }

    void MakeDialog(int nDeadlineMs, int nWatchdogMs)
    {
        WriteSettingsFile(nDeadlineMs, nWatchdogMs);
        m_pDlg = std::make_unique<CDominLoginDlg>(nullptr);
        // Pictures show the dialog in the program's own style.
        if (!qEnvironmentVariable("VDPROVIX_TEST_SHOTS").isEmpty())
        {
            QFile fileStyle(":/VdProvix/Resources/mainstyle.qss");
            if (fileStyle.open(QIODevice::ReadOnly))
                m_pDlg->setStyleSheet(QString::fromUtf8(fileStyle.readAll()));
        }
        m_pDlg->show();
    }

    void Type(const QString& strUser, const QString& strPassword)
    {
        m_pDlg->UserEdit()->setText(strUser);
        m_pDlg->PasswordEdit()->setText(strPassword);
    }

    QString Tip() const { return m_pDlg->TipLabel()->text(); }
    bool ButtonEnabled() const { return m_pDlg->LoginButton()->isEnabled(); }

    // Pictures for a look by eye, only when VDPROVIX_TEST_SHOTS names a folder.
    void Grab(const char* szName) const
    {
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        if (strDir.isEmpty())
            return;
        QDir().mkpath(strDir);
        m_pDlg->grab().save(strDir + "/domainlogin-" + szName + ".png");
    }

    std::unique_ptr<CDominLoginDlg> m_pDlg;
};

TEST_F(CDominLoginDlgTest, ReadsItsSettingsFile)
{
    // No file: the shipped defaults.
    CDomainLoginCfg cfg = CDomainLoginCfg::Load(AppDir());
    EXPECT_EQ(cfg.stDirectory.strUrl, CDomainLoginCfg::DEFAULT_URL);
    EXPECT_EQ(cfg.stDirectory.strUserDnTemplate, CDomainLoginCfg::DEFAULT_USER_DN);
    EXPECT_TRUE(cfg.stDirectory.bStartTls);
    EXPECT_EQ(cfg.stDirectory.nDeadlineMs, 15000);
    EXPECT_EQ(cfg.nWatchdogMs, 16000);

    ASSERT_TRUE(QDir().mkpath(AppDir() + "/Config"));
    QFile file(AppDir() + "/Config/DomainLogin.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An unquoted DN, a relative CA file and a time too small to be meant.
    file.write("[Directory]\nUrl=ldaps://dir.example.invalid\nUserDnTemplate=uid={user},ou=p,dc=x\n"
               "TlsMode=None\nCaFile=Config/ca.pem\nDeadlineMs=3000\nWatchdogMs=1\n");
    file.close();
    cfg = CDomainLoginCfg::Load(AppDir());
    EXPECT_EQ(cfg.stDirectory.strUrl, "ldaps://dir.example.invalid");
    EXPECT_EQ(cfg.stDirectory.strUserDnTemplate, "uid={user},ou=p,dc=x");
    EXPECT_FALSE(cfg.stDirectory.bStartTls);
    EXPECT_EQ(cfg.stDirectory.strCaFile, QDir(AppDir()).filePath("Config/ca.pem"));
    EXPECT_EQ(cfg.stDirectory.nDeadlineMs, 3000);
    EXPECT_EQ(cfg.nWatchdogMs, 100);
}

TEST_F(CDominLoginDlgTest, ShippedSettingsFileGivesTheDefaults)
{
    ASSERT_TRUE(QDir().mkpath(AppDir() + "/Config"));
    ASSERT_TRUE(QFile::copy(QString(VD_SOURCE_DIR) + "/resources/config/DomainLogin.ini",
                            AppDir() + "/Config/DomainLogin.ini"));
    const CDomainLoginCfg cfg = CDomainLoginCfg::Load(AppDir());
    EXPECT_EQ(cfg.stDirectory.strUrl, CDomainLoginCfg::DEFAULT_URL);
    EXPECT_EQ(cfg.stDirectory.strUserDnTemplate, CDomainLoginCfg::DEFAULT_USER_DN);
    EXPECT_TRUE(cfg.stDirectory.bStartTls);
    EXPECT_TRUE(cfg.stDirectory.strCaFile.isEmpty());
    EXPECT_EQ(cfg.stDirectory.nDeadlineMs, CDomainLoginCfg::DEFAULT_DEADLINE_MS);
    EXPECT_EQ(cfg.nWatchdogMs, CDomainLoginCfg::DEFAULT_WATCHDOG_MS);
}

TEST_F(CDominLoginDlgTest, BuildsTheNamedWidgets)
{
    MakeDialog(5000, 4000);
    EXPECT_EQ(m_pDlg->TitleLabel()->text(), "Domain Login");
    EXPECT_EQ(m_pDlg->UserEdit()->objectName(), "lndtUserName");
    EXPECT_EQ(m_pDlg->UserEdit()->placeholderText(), "Username");
    EXPECT_EQ(m_pDlg->PasswordEdit()->objectName(), "lndtPasswd");
    EXPECT_EQ(m_pDlg->PasswordEdit()->placeholderText(), "Password");
    EXPECT_EQ(m_pDlg->PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(m_pDlg->LoginButton()->objectName(), "btnLogin");
    EXPECT_EQ(m_pDlg->LoginButton()->text(), "Login");
    EXPECT_EQ(m_pDlg->TipLabel()->objectName(), "tip");
    EXPECT_NE(m_pDlg->findChild<QLabel*>("lblUserName"), nullptr);
    EXPECT_NE(m_pDlg->findChild<QLabel*>("lblPwd"), nullptr);
    EXPECT_EQ(m_pDlg->WatchdogMs(), 4000);
    EXPECT_FALSE(m_pDlg->IsLoggedIn());
}

TEST_F(CDominLoginDlgTest, EmptyFieldsStartNothing)
{
    MakeDialog(5000, 4000);
    for (const auto& row : {std::make_pair("", "pw"), std::make_pair("alice", "")})
    {
        Type(row.first, row.second);
        m_pDlg->LoginButton()->click();
        EXPECT_EQ(Tip(), "User information is empty.");
        EXPECT_EQ(m_pDlg->Sequence(), 0);
        EXPECT_TRUE(ButtonEnabled());
    }
}

TEST_F(CDominLoginDlgTest, RunLoginLogsInAndCloses)
{
    StartServer();
    MakeDialog(5000, 4000);
    QSignalSpy spyLoggedIn(m_pDlg.get(), &CDominLoginDlg::SigLoggedIn);
    // Typed and pressed from inside the modal loop, as a user would; the guard ends a hung loop.
    QTimer::singleShot(0, m_pDlg.get(), [this]() {
        Type("alice", ALICE_PASSWORD);
        Grab("typed");
        m_pDlg->LoginButton()->click();
    });
    QTimer::singleShot(10000, m_pDlg.get(), [this]() { m_pDlg->reject(); });
    EXPECT_TRUE(m_pDlg->RunLogin());
    EXPECT_TRUE(m_pDlg->IsLoggedIn());
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(spyLoggedIn.count(), 1);
    EXPECT_TRUE(m_pDlg->PasswordEdit()->text().isEmpty());
    // Once logged in, the page's next press opens nothing.
    EXPECT_TRUE(m_pDlg->RunLogin());
}

TEST_F(CDominLoginDlgTest, WrongPasswordShowsLoginFailedAndNoPasswordIsLogged)
{
    StartServer();
    MakeDialog(5000, 4000);
    {
        std::lock_guard<std::mutex> lock(g_mtxLog);
        g_lstLog.clear();
    }
    const QtMessageHandler fnOld = qInstallMessageHandler(CollectLog);
    Type("alice", "Wrong-Secret-77");
    m_pDlg->LoginButton()->click();
    EXPECT_FALSE(ButtonEnabled());
    const bool bFailed = WaitUntil([this]() { return ButtonEnabled(); });
    Grab("wrong-password");
    Type("alice", ALICE_PASSWORD);
    m_pDlg->LoginButton()->click();
    const bool bLoggedIn = WaitUntil([this]() { return m_pDlg->IsLoggedIn(); });
    qInstallMessageHandler(fnOld);

    ASSERT_TRUE(bFailed);
    ASSERT_TRUE(bLoggedIn);
    std::lock_guard<std::mutex> lock(g_mtxLog);
    const QString strLog = g_lstLog.join('\n');
    EXPECT_TRUE(strLog.contains(m_server.Url())) << strLog.toStdString();
    EXPECT_TRUE(strLog.contains("code 3")) << strLog.toStdString();
    EXPECT_TRUE(strLog.contains("code 0")) << strLog.toStdString();
    EXPECT_FALSE(strLog.contains("Wrong-Secret-77"));
    EXPECT_FALSE(strLog.contains(ALICE_PASSWORD));
}

TEST_F(CDominLoginDlgTest, WrongPasswordTipStaysOnScreen)
{
    StartServer();
    MakeDialog(5000, 4000);
    Type("alice", "Wrong-Secret-77");
    m_pDlg->LoginButton()->click();
    ASSERT_TRUE(WaitUntil([this]() { return ButtonEnabled(); }));
    EXPECT_EQ(Tip(), TEXT_FAILED);
    EXPECT_FALSE(m_pDlg->IsLoggedIn());
    EXPECT_TRUE(m_pDlg->isVisible());
    // The tip goes after a moment.
    EXPECT_TRUE(WaitUntil([this]() { return Tip().isEmpty(); }, 30000));
}

TEST_F(CDominLoginDlgTest, TwoQuickClicksStartOneAttempt)
{
    StartServer();
    MakeDialog(5000, 4000);
    const int nAccepted = m_server.AcceptCount();
    Type("alice", "Wrong-Secret-77");
    m_pDlg->LoginButton()->click();
    // The button is disabled by now; a second press that still reaches the slot changes nothing.
    m_pDlg->SlotLoginPlatform();
    EXPECT_EQ(m_pDlg->Sequence(), 1);
    ASSERT_TRUE(WaitUntil([this]() { return !m_pDlg->IsBusy(); }));
    EXPECT_EQ(Tip(), TEXT_FAILED);
    EXPECT_EQ(m_server.AcceptCount(), nAccepted + 1);
}

TEST_F(CDominLoginDlgTest, FrozenServerShowsTimeoutTwice)
{
    StartServer();
    // The watchdog a second in, the bind's deadline eight seconds in: far enough apart that a busy machine
    // cannot swap them.
    MakeDialog(8000, 1000);
    ASSERT_TRUE(m_server.Freeze()) << m_server.Describe().toStdString();
    Type("alice", ALICE_PASSWORD);
    // The click starts the attempt and with it the bind's deadline.
    QElapsedTimer timer;
    timer.start();
    m_pDlg->LoginButton()->click();
    // The watchdog speaks first; the attempt is still under way.
    ASSERT_TRUE(WaitUntil([this]() { return Tip() == TEXT_TIMEOUT; }));
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_TRUE(m_pDlg->IsBusy());
    Grab("watchdog");
    // Then the bind's own deadline ends it.
    ASSERT_TRUE(WaitUntil([this]() { return ButtonEnabled(); }));
    const qint64 nEndedMs = timer.elapsed();
    EXPECT_GE(nEndedMs, 7900);
    // A bind handed the default deadline would end at fifteen seconds: bound halfway between.
    EXPECT_LT(nEndedMs, 11500);
    EXPECT_EQ(Tip(), TEXT_TIMEOUT);
    EXPECT_FALSE(m_pDlg->IsLoggedIn());
    m_server.Thaw();
}

TEST_F(CDominLoginDlgTest, LateSuccessStillLogsInAndCloses)
{
    StartServer();
    MakeDialog(8000, 1000);
    ASSERT_TRUE(m_server.Freeze()) << m_server.Describe().toStdString();
    Type("alice", ALICE_PASSWORD);
    m_pDlg->LoginButton()->click();
    ASSERT_TRUE(WaitUntil([this]() { return Tip() == TEXT_TIMEOUT; }));
    m_server.Thaw();
    ASSERT_TRUE(WaitUntil([this]() { return m_pDlg->IsLoggedIn(); }, 30000));
    EXPECT_FALSE(m_pDlg->isVisible());
}

TEST_F(CDominLoginDlgTest, ClosedDuringAnAttemptAndReopened)
{
    StartServer();
    MakeDialog(8000, 4000);
    ASSERT_TRUE(m_server.Freeze()) << m_server.Describe().toStdString();
    Type("alice", ALICE_PASSWORD);
    m_pDlg->LoginButton()->click();
    m_pDlg->CloseButton()->click();
    EXPECT_FALSE(m_pDlg->isVisible());
    m_pDlg->show();
    // The same attempt is still the dialog's, so its answer counts.
    EXPECT_TRUE(m_pDlg->IsBusy());
    EXPECT_FALSE(ButtonEnabled());
    m_server.Thaw();
    ASSERT_TRUE(WaitUntil([this]() { return m_pDlg->IsLoggedIn(); }, 30000));
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_TRUE(ButtonEnabled());
}

TEST_F(CDominLoginDlgTest, DestroyedDuringAnAttemptWaitsForTheDeadlineOnly)
{
    StartServer();
    MakeDialog(2000, 1000);
    ASSERT_TRUE(m_server.Freeze()) << m_server.Describe().toStdString();
    Type("alice", ALICE_PASSWORD);
    // The click starts the attempt and with it the bind's deadline.
    QElapsedTimer timer;
    timer.start();
    m_pDlg->LoginButton()->click();
    // The watchdog has fired, so the destructor meets a bind in progress with about a second left.
    ASSERT_TRUE(WaitUntil([this]() { return Tip() == TEXT_TIMEOUT; }));
    m_pDlg.reset();
    // Waiting for the frozen server would never end, and a bind handed the default deadline would end at
    // fifteen seconds: bound halfway between that and the two configured.
    EXPECT_LT(timer.elapsed(), 8500);
}

TEST_F(CDominLoginDlgTest, ShowsChineseTexts)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(VD_BIN_DIR "/Resources/Lang/vdprovix_zh.qm")));
    QCoreApplication::installTranslator(&translator);
    MakeDialog(5000, 4000);
    EXPECT_EQ(m_pDlg->TitleLabel()->text(), QString::fromUtf8("域登录"));
    EXPECT_EQ(m_pDlg->LoginButton()->text(), QString::fromUtf8("登录"));
    EXPECT_EQ(m_pDlg->UserEdit()->placeholderText(), QString::fromUtf8("用户名"));
    m_pDlg->LoginButton()->click();
    EXPECT_EQ(Tip(), QString::fromUtf8("用户信息为空。"));
    // The worker's answers reach the tip through the same lookup.
    m_pDlg->UserEdit()->setText("alice");
    m_pDlg->PasswordEdit()->setText("pw");
    m_pDlg->SlotLoginPlatform();
    m_pDlg->SlotLoginDomainFinished(m_pDlg->Sequence(), 3);
    EXPECT_EQ(Tip(), QString::fromUtf8("登录失败"));
    Grab("zh");
    QCoreApplication::removeTranslator(&translator);
}
