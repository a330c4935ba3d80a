/*
 * Tests the search settings dialog. OK checks user name, password, addresses and range in a fixed
 * order, stores only values that passed and saves the settings file without the password. The
 * start and end address fields share their first three octets. The check boxes change
 * g_InitInfoCfg at once, while the texts are stored only by OK. The fixture writes an install
 * settings file holding a default password, and each case resets the globals it checks before the
 * dialog is built.
 */
#include "CShellTestBase.h"

#include "shell/CSearchSetting.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/FoundationConstants.h"
#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextStream>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class CSearchSettingTest : public CShellTestBase
{
protected:
    void SetUp() override
    {
        CShellTestBase::SetUp();
        // The installation's default search password.
        QDir().mkpath(AppDir() + "/Config");
        // The dialog takes this value for its password field, as
        // OKSavesTheFileAndKeepsThePasswordOutOfIt checks.
        QFile fileIni(AppDir() + VdConst::INSTALL_SETTINGS_FILE);
        ASSERT_TRUE(fileIni.open(QIODevice::WriteOnly));
        QTextStream(&fileIni) << "[Search]\nDefaultPassword=Inst-Pass-7\n";
    }
};

// One OK press, with the user, password and address texts entered and the single message expected,
// if any.
struct SEARCH_OK_CASE
{
    const char* szName;
    const char* szUser;
    const char* szPassword;
    bool bByIp;
    const char* szStart;
    const char* szEnd;
    const char* szMessage; // nullptr: accepted
};

const SEARCH_OK_CASE SEARCH_OK_CASES[] = {
    {"plain", "admin", "Pass-123", false, "", "", nullptr},
    {"user with a space", "ad min", "Pass-123", false, "", "",
     "Username shall only contain numbers, letters, and symbols including '@', '.' and '_'."},
    {"password with a colon", "admin", "Pass:123", false, "", "",
     "Password shall only contain letters, numbers or symbols (except for single quote('), double quote(\"), "
     "colon(:), semicolon(;), connection symbol(&))."},
    {"other segments unchecked: addresses not looked at", "admin", "Pass-123", false, "10.0.0.", "1.2", nullptr},
    {"start missing its last part", "admin", "Pass-123", true, "10.0.1.", "10.0.1.9",
     "The Start IP address is not valid."},
    {"end missing its last part", "admin", "Pass-123", true, "10.0.1.9", "10.0.1.", "The End IP address is not valid."},
    {"end below start", "admin", "Pass-123", true, "10.0.1.9", "10.0.1.8", "IP Range is not valid."},
    {"exactly 1000 across the third part", "admin", "Pass-123", true, "10.0.1.100", "10.0.5.75", nullptr},
    {"1001 addresses", "admin", "Pass-123", true, "10.0.1.100", "10.0.5.76", "IP Range is too large."},
};

TEST_F(CSearchSettingTest, OKChecksInOrderAndStoresOnlyWhatPassed)
{
    for (const SEARCH_OK_CASE& c : SEARCH_OK_CASES)
    {
        SCOPED_TRACE(c.szName);
        // "before" shows whether a rejected press stored the user anyway.
        g_InitInfoCfg.values.User = "before";
        // This marker shows that the start address stays unchanged unless search by IP is on.
        g_InitInfoCfg.values.SearchIpS = "192.168.1.1";
        CSearchSetting dlg(nullptr);
        QSignalSpy spyOK(&dlg, &CSearchSetting::SigSerachSettingOKClicked);
        dlg.ByIpBox()->setChecked(c.bByIp);
        dlg.UserEdit()->setText(c.szUser);
        dlg.PasswordEdit()->setText(c.szPassword);
        // Set without the octet sharing: each row gives both addresses as they stand.
        dlg.StartIPEdit()->setText(c.szStart);
        dlg.EndIPEdit()->setText(c.szEnd);
        // Clearing each round makes ShownTexts hold only this press's messages.
        m_answerer.Clear();
        // An answer is queued only when a message is expected, so an unexpected message finds no
        // answer.
        if (c.szMessage)
            m_answerer.Queue("OK");
        dlg.OKButton()->click();

        if (c.szMessage)
        {
            ASSERT_EQ(m_answerer.ShownTexts().size(), 1);
            EXPECT_EQ(m_answerer.ShownTexts().first(), QString(c.szMessage));
            EXPECT_EQ(spyOK.count(), 0);
            // A rejected press leaves the stored user as it was.
            EXPECT_EQ(g_InitInfoCfg.values.User, "before");
        }
        else
        {
            EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
            EXPECT_EQ(spyOK.count(), 1);
            EXPECT_EQ(g_InitInfoCfg.values.User, QString(c.szUser));
            EXPECT_EQ(g_InitInfoCfg.values.Password, QString(c.szPassword));
            // The start address is stored only when search by IP is on; otherwise the marker
            // stays.
            EXPECT_EQ(g_InitInfoCfg.values.SearchIpS, c.bByIp ? QString(c.szStart) : QString("192.168.1.1"));
        }
    }
}

TEST_F(CSearchSettingTest, OKSavesTheFileAndKeepsThePasswordOutOfIt)
{
    CSearchSetting dlg(nullptr);
    // The password field opens with the installation's default password.
    EXPECT_EQ(dlg.PasswordEdit()->text(), "Inst-Pass-7");
    dlg.ByIpBox()->setChecked(true);
    dlg.StartIPEdit()->setText("172.16.4.1");
    dlg.EndIPEdit()->setText("172.16.4.200");
    dlg.UserEdit()->setText("operator");
    dlg.PasswordEdit()->setText("Secret-99");
    dlg.OKButton()->click();

    // Read back through a fresh store.
    CInitInfoCfg cfgRead(AppDir() + VdConst::SETTINGS_FILE);
    EXPECT_TRUE(cfgRead.values.SearchByIp);
    EXPECT_EQ(cfgRead.values.SearchIpS, "172.16.4.1");
    EXPECT_EQ(cfgRead.values.SearchIpE, "172.16.4.200");
    EXPECT_EQ(cfgRead.values.User, "operator");
    QFile fileSaved(AppDir() + VdConst::SETTINGS_FILE);
    ASSERT_TRUE(fileSaved.open(QIODevice::ReadOnly));
    // The typed password must not appear anywhere in the saved file.
    EXPECT_FALSE(fileSaved.readAll().contains("Secret-99"));
}

TEST_F(CSearchSettingTest, StartFieldSharesItsFirstThreePartsWithTheEndField)
{
    g_InitInfoCfg.values.SearchByIp = true;
    g_InitInfoCfg.values.SearchIpS = "192.168.1.1";
    g_InitInfoCfg.values.SearchIpE = "192.168.1.254";
    CSearchSetting dlg(nullptr);
    // Typing into the start field's third part.
    dlg.StartIPEdit()->Part(2)->setText("9");
    EXPECT_EQ(dlg.StartIPEdit()->text(), "192.168.9.1");
    EXPECT_EQ(dlg.EndIPEdit()->text(), "192.168.9.254");
    // The sharing works from the end field back to the start field as well.
    dlg.EndIPEdit()->Part(0)->setText("10");
    EXPECT_EQ(dlg.StartIPEdit()->text(), "10.168.9.1");
}

// Check boxes write to the settings as they change; user name and password are stored only by OK.
TEST_F(CSearchSettingTest, CheckBoxesApplyAtOnceAndTextsOnlyOnOK)
{
    g_InitInfoCfg.values.SearchBoadcast = true;
    CSearchSetting dlg(nullptr);
    // The address fields stay disabled until search by IP is checked.
    EXPECT_FALSE(dlg.StartIPEdit()->isEnabled());
    dlg.BroadcastBox()->setChecked(false);
    dlg.ByIpBox()->setChecked(true);
    // Both boxes changed the settings without OK being pressed.
    EXPECT_FALSE(g_InitInfoCfg.values.SearchBoadcast);
    EXPECT_TRUE(g_InitInfoCfg.values.SearchByIp);
    EXPECT_TRUE(dlg.StartIPEdit()->isEnabled());

    dlg.UserEdit()->setText("someone");
    // Typing a user name sets the edited flag at once.
    EXPECT_TRUE(g_InitInfoCfg.values.UserNameEdited);
    dlg.PasswordEdit()->setText("");
    // Emptying the password does not set its edited flag.
    EXPECT_FALSE(g_InitInfoCfg.values.PasswordEdited);
    // Closed by the title bar: the boxes stay as they were left, the user name was never stored.
    dlg.CloseButton()->click();
    EXPECT_FALSE(g_InitInfoCfg.values.SearchBoadcast);
    // The user is still "admin" from the base SetUp, because closing without OK stores no text.
    EXPECT_EQ(g_InitInfoCfg.values.User, "admin");
}

} // namespace
