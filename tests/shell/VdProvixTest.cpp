/*
 * Exercises the main window: its first search, navigation and refresh, the routing of device
 * messages, and closing while devices are logged in or sending firmware. The tests run against the
 * bksim simulator. Most tests get the window from CreateWindowAndWaitForSearch and read results
 * back through the window's accessors, m_answerer (which records and answers modal dialogs) and
 * the simulator's session count and request log. Tests write the global g_InitInfoCfg before
 * clicking Refresh, so each case sets every field it depends on. CGateClock replaces the clock
 * only when a background search must be held inside its wait, and TearDown puts the base clock
 * back. A second fixture repeats the SD-card page layout check once per language.
 */
#include "CShellTestBase.h"

#include "shell/CSearchSetting.h"
#include "shell/StartUp.h"
#include "shell/VdProvix.h"

#include "config/CDevIPCConfigUI.h"
#include "config/CDeviceConfigUI.h"
#include "config/CNetworkCfg.h"
#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/CDevManagerUI.h"
#include "devlist/CDevUpgradeUI.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"
#include "sdcard/CCidDecoder.h"
#include "sdcard/CSDCardInfoUI.h"
#include "system/CDevBatchConfig.h"
#include "system/CSystemConfigUI.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/StyleSheetLoader.h"

#include "bksim.h"

#include "WaitUntil.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFontInfo>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// A clock whose sleeps wait until the test opens the gate, so a search can be held in its broadcast wait.
class CGateClock final : public IClock
{
public:
    // A fixed instant and zero elapsed time keep anything that reads this clock deterministic
    // while the gate is installed.
    QDateTime Now() const override { return QDateTime(QDate(2026, 1, 1), QTime(12, 0)); }
    int64_t ElapsedMs() const override { return 0; }
    // The requested duration is ignored: the caller blocks until Open is called, or for at most
    // ten seconds so a forgotten Open cannot hang the suite.
    void SleepFor(int /*nMs*/) override
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        // The counter rises before the wait, so a test that sees Waiting() above zero knows a
        // thread has actually reached its sleep.
        ++m_nWaiting;
        m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_bOpen; });
        --m_nWaiting;
    }
    // m_bOpen is never reset, so after the first Open every later SleepFor returns at once;
    // notify_all releases every thread already waiting.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bOpen = true;
        m_cv.notify_all();
    }
    // Reads the count under the same mutex that SleepFor updates it with, because it is polled
    // from the test thread while workers change it.
    int Waiting() const
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_nWaiting;
    }

private:
    // Mutable so the const Waiting() can lock it.
    mutable std::mutex m_mtx;
    std::condition_variable m_cv;
    bool m_bOpen = false;
    int m_nWaiting = 0;
};

class VdProvixTest : public CShellTestBase
{
protected:
    void SetUp() override
    {
        CShellTestBase::SetUp();
        // Refresh clicks below skip the credentials hint unless a test asks for it.
        g_InitInfoCfg.values.SearchTipOff = true;
    }

    // The base clock goes back before the base teardown runs, so a test that installed m_gate
    // never leaves the gate clock in place afterwards.
    void TearDown() override
    {
        SetClock(&m_clock);
        CShellTestBase::TearDown();
    }

    // Linear scan of the manager's current list with an exact serial match; returns nullptr when
    // nothing matches, so callers assert on the result before using it.
    IDevice* ListedDevice(const char* szSerial)
    {
        for (IDevice* pDevice : CDeviceManager::GetInstance()->GetDeviceList())
        {
            if (std::strcmp(pDevice->m_stSearchInfo.szSerialNo, szSerial) == 0)
                return pDevice;
        }
        return nullptr;
    }

    // Only installed by the test that holds the manager's search in its broadcast wait; other
    // tests keep the base clock.
    CGateClock m_gate;
};

TEST_F(VdProvixTest, FirstSearchStartsBeforeTheWindowIsShownAndFillsThePages)
{
    // The singleton already exists here, and the assertions below show its first search is running
    // even though the window has never been shown.
    VdProvix* pWindow = VdProvix::GetInstance();
    EXPECT_FALSE(pWindow->isVisible());
    // While the search runs, Refresh is disabled and the animated icon replaces the static one;
    // after the end the two icons swap back.
    EXPECT_TRUE(pWindow->IsSearching());
    EXPECT_FALSE(pWindow->RefreshButton()->isEnabled());
    EXPECT_FALSE(pWindow->AnimatedRefreshIcon()->isHidden());
    EXPECT_TRUE(pWindow->StaticRefreshIcon()->isHidden());

    // Blocks until the window reports the search end; everything after this reads the finished
    // lists.
    ASSERT_TRUE(WaitForSearchEnd(pWindow));
    EXPECT_TRUE(pWindow->RefreshButton()->isEnabled());
    EXPECT_TRUE(pWindow->AnimatedRefreshIcon()->isHidden());
    EXPECT_FALSE(pWindow->StaticRefreshIcon()->isHidden());
    // The IPv6 camera is refused by the manager; the factory-new one is listed by the device table only.
    EXPECT_EQ(pWindow->CountLabel()->text(), "3");
    EXPECT_EQ(pWindow->GetDevManagerUI()->Devices().size(), 3);
    EXPECT_EQ(pWindow->GetDevUpgradeUI()->Devices().size(), 2);
    EXPECT_EQ(pWindow->GetDeviceConfigUI()->Devices().size(), 2);
    EXPECT_EQ(pWindow->GetSystemConfigUI()->DeviceCount(), 2);

    // Found devices take the search credentials; the model table gives its display name.
    IDevice* pCamera = ListedDevice("SHEL0002");
    ASSERT_NE(pCamera, nullptr);
    EXPECT_STREQ(pCamera->m_szUserName, "admin");
    EXPECT_STREQ(pCamera->m_stSearchInfo.szDetailTypeEx, "VX-T5442 Turret");
}

TEST_F(VdProvixTest, StartsOnTheDeviceTableWithTheUpgradeButtonHidden)
{
    // Shared helper for most tests: the window with its first search finished, so every page holds
    // the manager's list.
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    EXPECT_EQ(pWindow->CurrentPageIndex(), VdProvix::PAGE_DEV_MANAGER);
    EXPECT_TRUE(pWindow->NavButton(0)->isChecked());
    // The button of the current page is both checked and disabled.
    EXPECT_FALSE(pWindow->NavButton(0)->isEnabled());
    // Button 1 belongs to the upgrade page, which stays hidden.
    EXPECT_TRUE(pWindow->NavButton(1)->isHidden());
    // The leading spaces are part of the button text and must match exactly.
    EXPECT_EQ(pWindow->NavButton(2)->text(), "   Device Config");
}

TEST_F(VdProvixTest, PagesStandClearOfTheNavigationAndToolbarTextsHaveRoom)
{
    // The application style sheet is global, so it is saved here and put back at the end to keep
    // later tests unaffected by mainstyle.qss.
    const QString strOldSheet = qApp->styleSheet();
    ASSERT_TRUE(LoadStyleSheet(*qApp, ":/VdProvix/Resources/mainstyle.qss"));
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    pWindow->resize(1200, 760);
    pWindow->show();
    QCoreApplication::processEvents();
    // A screenshot is saved only when VDPROVIX_TEST_SHOTS names a folder that can be created;
    // otherwise the test only checks geometry.
    const QString strShots = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
    if (!strShots.isEmpty() && QDir().mkpath(strShots))
        pWindow->grab().save(strShots + "/main-window-toolbar.png");

    CDevManagerUI* pPage = pWindow->GetDevManagerUI();
    const int nNavRight = pWindow->NavButton(0)->geometry().right();
    // right() is the nav button's last pixel, so the page must start at least one pixel past it
    // plus an 8-pixel gap: with right() at 150, the page's left edge must be 159 or more.
    EXPECT_GE(pPage->mapTo(pWindow, QPoint(0, 0)).x(), nNavRight + 1 + 8) << "the page starts at the navigation";
    for (QPushButton* pButton : {pPage->ModifyIPButton(), pPage->ManualAddButton(), pPage->DeleteButton()})
    {
        SCOPED_TRACE(pButton->text().toStdString());
        // At least 16 pixels of button width must be left over after the text's advance.
        EXPECT_GE(pButton->width() - pButton->fontMetrics().horizontalAdvance(pButton->text()), 16)
            << "the text fills its button";
    }
    qApp->setStyleSheet(strOldSheet);
}

TEST_F(VdProvixTest, NavigationShowsThePageAndTheSDCardHint)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    pWindow->show();
    pWindow->NavButton(VdProvix::PAGE_SYSTEM_CONFIG)->click();
    EXPECT_EQ(pWindow->CurrentPageIndex(), VdProvix::PAGE_SYSTEM_CONFIG);
    // Switching to the system page resets it exactly once.
    EXPECT_EQ(pWindow->GetSystemConfigUI()->ResetCount(), 1);
    EXPECT_FALSE(pWindow->NavButton(VdProvix::PAGE_SYSTEM_CONFIG)->isEnabled());
    EXPECT_TRUE(pWindow->NavButton(VdProvix::PAGE_DEV_MANAGER)->isEnabled());

    pWindow->NavButton(VdProvix::PAGE_SDCARD_INFO)->click();
    // The SD-card page hides the search setting button and the count, and reuses the count text
    // label for its own hint.
    EXPECT_TRUE(pWindow->SearchSettingButton()->isHidden());
    EXPECT_TRUE(pWindow->CountLabel()->isHidden());
    EXPECT_EQ(pWindow->CountTextLabel()->text(), "Click Refresh to read the SD card again");
    // The hint is shown whole, left of the refresh button.
    const QLabel* pHint = pWindow->CountTextLabel();
    EXPECT_GE(pHint->width(), pHint->fontMetrics().horizontalAdvance(pHint->text()));
    // The refresh button must begin no further left than the hint's right edge, so the two never
    // overlap.
    EXPECT_GE(pWindow->RefreshButton()->geometry().left(), pHint->geometry().right());

    // Refresh on the SD-card page goes to that page only: no hint, no checks, no search.
    g_InitInfoCfg.values.SearchTipOff = false;
    pWindow->RefreshButton()->click();
    EXPECT_FALSE(pWindow->IsSearching());
    EXPECT_TRUE(pWindow->GeneralMsgBox()->Message().isEmpty());
    // The refresh reached the SD-card page, which reports on the simulated reader in its own
    // notify dialog.
    EXPECT_EQ(pWindow->GetSDCardInfoUI()->NotifyDlg()->Message(), "Tavrin card reader is not inserted or abnormal.");
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());

    pWindow->NavButton(VdProvix::PAGE_DEV_MANAGER)->click();
    EXPECT_FALSE(pWindow->SearchSettingButton()->isHidden());
    EXPECT_FALSE(pWindow->CountLabel()->isHidden());
    EXPECT_EQ(pWindow->CountTextLabel()->text(), "devices are found");
}

TEST_F(VdProvixTest, EnterGoesToTheShownPageOnlyAndEscapeKeepsTheWindow)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    pWindow->show();
    // Makes the window active so the key clicks below reach it.
    QApplication::setActiveWindow(pWindow);
    pWindow->NavButton(VdProvix::PAGE_SYSTEM_CONFIG)->click();
    // Focus sits in the system page's line edit when Enter is pressed.
    pWindow->GetSystemConfigUI()->findChild<QLineEdit*>()->setFocus();
    const int nDevicesBefore = pWindow->GetSystemConfigUI()->DeviceCount();
    ASSERT_GT(nDevicesBefore, 0);
    // Enter on the system page clicks its filter, which rebuilds the tree with the filter text.
    pWindow->GetSystemConfigUI()->editFilter->setText("no such device");
    QTest::keyClick(pWindow, Qt::Key_Return);
    EXPECT_EQ(pWindow->GetSystemConfigUI()->DeviceCount(), 0);
    // The device table keeps all three devices, so Enter reached only the shown page.
    EXPECT_EQ(pWindow->GetDevManagerUI()->Devices().size(), 3);

    // Escape must not close or hide the main window.
    QTest::keyClick(pWindow, Qt::Key_Escape);
    EXPECT_TRUE(pWindow->isVisible());
    QTest::keyClick(pWindow, Qt::Key_F1);
    // F1 goes through the URL opener stub, which records exactly one local file: the English
    // manual under the application folder.
    ASSERT_EQ(m_urlOpener.Opened().size(), 1);
    EXPECT_EQ(m_urlOpener.Opened().first().toLocalFile(), AppDir() + "/Resources/Docs/Operation Manual(Eng).pdf");
}

// One way to make a page busy: fnSet(window, true) raises the page's busy state and fnSet(window,
// false) clears it, and szMessage is the refusal text expected in the general message box.
struct BUSY_CASE
{
    const char* szName;
    std::function<void(VdProvix*, bool)> fnSet;
    const char* szMessage;
};

TEST_F(VdProvixTest, RefreshIsRefusedWhileAPageIsBusy)
{
    // Two cases share "Device is getting config" (a running access-control read and outstanding
    // reads), while the write case also sets the save flag and gets "setting config" instead.
    const BUSY_CASE BUSY_CASES[] = {
        {"workbook import", [](VdProvix* w, bool b) { w->GetDevManagerUI()->m_bManualAdding = b; },
         "Manual add is processing. Please wait..."},
        {"IP changes", [](VdProvix* w, bool b) { w->GetDevManagerUI()->m_nModifyingCount = b ? 2 : 0; },
         "Setting up. Please wait..."},
        {"upgrades", [](VdProvix* w, bool b) { w->GetDevUpgradeUI()->m_nUpgradingCount = b ? 1 : 0; },
         "Upgrading. Please wait..."},
        {"login", [](VdProvix* w, bool b) { w->GetDeviceConfigUI()->m_bLoggingIn = b; },
         "Logging in, please wait..."},
        {"access-control read",
         [](VdProvix* w, bool b) { w->GetDeviceConfigUI()->GetConfigPage()->NetworkTab()->m_bLANAccessRunning = b; },
         "Device is getting config, please wait..."},
        {"reads outstanding",
         [](VdProvix* w, bool b) {
             // A pending read is noted against a null device and then forgotten for the same null
             // device, so the page is busy only while the case runs.
             CDevIPCConfigUI* pPage = w->GetDeviceConfigUI()->GetConfigPage();
             if (b)
                 pPage->NotePendingRead(nullptr, OPERATE_GET_ENCODE);
             else
                 pPage->ForgetPendingReads(nullptr);
         },
         "Device is getting config, please wait..."},
        {"access-control write",
         [](VdProvix* w, bool b) {
             CNetworkCfg* pTab = w->GetDeviceConfigUI()->GetConfigPage()->NetworkTab();
             pTab->m_bLANAccessRunning = b;
             pTab->m_bLANAccessIsSave = b;
         },
         "Device is setting config, please wait..."},
        {"apply to", [](VdProvix* w, bool b) { w->GetDeviceConfigUI()->m_nApplyRemaining = b ? 1 : 0; },
         "Setting up, please wait..."},
        {"system operations", [](VdProvix* w, bool b) { w->GetSystemConfigUI()->m_nRunningOps = b ? 4 : 0; },
         "Setting up. Please wait..."},
        {"batch workbook", [](VdProvix* w, bool b) { w->GetBatchConfig()->m_bBusy = b; },
         "Batch operation is processing. Please wait..."},
    };
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    for (const BUSY_CASE& c : BUSY_CASES)
    {
        SCOPED_TRACE(c.szName);
        // Hidden first so that the isVisible check below proves this click showed the box again.
        pWindow->GeneralMsgBox()->hide();
        c.fnSet(pWindow, true);
        pWindow->RefreshButton()->click();
        // Refusal goes through the window's general message box with the busy page's text; the
        // search is not started and the pages keep their three devices.
        EXPECT_EQ(pWindow->GeneralMsgBox()->Message(), QString(c.szMessage));
        EXPECT_TRUE(pWindow->GeneralMsgBox()->isVisible());
        EXPECT_FALSE(pWindow->IsSearching());
        EXPECT_TRUE(pWindow->RefreshButton()->isEnabled());
        EXPECT_EQ(pWindow->CountLabel()->text(), "3");
        EXPECT_EQ(pWindow->GetDevManagerUI()->Devices().size(), 3);
        // Clearing the flag before the next case makes each refusal come from one busy page only.
        c.fnSet(pWindow, false);
    }
    // No refusal uses a modal dialog from the answerer.
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
}

// One refresh attempt: credentials, whether the search goes by address range, the range ends, and
// the error shown, or nullptr when the search should start.
struct RANGE_CASE
{
    const char* szName;
    const char* szUser;
    const char* szPassword;
    bool bByIp;
    const char* szStart;
    const char* szEnd;
    const char* szMessage; // nullptr: the search starts
};

TEST_F(VdProvixTest, RefreshChecksCredentialsAndRange)
{
    // The 1000-address limit is counted across the third part: from third part 3, fourth 100 to
    // third part 7, fourth 75 is (7*256+75)-(3*256+100)+1 = 1867-868+1 = 1000 addresses and
    // passes, while ending at 76 gives 1001 and is refused.
    const RANGE_CASE RANGE_CASES[] = {
        {"user name with a space", "ad min", "", false, "192.168.7.1", "192.168.7.9",
         "Username shall only contain numbers, letters, and symbols including '@', '.' and '_'."},
        {"password with a quote", "admin", "it's", false, "192.168.7.1", "192.168.7.9",
         "Password shall only contain letters, numbers or symbols (except for single quote('), double quote(\"), "
         "colon(:), semicolon(;), connection symbol(&))."},
        {"start not an address", "admin", "", true, "192.168.7", "192.168.7.9", "The Start IP address is not valid."},
        {"end not an address", "admin", "", true, "192.168.7.1", "192.168.7.300", "The End IP address is not valid."},
        {"end one below start", "admin", "", true, "192.168.7.9", "192.168.7.8", "IP Range is not valid."},
        {"1001 addresses", "admin", "", true, "192.168.3.100", "192.168.7.76", "IP Range is too large."},
        {"exactly 1000 across the third part", "admin", "", true, "192.168.3.100", "192.168.7.75", nullptr},
        {"range not searched: end never checked", "admin", "", false, "192.168.7.1", "garbage", nullptr},
    };
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    for (const RANGE_CASE& c : RANGE_CASES)
    {
        SCOPED_TRACE(c.szName);
        UIConfigValues& cfg = g_InitInfoCfg.values;
        cfg.User = c.szUser;
        cfg.Password = c.szPassword;
        cfg.SearchByIp = c.bByIp;
        cfg.SearchIpS = c.szStart;
        cfg.SearchIpE = c.szEnd;
        // Each case starts with no recorded dialogs; an error case queues OK so its modal error
        // dialog is answered and the click returns.
        m_answerer.Clear();
        if (c.szMessage)
            m_answerer.Queue("OK");
        pWindow->RefreshButton()->click();
        if (c.szMessage)
        {
            EXPECT_EQ(m_answerer.ShownTexts(), QStringList(c.szMessage));
            EXPECT_FALSE(pWindow->IsSearching());
            EXPECT_EQ(pWindow->GetDevManagerUI()->Devices().size(), 3);
        }
        else
        {
            EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
            EXPECT_TRUE(pWindow->IsSearching());
            // A started search is waited out before the next case, so the next click is not
            // refused as busy.
            ASSERT_TRUE(WaitForSearchEnd(pWindow));
        }
    }
}

TEST_F(VdProvixTest, CredentialsHintUntilDontPromptAgainIsTicked)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    // Set after the first search so only the clicks below can show the hint.
    g_InitInfoCfg.values.SearchTipOff = false;
    const QString strHint = "Please go to the \"Search Setting\" to change your username or password.";

    // OK without the tick: the refresh goes on and the hint comes again next time.
    m_answerer.Queue("OK");
    pWindow->RefreshButton()->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList(strHint));
    EXPECT_FALSE(g_InitInfoCfg.values.SearchTipOff);
    ASSERT_TRUE(pWindow->IsSearching());
    ASSERT_TRUE(WaitForSearchEnd(pWindow));

    m_answerer.Clear();
    // This answer ticks the box and then presses OK, which the next check shows by SearchTipOff
    // turning true.
    m_answerer.Queue("Don't prompt again+OK");
    pWindow->RefreshButton()->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList(strHint));
    EXPECT_TRUE(g_InitInfoCfg.values.SearchTipOff);
    ASSERT_TRUE(WaitForSearchEnd(pWindow));

    m_answerer.Clear();
    // With SearchTipOff now true, the third click shows no dialog at all.
    pWindow->RefreshButton()->click();
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
    ASSERT_TRUE(WaitForSearchEnd(pWindow));

    // Edited credentials, or a refresh from the settings dialog, never show it.
    g_InitInfoCfg.values.SearchTipOff = false;
    // The settings dialog's OK signal, spelled as declared, starts a search without the hint even
    // with SearchTipOff cleared.
    emit pWindow->SearchSettingDlg()->SigSerachSettingOKClicked();
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
    ASSERT_TRUE(WaitForSearchEnd(pWindow));
}

TEST_F(VdProvixTest, RefreshWhileTheManagerSearchesForAnAddIsRefusedAndKeepsThePages)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    // An add by address holds the manager's search in its broadcast wait.
    SetClock(&m_gate);
    ASSERT_TRUE(pManager->StartSearchThread(SF_SEARCH_BROADCAST, 1, LOCAL_IP, true));
    // Waits until the worker is actually inside its sleep, so the click below finds the manager
    // searching.
    ASSERT_TRUE(WaitUntil([this] { return m_gate.Waiting() > 0; }));

    pWindow->RefreshButton()->click();
    // The window refuses with its own message and leaves both pages' lists as they were.
    EXPECT_EQ(pWindow->GeneralMsgBox()->Message(), "Searching, please wait...");
    EXPECT_FALSE(pWindow->IsSearching());
    EXPECT_TRUE(pWindow->RefreshButton()->isEnabled());
    EXPECT_EQ(pWindow->GetDevManagerUI()->Devices().size(), 3);
    EXPECT_EQ(pWindow->GetDeviceConfigUI()->Devices().size(), 2);

    // Opening the gate lets the held search finish; the base clock is put back before waiting for
    // idle workers so later sleeps run normally.
    m_gate.Open();
    ASSERT_TRUE(WaitUntil([pManager] { return !pManager->IsSearching(); }));
    SetClock(&m_clock);
    EXPECT_TRUE(pManager->WaitWorkersIdle(30000));
    // The add's search end is queued once the worker is idle; deliver it before the next refresh starts.
    QCoreApplication::processEvents();
    // The next refresh runs normally.
    pWindow->RefreshButton()->click();
    EXPECT_TRUE(pWindow->IsSearching());
    ASSERT_TRUE(WaitForSearchEnd(pWindow));
    EXPECT_EQ(pWindow->CountLabel()->text(), "3");
}

TEST_F(VdProvixTest, SearchThatNeverReportsItsEndGivesTheButtonBack)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    // As when the manager refuses the search on its worker: no end is ever reported to the window.
    QObject::disconnect(pManager, &CDeviceManager::SigSearchFinished, pWindow, &VdProvix::SlotSearchFinished);
    pWindow->RefreshButton()->click();
    ASSERT_TRUE(pWindow->IsSearching());
    // Up to 30000 ms for the window to give Refresh back by itself.
    ASSERT_TRUE(WaitUntil([pWindow] { return pWindow->RefreshButton()->isEnabled(); }, 30000));
    EXPECT_FALSE(pWindow->IsSearching());
    // The pages show the manager's list again.
    EXPECT_EQ(pWindow->GetDevManagerUI()->Devices().size(), 3);
    EXPECT_EQ(pWindow->GetSystemConfigUI()->DeviceCount(), 2);
    EXPECT_EQ(pWindow->CountLabel()->text(), "3");
}

TEST_F(VdProvixTest, SearchEndLeavesThePagesWithTheManagersWholeList)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    // As when another search's end arrives after this refresh cleared the pages.
    pWindow->GetDevManagerUI()->DoCommand("Refresh", QVariant(QString()));
    pWindow->GetSystemConfigUI()->DoCommand("Refresh", QVariant(QString()));
    // The end signal alone must refill both pages and the count from the manager's list.
    emit CDeviceManager::GetInstance()->SigSearchFinished(true);
    EXPECT_EQ(pWindow->GetDevManagerUI()->Devices().size(), 3);
    EXPECT_EQ(pWindow->GetSystemConfigUI()->DeviceCount(), 2);
    EXPECT_EQ(pWindow->CountLabel()->text(), "3");
}

TEST_F(VdProvixTest, TableFiltersSurviveASearchEndAndItsDeleteAsksTheOtherPages)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    CDevManagerUI* pTable = pWindow->GetDevManagerUI();
    ASSERT_EQ(pTable->Devices().size(), 3);
    // Only the factory-new camera stays when initialised devices are filtered out.
    pTable->InitializedToggle()->click();
    ASSERT_EQ(pTable->Devices().size(), 1);
    emit CDeviceManager::GetInstance()->SigSearchFinished(true);
    EXPECT_EQ(pTable->Devices().size(), 1) << "a search end must not undo the user's filter";
    pTable->InitializedToggle()->click();
    ASSERT_EQ(pTable->Devices().size(), 3);

    // Work on a page the table does not know itself refuses the delete, through the window.
    pTable->Table()->item(0, CDevManagerUI::COL_CHECK)->setCheckState(Qt::Checked);
    emit pTable->Table()->cellClicked(0, CDevManagerUI::COL_CHECK);
    // A running system operation makes the delete ask the other pages through the window; the
    // count is cleared right after the click so only the delete sees it.
    pWindow->GetSystemConfigUI()->m_nRunningOps = 1;
    pTable->DeleteButton()->click();
    pWindow->GetSystemConfigUI()->m_nRunningOps = 0;
    // All three devices are still in the manager, so the delete was refused and the table showed
    // its own message box.
    EXPECT_EQ(CDeviceManager::GetInstance()->GetDeviceList().size(), 3u);
    EXPECT_TRUE(pTable->MsgBox()->isVisible());
}

// One message class, the status it carries, and the page expected to receive it.
struct DISPATCH_CASE
{
    int nMsgType;
    int nStatus;
    int nPage; // VdProvix::PAGE_INDEX that takes it, -1 for none
};

// Reads a page's received-message counter; the default returns 0, which covers -1 and any page
// without a counter.
int PageMessageCount(VdProvix* pWindow, int nPage)
{
    switch (nPage)
    {
    case VdProvix::PAGE_DEV_MANAGER:
        return pWindow->GetDevManagerUI()->MessageCount();
    case VdProvix::PAGE_DEV_UPGRADE:
        return pWindow->GetDevUpgradeUI()->MessageCount();
    case VdProvix::PAGE_DEVICE_CONFIG:
        return pWindow->GetDeviceConfigUI()->MessageCount();
    case VdProvix::PAGE_SYSTEM_CONFIG:
        return pWindow->GetSystemConfigUI()->MessageCount();
    default:
        return 0;
    }
}

TEST_F(VdProvixTest, EachMessageClassReachesItsPage)
{
    // Classes 11, 13 and the device state class reach none of the four counted pages; every other
    // class reaches exactly one.
    const DISPATCH_CASE DISPATCH_CASES[] = {
        {MSG_RESERVED_1, 0, VdProvix::PAGE_DEV_MANAGER},   {MSG_LOGIN, 1, VdProvix::PAGE_DEV_MANAGER},
        {MSG_INIT, 2, VdProvix::PAGE_DEV_MANAGER},         {MSG_RESERVED_4, 0, VdProvix::PAGE_DEV_MANAGER},
        {MSG_MODIFY_IP, 0, VdProvix::PAGE_DEV_MANAGER},    {MSG_UPGRADE, 4, VdProvix::PAGE_DEV_UPGRADE},
        {MSG_RESERVED_7, 0, VdProvix::PAGE_DEV_UPGRADE},   {MSG_CONFIG_SESSION, 0, VdProvix::PAGE_DEVICE_CONFIG},
        {MSG_CONFIG, 1, VdProvix::PAGE_DEVICE_CONFIG},     {MSG_REMOTE_INIT, 0, VdProvix::PAGE_DEVICE_CONFIG},
        {MSG_SYSTEM, 0, VdProvix::PAGE_SYSTEM_CONFIG},     {MSG_RESERVED_11, 0, -1},
        {13, 0, -1},                                       {MSG_DEVICE_STATE, 3, -1},
    };
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    IDevice* pCamera = ListedDevice("SHEL0001");
    ASSERT_NE(pCamera, nullptr);
    const int PAGES[] = {VdProvix::PAGE_DEV_MANAGER, VdProvix::PAGE_DEV_UPGRADE, VdProvix::PAGE_DEVICE_CONFIG,
                         VdProvix::PAGE_SYSTEM_CONFIG};
    for (const DISPATCH_CASE& c : DISPATCH_CASES)
    {
        SCOPED_TRACE(c.nMsgType);
        // Counts are sampled before each message and compared as differences, so messages from
        // earlier cases do not matter.
        int nBefore[4];
        for (int i = 0; i < 4; ++i)
            nBefore[i] = PageMessageCount(pWindow, PAGES[i]);
        STMESSAGE stMsg;
        stMsg.pDevice = pCamera;
        stMsg.nMsgType = c.nMsgType;
        // The same operation code goes with every class here; only type and status vary.
        stMsg.emOperate = 1;
        stMsg.nStatus = c.nStatus;
        // The configuration frame shows a result (any but a login or a successful read) in the result dialog.
        if (c.nMsgType == MSG_CONFIG || c.nMsgType == MSG_REMOTE_INIT)
            m_answerer.Queue("Close");
        // Through the manager's signal, as the device layer sends it.
        CDeviceManager::GetInstance()->PostDeviceMessage(stMsg);
        // Lets any queued delivery reach the window before the counts are read again.
        QCoreApplication::processEvents();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PageMessageCount(pWindow, PAGES[i]) - nBefore[i], PAGES[i] == c.nPage ? 1 : 0) << "page " << i;
    }
    // MSG_MODIFY_IP is the last class in the table routed to the device table, and the camera the
    // last device the system page heard about.
    EXPECT_EQ(pWindow->GetDevManagerUI()->LastMessage().nMsgType, MSG_MODIFY_IP);
    EXPECT_EQ(pWindow->GetSystemConfigUI()->LastMessage().pDevice, pCamera);
}

TEST_F(VdProvixTest, InitialisedDeviceJoinsTheOtherPages)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    IDevice* pNew = ListedDevice("SHEL0003");
    ASSERT_NE(pNew, nullptr);
    ASSERT_FALSE(pWindow->GetDeviceConfigUI()->Devices().contains(pNew));
    // As a successful initialisation leaves the record: the upgrade page lists initialised devices only.
    pNew->m_stSearchInfo.byInitState = 2;
    STMESSAGE stMsg;
    stMsg.pDevice = pNew;
    stMsg.nMsgType = MSG_INIT;
    stMsg.emOperate = 4;
    // Called directly, without the manager's signal, so delivery is synchronous and the checks
    // below need no event processing.
    pWindow->HandleDeviceMessage(stMsg);
    EXPECT_TRUE(pWindow->GetDevUpgradeUI()->Devices().contains(pNew));
    EXPECT_TRUE(pWindow->GetDeviceConfigUI()->Devices().contains(pNew));
    // The system page goes from two devices to three once the new device joins.
    EXPECT_EQ(pWindow->GetSystemConfigUI()->DeviceCount(), 3);
    EXPECT_EQ(pWindow->GetDevManagerUI()->LastMessage().pDevice, pNew);
}

TEST_F(VdProvixTest, MessageAboutADeletedDeviceIsDropped)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    pWindow->show();
    pWindow->NavButton(VdProvix::PAGE_DEVICE_CONFIG)->click();
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    IDevice* pCamera = ListedDevice("SHEL0001");
    ASSERT_NE(pCamera, nullptr);
    // Sent by a worker before the deletion, so they are queued and delivered after it.
    std::thread thWorker([pManager, pCamera] {
        pManager->PostDeviceMessage(pCamera, MSG_CONFIG, 9, 0, 0);
        pManager->PostDeviceMessage(pCamera, MSG_DEVICE_STATE, 0, 10, 0);
        pManager->PostUpdateDevice(pCamera);
    });
    thWorker.join();
    ASSERT_TRUE(pManager->DeleteDevice(pCamera));
    // The workers finish before events are processed, so nothing for the deleted device can arrive
    // later.
    ASSERT_TRUE(pManager->WaitWorkersIdle(30000));
    QCoreApplication::processEvents();
    // None of the three queued items had any effect: no config message, no offline notice and no
    // offline name.
    EXPECT_EQ(pWindow->GetDeviceConfigUI()->MessageCount(), 0);
    EXPECT_EQ(pWindow->GetDeviceConfigUI()->LastOfflineDevice(), nullptr);
    EXPECT_FALSE(pWindow->OfflineMsgBox()->isVisible());
    EXPECT_TRUE(pWindow->OfflineNames().isEmpty());

    // A message without a device (the result of an add) still reaches the device table.
    pManager->PostDeviceMessage(nullptr, MSG_LOGIN, 1, 1, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(pWindow->GetDevManagerUI()->MessageCount(), 1);
}

TEST_F(VdProvixTest, OfflineNoticeNamesTheDevicesUntilItIsClosed)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    pWindow->show();
    IDevice* pFirst = ListedDevice("SHEL0001");
    IDevice* pSecond = ListedDevice("SHEL0002");
    // Both serials are among the devices the search found.
    ASSERT_TRUE(pFirst && pSecond);
    STMESSAGE stMsg;
    stMsg.nMsgType = MSG_DEVICE_STATE;
    // Status 10 with the device state class is what the tests treat as offline.
    stMsg.nStatus = 10;

    // On the device table page: the pages hear of it, no notice.
    stMsg.pDevice = pFirst;
    // The device table is the current page, so the other pages hear of it but no notice is shown.
    pWindow->HandleDeviceMessage(stMsg);
    EXPECT_FALSE(pWindow->OfflineMsgBox()->isVisible());
    EXPECT_EQ(pWindow->GetDeviceConfigUI()->LastOfflineDevice(), pFirst);
    EXPECT_EQ(pWindow->GetSystemConfigUI()->LastOfflineDevice(), pFirst);

    // Off the device table page, notices start; the repeat of the first device adds no second
    // entry, so the list is first then second.
    pWindow->NavButton(VdProvix::PAGE_SYSTEM_CONFIG)->click();
    pWindow->HandleDeviceMessage(stMsg);
    stMsg.pDevice = pSecond;
    pWindow->HandleDeviceMessage(stMsg);
    stMsg.pDevice = pFirst;
    pWindow->HandleDeviceMessage(stMsg);
    const QString strExpected = QString("Device is offline.\r\n%1\r\n%2")
                                    .arg(QString::fromStdString(pFirst->m_strKey),
                                         QString::fromStdString(pSecond->m_strKey));
    EXPECT_EQ(pWindow->OfflineMsgBox()->Message(), strExpected);
    EXPECT_TRUE(pWindow->OfflineMsgBox()->isVisible());

    pWindow->OfflineMsgBox()->Exit();
    // The names are cleared after the box is closed rather than in Exit itself, hence the wait.
    ASSERT_TRUE(WaitUntil([pWindow] { return pWindow->OfflineNames().isEmpty(); }));
    // After the list is cleared, the same device starts a fresh notice naming only itself.
    pWindow->HandleDeviceMessage(stMsg);
    EXPECT_EQ(pWindow->OfflineMsgBox()->Message(),
              "Device is offline.\r\n" + QString::fromStdString(pFirst->m_strKey));
}

TEST_F(VdProvixTest, DeletionRebuildsThePagesAndMarksDuplicates)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    IDevice* pFirst = ListedDevice("SHEL0001");
    IDevice* pSecond = ListedDevice("SHEL0002");
    ASSERT_TRUE(pFirst && pSecond);
    // The second camera takes the first one's address and port (a listed record changes with its index).
    {
        // Address and port are changed and the record reindexed under the manager's global lock,
        // as the manager's own index requires.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        std::strcpy(pSecond->m_stSearchInfo.szIP, pFirst->m_stSearchInfo.szIP);
        pSecond->m_stSearchInfo.nPort = pFirst->m_stSearchInfo.nPort;
        CDeviceManager::GetInstance()->ReindexDeviceLocked(pSecond);
    }
    ASSERT_TRUE(CDeviceManager::GetInstance()->DeleteDevice(ListedDevice("SHEL0003")));
    // A delete signal with no device rebuilds every page from the manager's list and recomputes
    // conflicts: two devices remain, both sharing one address and port.
    emit pWindow->GetDevManagerUI()->SigDeleteDevice(nullptr);
    EXPECT_EQ(pWindow->CountLabel()->text(), "2");
    EXPECT_EQ(pWindow->GetDevManagerUI()->Devices().size(), 2);
    EXPECT_EQ(pWindow->GetSystemConfigUI()->DeviceCount(), 2);
    EXPECT_TRUE(pFirst->m_bIPConflict);
    EXPECT_TRUE(pSecond->m_bIPConflict);

    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        // One port apart is enough to end the conflict on the next rebuild.
        pSecond->m_stSearchInfo.nPort += 1;
        CDeviceManager::GetInstance()->ReindexDeviceLocked(pSecond);
    }
    emit pWindow->GetDevManagerUI()->SigDeleteDevice(nullptr);
    EXPECT_FALSE(pFirst->m_bIPConflict);
    EXPECT_FALSE(pSecond->m_bIPConflict);
}

TEST_F(VdProvixTest, CloseLogsOutTheLoggedInDevicesOnce)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    pWindow->show();
    int nErr = 0;
    for (const char* szSerial : {"SHEL0001", "SHEL0002"})
    {
        IDevice* pDevice = ListedDevice(szSerial);
        ASSERT_NE(pDevice, nullptr);
        // Each of the two devices gets a real simulated session so the close has something to log
        // out.
        const BK_HANDLE lHandle = pDevice->LoginDevice(pDevice->m_stSearchInfo.szIP, pDevice->m_stSearchInfo.nPort,
                                                       "admin", "Farm-Admin-01", 0, &nErr);
        ASSERT_NE(lHandle, 0) << std::hex << nErr;
        pDevice->SetLoginHandle(lHandle);
    }
    ASSERT_EQ(BK_SimGetTotalSessionCount(), 2);
    // The log is cleared so only the logouts sent by the close are counted.
    BK_SimClearRequestLog();

    // A close request is held: the window stays up showing the general message box until the
    // logouts complete.
    pWindow->close();
    EXPECT_TRUE(pWindow->IsClosing());
    // The window stays, with the waiting box saying what it waits for, until the logouts are done.
    EXPECT_TRUE(pWindow->isVisible());
    EXPECT_TRUE(pWindow->GeneralMsgBox()->isVisible());
    EXPECT_TRUE(pWindow->GeneralMsgBox()->Message().contains("logging out 2 device(s)"))
        << pWindow->GeneralMsgBox()->Message().toStdString();
    // A picture for a look by eye, only when VDPROVIX_TEST_SHOTS names a folder.
    const QString strShots = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
    if (!strShots.isEmpty() && QDir().mkpath(strShots))
        pWindow->GeneralMsgBox()->grab().save(strShots + "/close-waiting-box.png");
    // Up to 10000 ms for the logouts; the window is still visible afterwards, only the waiting box
    // goes away.
    ASSERT_TRUE(WaitUntil([pWindow] { return pWindow->IsCloseDone(); }, 10000));
    EXPECT_TRUE(pWindow->isVisible());
    EXPECT_FALSE(pWindow->GeneralMsgBox()->isVisible());
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 0);
    char szLog[4096] = {};
    BK_SimRequestLog(szLog, sizeof(szLog));
    // Exactly two logout requests: one per logged-in device, none repeated.
    EXPECT_EQ(QString(szLog).count("Logout|"), 2) << szLog;
    // Once closing, a second request is accepted at once.
    EXPECT_TRUE(pWindow->PrepareClose());
}

TEST_F(VdProvixTest, CloseAsksOncePerDeviceSendingFirmwareAndCancelKeepsTheWindow)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    pWindow->show();
    int nErr = 0;
    for (const char* szSerial : {"SHEL0001", "SHEL0002"})
    {
        IDevice* pDevice = ListedDevice(szSerial);
        ASSERT_NE(pDevice, nullptr);
        const BK_HANDLE lHandle = pDevice->LoginDevice(pDevice->m_stSearchInfo.szIP, pDevice->m_stSearchInfo.nPort,
                                                       "admin", "Farm-Admin-01", 0, &nErr);
        ASSERT_NE(lHandle, 0) << std::hex << nErr;
        pDevice->SetLoginHandle(lHandle);
    }
    // Marks a device as upgrading and sets its send phase: phase 1 is still sending and gets asked
    // about, phase 2 is past that and does not.
    const auto setUpgrade = [this](const char* szSerial, bool bUpgrading, int nPhase) {
        auto* pDevice = dynamic_cast<CDevice*>(ListedDevice(szSerial));
        ASSERT_NE(pDevice, nullptr);
        pDevice->m_bUpgrading = bUpgrading;
        pDevice->m_nSendPhase = nPhase;
    };
    const QString strQuestion = "Program is sending file, Are you sure to close software ?";

    // An upgrade past its sending phase is not asked about.
    setUpgrade("SHEL0001", true, 1);
    setUpgrade("SHEL0002", true, 2);
    m_answerer.Queue("Cancel");
    // Only the phase-1 device asks; Cancel refuses the close and leaves the window not closing.
    EXPECT_FALSE(pWindow->PrepareClose());
    EXPECT_FALSE(pWindow->IsClosing());
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{strQuestion});

    // Two devices sending: asked twice; Cancel on the second keeps the window and every session.
    m_answerer.Clear();
    setUpgrade("SHEL0002", true, 1);
    m_answerer.Queue("OK");
    m_answerer.Queue("Cancel");
    // The first device's OK is not enough; Cancel on the second refuses the whole close.
    EXPECT_FALSE(pWindow->PrepareClose());
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList({strQuestion, strQuestion}));
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 2);

    m_answerer.Clear();
    m_answerer.Queue("OK");
    m_answerer.Queue("OK");
    // OK for both devices lets the close go ahead and log out both sessions.
    EXPECT_TRUE(pWindow->PrepareClose());
    EXPECT_TRUE(pWindow->IsClosing());
    ASSERT_TRUE(WaitUntil([pWindow] { return pWindow->IsCloseDone(); }, 10000));
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 0);
}

TEST_F(VdProvixTest, CloseStopsABusyBatchAndTheSearch)
{
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    // A busy batch makes the close set its stop flag and stop the manager's search and work, and
    // the waiting box names the batch.
    pWindow->GetBatchConfig()->m_bBusy = true;
    EXPECT_TRUE(pWindow->PrepareClose());
    EXPECT_TRUE(pWindow->GetBatchConfig()->m_bStop);
    EXPECT_TRUE(CDeviceManager::GetInstance()->IsStopSearch());
    EXPECT_TRUE(CDeviceManager::GetInstance()->IsStopWork());
    EXPECT_TRUE(pWindow->GeneralMsgBox()->Message().contains("the batch operation"));
    // The close can only finish after the batch stops being busy.
    pWindow->GetBatchConfig()->m_bBusy = false;
    EXPECT_TRUE(WaitUntil([pWindow] { return pWindow->IsCloseDone(); }, 10000));
}

} // namespace

namespace {

// A brand-reader reading of a card made in the given month.
SD_CARD_INFO CardMade(const char* szPnm, const QDate& dtMade)
{
    // The card's year is kept as years after 2000.
    const int nOffset = dtMade.year() - 2000;
    uint8_t arrCid[16] = {0x5A, 'T', 'V', 0, 0, 0, 0, 0, 0x10, 0x12, 0x34, 0x56, 0x78, 0, 0, 0x01};
    // The five product-name characters overwrite bytes 3 to 7 of the table.
    std::memcpy(arrCid + 3, szPnm, 5);
    // Byte 13 takes the high four bits of the year offset; byte 14 takes the low four in its upper
    // half and the month in its lower half: May of 2018 gives offset 18 = 0x12, so byte 13 is 0x01
    // and byte 14 is 0x25.
    arrCid[13] = uint8_t((nOffset >> 4) & 0x0F);
    arrCid[14] = uint8_t(((nOffset & 0x0F) << 4) | (dtMade.month() & 0x0F));
    SD_CARD_INFO info;
    // The decoder fills the reading from these bytes; the tag is set afterwards and is not part of
    // the decode.
    CCidDecoder::Decode(arrCid, &info);
    info.tag = "TWSC";
    return info;
}

} // namespace

// Takes a language code as its parameter and otherwise uses the whole VdProvixTest fixture.
class SdCardPageLayoutTest : public VdProvixTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(SdCardPageLayoutTest, EveryVerdictShowsWholeAtTheDefaultSize)
{
    const QString strLanguage = GetParam();
    QTranslator translator;
    // Only "zh" loads a translation file; "en" uses the source texts.
    if (strLanguage == "zh") {
        ASSERT_TRUE(translator.load(QCoreApplication::applicationDirPath() + "/Resources/Lang/vdprovix_zh.qm"));
        QCoreApplication::installTranslator(&translator);
    }
    g_InitInfoCfg.values.Language = strLanguage;
    const QString strOldSheet = qApp->styleSheet();
    ASSERT_TRUE(LoadStyleSheet(*qApp, ":/VdProvix/Resources/mainstyle.qss"));
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    pWindow->resize(1200, 760);
    pWindow->show();
    pWindow->NavButton(VdProvix::PAGE_SDCARD_INFO)->click();
    // Cell sizes are measured only after the page's fade-in timer stops, up to 5000 ms.
    ASSERT_TRUE(WaitUntil([pWindow] { return !pWindow->FadeInTimer()->isActive(); }, 5000)) << "faded in";
    CSDCardInfoUI* pPage = pWindow->GetSDCardInfoUI();
    // The simulated reader's own drives stay out of the cells used here.
    pPage->DriveTimer()->stop();

    const QDate dtToday = GetClock().Now().date();
    // The last two readings are dated one and twelve months beyond nYears years before the clock's
    // date; nYears is 3 for "zh" and 2 otherwise.
    const int nYears = strLanguage == "zh" ? 3 : 2;
    SD_CARD_INFO stNoCard;
    // A reading with status 1 and one with an all-zero CID give the two verdicts that do not
    // depend on a card date.
    stNoCard.status = 1;
    SD_CARD_INFO stAbnormal;
    stAbnormal.cid = QString(32, '0');
    const SD_CARD_INFO READINGS[] = {
        stNoCard,
        stAbnormal,
        CardMade("TVX32", QDate(2018, 5, 1)),
        CardMade("AB123", dtToday.addMonths(-6)),
        CardMade("TVX32", dtToday.addMonths(-6)),
        CardMade("TVX32", dtToday.addYears(-nYears).addMonths(-1)),
        CardMade("TVX32", dtToday.addYears(-nYears).addMonths(-12)),
    };
    // One cell says it is identifying, the next cells give every other verdict.
    pPage->RefreshTableInfo(MONITOR_STARTED, 'M', SD_CARD_INFO());
    char cLetter = 'N';
    for (const SD_CARD_INFO& stReading : READINGS)
        pPage->RefreshTableInfo(MONITOR_POLLED, cLetter++, stReading);
    QCoreApplication::processEvents();
    const QString strShots = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
    if (!strShots.isEmpty() && QDir().mkpath(strShots))
        pWindow->grab().save(QString("%1/sdcard-verdicts-%2.png").arg(strShots, strLanguage));

    QStringList lstSeen;
    // Letters map to cells four per row: 'M' is index 12, row 3 column 0, and 'T' is index 19, row
    // 4 column 3.
    for (char c = 'M'; c < cLetter; ++c) {
        const int n = c - 'A';
        QLabel* pText = pPage->Table()->cellWidget(n / 4, n % 4)->findChild<QLabel*>("lab2");
        SCOPED_TRACE(pText->text().toStdString());
        lstSeen << pText->text();
        ASSERT_FALSE(pText->text().isEmpty());
        // If the label needs more height for its width than it has, some wrapped line is cut off.
        EXPECT_LE(pText->heightForWidth(pText->width()), pText->height()) << "every line shows";
        EXPECT_GE(QFontInfo(pText->font()).pixelSize(), 11) << "still easy to read";
    }
    // The damaged-card verdict must appear among the cells in its own language, so the translated
    // text is compared.
    EXPECT_TRUE(lstSeen.contains(QCoreApplication::translate(
        "CSDCardInfoUI", "SD Card is damaged and cannot be identified, Please send back the after-sales appraisal.")));
    QCoreApplication::removeTranslator(&translator);
    qApp->setStyleSheet(strOldSheet);
}

// Runs the layout test once with the source texts and once with the Chinese translation.
INSTANTIATE_TEST_SUITE_P(Languages, SdCardPageLayoutTest, ::testing::Values("en", "zh"));
