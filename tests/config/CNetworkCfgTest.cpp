/*
 * Tests the network configuration tab against a simulated device farm. The areas covered are the
 * protocol switch rule, which sub-pages show for each device class and language, LAN access reads
 * and saves, the other groups' round trips, the WiFi checks and the Chinese texts. Tests that need
 * a live device call OpenNetworkTab, which searches the farm once and opens a device by its
 * offset. It then switches to the network tab and empties both the simulator's request log and the
 * dialog answerer. Dialogs are answered with button names queued on m_answerer before the action
 * that shows them. Result dialogs are told apart by their single "Close" button and compared by
 * their result lines.
 */
#include "CConfigTestBase.h"

#include "WaitUntil.h"

#include "config/CDevIPCConfigUI.h"
#include "config/CNetworkCfg.h"
#include "config/ConnectPortCfg.h"
#include "config/GB28181Cfg.h"
#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"

#include "bksim.h"

#include "ui_ConnectPortCfg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTranslator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

// Farm description that OpenNetworkTab searches the first time a test needs a frame.
const char FARM[] = "farm-network-pages.json";

// A result dialog's text is "key|operation|result". Section 2 with no end returns everything from
// the third field on, so a result that itself holds '|' stays whole. For example, "k|Get|ONVIF: x"
// gives "ONVIF: x".
QString ResultLines(const QString& strRequest)
{
    // "key|operation|result"
    return strRequest.section('|', 2);
}

} // namespace

// Fixture helpers shared by the tests that drive a device through the frame's network tab.
class CNetworkCfgTest : public CConfigTestBase
{
protected:
    // Opens the device at local+nOffset in the frame and returns its network tab.
    CNetworkCfg* OpenNetworkTab(int nOffset)
    {
        // The farm is searched only when no frame exists yet, so a second call in the same test
        // reuses the frame and its devices.
        if (!m_pFrame)
            SearchFarm(FARM);
        // Fails with nullptr when the device cannot be opened; callers assert on that before using
        // the tab.
        if (!OpenDevice(nOffset))
            return nullptr;
        CDevIPCConfigUI* pPage = m_pFrame->GetConfigPage();
        pPage->NavButton(CDevIPCConfigUI::TAB_NETWORK)->click();
        // The log and the answerer are emptied after the navigation click. Later checks then see
        // only the requests and dialogs that the test itself causes.
        BK_SimClearRequestLog();
        m_answerer.Clear();
        return pPage->NetworkTab();
    }

    // Clicks the LAN access save or get button and waits up to 30 s for the job to end. A timeout
    // returns false, which callers assert on.
    bool RunLANAccess(CNetworkCfg* pTab, bool bSave)
    {
        (bSave ? pTab->Button("btnSaveLANAccess") : pTab->Button("btnGetLANAccess"))->click();
        return WaitUntil([pTab] { return !pTab->IsLANAccessRunning(); }, 30000);
    }

    // Collects the result lines of every dialog whose only button is "Close", in the order the
    // dialogs were shown.
    QStringList ResultDialogs() const
    {
        QStringList lst;
        for (const DIALOG_REQUEST& stRequest : m_answerer.Requests()) {
            if (stRequest.lstButtons == QStringList{"Close"})
                lst << ResultLines(stRequest.strText);
        }
        return lst;
    }
};

// The cases run in order on one page. An index of -1 means unset, 0 means on and 1 means off. The
// expected master is 0 when any set switch is 0, -1 when all are unset, and otherwise 1. For
// example, {1, 1, -1, 0, 1} gives 0, and five unset switches give -1.
TEST_F(CNetworkCfgTest, MasterSwitchFollowsTheProtocolSwitches)
{
    struct CASE
    {
        int nSwitch[CNetworkCfg::SWITCH_COUNT];
        int nMaster;
    };
    const CASE CASES[] = {
        {{1, 1, -1, 1, 1}, 1},
        {{1, 1, -1, 0, 1}, 0},
        {{-1, 0, -1, -1, -1}, 0},
        {{-1, -1, -1, -1, -1}, -1},
    };
    CNetworkCfg page;
    for (const CASE& c : CASES) {
        for (int n = 0; n < CNetworkCfg::SWITCH_COUNT; ++n) {
            // The blocker keeps setCurrentIndex from running the page's own slots, so the rule is
            // applied only through the explicit slot call below.
            const QSignalBlocker blocker(page.ProtocolSwitch(n));
            page.ProtocolSwitch(n)->setCurrentIndex(c.nSwitch[n]);
        }
        // Turning a switch off warns of nothing and applies the rule.
        page.SlotComboOnvifAndRtspChanged(1);
        EXPECT_EQ(page.MasterSwitch()->currentIndex(), c.nMaster);
    }
    // No case showed a dialog, because only the slot for turning a switch off was run.
    EXPECT_EQ(m_answerer.Requests().size(), 0);
    // ON in the master switch: one warning, then all five on without their own warnings.
    m_answerer.Queue("OK");
    page.MasterSwitch()->setCurrentIndex(0);
    EXPECT_EQ(m_answerer.Requests().size(), 1);
    for (int n = 0; n < CNetworkCfg::SWITCH_COUNT; ++n)
        EXPECT_EQ(page.ProtocolSwitch(n)->currentIndex(), 0);
    page.MasterSwitch()->setCurrentIndex(1);
    // Turning the master off shows no further dialog: the count stays at the one warning.
    EXPECT_EQ(m_answerer.Requests().size(), 1);
}

// One page and one global language are reused across the cases. A "DVR" row therefore inherits the
// port state left by the row before it. After "IPC" the port section is hidden, and after "NVR" it
// is shown.
TEST_F(CNetworkCfgTest, SubPagesFollowClassAndLanguage)
{
    struct CASE
    {
        const char* szClass;
        const char* szLanguage;
        bool bPortShown;
        bool bGBShown;
    };
    // Classes other than "IPC" and "NVR" keep the port section as it was.
    const CASE CASES[] = {
        {"IPC", "zh", false, true},   {"DVR", "en", false, false}, {"NVR", "zh_CN", true, false},
        {"DVR", "zh", true, true},
    };
    // The global language is saved here and put back after the loop, so later tests see the value
    // they started with.
    const QString strLanguage = g_InitInfoCfg.values.Language;
    CNetworkCfg page;
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szClass + std::string(" ") + c.szLanguage);
        CDevice device;
        device.m_strDevType = c.szClass;
        g_InitInfoCfg.values.Language = c.szLanguage;
        // SetDevice and ReleaseDevice are paired in each pass, because the device is a loop local
        // that is destroyed at the end of the pass.
        page.SetDevice(&device);
        EXPECT_EQ(!page.PortPage()->isHidden(), c.bPortShown);
        EXPECT_EQ(!page.GB28181Page()->isHidden(), c.bGBShown);
        page.ReleaseDevice(&device);
    }
    g_InitInfoCfg.values.Language = strLanguage;
}

// Device offset 40 answers all four reads. With RTSP on (index 0), the master follows the rule of
// the first test and shows 0.
TEST_F(CNetworkCfgTest, LANAccessGetShowsOnlyFailures)
{
    // All four reads succeed and "UpgradeEnable" exists: no dialog.
    CNetworkCfg* pTab = OpenNetworkTab(40);
    ASSERT_NE(pTab, nullptr);
    ASSERT_TRUE(RunLANAccess(pTab, false));
    EXPECT_TRUE(ResultDialogs().isEmpty());
    EXPECT_EQ(pTab->ProtocolSwitch(CNetworkCfg::SWITCH_ONVIF)->currentIndex(), 1);
    EXPECT_EQ(pTab->ProtocolSwitch(CNetworkCfg::SWITCH_ONVIF_UPGRADE)->currentIndex(), 1);
    EXPECT_EQ(pTab->ProtocolSwitch(CNetworkCfg::SWITCH_RTSP)->currentIndex(), 0);
    EXPECT_EQ(pTab->ProtocolSwitch(CNetworkCfg::SWITCH_WEAK_AUTH)->currentIndex(), 1); // mode 2
    EXPECT_EQ(pTab->ProtocolSwitch(CNetworkCfg::SWITCH_TCP_MODE)->currentIndex(), 0);
    EXPECT_EQ(pTab->MasterSwitch()->currentIndex(), 0);
    EXPECT_TRUE(pTab->Button("btnSaveLANAccess")->isEnabled());

    // Without "UpgradeEnable": one line; the upgrade switch stays unset.
    pTab = OpenNetworkTab(41);
    ASSERT_NE(pTab, nullptr);
    // Offset 41 lacks "UpgradeEnable", so this time a result dialog appears and needs this
    // "Close".
    m_answerer.Queue("Close");
    ASSERT_TRUE(RunLANAccess(pTab, false));
    // The single line names the switch and gives the error text for the code that the failing read
    // reports.
    EXPECT_EQ(ResultDialogs(), QStringList{"ONVIF Upgrade: " + GetErrorText(0x80000017u)});
    EXPECT_EQ(pTab->ProtocolSwitch(CNetworkCfg::SWITCH_ONVIF)->currentIndex(), 1);
    EXPECT_EQ(pTab->ProtocolSwitch(CNetworkCfg::SWITCH_ONVIF_UPGRADE)->currentIndex(), -1);
}

// A failed read leaves its switch unset. The save still reports a line for each of the five
// switches, but sends no write for the unset one.
TEST_F(CNetworkCfgTest, LANAccessSaveWritesTheModeOnlyAndListsFiveLines)
{
    CNetworkCfg* pTab = OpenNetworkTab(40);
    ASSERT_NE(pTab, nullptr);
    // The RTSP read fails: its switch stays unset and is not written.
    BK_SimSetFailure("NETC1001", "JsonRpc:RTSP", 0x80000002u);
    m_answerer.Queue("Close");
    ASSERT_TRUE(RunLANAccess(pTab, false));
    BK_SimSetFailure("NETC1001", "JsonRpc:RTSP", 0);
    EXPECT_EQ(pTab->ProtocolSwitch(CNetworkCfg::SWITCH_RTSP)->currentIndex(), -1);
    // The scroll bar clamps the value to its range, so the value actually kept is read back and
    // compared after the save.
    pTab->ScrollArea()->verticalScrollBar()->setValue(120);
    const int nScroll = pTab->ScrollArea()->verticalScrollBar()->value();
    // Signals are blocked so that the index change does not run the tab's slot for this switch.
    pTab->ProtocolSwitch(CNetworkCfg::SWITCH_TCP_MODE)->blockSignals(true);
    pTab->ProtocolSwitch(CNetworkCfg::SWITCH_TCP_MODE)->setCurrentIndex(1);
    pTab->ProtocolSwitch(CNetworkCfg::SWITCH_TCP_MODE)->blockSignals(false);
    // Both logs are emptied so that the two dialogs and the request log cover the save alone.
    m_answerer.Clear();
    BK_SimClearRequestLog();
    m_answerer.Queue("OK");    // the restart notice
    m_answerer.Queue("Close"); // the results
    ASSERT_TRUE(RunLANAccess(pTab, true));
    const QList<DIALOG_REQUEST> lstRequests = m_answerer.Requests();
    // Exactly two dialogs: the restart notice that the TCP mode change causes, then the result
    // list.
    ASSERT_EQ(lstRequests.size(), 2);
    EXPECT_EQ(lstRequests[0].strText,
              "The private protocol TCP mode has changed, and the device is about to restart");
    const QString strOk = GetErrorText(0);
    // The lines follow the switch order and are joined by "\n". RTSP reports ERR_CONFIG_NOT_READ
    // because its earlier read failed.
    EXPECT_EQ(ResultLines(lstRequests[1].strText),
              QStringList({"ONVIF: " + strOk, "ONVIF Upgrade: " + strOk, "RTSP: " + GetErrorText(ERR_CONFIG_NOT_READ),
                           "WeakAuthentication: " + strOk, "Private protocol TCP mode: " + strOk})
                  .join("\n"));
    EXPECT_EQ(RequestLog().find("setConfig:RTSP"), std::string::npos);
    EXPECT_EQ(pTab->ScrollArea()->verticalScrollBar()->value(), nScroll);

    // The record holds the new mode with its ports untouched.
    auto* pDevice = static_cast<CDevice*>(DeviceAt(40));
    // The DVRIP record is read back from the device, so the checks below see what the save wrote
    // rather than the tab's widgets.
    ASSERT_TRUE(pDevice->GetNetworkParameters(OPERATE_GET_DVRIP));
    auto pRecord = std::make_unique<BK_CFG_DVRIP_INFO>();
    ASSERT_TRUE(pDevice->GetDVRIPSnapshot(*pRecord));
    // Index 1 of the TCP mode switch was written as mode 4, while the port fields keep the farm's
    // values.
    EXPECT_EQ(pRecord->nTcpMode, 4);
    EXPECT_EQ(pRecord->nTcpPort, 37777);
    EXPECT_EQ(pRecord->nSslPort, 0);
}

TEST_F(CNetworkCfgTest, LANAccessRefusesASecondStart)
{
    CNetworkCfg* pTab = OpenNetworkTab(40);
    ASSERT_NE(pTab, nullptr);
    // The finished slot comes through the event queue, so the get is still running here.
    pTab->Button("btnGetLANAccess")->click();
    EXPECT_TRUE(pTab->IsLANAccessGetting());
    // The "OK" answers the notice that the second start shows instead of starting again.
    m_answerer.Queue("OK");
    pTab->Button("btnGetLANAccess")->click();
    ASSERT_FALSE(m_answerer.Requests().isEmpty());
    EXPECT_EQ(m_answerer.Requests().front().strText, "Getting configuration, please wait...");
    // The test waits for the first get to end before it finishes.
    EXPECT_TRUE(WaitUntil([pTab] { return !pTab->IsLANAccessRunning(); }, 30000));
}

TEST_F(CNetworkCfgTest, GroupsReadAndSaveThroughTheFrame)
{
    // Network, RTMP and 4G each have their own get and save buttons. A save button is enabled once
    // its group has been read.
    CNetworkCfg* pTab = OpenNetworkTab(42); // a camera without a wireless interface
    ASSERT_NE(pTab, nullptr);
    pTab->Button("btnGetNetwork")->click();
    ASSERT_TRUE(WaitUntil([pTab] { return pTab->Button("btnSaveNetwork")->isEnabled(); }, 30000));
    EXPECT_TRUE(pTab->DnsEdit(0)->isEnabled());
    EXPECT_FALSE(pTab->DnsEdit(2)->isEnabled());
    pTab->DnsEdit(0)->setText("10.9.9.9");
    m_answerer.Queue("Close");
    pTab->Button("btnSaveNetwork")->click();
    // Pending() reaching 0 means the queued "Close" was used, so the save's result dialog has been
    // shown.
    ASSERT_TRUE(WaitUntil([this] { return m_answerer.Pending() == 0; }, 30000));
    auto* pDevice = static_cast<CDevice*>(DeviceAt(42));
    ASSERT_TRUE(pDevice->GetNetworkParameters(OPERATE_GET_NETWORK));
    // The device's network document is read again. The new DNS server appears under eth0, and the
    // save adds no wlan0 entry for this camera.
    const Json::Value jsTable = pDevice->GetNetworkDocument(OPERATE_GET_NETWORK)["params"]["table"];
    EXPECT_EQ(jsTable["eth0"]["DnsServers"][0].asString(), "10.9.9.9");
    EXPECT_FALSE(jsTable.isMember("wlan0"));

    // RTMP with both streams on checks "Main Stream" only.
    pDevice->GetNetworkParameters(OPERATE_GET_RTMP);
    // The cached RTMP document is edited and written straight to the device, bypassing the tab.
    // The tab's own get must then show those values.
    pDevice->UpdateNetworkDocument(OPERATE_GET_RTMP, [](Json::Value& js) {
        js["params"]["table"]["Extra"][0]["Enable"] = true;
        js["params"]["table"]["Address"] = "rtmp://media.invalid/live";
    });
    m_answerer.Queue("Close");
    ASSERT_TRUE(pDevice->SetNetworkParameters(OPERATE_SET_RTMP));
    ASSERT_TRUE(WaitUntil([this] { return m_answerer.Pending() == 0; }, 30000));
    pTab->Button("btnGetRTMP")->click();
    ASSERT_TRUE(WaitUntil([pTab] { return pTab->Button("btnSaveRTMP")->isEnabled(); }, 30000));
    EXPECT_TRUE(pTab->MainStreamButton()->isChecked());
    EXPECT_FALSE(pTab->SubStreamButton()->isChecked());
    EXPECT_EQ(pTab->RtmpUrl()->text(), "rtmp://media.invalid/live");

    // 4G on, saved, read back; opening the tab again empties every group.
    pTab->Button("btnGet4G")->click();
    ASSERT_TRUE(WaitUntil([pTab] { return pTab->Button("btnSave4G")->isEnabled(); }, 30000));
    pTab->FourGSwitch()->setCurrentIndex(0);
    m_answerer.Queue("Close");
    pTab->Button("btnSave4G")->click();
    ASSERT_TRUE(WaitUntil([this] { return m_answerer.Pending() == 0; }, 30000));
    // Activate with an empty variant resets every group, so the 4G switch is unset again and the
    // DNS edit is empty. The following get shows the saved 0.
    pTab->Activate(QVariant());
    EXPECT_EQ(pTab->FourGSwitch()->currentIndex(), -1);
    EXPECT_TRUE(pTab->DnsEdit(0)->text().isEmpty());
    pTab->Button("btnGet4G")->click();
    ASSERT_TRUE(WaitUntil([pTab] { return pTab->FourGSwitch()->currentIndex() == 0; }, 30000));
}

TEST_F(CNetworkCfgTest, WifiNeedsAnSsidAndALogin)
{
    // A page with no device refuses the save at once with the login message.
    CNetworkCfg page;
    m_answerer.Queue("OK");
    page.SlotBtnSaveWifiInfoClicked();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"Device is not logged in."});

    CNetworkCfg* pTab = OpenNetworkTab(41);
    ASSERT_NE(pTab, nullptr);
    // An SSID made only of spaces counts as empty. The save stops before any request, as the empty
    // log shows.
    pTab->SsidEdit()->setText("   ");
    m_answerer.Queue("OK");
    pTab->Button("btnSetWifiConnectInfo")->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"Please enter WiFi SSID."});
    EXPECT_EQ(RequestLog(), "");
    EXPECT_EQ(pTab->WifiPasswordEdit()->echoMode(), QLineEdit::Password);

    pTab->SsidEdit()->setText("Site-Net");
    pTab->WifiPasswordEdit()->setText("wifi-secret-9");
    pTab->Button("btnSetWifiConnectInfo")->click();
    // The answerer is emptied so that ShownTexts holds only the status dialog.
    m_answerer.Clear();
    m_answerer.Queue("OK");
    pTab->Button("btnGetWifiConnectState")->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"WiFi connection status: Connected"});
}

TEST_F(CNetworkCfgTest, ChineseRecorderPageReadsEveryGroup)
{
    // The program's Chinese texts, installed before the frame builds its pages.
    QTranslator translator;
    // The translator is installed before OpenNetworkTab, so the pages that the frame builds pick
    // up the Chinese texts.
    ASSERT_TRUE(translator.load(QCoreApplication::applicationDirPath() + "/Resources/Lang/vdprovix_zh.qm"));
    QCoreApplication::installTranslator(&translator);
    const QString strLanguage = g_InitInfoCfg.values.Language;
    g_InitInfoCfg.values.Language = "zh";
    CNetworkCfg* pTab = OpenNetworkTab(50);
    ASSERT_NE(pTab, nullptr);
    EXPECT_FALSE(pTab->PortPage()->isHidden());
    EXPECT_FALSE(pTab->GB28181Page()->isHidden());
    EXPECT_EQ(pTab->Button("btnGetNetwork")->text(), QString::fromUtf8("获取"));
    EXPECT_EQ(pTab->PortPage()->Form()->title->text(), QString::fromUtf8("连接端口"));

    pTab->Button("btnGetNetwork")->click();
    ASSERT_TRUE(WaitUntil([pTab] { return pTab->Button("btnSaveNetwork")->isEnabled(); }, 30000));
    ASSERT_TRUE(RunLANAccess(pTab, false));
    // Index 1 shows the farm's TCP mode 4, the same mapping that the save test wrote.
    EXPECT_EQ(pTab->ProtocolSwitch(CNetworkCfg::SWITCH_TCP_MODE)->currentIndex(), 1); // the farm's mode 4
    pTab->PortPage()->Form()->btnGet->click();
    // The connection limit and its range label are checked right after the click, with no wait.
    EXPECT_EQ(pTab->PortPage()->Form()->lineEditMaxConnection->text(), "10");
    EXPECT_EQ(pTab->PortPage()->Form()->label_connections->text(), "(1-128)");
    pTab->GB28181Page()->GetButton()->click();
    EXPECT_TRUE(pTab->GB28181Page()->SaveButton()->isEnabled());
    // One server returned, but the device speaks the two-server form: both are offered.
    EXPECT_TRUE(pTab->GB28181Page()->ServerCombo()->isEnabled());

    // Pictures are saved only when the environment variable names a folder.
    const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
    if (!strDir.isEmpty()) {
        QDir().mkpath(strDir);
        m_pWindow->grab().save(strDir + "/network-tab-zh-window.png");
        pTab->ScrollArea()->widget()->grab().save(strDir + "/network-tab-zh-content.png");
    }
    // The translator and the global language are put back so that later tests run in the default
    // texts.
    QCoreApplication::removeTranslator(&translator);
    g_InitInfoCfg.values.Language = strLanguage;
}
