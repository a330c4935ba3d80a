/*
 * Tests the user settings dialog. Choosing Compatibility Mode asks for confirmation and changes
 * the login mode at once. OK then checks the two time-outs for empty and out-of-range values
 * before storing them with the upgrade speed, and saves the settings file. The log box installs or
 * removes the debug handler and the SDK log as it is switched. Its captions share one width on a
 * single line, and the upgrade note sits under the speed radios. Each case sets the globals it
 * checks before the dialog is built, and m_answerer answers the confirmation question.
 */
#include "CShellTestBase.h"

#include "shell/CUserSetting.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/DebugLogHandler.h"
#include "foundation/FoundationConstants.h"
#include "widgets/CNotifyDlg.h"

#include "bksim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class CUserSettingTest : public CShellTestBase
{
};

// One pair of time-out texts typed before OK, with the message expected, or nullptr when the
// values are saved.
struct TIMEOUT_CASE
{
    const char* szName;
    const char* szUpdate;
    const char* szNetwork;
    const char* szMessage; // nullptr: saved
};

// These cases fix the edges. An update time-out of 5 is accepted and 4 is rejected; a network
// time-out of 30 is accepted and 31 is rejected. An empty field is rejected with its own message.
const TIMEOUT_CASE TIMEOUT_CASES[] = {
    {"both in range", "5", "30", nullptr},
    {"update below range", "4", "20", "Parameter is out of range."},
    {"network above range", "20", "31", "Parameter is out of range."},
    {"update empty", "", "20", "Parameter can't be empty."},
    {"network empty", "20", "", "Parameter can't be empty."},
};

TEST_F(CUserSettingTest, OKChecksTheTimeoutsAfterTakingTheLoginMode)
{
    for (const TIMEOUT_CASE& c : TIMEOUT_CASES)
    {
        SCOPED_TRACE(c.szName);
        // Each case starts from safe login, a 20-minute update time-out and low upgrade speed, so
        // any change shows.
        g_InitInfoCfg.values.SecurityLogin = true;
        g_InitInfoCfg.values.nUpdateTimeout_Minute = 20;
        g_InitInfoCfg.values.UpgradeSpeedLow = true;
        CUserSetting dlg(nullptr);
        // Compatibility Mode confirmed, so the login mode changes whatever the time-outs say.
        m_answerer.Queue("OK");
        dlg.CompatibleModeButton()->click();
        dlg.UpdateTimeoutEdit()->setText(c.szUpdate);
        dlg.NetworkTimeoutEdit()->setText(c.szNetwork);
        dlg.HighSpeedButton()->setChecked(true);
        // The message box still holds the confirmation question. An accepted OK leaves it
        // unchanged, and a rejected one replaces it.
        const QString strAsked = dlg.MessageBox()->Message();
        dlg.OKButton()->click();

        // The login mode changed when the question was confirmed, so a rejected OK does not
        // restore it.
        EXPECT_FALSE(g_InitInfoCfg.values.SecurityLogin);
        if (c.szMessage)
        {
            EXPECT_EQ(dlg.MessageBox()->Message(), QString(c.szMessage));
            // On rejection neither the time-out nor the upgrade speed is stored.
            EXPECT_EQ(g_InitInfoCfg.values.nUpdateTimeout_Minute, 20);
            EXPECT_TRUE(g_InitInfoCfg.values.UpgradeSpeedLow);
        }
        else
        {
            EXPECT_EQ(dlg.MessageBox()->Message(), strAsked);
            EXPECT_EQ(g_InitInfoCfg.values.nUpdateTimeout_Minute, QString(c.szUpdate).toInt());
            // The network time-out is stored as nUpdateWaittime_Sec.
            EXPECT_EQ(g_InitInfoCfg.values.nUpdateWaittime_Sec, QString(c.szNetwork).toInt());
            EXPECT_FALSE(g_InitInfoCfg.values.UpgradeSpeedLow);
        }
    }
}

TEST_F(CUserSettingTest, OKSavesTheFileForTheNextStart)
{
    CUserSetting dlg(nullptr);
    dlg.UpdateTimeoutEdit()->setText("12");
    dlg.NetworkTimeoutEdit()->setText("7");
    dlg.HighSpeedButton()->setChecked(true);
    dlg.OKButton()->click();

    CInitInfoCfg cfgRead(AppDir() + VdConst::SETTINGS_FILE);
    EXPECT_EQ(cfgRead.values.nUpdateTimeout_Minute, 12);
    EXPECT_EQ(cfgRead.values.nUpdateWaittime_Sec, 7);
    EXPECT_FALSE(cfgRead.values.UpgradeSpeedLow);
    // The login mode was not touched, so the saved file keeps the default safe login.
    EXPECT_TRUE(cfgRead.values.SecurityLogin);
}

TEST_F(CUserSettingTest, DecliningCompatibilityModeKeepsSafeMode)
{
    CUserSetting dlg(nullptr);
    m_answerer.Queue("Cancel");
    dlg.CompatibleModeButton()->click();
    // After Cancel, safe mode stays checked, the warning stays hidden and the compatibility button
    // can still be pressed.
    EXPECT_TRUE(dlg.SafeModeButton()->isChecked());
    EXPECT_TRUE(dlg.CompatibleWarning()->isHidden());
    EXPECT_TRUE(dlg.CompatibleModeButton()->isEnabled());
    EXPECT_EQ(m_answerer.ShownTexts(),
              QStringList("Compatibility Mode has potential security risks. Are you sure you want to continue?"));
}

TEST_F(CUserSettingTest, OpensInCompatibilityModeWithTheWarningShown)
{
    g_InitInfoCfg.values.SecurityLogin = false;
    CUserSetting dlg(nullptr);
    EXPECT_TRUE(dlg.CompatibleModeButton()->isChecked());
    // While compatibility mode is checked, its button is disabled, so it cannot be chosen again.
    EXPECT_FALSE(dlg.CompatibleModeButton()->isEnabled());
    EXPECT_FALSE(dlg.CompatibleWarning()->isHidden());
    dlg.SafeModeButton()->click();
    EXPECT_TRUE(dlg.CompatibleModeButton()->isEnabled());
    EXPECT_TRUE(dlg.CompatibleWarning()->isHidden());
}

TEST_F(CUserSettingTest, LogSwitchInstallsAndRemovesTheHandlerAndTheSdkLog)
{
    // The log file's name comes from the test clock's current time.
    const QString strLogFile = LogFilePath(m_clock.Now());
    // The program makes the Log folder at start.
    QDir().mkpath(AppDir() + VdConst::LOG_FOLDER);
    CUserSetting dlg(nullptr);
    ASSERT_FALSE(dlg.LogBox()->isChecked());

    dlg.LogBox()->setChecked(true);
    EXPECT_TRUE(g_InitInfoCfg.values.PrintLogEnable);
    EXPECT_EQ(dlg.LogBox()->text(), "Open");
    // Opening the log also opens the SDK log in the simulator.
    EXPECT_TRUE(BK_SimIsLogOpen());
    qDebug("user settings log line one");
    QFile fileLog(strLogFile);
    ASSERT_TRUE(fileLog.open(QIODevice::ReadOnly));
    // A debug line written while the log is open reaches the file.
    EXPECT_TRUE(fileLog.readAll().contains("user settings log line one"));
    fileLog.close();

    dlg.LogBox()->setChecked(false);
    EXPECT_FALSE(g_InitInfoCfg.values.PrintLogEnable);
    EXPECT_EQ(dlg.LogBox()->text(), "Close");
    EXPECT_FALSE(BK_SimIsLogOpen());
    qDebug("user settings log line two");
    ASSERT_TRUE(fileLog.open(QIODevice::ReadOnly));
    // After closing, new debug lines no longer reach the file.
    EXPECT_FALSE(fileLog.readAll().contains("user settings log line two"));
    // Switched at once, saved only by OK.
    EXPECT_FALSE(QFile::exists(AppDir() + VdConst::SETTINGS_FILE));
}

} // namespace

TEST_F(CUserSettingTest, CaptionsStayOnOneLineAndTheNoteSitsUnderTheRadios)
{
    CUserSetting dlg(nullptr);
    dlg.show();
    QCoreApplication::processEvents();
    int nWidth = -1;
    for (QLabel* pLabel : dlg.findChildren<QLabel*>())
    {
        const QString strText = pLabel->text();
        if (strText != "Update Timeout (/Min)" && strText != "Network Timeout (/Sec)" && strText != "Login Mode"
            && strText != "Upgrade Speed (/Time)" && strText != "Device List Default Display" && strText != "Output Log")
            continue;
        SCOPED_TRACE(strText.toStdString());
        EXPECT_FALSE(pLabel->wordWrap());
        // Each caption is at least as wide as its text and at least 135 pixels. All six must have
        // the same width so the fields beside them line up.
        EXPECT_GE(pLabel->width(), pLabel->fontMetrics().horizontalAdvance(strText));
        EXPECT_GE(pLabel->width(), 135);
        if (nWidth >= 0)
        {
            EXPECT_EQ(pLabel->width(), nWidth) << "the captions line up";
        }
        nWidth = pLabel->width();
    }
    // A positive width means at least one of the captions was found.
    EXPECT_GT(nWidth, 0);
    QLabel* pNote = nullptr;
    for (QLabel* pLabel : dlg.findChildren<QLabel*>())
    {
        if (pLabel->text() == "For 100MB-2GB upgrade files")
            pNote = pLabel;
    }
    ASSERT_NE(pNote, nullptr);
    // The note shares the left edge of the low-speed radio and starts below it.
    EXPECT_EQ(pNote->geometry().left(), dlg.LowSpeedButton()->geometry().left());
    EXPECT_GT(pNote->geometry().top(), dlg.LowSpeedButton()->geometry().bottom());
}
