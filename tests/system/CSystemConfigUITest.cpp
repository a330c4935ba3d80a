/*
 * Tests the system configuration page in a shown window, one fresh window per test. The tests
 * cover its static lookup tables, tree ordering and filtering, check-state propagation, device
 * reads started by double-click, password rules, the DST and clock widgets, the deferred rebuild,
 * section navigation and wheel handling. SetUp forces the en_US locale before the page is built,
 * so texts such as weekday names and counts are stable; TearDown restores the previous locale.
 * SearchFarm loads a simulated farm, routes the manager's queued signals into the page's handlers,
 * waits for the search to finish, then filters to fill the tree. Several tests set m_nRunningOps
 * by hand to make the page look busy, and must reset it to 0 before the test ends.
 */
#include "CDeviceTestBase.h"

#include "DeviceTreeCases.h"
#include "WaitUntil.h"
#include "WheelTurn.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "system/CSystemConfigUI.h"
#include "widgets/CDeviceLoginDlg.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CWheelBlocker.h"
#include "widgets/QPasswordEdit.h"

#include "bksim.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Copied by SearchFarm's insert handler into every device the manager inserts, together with the
// user name "admin".
const char PASSWORD[] = "Page-Admin-01";

// The caller's unique_ptr keeps ownership; the page is only handed the raw pointer, so the device
// must stay alive while the page uses it.
std::unique_ptr<CDevice> MakeDevice(const std::string& strKey, const std::string& strType, bool bManual = false)
{
    auto pDevice = std::make_unique<CDevice>();
    pDevice->m_strKey = strKey;
    pDevice->m_strDevType = strType;
    pDevice->m_bManualAdd = bManual;
    return pDevice;
}

// Collects the item texts in order, so a whole combo box can be compared against one QStringList.
QStringList ComboTexts(const QComboBox* pCombo)
{
    QStringList lstTexts;
    for (int i = 0; i < pCombo->count(); ++i)
        lstTexts << pCombo->itemText(i);
    return lstTexts;
}

} // namespace

// Fixture owning the top-level window; the page is a child of that window, so destroying the
// window destroys the page.
class CSystemConfigUITest : public CDeviceTestBase
{
protected:
    // The window must be sized and shown: isVisible checks and scroll-bar positions in the tests
    // need a laid-out widget on screen.
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        m_localeBefore = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_pWindow = std::make_unique<QWidget>();
        m_pWindow->resize(1200, 700);
        auto* pLayout = new QVBoxLayout(m_pWindow.get());
        m_pPage = new CSystemConfigUI(m_pWindow.get());
        pLayout->addWidget(m_pPage);
        m_pWindow->show();
    }

    // The page is destroyed before the base fixture tears down the manager. Nulling m_pPage makes
    // any queued device message that arrives later return early in the SearchFarm lambda.
    void TearDown() override
    {
        m_pWindow.reset();
        m_pPage = nullptr;
        QLocale::setDefault(m_localeBefore);
        CDeviceTestBase::TearDown();
    }

    // Lists what a broadcast search of the farm finds, with the saved account, and fills the tree.
    void SearchFarm(const char* szFarm)
    {
        LoadFarm(szFarm);
        CDeviceManager* pManager = Manager();
        // Queued, so the handler runs in the GUI thread when events are processed. strncpy writes
        // at most size-1 bytes, so it never touches the last byte of either buffer.
        QObject::connect(pManager, &CDeviceManager::SigInsertDevice, &m_receiver,
                         [](IDevice* pDevice) {
                             std::strncpy(pDevice->m_szUserName, "admin", sizeof(pDevice->m_szUserName) - 1);
                             std::strncpy(pDevice->m_szPassword, PASSWORD, sizeof(pDevice->m_szPassword) - 1);
                         },
                         Qt::QueuedConnection);
        // Offline state notices go to HandleDeviceOffline and MSG_SYSTEM messages go to
        // HandleDeviceMessage; every other message is dropped.
        QObject::connect(pManager, &CDeviceManager::SigHandleDeviceMessage, &m_receiver,
                         [this](STMESSAGE stMsg) {
                             if (!m_pPage)
                                 return;
                             if (stMsg.nMsgType == MSG_DEVICE_STATE && stMsg.nStatus == MSG_STATUS_OFFLINE)
                                 m_pPage->HandleDeviceOffline(stMsg.pDevice);
                             else if (stMsg.nMsgType == MSG_SYSTEM)
                                 m_pPage->HandleDeviceMessage(stMsg);
                         },
                         Qt::QueuedConnection);
        // Cleared first, so that the wait below only succeeds on this search's finish report.
        m_vecFinished.clear();
        ASSERT_TRUE(pManager->StartSearchThread(SF_SEARCH_BROADCAST, 0, "", false));
        ASSERT_TRUE(WaitUntil([this] { return !m_vecFinished.empty(); }, 10000));
        // Delivers the queued inserts (and the account copies) before the filter builds the tree
        // from what the manager holds.
        QCoreApplication::processEvents();
        m_pPage->SlotBtnFilterClicked();
    }

    QTreeWidgetItem* ItemAt(int nOffset) const
    {
        QTreeWidget* pTree = m_pPage->DeviceTree();
        for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
            for (int j = 0; j < pGroup->childCount(); ++j) {
                if (pGroup->child(j)->text(0).startsWith(QString::fromStdString(Local(nOffset)) + ":"))
                    return pGroup->child(j);
            }
        }
        return nullptr;
    }

    QStringList TreeTexts() const
    {
        QStringList lstTexts;
        QTreeWidget* pTree = m_pPage->DeviceTree();
        for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
            lstTexts << "[" + pGroup->text(0) + "]";
            for (int j = 0; j < pGroup->childCount(); ++j)
                lstTexts << pGroup->child(j)->text(0).section(':', 0, 0);
        }
        return lstTexts;
    }

    // Double-clicks the device and waits until its read has reported.
    bool ReadDevice(int nOffset)
    {
        // A missing row fails the read immediately instead of dereferencing null.
        QTreeWidgetItem* pItem = ItemAt(nOffset);
        if (!pItem)
            return false;
        // Snapshot taken before the double-click, so the wait needs a new message and an idle
        // page. Idle alone would already be true before the read starts.
        const int nBefore = m_pPage->MessageCount();
        m_pPage->SlotItemDoubleClicked(pItem, 0);
        return WaitUntil([&] { return m_pPage->MessageCount() > nBefore && m_pPage->m_nRunningOps == 0; }, 30000);
    }

    // The text the page's notify dialog last received; refusals and validation errors are checked
    // through it.
    QString Notice() const { return m_pPage->NotifyDlg()->Message(); }

    // A picture of the page for a look by eye, only when VDPROVIX_TEST_SHOTS names a folder.
    void Grab(const char* szName)
    {
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        // Screenshots are skipped when the variable is unset or the folder cannot be created.
        if (!strDir.isEmpty() && QDir().mkpath(strDir))
            m_pWindow->grab().save(strDir + "/" + szName + ".png");
    }

    std::unique_ptr<QWidget> m_pWindow;
    CSystemConfigUI* m_pPage = nullptr;
    QLocale m_localeBefore;
};

// Pins index-to-code pairs from the zone table. Indices 133 and -1 fall outside the 133 entries
// and give code 0 with an empty key. The batch mapping has no combo index that yields 3: index 3
// gives 4, and index 6 and -1 give 0.
TEST(SystemConfigTables, TimeZoneCodesAndBatchOperations)
{
    const struct
    {
        int nIndex;
        int nCode;
        const char* szKey;
    } ZONES[] = {{0, 32, "InternationalDateLineWest"}, {98, 13, "Beijing"}, {44, 0, "Casablanca"},
                 {132, 35, "KiritimatiIsland"},         {104, 37, "Pyongyang"}, {128, 39, "ChathamIslands"},
                 {133, 0, ""},                          {-1, 0, ""}};
    for (const auto& c : ZONES) {
        SCOPED_TRACE(c.nIndex);
        EXPECT_EQ(CSystemConfigUI::TimeZoneIndexToCode(c.nIndex), c.nCode);
        EXPECT_EQ(CSystemConfigUI::TimeZoneKey(c.nIndex), QString(c.szKey));
    }
    const int BATCH[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 0}, {-1, 0}};
    for (const auto& c : BATCH)
        EXPECT_EQ(CSystemConfigUI::BatchOpFromComboIndex(c[0]), c[1]) << c[0];
    EXPECT_EQ(DeviceLanguageNames.size(), 43);
    EXPECT_EQ(DeviceLanguageDisplayNames.size(), 43);
    EXPECT_EQ(DeviceLanguageDisplayNames.at(DeviceLanguageNames.indexOf("Hebrew")), QString::fromUtf8("עברית"));
}

TEST_F(CSystemConfigUITest, TreeOrdersGroupsAndDevicesAndKeepsManualOnesFirst)
{
    // Standalone devices inserted straight into the page, without a search.
    auto p100 = MakeDevice("192.168.1.100:80", "IPC");
    auto p20 = MakeDevice("192.168.1.20:80", "IPC");
    auto p3 = MakeDevice("192.168.1.3:80", "IPC");
    auto pManual = MakeDevice("192.168.1.200:80", "IPC", true);
    auto pSmall = MakeDevice("192.168.1.2:80", "IPC");
    auto pPort2 = MakeDevice("192.168.1.20:81", "IPC");
    auto pNvr10 = MakeDevice("192.168.1.50:80", "NVR10");
    auto pNvr9 = MakeDevice("192.168.1.51:80", "NVR9");
    auto pNvr = MakeDevice("192.168.1.52:80", "NVR");
    auto pEvs = MakeDevice("192.168.1.53:80", "EVS");
    for (CDevice* pDevice : {p100.get(), p20.get(), p3.get(), pManual.get(), pSmall.get(), pPort2.get(),
                             pNvr10.get(), pNvr9.get(), pNvr.get(), pEvs.get(), p3.get()})
        m_pPage->InsertDevice(pDevice);
    // Groups are ordered with numbers compared by value, so NVR9 comes before NVR10. Addresses are
    // ordered octet by octet (2, 3, 20, 100), not as text. The manual device .200 sits first in
    // its group. p3 is inserted twice, yet DeviceCount is 10, so a repeated insert adds no row.
    EXPECT_EQ(TreeTexts(),
              (QStringList{"[EVS]", "192.168.1.53", "[IPC]", "192.168.1.200", "192.168.1.2", "192.168.1.3",
                           "192.168.1.20", "192.168.1.20", "192.168.1.100", "[NVR]", "192.168.1.52", "[NVR9]",
                           "192.168.1.51", "[NVR10]", "192.168.1.50"}));
    // Same address, other port: order of arrival.
    QTreeWidgetItem* pIpc = m_pPage->DeviceTree()->topLevelItem(1);
    EXPECT_EQ(pIpc->child(3)->text(0), "192.168.1.20:80");
    EXPECT_EQ(pIpc->child(4)->text(0), "192.168.1.20:81");
    EXPECT_EQ(m_pPage->DeviceCount(), 10);
    // Column 1 of a device row asks for a 16x16 cell.
    EXPECT_EQ(pIpc->child(0)->sizeHint(1), QSize(16, 16));
}

// The expected lists show that the filter ignores case ("ipc" matches IPC) and matches part of the
// key ("7.10" finds .100 and .108). Groups left with no match are removed, and the first group is
// left expanded.
TEST_F(CSystemConfigUITest, FilterMatchesKeyOrTypeAndNeverShowsFactoryNewDevices)
{
    SearchFarm("farm-system-page.json");
    EXPECT_EQ(TreeTexts(), (QStringList{"[IPC]", "192.168.7.3", "192.168.7.20", "192.168.7.60", "192.168.7.100",
                                        "[NVR]", "192.168.7.30", "192.168.7.108"}));
    const struct
    {
        const char* szFilter;
        QStringList lstExpected;
    } CASES[] = {
        {"ipc", {"[IPC]", "192.168.7.3", "192.168.7.20", "192.168.7.60", "192.168.7.100"}},
        {"7.10", {"[IPC]", "192.168.7.100", "[NVR]", "192.168.7.108"}},
        {"7.50", {}},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szFilter);
        m_pPage->editFilter->setText(c.szFilter);
        m_pPage->SlotBtnFilterClicked();
        EXPECT_EQ(TreeTexts(), c.lstExpected);
        EXPECT_TRUE(m_pPage->DeviceTree()->topLevelItemCount() == 0 ||
                    m_pPage->DeviceTree()->topLevelItem(0)->isExpanded());
    }
    // Busy: refused, the tree stays.
    m_pPage->m_nRunningOps = 1;
    m_pPage->editFilter->clear();
    m_pPage->SlotBtnFilterClicked();
    EXPECT_EQ(Notice(), "Setting up. Please wait...");
    EXPECT_EQ(TreeTexts().size(), 0);
    // Reset by hand so teardown and later events see an idle page.
    m_pPage->m_nRunningOps = 0;
}

// Checking the group checks its four children, updates the count label and disables the
// new-password edits. One unchecked child makes the group partially checked; when every child is
// unchecked, the group is unchecked too.
TEST_F(CSystemConfigUITest, CheckBoxesFollowGroupsCountDevicesAndDropThePasswordRules)
{
    SearchFarm("farm-system-page.json");
    QTreeWidgetItem* pIpc = m_pPage->DeviceTree()->topLevelItem(0);
    m_pPage->EnablePasswordEdits(true);
    pIpc->setCheckState(0, Qt::Checked);
    EXPECT_EQ(m_pPage->CheckedDeviceCount(), 4);
    EXPECT_EQ(m_pPage->labDevNum->text(), "You have selected 4 device(s).");
    EXPECT_FALSE(m_pPage->editPsdNew->isEnabled());
    pIpc->child(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(pIpc->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(m_pPage->CheckedDeviceCount(), 3);
    for (int i = 0; i < pIpc->childCount(); ++i)
        pIpc->child(i)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(pIpc->checkState(0), Qt::Unchecked);
}

// Field 2 of the row's '|'-separated data in column 1 holds the read's result text.
TEST_F(CSystemConfigUITest, ReadShowsNameLanguagesAndTheRecordersTimeSync)
{
    SearchFarm("farm-system-page.json");
    ASSERT_TRUE(ReadDevice(100));
    EXPECT_EQ(m_pPage->editDevName->text(), "Gate camera");
    EXPECT_EQ(ComboTexts(m_pPage->combLanguage),
              (QStringList{"ENGLISH", QString::fromUtf8("简体中文"), "DEUTSCHER"}));
    EXPECT_EQ(m_pPage->combLanguage->currentIndex(), 1);
    EXPECT_FALSE(m_pPage->chkTimeSyncEnable->isChecked());
    EXPECT_EQ(m_pPage->editTimeSyncPeriod->text(), "");
    EXPECT_EQ(ItemAt(100)->data(1, Qt::UserRole).toString().section('|', 2), "Succeed.");

    struct READ_CASE
    {
        int nOffset;
        QStringList lstLanguages;
        int nCurrent;
        bool bSync;
        QString strPeriod;
    };
    // Device .108 reports sync on with "24"; device .30 reports sync off but still fills in a
    // period of "1".
    const READ_CASE CASES[] = {
        // An unknown offered name is shown as it is and still selectable.
        {3, {"ENGLISH", "Klingon", "DEUTSCHER"}, 1, false, ""},
        // Offered none: the device names, each carrying itself, nothing chosen.
        {20, DeviceLanguageNames, -1, false, ""},
        {108, {"ENGLISH", QString::fromUtf8("简体中文")}, 0, true, "24"},
        {30, {"ENGLISH", QString::fromUtf8("简体中文")}, 0, false, "1"},
    };
    for (const READ_CASE& c : CASES) {
        SCOPED_TRACE(c.nOffset);
        ASSERT_TRUE(ReadDevice(c.nOffset));
        EXPECT_EQ(ComboTexts(m_pPage->combLanguage), c.lstLanguages);
        EXPECT_EQ(m_pPage->combLanguage->currentIndex(), c.nCurrent);
        EXPECT_EQ(m_pPage->chkTimeSyncEnable->isChecked(), c.bSync);
        EXPECT_EQ(m_pPage->editTimeSyncPeriod->text(), c.strPeriod);
        // Every language entry carries non-empty item data, including a name the page does not
        // know.
        for (int i = 0; i < m_pPage->combLanguage->count(); ++i)
            EXPECT_FALSE(m_pPage->combLanguage->itemData(i).toString().isEmpty());
    }
    // A later read clears the earlier read's row.
    EXPECT_TRUE(ItemAt(100)->data(1, Qt::UserRole).toString().isEmpty());
}

// A double-click on a group, on a type the page does not read, or while the page is busy is
// refused with a notice.
TEST_F(CSystemConfigUITest, ReadRefusesGroupsOtherTypesAndABusyPage)
{
    SearchFarm("farm-system-page.json");
    m_pPage->SlotItemDoubleClicked(m_pPage->DeviceTree()->topLevelItem(0), 0);
    EXPECT_EQ(Notice(), "Please select one device.");
    // DVR sorts before IPC and NVR, so its group becomes top-level item 0 and the device becomes
    // that group's first child.
    auto pDvr = MakeDevice("192.168.7.77:37777", "DVR");
    m_pPage->InsertDevice(pDvr.get());
    m_pPage->SlotItemDoubleClicked(m_pPage->DeviceTree()->topLevelItem(0)->child(0), 0);
    EXPECT_EQ(Notice(), "Not Support Yet.");
    m_pPage->m_nRunningOps = 1;
    const int nMessages = m_pPage->MessageCount();
    m_pPage->SlotItemDoubleClicked(ItemAt(100), 0);
    EXPECT_EQ(Notice(), "Setting up. Please wait...");
    m_pPage->m_nRunningOps = 0;
    // Flushes queued messages so the check can show that the refused read started nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pPage->MessageCount(), nMessages);
    m_pPage->DoCommand("Refresh", QVariant(QString()));
}

// Device .60 reports wrong credentials on the read: its row gets the error text and an icon, the
// login dialog opens, and the name stays empty.
TEST_F(CSystemConfigUITest, WrongPasswordOpensTheLoginAndTheRetryFills)
{
    SearchFarm("farm-system-page.json");
    ASSERT_TRUE(ReadDevice(60));
    QTreeWidgetItem* pItem = ItemAt(60);
    EXPECT_EQ(pItem->data(1, Qt::UserRole).toString().section('|', 2), "Incorrect username or password.");
    EXPECT_FALSE(pItem->icon(1).isNull());
    EXPECT_TRUE(m_pPage->LoginDlg()->isVisible());
    EXPECT_TRUE(m_pPage->editDevName->text().isEmpty());

    const int nBefore = m_pPage->MessageCount();
    // Retries the read with the credentials given in the dialog; the wait needs a new message and
    // an idle page, as in ReadDevice.
    m_pPage->SlotLoginClicked("admin", "Other-Pass-9");
    ASSERT_TRUE(WaitUntil([&] { return m_pPage->MessageCount() > nBefore && m_pPage->m_nRunningOps == 0; }, 30000));
    EXPECT_EQ(m_pPage->editDevName->text(), "IPC-SP0007");
    EXPECT_EQ(pItem->data(1, Qt::UserRole).toString().section('|', 2), "Succeed.");
    // Ends the session the retry opened before teardown.
    static_cast<CDevice*>(static_cast<IDevice*>(pItem->data(0, Qt::UserRole).value<void*>()))->Logout();
}

TEST_F(CSystemConfigUITest, DstDaysFollowTheTypeAndTheMonth)
{
    CSystemConfigUI& p = *m_pPage;
    // With the date type, the start-day combo first holds 31 days and the end-day combo 29, and
    // the week combo is hidden.
    EXPECT_EQ(p.combDstStartDay->count(), 31);
    EXPECT_EQ(p.combDstEndDay->count(), 29);
    EXPECT_FALSE(p.combDstStartWeek->isVisible());
    // Date type: January 31 has no place in February, but March keeps it.
    p.combDstStartDay->setCurrentIndex(30);
    p.combDstStartMonth->setCurrentIndex(1);
    // Month index 1 has no day 31, so the selection is cleared to -1; month index 2 keeps "31".
    EXPECT_EQ(p.combDstStartDay->currentIndex(), -1);
    p.combDstStartMonth->setCurrentIndex(0);
    p.combDstStartDay->setCurrentIndex(30);
    p.combDstStartMonth->setCurrentIndex(2);
    EXPECT_EQ(p.combDstStartDay->currentText(), "31");
    // Week type: weekdays, kept across month changes and back to the date type.
    p.radioDstWeek->click();
    EXPECT_TRUE(p.combDstStartWeek->isVisible());
    EXPECT_EQ(p.combDstStartDay->count(), 7);
    p.combDstStartDay->setCurrentIndex(3);
    p.combDstStartMonth->setCurrentIndex(5);
    EXPECT_EQ(p.combDstStartDay->currentText(), "Wednesday");
    p.radioDstDate->click();
    // Index 3 survives both the month change and the type switch: it shows "Wednesday" under the
    // week type and "4" under the date type.
    EXPECT_EQ(p.combDstStartDay->currentText(), "4");
}

TEST_F(CSystemConfigUITest, ClockFollowsTheDateAndTimeFormats)
{
    CSystemConfigUI& p = *m_pPage;
    EXPECT_EQ(p.ClockFormat(), "yyyy-MM-dd hh:mm:ss");
    // The boxes show the page's formats from the start, not the locale's own.
    EXPECT_EQ(p.dateManual->displayFormat(), "yyyy-MM-dd");
    EXPECT_EQ(p.timeManual->displayFormat(), "hh:mm:ss");
    EXPECT_EQ(p.timeDstStart->displayFormat(), "hh:mm");
    p.combTimeFormat->setCurrentIndex(0);
    p.combDateFormat->setCurrentIndex(2);
    // Time-format index 0 adds "AP" and date-format index 2 gives day-month-year. With AP present,
    // Qt prints hh as 12-hour time, so 21:05:07 becomes "09:05:07 PM".
    EXPECT_EQ(p.ClockFormat(), "dd-MM-yyyy hh:mm:ss AP");
    const QDateTime dt(QDate(2026, 12, 13), QTime(21, 5, 7));
    EXPECT_EQ(dt.toString(p.ClockFormat()), "13-12-2026 09:05:07 PM");
    EXPECT_EQ(p.timeDstStart->displayFormat(), "hh:mm AP");
    p.TickClock();
    EXPECT_TRUE(p.labPcClock->text().endsWith("AM") || p.labPcClock->text().endsWith("PM"));
    p.combTimeFormat->setCurrentIndex(1);
    EXPECT_EQ(p.timeManual->displayFormat(), "hh:mm:ss");
    // The zone selector: UTC list in use, Beijing chosen, the type combo hidden.
    EXPECT_EQ(p.combTimeZone->currentIndex(), 98);
    EXPECT_EQ(p.combTimeZone->count(), 133);
    EXPECT_FALSE(p.combTimeZoneType->isVisible());
}

TEST_F(CSystemConfigUITest, CheckParameterSetIgnoresHiddenControlsAndFlagsEmptyOnes)
{
    CSystemConfigUI& p = *m_pPage;
    p.editNtpServer->clear();
    // The return value is true when the parameter is missing. An empty NTP edit and a null control
    // both return false here.
    EXPECT_FALSE(p.CheckParameterSet(p.editNtpServer));
    EXPECT_FALSE(p.CheckParameterSet(nullptr));
    // ResetCtrl leaves the language combo without a selection, which counts as missing and raises
    // the notice.
    p.ResetCtrl();
    EXPECT_TRUE(p.CheckParameterSet(p.combLanguage));
    EXPECT_EQ(Notice(), "Parameter is not set.");
    EXPECT_TRUE(p.CheckParameterSet(p.editDevName));
    p.editDevName->setText("Lobby");
    EXPECT_FALSE(p.CheckParameterSet(p.editDevName));
    // The shipped NTP host is a setting, never a public server built in.
    EXPECT_TRUE(p.editNtpServer->text().isEmpty() || p.editNtpServer->text().endsWith(".invalid"));
    // Exactly 16 buttons have operation entries.
    EXPECT_EQ(p.OperationTable().size(), 16);
}

TEST_F(CSystemConfigUITest, PasswordRulesSetTheNewPasswordEdits)
{
    SearchFarm("farm-system-page.json");
    IDevice* pDevice =
        static_cast<IDevice*>(ItemAt(100)->data(0, Qt::UserRole).value<void*>());
    struct RULE_CASE
    {
        const char* szName;
        int nStatus;
        int nMax;
        int nMin;
        const char* szKinds;
        int nExpectedMax;
        QString strRuleText;
    };
    const QString strDefaultText = m_pPage->tr(
        "The password should include 8 to 32 characters containing at least 2 types of letters, numbers and "
        "common symbols (except for ' \" : ; &).");
    // With status 0, a maximum of 6, a minimum of 6 and no character kinds, the page asks for 6
    // numbers. With a maximum of 0, or with a failed query (status 1), the maximum length falls
    // back to 32 and the default text is shown.
    const RULE_CASE CASES[] = {
        {"digits only", 0, 6, 6, "", 6, "Please enter 6 numbers."},
        {"letters", 0, 20, 8, "Lower Upper Digit", 20, strDefaultText},
        {"no rule", 0, 0, 0, "", 32, strDefaultText},
        {"failed query", 1, 12, 8, "", 32, strDefaultText},
    };
    for (const RULE_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        // Disabled first, so each case shows that the rules message itself enables the edits.
        m_pPage->EnablePasswordEdits(false);
        PasswordRuleRecord& stRule = *m_pPage->Settings().pPasswordRule;
        stRule.nSize = sizeof(stRule);
        stRule.nMaxLength = c.nMax;
        stRule.nMinLength = c.nMin;
        std::strcpy(stRule.szCharTypes, c.szKinds);
        STMESSAGE stMsg;
        stMsg.pDevice = pDevice;
        stMsg.nMsgType = MSG_SYSTEM;
        stMsg.emOperate = OPERATE_GET_PASSWORD_RULES;
        stMsg.nStatus = c.nStatus;
        stMsg.nErrCode = c.nStatus == 0 ? 0 : 0x80000002;
        m_pPage->HandleDeviceMessage(stMsg);
        EXPECT_TRUE(m_pPage->editPsdNew->isEnabled());
        EXPECT_TRUE(m_pPage->btnModifyPsd->isEnabled());
        EXPECT_EQ(m_pPage->editPsdNew->maxLength(), c.nExpectedMax);
        EXPECT_EQ(m_pPage->editPsdConfirm->maxLength(), c.nExpectedMax);
        EXPECT_EQ(m_pPage->labPsdRule->text(), c.strRuleText);
        // A rules result writes no row.
        EXPECT_TRUE(ItemAt(100)->data(1, Qt::UserRole).toString().isEmpty());
    }
    // Disabling the edits also zeroes the stored maximum and clears the rule label.
    m_pPage->EnablePasswordEdits(false);
    EXPECT_EQ(m_pPage->Settings().pPasswordRule->nMaxLength, 0);
    EXPECT_TRUE(m_pPage->labPsdRule->text().isEmpty());
}

TEST_F(CSystemConfigUITest, DeviceThatDropsDuringAReadIsCountedOnceAndShowsTheLateResult)
{
    SearchFarm("farm-system-page.json");
    QTreeWidgetItem* pItem = ItemAt(100);
    IDevice* pDevice = static_cast<IDevice*>(pItem->data(0, Qt::UserRole).value<void*>());
    m_pPage->SlotItemDoubleClicked(pItem, 0);
    // The double-click counts one running operation before any reply arrives.
    ASSERT_EQ(m_pPage->m_nRunningOps, 1);
    m_pPage->HandleDeviceOffline(pDevice);
    // The offline notice counts the device as done at once and writes a Disconnect row.
    EXPECT_EQ(m_pPage->m_nRunningOps, 0);
    EXPECT_EQ(pItem->data(1, Qt::UserRole).toString().section('|', 1), "Disconnect|Device is offline.");
    // A second notice counts nothing.
    m_pPage->HandleDeviceOffline(pDevice);
    EXPECT_EQ(m_pPage->m_nRunningOps, 0);
    // The read's own message still arrives: it clears the flag without counting and shows its result.
    ASSERT_TRUE(WaitUntil([&] { return pItem->data(1, Qt::UserRole).toString().endsWith("Succeed."); }, 30000));
    EXPECT_EQ(m_pPage->m_nRunningOps, 0);
    // The UserRole+1 flag on the row is false once the late message has arrived.
    EXPECT_FALSE(pItem->data(1, Qt::UserRole + 1).toBool());
    static_cast<CDevice*>(pDevice)->Logout();
}

TEST_F(CSystemConfigUITest, ResetWhileBusyRebuildsTheTreeAtTheFirstIdleTick)
{
    SearchFarm("farm-system-page.json");
    m_pPage->DeviceTree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    m_pPage->m_nRunningOps = 1;
    // While busy, ResetCtrl clears the controls at once (the language combo goes to -1) but keeps
    // the tree and its checks, and marks a rebuild as pending.
    m_pPage->DoCommand("ResetCtrl", QVariant(0));
    EXPECT_TRUE(m_pPage->DeferredRebuild());
    EXPECT_EQ(m_pPage->DeviceTree()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(m_pPage->combLanguage->currentIndex(), -1);
    // A tick while still busy leaves the rebuild pending.
    m_pPage->TickClock();
    EXPECT_TRUE(m_pPage->DeferredRebuild());
    m_pPage->m_nRunningOps = 0;
    // The first idle tick rebuilds the tree: the checks are gone and all 6 farm devices are
    // listed.
    m_pPage->TickClock();
    EXPECT_FALSE(m_pPage->DeferredRebuild());
    EXPECT_EQ(m_pPage->DeviceTree()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(m_pPage->DeviceCount(), 6);
}

TEST_F(CSystemConfigUITest, NavigationScrollsToItsSectionAndEnglishHasNoGB28181Rows)
{
    m_pPage->radioNavBatch->click();
    QScrollBar* pBar = m_pPage->scrollArea->verticalScrollBar();
    // Navigation scrolls to the section heading's y minus 10, clamped between 0 and the scroll-bar
    // maximum.
    EXPECT_EQ(pBar->value(), std::min(pBar->maximum(), m_pPage->labBatchHead->y() - 10));
    EXPECT_GT(pBar->value(), 0);
    m_pPage->radioNavLocal->click();
    EXPECT_EQ(pBar->value(), std::max(0, m_pPage->labLocalSetting->y() - 10));
    // Under the English locale the GB28181 widgets are never created, so their pointers stay null.
    EXPECT_EQ(m_pPage->editGB28181Path, nullptr);
    EXPECT_EQ(m_pPage->btnGB28181Import, nullptr);
    EXPECT_TRUE(m_pPage->btnOpenTemplate->isEnabled());
    EXPECT_TRUE(m_pPage->btnOperateXlsx->isEnabled());
}

TEST_F(CSystemConfigUITest, TreeOrderFollowsTheInsertionRuleAfterRenames)
{
    // Runs the shared ordering cases through the page's filter, insert and update calls, and reads
    // the child texts back from the tree.
    DeviceTreeCases::RunCases({[&] { m_pPage->DoCommand("Filter", QVariant(QString())); },
                               [&](IDevice* pDevice) { m_pPage->InsertDevice(pDevice); },
                               [&](IDevice* pDevice) { m_pPage->UpdateDevice(pDevice); },
                               [&] { return DeviceTreeCases::ChildTexts(m_pPage->DeviceTree()); }});
}

TEST_F(CSystemConfigUITest, FillingTheTreeGrowsLinearly)
{
    // The update and read callbacks are null, so the helper only fills the tree and counts
    // comparisons.
    const DeviceTreeCases::PAGE_CALLS stPage{[&] { m_pPage->DoCommand("Filter", QVariant(QString())); },
                                             [&](IDevice* pDevice) { m_pPage->InsertDevice(pDevice); }, nullptr,
                                             nullptr};
    const int nDevices = 8000;
    const qint64 nCompared = DeviceTreeCases::FillComparisons(stPage, m_pPage->DeviceTree(), nDevices);
    // The count of child comparisons for 8000 devices must lie between the helper's floor and
    // bound, which is how linear growth is checked.
    EXPECT_GE(nCompared, DeviceTreeCases::FillComparisonFloor(nDevices));
    EXPECT_LE(nCompared, DeviceTreeCases::FillComparisonBound(nDevices));
    RecordProperty("children_compared", static_cast<int>(nCompared));
}

TEST_F(CSystemConfigUITest, WheelOverTheManualDateScrollsThePageAndLeavesTheDate)
{
    // The wheel blocker is installed application-wide, as it is in the program.
    CWheelBlocker::InstallOnApplication();
    QScrollBar* pBar = m_pPage->scrollArea->verticalScrollBar();
    // Jumps to the local section near the top, so the page has room left to scroll down.
    m_pPage->radioNavLocal->click();
    ASSERT_LT(pBar->value(), pBar->maximum()) << "the page has room to scroll down";
    const QDate dateBefore = m_pPage->dateManual->date();
    const QTime timeBefore = m_pPage->timeManual->time();
    const QTime rebootBefore = m_pPage->timeReboot->time();
    const QString strFormatBefore = m_pPage->combDateFormat->currentText();
    // A wheel turned over each box while the page scrolls: the box keeps its value, the page moves on.
    for (QWidget* pBox : std::initializer_list<QWidget*>{m_pPage->dateManual, m_pPage->timeManual,
                                                         m_pPage->timeReboot, m_pPage->combDateFormat}) {
        SCOPED_TRACE(pBox->metaObject()->className());
        m_pPage->scrollArea->ensureWidgetVisible(pBox);
        const int nScroll = pBar->value();
        // Towards the side the page can still move.
        const int nDelta = nScroll < pBar->maximum() ? -120 : 120;
        const bool bCombo = qobject_cast<QComboBox*>(pBox) != nullptr;
        if (!bCombo) {
            // Date and time boxes must not take focus when the wheel passes over them; combo boxes
            // are exempt from this check.
            EXPECT_NE(pBox->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << "passing over takes no focus";
        }
        // The wheel reaches the box through the text field under the pointer, as a real one does.
        QWidget* pTarget = pBox->findChild<QLineEdit*>() ? pBox->findChild<QLineEdit*>() : pBox;
        for (int i = 0; i < 4; ++i)
            TurnWheel(pTarget, nDelta);
        // The page scrolls under a date or time box; a combo box swallows the wheel.
        EXPECT_EQ(pBar->value() != nScroll, !bCombo);
    }
    Grab("system-wheel-over-date");
    EXPECT_EQ(m_pPage->dateManual->date(), dateBefore);
    EXPECT_EQ(m_pPage->timeManual->time(), timeBefore);
    EXPECT_EQ(m_pPage->timeReboot->time(), rebootBefore);
    EXPECT_EQ(m_pPage->combDateFormat->currentText(), strFormatBefore);

    // Once a click has put the focus in the box, the wheel turns it.
    QApplication::setActiveWindow(m_pWindow.get());
    m_pPage->dateManual->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return m_pPage->dateManual->hasFocus(); }, 5000));
    // With focus inside the box, a single notch changes the date.
    TurnWheel(m_pPage->dateManual->findChild<QLineEdit*>(), 120);
    EXPECT_NE(m_pPage->dateManual->date(), dateBefore);
}
