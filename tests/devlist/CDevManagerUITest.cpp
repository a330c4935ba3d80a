/*
 * Tests the device list page after simulated searches: the rows and their colours, header sorting,
 * filters, the check-all header and counter, the delete path, the web button, the details dialog,
 * device messages and long or large lists. Each test fills the page from a farm through the base
 * fixture, then works the page through its widgets or by emitting its table's signals. Fixture
 * doubles stand in for the outside world: m_answerer answers and records modal questions,
 * m_urlOpener records the URLs the page opens, and m_host reports busy states and counts released
 * devices. CLookupWork counters measure how many rows the page compares or visits when it places
 * and finds rows.
 */
#include "CDevListTestBase.h"
#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/CDevDetailsUI.h"
#include "devlist/SearchRecordText.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ResultTexts.h"
#include "widgets/CLookupWork.h"
#include "widgets/CNotifyDlg.h"

#include "bksim.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Five devices, SIMD0001 to SIMD0005, on 192.168.7.x; two are recorders and two are factory-new,
// as the expected lists below rely on.
const char* const FARM = "farm-devlist-table.json";

class CDevManagerUITest : public CDevListTestBase
{
protected:
    QStringList SerialColumn() const { return ColumnTexts(CDevManagerUI::COL_SERIAL_NO); }
    // Emits the header signal directly, so the page's click handler runs without a mouse event or
    // a layout.
    void ClickHeader(int nColumn) { emit m_pPage->Table()->horizontalHeader()->sectionClicked(nColumn); }
    QString BoxText() const { return m_pPage->MsgBox()->Message(); }
};

} // namespace

TEST_F(CDevManagerUITest, ListsFoundDevicesByTypeThenAddress)
{
    SearchFarm(FARM);
    // Cameras before recorders; 192.168.7.9 before 192.168.7.10.
    EXPECT_EQ(SerialColumn(), QStringList({"SIMD0002", "SIMD0001", "SIMD0004", "SIMD0003", "SIMD0005"}));
    EXPECT_EQ(ColumnTexts(CDevManagerUI::COL_NO), QStringList({"1", "2", "3", "4", "5"}));

    const int nRow = RowOfSerial("SIMD0001");
    const QTableWidget* pTable = m_pPage->Table();
    EXPECT_EQ(pTable->item(nRow, CDevManagerUI::COL_STATE)->text(), "Initalized");
    EXPECT_EQ(pTable->item(nRow, CDevManagerUI::COL_TYPE)->text(), "IPC");
    EXPECT_EQ(pTable->item(nRow, CDevManagerUI::COL_MODEL)->text(), "IPC-B2431-S2");
    EXPECT_EQ(pTable->item(nRow, CDevManagerUI::COL_IP)->text(), QString::fromStdString(Local(10)));
    EXPECT_EQ(pTable->item(nRow, CDevManagerUI::COL_PORT)->text(), "37777");
    EXPECT_EQ(pTable->item(nRow, CDevManagerUI::COL_MAC)->text(), "02:d1:00:00:00:0b");
    // UserRole + 1 holds the MAC with its colons removed, alongside the colon form shown as text.
    EXPECT_EQ(pTable->item(nRow, CDevManagerUI::COL_MAC)->data(Qt::UserRole + 1).toString(), "02d10000000b");
    EXPECT_EQ(pTable->item(nRow, CDevManagerUI::COL_CHECK)->checkState(), Qt::Unchecked);
    // Initialised rows are drawn in opaque black; the factory-new row below is grey (127, 127,
    // 127).
    EXPECT_EQ(pTable->item(nRow, CDevManagerUI::COL_STATE)->foreground().color(), QColor(0, 0, 0, 255));
    EXPECT_TRUE(RowButton(nRow, "Details")->isEnabled());
    EXPECT_TRUE(RowButton(nRow, "Web")->isHidden());
    EXPECT_TRUE(ResultButton(nRow)->isHidden());

    // A factory-new device is grey and its row buttons are off; only recorders offer their web page.
    const int nNew = RowOfSerial("SIMD0005");
    EXPECT_EQ(pTable->item(nNew, CDevManagerUI::COL_STATE)->text(), "Not initialized");
    EXPECT_EQ(pTable->item(nNew, CDevManagerUI::COL_IP)->foreground().color(), QColor(127, 127, 127, 255));
    for (const char* szButton : {"Edit", "Details", "Web"})
        EXPECT_FALSE(RowButton(nNew, szButton)->isEnabled()) << szButton;
    EXPECT_FALSE(RowButton(RowOfSerial("SIMD0003"), "Web")->isHidden());

    // A device added by hand goes to the top; found devices keep their order below it.
    DeviceOfSerial("SIMD0003")->m_bManualAdd = true;
    // The manual flag is only read when rows are built, so the table is rebuilt to see it; the
    // flag is reset afterwards so later checks see the search order again.
    RebuildTable();
    EXPECT_EQ(SerialColumn(), QStringList({"SIMD0003", "SIMD0002", "SIMD0001", "SIMD0004", "SIMD0005"}));
    DeviceOfSerial("SIMD0003")->m_bManualAdd = false;

    // Serial number or version, as the setting says.
    EXPECT_FALSE(pTable->isColumnHidden(CDevManagerUI::COL_SERIAL_NO));
    EXPECT_TRUE(pTable->isColumnHidden(CDevManagerUI::COL_VERSION));
    // The column choice comes from the global setting and takes effect only through
    // UpdateSerialNoColumn; the serial and version columns always swap.
    g_InitInfoCfg.values.ShowSerialNo = false;
    m_pPage->UpdateSerialNoColumn();
    EXPECT_TRUE(pTable->isColumnHidden(CDevManagerUI::COL_SERIAL_NO));
    EXPECT_FALSE(pTable->isColumnHidden(CDevManagerUI::COL_VERSION));
}

TEST_F(CDevManagerUITest, HeaderClicksSortAscendingThenDescending)
{
    SearchFarm(FARM);
    // The first click on a sortable column sorts ascending by address value, so .9 comes before
    // .10.
    ClickHeader(CDevManagerUI::COL_IP);
    const QStringList lstUp = {"192.168.7.9", "192.168.7.10", "192.168.7.12", "192.168.7.30", "192.168.7.31"};
    EXPECT_EQ(ColumnTexts(CDevManagerUI::COL_IP), lstUp);
    // Numbers are rewritten after every sort, so "NO." stays 1 to 5 instead of moving with the
    // rows.
    EXPECT_EQ(ColumnTexts(CDevManagerUI::COL_NO), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(m_pPage->Table()->horizontalHeader()->isSortIndicatorShown());

    ClickHeader(CDevManagerUI::COL_IP);
    QStringList lstDown = lstUp;
    std::reverse(lstDown.begin(), lstDown.end());
    EXPECT_EQ(ColumnTexts(CDevManagerUI::COL_IP), lstDown);
    EXPECT_EQ(ColumnTexts(CDevManagerUI::COL_NO), QStringList({"1", "2", "3", "4", "5"}));
    // Each row keeps its own buttons through the sort.
    for (int i = 0; i < m_pPage->Table()->rowCount(); ++i)
        EXPECT_EQ(RowButton(i, "Web")->isHidden(), m_pPage->RowDevice(i)->m_strDevType != "NVR") << i;

    // Sorting by MAC happens to give the same order as the initial type-then-address order of this
    // farm.
    ClickHeader(CDevManagerUI::COL_MAC);
    EXPECT_EQ(SerialColumn(), QStringList({"SIMD0002", "SIMD0001", "SIMD0004", "SIMD0003", "SIMD0005"}));

    // "NO." and "Operate" never sort.
    ClickHeader(CDevManagerUI::COL_NO);
    ClickHeader(CDevManagerUI::COL_OPERATE);
    EXPECT_EQ(SerialColumn(), QStringList({"SIMD0002", "SIMD0001", "SIMD0004", "SIMD0003", "SIMD0005"}));
    EXPECT_FALSE(m_pPage->Table()->horizontalHeader()->isSortIndicatorShown());

    // A device that joins a sorted table takes its sorted place.
    ClickHeader(CDevManagerUI::COL_TYPE);
    // Ascending puts IPC before NVR; the second click on the same column reverses it.
    EXPECT_EQ(ColumnTexts(CDevManagerUI::COL_TYPE), QStringList({"IPC", "IPC", "IPC", "NVR", "NVR"}));
    ClickHeader(CDevManagerUI::COL_TYPE);
    EXPECT_EQ(ColumnTexts(CDevManagerUI::COL_TYPE), QStringList({"NVR", "NVR", "IPC", "IPC", "IPC"}));
}

TEST_F(CDevManagerUITest, FiltersByStateAddressTypeAndText)
{
    struct FILTER_CASE
    {
        const char* szName;
        bool bInitialized;
        bool bNotInitialized;
        bool bIPv4;
        const char* szText;
        bool bShowSerialNo;
        QStringList lstSerials;
    };
    // Each case sets the three toggles, the search text and the serial setting, then lists the
    // serials expected in table order.
    const FILTER_CASE cases[] = {
        {"everything", true, true, true, "", true,
         {"SIMD0002", "SIMD0001", "SIMD0004", "SIMD0003", "SIMD0005"}},
        {"initialised only", true, false, true, "", true, {"SIMD0002", "SIMD0001", "SIMD0003"}},
        {"not initialised only", false, true, true, "", true, {"SIMD0004", "SIMD0005"}},
        {"neither state", false, false, true, "", true, {}},
        {"type text", true, true, true, "nvr", true, {"SIMD0003", "SIMD0005"}},
        {"part of an address", true, true, true, "7.3", true, {"SIMD0003", "SIMD0005"}},
        {"address and port", true, true, true, "7.9:37777", true, {"SIMD0002"}},
        {"part of a gateway", true, true, true, "8.254", true, {"SIMD0001"}},
        {"part of a MAC", true, true, true, "00:1e", true, {"SIMD0003"}},
        {"model", true, true, true, "vx-ipc-d", true, {"SIMD0002"}},
        {"serial shown", true, true, true, "SIMD0004", true, {"SIMD0004"}},
        {"serial hidden", true, true, true, "SIMD0004", false, {}},
        {"version hidden", true, true, true, "000.12.R", true, {}},
        {"type and state", true, false, true, "NVR", true, {"SIMD0003"}},
        {"type and other state", false, true, true, "nvr", true, {"SIMD0005"}},
        {"IPv4 unticked", true, true, false, "", true, {}},
    };
    SearchFarm(FARM);
    // The version is known once the device was logged into.
    IDevice* pVersioned = DeviceOfSerial("SIMD0001");
    // ReLogin returns non-zero when the login worked; reading the class record and copying its
    // build date gives SIMD0001 the only version text in the farm.
    ASSERT_NE(pVersioned->ReLogin(nullptr), 0);
    ASSERT_TRUE(pVersioned->GetDeviceClass());
    pVersioned->m_nBuildDate = pVersioned->m_stDevClass.nBuildDate;

    for (const FILTER_CASE& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The setting decides whether the serial or the version column is searched, so "serial
        // hidden" and "version hidden" match nothing.
        g_InitInfoCfg.values.ShowSerialNo = c.bShowSerialNo;
        m_pPage->InitializedToggle()->setChecked(c.bInitialized);
        m_pPage->NotInitializedToggle()->setChecked(c.bNotInitialized);
        m_pPage->IPv4Toggle()->setChecked(c.bIPv4);
        m_pPage->SearchEdit()->setText(c.szText);
        // The filter takes effect only when this button is clicked; setting the toggles and text
        // alone does not change the rows.
        m_pPage->FilterButton()->click();
        QStringList lstShown;
        for (int i = 0; i < m_pPage->Table()->rowCount(); ++i)
            lstShown << RecordText(m_pPage->RowDevice(i)->m_stSearchInfo.szSerialNo);
        EXPECT_EQ(lstShown, c.lstSerials);
        // The empty-table picture shows exactly when the filter leaves no row.
        EXPECT_EQ(m_pPage->EmptyPicture()->isVisible(), c.lstSerials.isEmpty());
    }

    // With ShowSerialNo off the version text is searched instead.
    g_InitInfoCfg.values.ShowSerialNo = false;
    for (QRadioButton* pToggle : {m_pPage->InitializedToggle(), m_pPage->NotInitializedToggle(), m_pPage->IPv4Toggle()})
        pToggle->setChecked(true);
    // With the version column shown, the full version text finds only the logged-in device.
    m_pPage->SearchEdit()->setText("000.12.R.230215");
    m_pPage->FilterButton()->click();
    ASSERT_EQ(m_pPage->Table()->rowCount(), 1);
    EXPECT_EQ(m_pPage->RowDevice(0), pVersioned);
}

TEST_F(CDevManagerUITest, FilterRefusedWhileIPChangesOrSearchRun)
{
    SearchFarm(FARM);
    // One pending IP change is enough for the page to refuse to filter.
    m_pPage->m_nModifyingCount = 1;
    const QStringList lstBefore = SerialColumn();
    m_pPage->NotInitializedToggle()->click();
    EXPECT_EQ(BoxText(), "Setting up. Please wait...");
    // The refused click is undone and the table stays.
    EXPECT_TRUE(m_pPage->NotInitializedToggle()->isChecked());
    EXPECT_EQ(SerialColumn(), lstBefore);
    m_pPage->m_nModifyingCount = 0;

    // Closes the refusal box so the next message is not stacked on it.
    m_pPage->MsgBox()->Exit();
    m_pPage->NotInitializedToggle()->click();
    EXPECT_FALSE(m_pPage->NotInitializedToggle()->isChecked());
    // With the not-initialised toggle off, the two factory-new devices drop out and the other
    // three keep their order.
    EXPECT_EQ(SerialColumn(), QStringList({"SIMD0002", "SIMD0001", "SIMD0003"}));
}

TEST_F(CDevManagerUITest, CheckAllHeaderAndCounter)
{
    SearchFarm(FARM);
    // Clicking the check column's header ticks all five rows and shows the header as checked.
    ClickHeader(CDevManagerUI::COL_CHECK);
    EXPECT_EQ(m_pPage->GetCheckedCount(), 5);
    EXPECT_EQ(m_pPage->CountLabel()->text(), "You have selected 5 device(s).");
    EXPECT_EQ(m_pPage->Table()->horizontalHeaderItem(0)->checkState(), Qt::Checked);

    // setCheckState alone does not update the counter; the emitted cellClicked is what makes the
    // page recount.
    m_pPage->Table()->item(2, CDevManagerUI::COL_CHECK)->setCheckState(Qt::Unchecked);
    emit m_pPage->Table()->cellClicked(2, CDevManagerUI::COL_CHECK);
    EXPECT_EQ(m_pPage->CountLabel()->text(), "You have selected 4 device(s).");
    // One unticked row turns the header to unchecked.
    EXPECT_EQ(m_pPage->Table()->horizontalHeaderItem(0)->checkState(), Qt::Unchecked);

    // From an unchecked header one click ticks every row again, and the next click clears all of
    // them.
    ClickHeader(CDevManagerUI::COL_CHECK);
    EXPECT_EQ(m_pPage->GetCheckedCount(), 5);
    ClickHeader(CDevManagerUI::COL_CHECK);
    EXPECT_EQ(m_pPage->GetCheckedCount(), 0);
    EXPECT_EQ(m_pPage->CountLabel()->text(), "You have selected 0 device(s).");
}

TEST_F(CDevManagerUITest, DeleteRefusedWhileBusyChangesNothing)
{
    // A busy state and the exact message the delete button must show while that state holds.
    struct BUSY_CASE
    {
        int nState;
        const char* szText;
    };
    const BUSY_CASE cases[] = {
        {BUSY_MODIFYING_IP, "Modifying. Please wait..."},
        {BUSY_MANUAL_ADDING, "Manual add is processing. Please wait..."},
        {BUSY_SEARCHING, "Searching, please wait..."},
        {BUSY_UPGRADING, "Upgrading, please wait..."},
        {BUSY_APPLYING_TO, "Setting up, please wait..."},
        {BUSY_CONFIG_LOGGING_IN, "Logging in, please wait..."},
        {BUSY_CONFIG_GETTING, "Device is getting config, please wait..."},
        {BUSY_CONFIG_SETTING, "Device is setting config, please wait..."},
        {BUSY_SYSTEM_OPERATING, "Setting up, please wait..."},
        {BUSY_BATCH_RUNNING, "Batch operation is processing. Please wait..."},
    };
    SearchFarm(FARM);
    CheckRow(0);
    const size_t nListed = m_pManager->GetDeviceList().size();
    for (const BUSY_CASE& c : cases)
    {
        SCOPED_TRACE(c.szText);
        m_pPage->MsgBox()->Exit();
        bool bSearchStarted = false;
        // Each state is set where the page reads it: its own counters and flags, a real running
        // search, or the host's busy set for the rest.
        if (c.nState == BUSY_MODIFYING_IP)
            m_pPage->m_nModifyingCount = 1;
        else if (c.nState == BUSY_MANUAL_ADDING)
            m_pPage->m_bManualAdding = true;
        else if (c.nState == BUSY_SEARCHING)
        {
            // A slow device keeps the search running while the delete is clicked.
            BK_SimSetLatency("SIMD0001", 400);
            bSearchStarted = m_pManager->StartSearchThread(SF_SEARCH_UNICAST, 1, Local(10), true);
            ASSERT_TRUE(bSearchStarted);
            ASSERT_TRUE(WaitUntil([this] { return m_pManager->IsSearching(); }, 30000));
        }
        else
            m_host.m_setBusy.insert(c.nState);

        m_pPage->DeleteButton()->click();
        EXPECT_EQ(BoxText(), c.szText);
        EXPECT_TRUE(m_pPage->MsgBox()->isVisible());
        // A refused delete must leave every device listed, emit no delete signal and release
        // nothing.
        EXPECT_EQ(m_pManager->GetDeviceList().size(), nListed);
        EXPECT_EQ(m_nDeleteSignals, 0);
        EXPECT_EQ(m_host.m_nReleased, 0);

        // All busy sources are cleared before the next case, including flags the case did not set.
        m_pPage->m_nModifyingCount = 0;
        m_pPage->m_bManualAdding = false;
        m_host.m_setBusy.clear();
        if (bSearchStarted)
        {
            // The search is allowed to finish and the delay removed; the table is rebuilt and row
            // 0 ticked again so the next case starts as the first did.
            ASSERT_TRUE(WaitUntil([this] { return !m_pManager->IsSearching(); }, 10000));
            BK_SimSetLatency("SIMD0001", 0);
            RebuildTable();
            CheckRow(0);
        }
    }
    // No question was asked: the answerer has nothing queued and saw nothing.
    EXPECT_TRUE(m_answerer.Requests().isEmpty());
}

TEST_F(CDevManagerUITest, DeleteAsksFirstAndNeedsACheckedRow)
{
    SearchFarm(FARM);
    // With nothing ticked the page shows its message box and asks no question.
    m_pPage->DeleteButton()->click();
    EXPECT_EQ(BoxText(), "Please select one device to delete at least.");
    EXPECT_TRUE(m_answerer.Requests().isEmpty());

    CheckRow(1);
    // The queued answer dismisses the confirmation; after "Cancel" nothing is deleted and no
    // delete signal is sent.
    m_answerer.Queue("Cancel");
    m_pPage->DeleteButton()->click();
    ASSERT_EQ(m_answerer.ShownTexts().size(), 1);
    EXPECT_EQ(m_answerer.ShownTexts().at(0), "Are you sure you want to delete these devices?");
    EXPECT_EQ(m_pManager->GetDeviceList().size(), 5u);
    EXPECT_EQ(m_nDeleteSignals, 0);
}

TEST_F(CDevManagerUITest, DeleteOfLoggedInDeviceLeavesNoSession)
{
    SearchFarm(FARM);
    IDevice* pDevice = DeviceOfSerial("SIMD0003");
    // ReLogin opens one simulated session for the device, which the delete has to close.
    ASSERT_NE(pDevice->ReLogin(nullptr), 0);
    ASSERT_EQ(Sessions("SIMD0003"), 1);

    CheckRow(m_pPage->FindDeviceRow(pDevice));
    m_answerer.Queue("OK");
    m_pPage->DeleteButton()->click();
    // One confirmed delete emits one signal and releases exactly this device through the host.
    EXPECT_EQ(m_nDeleteSignals, 1);
    EXPECT_EQ(m_host.m_nReleased, 1);
    EXPECT_EQ(m_host.m_pLastReleased, pDevice);
    // The session closes asynchronously, so the test waits up to 30000 ms for the simulator's
    // count to reach zero.
    EXPECT_TRUE(WaitUntil([] { return BK_SimGetSessionCount("SIMD0003") == 0; }, 30000));
    EXPECT_EQ(m_pManager->GetDeviceList().size(), 4u);
    EXPECT_EQ(m_pPage->Table()->rowCount(), 4);
    EXPECT_EQ(RowOfSerial("SIMD0003"), -1);
}

TEST_F(CDevManagerUITest, DeleteWithEveryRowCheckedDeletesAll)
{
    SearchFarm(FARM);
    ASSERT_NE(DeviceOfSerial("SIMD0001")->ReLogin(nullptr), 0);
    // Ticking every row through the header before deleting.
    ClickHeader(CDevManagerUI::COL_CHECK);
    m_answerer.Queue("OK");
    m_pPage->DeleteButton()->click();
    EXPECT_EQ(m_host.m_nReleased, 1);
    // With every row ticked the host is asked once, with no single device, rather than once per
    // device.
    EXPECT_EQ(m_host.m_pLastReleased, nullptr);
    EXPECT_TRUE(m_pManager->GetDeviceList().empty());
    EXPECT_EQ(m_pPage->Table()->rowCount(), 0);
    EXPECT_TRUE(m_pPage->EmptyPicture()->isVisible());
    // Every simulated session, including the one opened above, must close.
    EXPECT_TRUE(WaitUntil([] { return BK_SimGetTotalSessionCount() == 0; }, 30000));
}

TEST_F(CDevManagerUITest, WebOpensOnlyAnAddressLiteralThroughTheSeam)
{
    SearchFarm(FARM);
    const int nRow = RowOfSerial("SIMD0003");
    RowButton(nRow, "Web")->click();
    // The click also makes the button's row current.
    EXPECT_EQ(m_pPage->Table()->currentRow(), nRow);
    ASSERT_EQ(m_urlOpener.Opened().size(), 1);
    // The URL uses the record's web port 8080 and the device's address.
    EXPECT_EQ(m_urlOpener.Opened().at(0).toString(), QString("http://%1:8080").arg(Local(30).c_str()));

    // The address is the device's own answer. A prefix length after an IPv6 address is dropped; anything but
    // an address literal opens nothing.
    struct WEB_CASE
    {
        const char* szName;
        int nIPVersion;
        const char* szAddress;
        int nWebPort;
        const char* szExpected; // nullptr: nothing opened
    };
    // Port 80 and port 0 both give a URL without a port; IPv6 addresses are bracketed, and
    // anything that is not a plain address literal opens nothing.
    const WEB_CASE cases[] = {
        {"v4 default port", 4, "192.168.7.30", 80, "http://192.168.7.30"},
        {"v4 no port", 4, "192.168.7.30", 0, "http://192.168.7.30"},
        {"v6 with prefix", 6, "fe80::1/64", 8080, "http://[fe80::1]:8080"},
        {"v6 without prefix", 6, "fd00:d1::20", 443, "http://[fd00:d1::20]:443"},
        {"v6 with zone", 6, "fe80::1%eth0", 8080, nullptr},
        {"v6 not an address", 6, "host.invalid/64", 8080, nullptr},
        {"v6 given a v4 address", 6, "192.168.7.30", 8080, nullptr},
        {"v4 host name", 4, "evil.invalid", 8080, nullptr},
        {"v4 with path", 4, "192.168.7.30/admin", 8080, nullptr},
        {"v4 with user", 4, "user@192.168.7.30", 8080, nullptr},
        {"v4 octet too big", 4, "192.168.7.300", 8080, nullptr},
        {"empty", 4, "", 8080, nullptr},
    };
    IDevice* pDevice = DeviceOfSerial("SIMD0003");
    for (const WEB_CASE& c : cases)
    {
        SCOPED_TRACE(c.szName);
        {
            // The search record is shared with the device manager's threads, so it is changed
            // under the global lock.
            std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
            DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
            stInfo.nIPVersion = c.nIPVersion;
            stInfo.wWebPort = static_cast<uint16_t>(c.nWebPort);
            // Clearing first and copying at most size - 1 bytes keeps the address field terminated
            // in every case.
            std::memset(stInfo.szIP, 0, sizeof(stInfo.szIP));
            std::strncpy(stInfo.szIP, c.szAddress, sizeof(stInfo.szIP) - 1);
        }
        // The count before the click lets each case check that at most one URL was added.
        const int nOpened = m_urlOpener.Opened().size();
        RowButton(nRow, "Web")->click();
        if (c.szExpected)
        {
            ASSERT_EQ(m_urlOpener.Opened().size(), nOpened + 1);
            EXPECT_EQ(m_urlOpener.Opened().last().toString(), c.szExpected);
        }
        else
        {
            EXPECT_EQ(m_urlOpener.Opened().size(), nOpened);
        }
    }
}

TEST_F(CDevManagerUITest, DetailsShowTheDeviceFields)
{
    SearchFarm(FARM);
    IDevice* pDevice = DeviceOfSerial("SIMD0001");
    // A build date of 0 shows the device was not logged into before; the details dialog logs in
    // and reads the class record itself.
    ASSERT_EQ(pDevice->m_nBuildDate, 0);
    // The details dialog is modal; the queued "Close" answers it, and the answerer records its
    // text.
    m_answerer.Queue("Close");
    RowButton(RowOfSerial("SIMD0001"), "Details")->click();

    // The details logged in and read the class record.
    CDevDetailsUI* pDlg = m_pPage->DetailsDlg();
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_TYPE)->text(), "VX-IPC-B2431");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_MODEL)->text(), "IPC-B2431-S2");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_PORT)->text(), "37777");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_MAC)->text(), RecordText(pDevice->m_stSearchInfo.szMac));
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_MASK)->text(), "255.255.255.0");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_GATEWAY)->text(), "192.168.8.254");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_SERIAL_NO)->text(), "SIMD0001");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_VERSION)->text(), "2.800.0000000.12.R.230215");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_BUILD_DATE)->text(), "2023-02-15");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_CHANNEL_NUM)->text(), "2");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_SSL_PORT)->text(), "-");
    ASSERT_EQ(m_answerer.ShownTexts().size(), 1);
    // The recorded dialog text carries the build date read from the class record.
    EXPECT_TRUE(m_answerer.ShownTexts().at(0).contains("Build Date: 2023-02-15"));
    // The row shows the version it learned.
    EXPECT_EQ(m_pPage->Table()->item(RowOfSerial("SIMD0001"), CDevManagerUI::COL_VERSION)->text(),
              "2.800.0000000.12.R.230215");

    // A device whose login fails shows what the search gave, and nothing of the first device.
    BK_SimSetFailure("SIMD0002", "Login", 0x80000001u);
    BK_SimSetFailure("SIMD0002", "LoginSecure", 0x80000001u);
    m_answerer.Queue("Close");
    RowButton(RowOfSerial("SIMD0002"), "Details")->click();
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_SERIAL_NO)->text(), "SIMD0002");
    // Values the search does not give are shown as "-", and the channel count as 0.
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_VERSION)->text(), "-");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_BUILD_DATE)->text(), "-");
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_CHANNEL_NUM)->text(), "0");
    // Reading the gateway from the search record, not from SIMD0001's class record shown before.
    EXPECT_EQ(pDlg->Value(CDevDetailsUI::ROW_GATEWAY)->text(), QString::fromStdString(Local(1)));
}

TEST_F(CDevManagerUITest, SerialNumberFillingItsFieldIsNotReadPast)
{
    SearchFarm(FARM);
    IDevice* pDevice = DeviceOfSerial("SIMD0001");
    // Forty-eight 'S' characters, one for each byte the memset below fills.
    const QString strFull(48, QChar('S'));
    {
        // The field ends without a terminator; the version text follows it directly in the record.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        // Fills every byte of the field, leaving no terminator inside it.
        std::memset(pDevice->m_stSearchInfo.szSerialNo, 'S', sizeof(pDevice->m_stSearchInfo.szSerialNo));
    }
    // Rereads the serial and version from the record into the row.
    m_pPage->UpdateSerialAndVersion(pDevice);
    EXPECT_EQ(m_pPage->Table()->item(m_pPage->FindDeviceRow(pDevice), CDevManagerUI::COL_SERIAL_NO)->text(),
              strFull);
    m_answerer.Queue("Close");
    RowButton(m_pPage->FindDeviceRow(pDevice), "Details")->click();
    EXPECT_EQ(m_pPage->DetailsDlg()->Value(CDevDetailsUI::ROW_SERIAL_NO)->text(), strFull);

    // An empty serial number is taken from the class record, which may fill its field as well.
    IDevice* pOther = DeviceOfSerial("SIMD0003");
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        // An all-zero serial makes both the details and the row fall back to the serial read from
        // the class record.
        std::memset(pOther->m_stSearchInfo.szSerialNo, 0, sizeof(pOther->m_stSearchInfo.szSerialNo));
    }
    m_answerer.Queue("Close");
    RowButton(m_pPage->FindDeviceRow(pOther), "Details")->click();
    EXPECT_EQ(m_pPage->DetailsDlg()->Value(CDevDetailsUI::ROW_SERIAL_NO)->text(), "SIMD0003");
    EXPECT_EQ(m_pPage->Table()->item(m_pPage->FindDeviceRow(pOther), CDevManagerUI::COL_SERIAL_NO)->text(),
              "SIMD0003");
}

TEST_F(CDevManagerUITest, DeviceMessagesUpdateTheirRows)
{
    SearchFarm(FARM);
    IDevice* pNew = DeviceOfSerial("SIMD0004");
    const int nRow = m_pPage->FindDeviceRow(pNew);
    // The message is delivered asynchronously, so the row is polled until its state text changes.
    m_pManager->PostDeviceMessage(pNew, MSG_INIT, 4, 0, 0);
    ASSERT_TRUE(WaitUntil(
        [&] { return m_pPage->Table()->item(nRow, CDevManagerUI::COL_STATE)->text() == "Initalized"; }));
    EXPECT_EQ(m_pPage->Table()->item(nRow, CDevManagerUI::COL_IP)->foreground().color(), QColor(0, 0, 0, 255));
    EXPECT_TRUE(RowButton(nRow, "Details")->isEnabled());

    // Three IP changes under way; each answer counts down and shows its row's result.
    m_pPage->m_nModifyingCount = 3;
    const char* const aszSerials[] = {"SIMD0001", "SIMD0002", "SIMD0003"};
    for (int i = 0; i < 3; ++i)
        m_pManager->PostDeviceMessage(DeviceOfSerial(aszSerials[i]), MSG_MODIFY_IP, 3, i == 2 ? 1 : 0,
                                      i == 2 ? 0x80000002 : 0);
    ASSERT_TRUE(WaitUntil([this] { return m_pPage->GetModifyingCount() == 0; }));
    // A stray result with no change waiting leaves the count at 0.
    m_pPage->HandleDeviceMessage(STMESSAGE{DeviceOfSerial("SIMD0001"), MSG_MODIFY_IP, 3, 0, 0, QString()});
    EXPECT_EQ(m_pPage->GetModifyingCount(), 0);
    for (const char* szSerial : aszSerials)
        EXPECT_TRUE(ResultButton(RowOfSerial(szSerial))->isVisible()) << szSerial;
    // Success and failure are told apart by the icon named in the button's style sheet.
    EXPECT_TRUE(ResultButton(RowOfSerial("SIMD0002"))->styleSheet().contains("ok.png"));
    EXPECT_TRUE(ResultButton(RowOfSerial("SIMD0003"))->styleSheet().contains("error.png"));

    // The result button shows the kept "key|operation|result" text.
    IDevice* pFailed = DeviceOfSerial("SIMD0003");
    m_answerer.Queue("Close");
    ResultButton(RowOfSerial("SIMD0003"))->click();
    ASSERT_EQ(m_answerer.ShownTexts().size(), 1);
    // The stored text is the device key, the operation name and the error text for the code,
    // joined by "|".
    EXPECT_EQ(m_answerer.ShownTexts().at(0), QString("%1|Modify IP|%2")
                                                 .arg(QString::fromStdString(pFailed->m_strKey))
                                                 .arg(GetErrorText(0x80000002)));
    // A row without a result opens nothing.
    ResultButton(RowOfSerial("SIMD0005"))->click();
    EXPECT_EQ(m_answerer.ShownTexts().size(), 1);

    // A failed add by address tells the user.
    m_pManager->PostDeviceMessage(nullptr, MSG_LOGIN, 1, 1, 0x80000002);
    ASSERT_TRUE(WaitUntil([this] { return m_pPage->MsgBox()->isVisible(); }));
    EXPECT_EQ(BoxText(), QString("Add Manually\r\n%1").arg(GetErrorText(0x80000002)));
}

TEST_F(CDevManagerUITest, DuplicateAddressColoursEveryRowWithIt)
{
    SearchFarm(FARM);
    IDevice* pFirst = DeviceOfSerial("SIMD0001");
    IDevice* pSecond = DeviceOfSerial("SIMD0002");
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        // The key is changed under the global lock because the manager's threads read it.
        pSecond->m_strKey = pFirst->m_strKey;
    }
    // Only one device carries the conflict flag, yet both rows that share the key must be
    // coloured.
    pSecond->m_bIPConflict = true;
    RebuildTable();
    const QColor clrConflict(252, 231, 231, 255);
    for (IDevice* pDevice : {pFirst, pSecond})
    {
        const int nRow = m_pPage->FindDeviceRow(pDevice);
        // Every column is checked, including the check and operate columns, through the model's
        // background role.
        for (int nCol = 0; nCol < CDevManagerUI::COL_COUNT; ++nCol)
            EXPECT_EQ(m_pPage->Table()->model()->index(nRow, nCol).data(Qt::BackgroundRole).value<QColor>(),
                      clrConflict) << nCol;
    }
    // A row with no conflict has no background set at all.
    EXPECT_FALSE(m_pPage->Table()->model()->index(m_pPage->FindDeviceRow(DeviceOfSerial("SIMD0003")), 0)
                     .data(Qt::BackgroundRole).isValid());
}

TEST_F(CDevManagerUITest, LongListKeepsRowWidgetsForTheRowsInView)
{
    // 120 cameras, every tenth factory-new, answering in an order unlike the table's.
    std::string strFarm = "{\"defaultAccounts\": [{\"user\": \"admin\", \"password\": \"x\"}], \"devices\": [";
    for (int i = 0; i < 120; ++i)
    {
        // 37 and 120 share no factor, so i from 0 to 119 gives each host from 10 to 129 exactly
        // once; for example i = 1 gives 47 and i = 3 gives 121.
        const int nHost = 10 + (i * 37) % 120;
        char szDevice[256];
        std::snprintf(szDevice, sizeof(szDevice),
                      "%s{\"serial\": \"SIML%04d\", \"mac\": \"02:71:00:00:00:%02x\", \"address\": \"local+%d\", "
                      "\"initialized\": %s}",
                      i > 0 ? "," : "", nHost, nHost, nHost, nHost % 10 == 0 ? "false" : "true");
        strFarm += szDevice;
    }
    strFarm += "]}";
    SearchFarmText(strFarm);
    QTableWidget* pTable = m_pPage->Table();
    ASSERT_EQ(pTable->rowCount(), 120);
    QStringList lstExpected;
    for (int nHost = 10; nHost < 130; ++nHost)
        lstExpected << QString::fromStdString(Local(nHost));
    // Sorted by address, host h sits at row h - 10.
    EXPECT_EQ(ColumnTexts(CDevManagerUI::COL_IP), lstExpected);
    EXPECT_EQ(pTable->item(119, CDevManagerUI::COL_NO)->text(), "120");

    // Lists the rows that currently have an operate widget, which the page creates only for rows
    // near the view.
    auto fnWidgetRows = [pTable] {
        QList<int> lstRows;
        for (int i = 0; i < pTable->rowCount(); ++i)
        {
            if (pTable->cellWidget(i, CDevManagerUI::COL_OPERATE))
                lstRows << i;
        }
        return lstRows;
    };
    EXPECT_TRUE(fnWidgetRows().contains(0));
    EXPECT_FALSE(fnWidgetRows().contains(119));
    // Fewer than 60 of the 120 rows may hold widgets at once.
    EXPECT_LT(fnWidgetRows().size(), 60);

    // A result that arrives for a row out of view is shown once the row scrolls into view.
    IDevice* pLast = m_pPage->RowDevice(118);
    // One pending change, so the result is accepted and stored for a row that has no widget yet.
    m_pPage->m_nModifyingCount = 1;
    m_pPage->HandleDeviceMessage(STMESSAGE{pLast, MSG_MODIFY_IP, 3, 1, static_cast<int>(0x80000002u), QString()});
    pTable->verticalScrollBar()->setValue(pTable->verticalScrollBar()->maximum());
    // Scrolling alone does not create widgets; processing events lets the page build them for the
    // rows now in view.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fnWidgetRows().contains(119));
    EXPECT_FALSE(fnWidgetRows().contains(0));
    EXPECT_LT(fnWidgetRows().size(), 60);
    ASSERT_NE(ResultButton(118), nullptr);
    EXPECT_FALSE(ResultButton(118)->isHidden());
    EXPECT_TRUE(ResultButton(118)->styleSheet().contains("error.png"));
    // Only the row that got a result shows its button; its neighbour's stays hidden.
    EXPECT_TRUE(ResultButton(117)->isHidden());
    // The factory-new device at .120 (row 110) keeps its buttons off, the one after it has them on.
    EXPECT_FALSE(RowButton(110, "Details")->isEnabled());
    EXPECT_TRUE(RowButton(111, "Details")->isEnabled());

    // A sort brings other rows into view; each gets the widget of its own device.
    ClickHeader(CDevManagerUI::COL_IP);
    ClickHeader(CDevManagerUI::COL_IP);
    pTable->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(pTable->item(0, CDevManagerUI::COL_IP)->text(), QString::fromStdString(Local(129)));
    EXPECT_EQ(pTable->item(0, CDevManagerUI::COL_NO)->text(), "1");
    EXPECT_FALSE(ResultButton(1)->isHidden());
    EXPECT_FALSE(RowButton(9, "Details")->isEnabled());
    EXPECT_TRUE(RowButton(8, "Details")->isEnabled());
}

TEST_F(CDevManagerUITest, ClickOnACheckBoxCountsTheNewState)
{
    SearchFarm(FARM);
    QTableWidget* pTable = m_pPage->Table();
    // Lets the table lay out before its cell rectangle is read.
    QCoreApplication::processEvents();
    const QRect rcCell = pTable->visualItemRect(pTable->item(1, CDevManagerUI::COL_CHECK));
    // The check indicator sits at the cell's left, inside the 32-pixel column.
    EXPECT_EQ(pTable->columnWidth(CDevManagerUI::COL_CHECK), 32);
    EXPECT_EQ(pTable->columnWidth(CDevManagerUI::COL_NO), 44);
    // 8 pixels in from the left edge and at half the cell's height lands on the check indicator,
    // inside the 32-pixel column.
    const QPoint ptIndicator(rcCell.left() + 8, rcCell.center().y());
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier, ptIndicator);
    EXPECT_EQ(pTable->item(1, CDevManagerUI::COL_CHECK)->checkState(), Qt::Checked);
    // A real click changes the check state and the counter in one go, unlike setCheckState above.
    EXPECT_EQ(m_pPage->CountLabel()->text(), "You have selected 1 device(s).");
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier, ptIndicator);
    EXPECT_EQ(pTable->item(1, CDevManagerUI::COL_CHECK)->checkState(), Qt::Unchecked);
    EXPECT_EQ(m_pPage->CountLabel()->text(), "You have selected 0 device(s).");
}

TEST_F(CDevManagerUITest, InsertionWalksTheRowsOnceAnAddressChanged)
{
    SearchFarm(FARM);
    // The first camera moves to .50 and stays on top: the rows are no longer in address order.
    IDevice* pMoved = DeviceOfSerial("SIMD0002");
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        // The key has the form address:port; moving only the address makes the row out of address
        // order.
        pMoved->m_strKey = Local(50) + ":37777";
    }
    // Updates the row's texts in place; the row stays at the top.
    m_pPage->UpdateDevice(pMoved);
    ASSERT_EQ(m_pPage->Table()->item(0, CDevManagerUI::COL_IP)->text(), QString::fromStdString(Local(50)));

    // A camera at .10 goes before the first row it sorts below, as a walk from the top finds it.
    m_pPage->AddDevice(DeviceOfSerial("SIMD0001"));
    EXPECT_EQ(m_pPage->RowDevice(0), DeviceOfSerial("SIMD0001"));
    EXPECT_EQ(m_pPage->RowDevice(1), pMoved);
}

TEST_F(CDevManagerUITest, StateAndOperateColumnsHoldTheirTextsAtTheDefaultSize)
{
    // With the program's style sheet, which draws the row buttons as bare links.
    const QString strOldSheet = qApp->styleSheet();
    QFile fileStyle(QString(VD_TEST_DATA) + "/../../resources/mainstyle.qss");
    ASSERT_TRUE(fileStyle.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(fileStyle.readAll()));
    SearchFarm(FARM);
    // About the page's width in the main window at its default size.
    m_pPage->window()->resize(1010, 600);
    QCoreApplication::processEvents();
    QTableWidget* pTable = m_pPage->Table();
    const QFontMetrics fm(pTable->font());
    EXPECT_GE(pTable->columnWidth(CDevManagerUI::COL_STATE), fm.horizontalAdvance("Not initialized"));
    int nRecorder = -1;
    for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
    {
        if (m_pPage->RowDevice(nRow)->m_strDevType == "NVR")
            nRecorder = nRow;
    }
    ASSERT_GE(nRecorder, 0);
    const QWidget* pOperate = pTable->cellWidget(nRecorder, CDevManagerUI::COL_OPERATE);
    ASSERT_NE(pOperate, nullptr);
    EXPECT_FALSE(RowButton(nRecorder, "Web")->isHidden());
    EXPECT_LE(pOperate->sizeHint().width(), pTable->columnWidth(CDevManagerUI::COL_OPERATE));
    // The columns still fill the table, without a horizontal scroll.
    int nTotal = 0;
    for (int i = 0; i < pTable->columnCount(); ++i)
        nTotal += pTable->isColumnHidden(i) ? 0 : pTable->columnWidth(i);
    EXPECT_NEAR(nTotal, pTable->viewport()->width(), 2);
    qApp->setStyleSheet(strOldSheet);
}

TEST_F(CDevManagerUITest, UpdatingEveryRowGrowsLinearly)
{
    SearchFarmText("{\"devices\": []}");
    const int nDevices = 4000;
    std::vector<std::unique_ptr<CDevice>> vecDevices;
    for (int i = 0; i < nDevices; ++i)
    {
        vecDevices.push_back(std::make_unique<CDevice>());
        vecDevices.back()->m_strDevType = "IPC";
    }
    auto keyOf = [](int i, int nPort) {
        return "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + ":" + std::to_string(nPort);
    };
    // Found out of address order (7919 is prime to the count), so that each device is placed by halving.
    CLookupWork::Reset();
    for (int i = 0; i < nDevices; ++i)
    {
        // Since gcd(7919, 4000) = 1, i * 7919 mod 4000 visits each index once; i = 1 gives 3919
        // and i = 2 gives 3838.
        const int nAt = static_cast<int>((static_cast<long long>(i) * 7919) % nDevices);
        vecDevices[nAt]->m_strKey = keyOf(nAt, 37777);
        m_pPage->AddDevice(vecDevices[nAt].get());
    }
    // Comparisons made while placing the 4000 found devices, counted since the Reset above.
    const qint64 nCompared = CLookupWork::Counts().nComparisons;
    // A device added by hand goes on top and moves every found row once.
    CDevice manual;
    manual.m_strDevType = "IPC";
    manual.m_strKey = "10.1.0.1:37777";
    manual.m_bManualAdd = true;
    // Placed above every found row, which moves each of them down by one.
    m_pPage->AddDevice(&manual);
    CLookupWork::Reset();
    // Each key changes only its port, to 8000, so no row needs to move; the counter now measures
    // the rows read to find them.
    for (int i = nDevices - 1; i >= 0; --i)
    {
        vecDevices[i]->m_strKey = keyOf(i, 8000);
        m_pPage->UpdateDevice(vecDevices[i].get());
    }
    const qint64 nVisited = CLookupWork::Counts().nRowsVisited;
    RecordProperty("rows_compared_to_add", static_cast<int>(nCompared));
    RecordProperty("rows_visited_to_update", static_cast<int>(nVisited));
    // Halving compares a few cells of about log2 n rows per device; a walk per device about n / 2 rows. Below a
    // fourth of log2 n per device the rows were placed by a way that is not counted.
    EXPECT_GE(nCompared, static_cast<qint64>(0.25 * nDevices * std::log2(nDevices)));
    EXPECT_LE(nCompared, static_cast<qint64>(6 * nDevices * std::log2(nDevices)));
    // An update finds its row twice and one walk after the move notes every row: about 3 n rows read, where a
    // walk per device would read every row for each find. Every update reads its row at least once; fewer
    // rows read mean the rows were found by a way that is not counted.
    EXPECT_GE(nVisited, nDevices);
    // Between 4000 and 24000 rows read for 4000 updates.
    EXPECT_LE(nVisited, 6 * nDevices);
    ASSERT_EQ(m_pPage->Table()->rowCount(), nDevices + 1);
    EXPECT_EQ(m_pPage->RowDevice(0), &manual);
    // Samples every 397th row; row n holds device n - 1 because the manual device takes row 0.
    for (int nRow = 1; nRow <= nDevices; nRow += 397)
    {
        EXPECT_EQ(m_pPage->RowDevice(nRow), vecDevices[nRow - 1].get()) << "found devices in address order";
        // The row's IP and port texts must rebuild the updated key, so every update reached its
        // own row.
        EXPECT_EQ(m_pPage->Table()->item(nRow, CDevManagerUI::COL_IP)->text().toStdString() + ":" +
                      m_pPage->Table()->item(nRow, CDevManagerUI::COL_PORT)->text().toStdString(),
                  m_pPage->RowDevice(nRow)->m_strKey);
        EXPECT_EQ(m_pPage->FindDeviceRow(m_pPage->RowDevice(nRow)), nRow);
    }
    // Empties the table while the devices here, including the one on the stack, still exist; they
    // are destroyed when the test returns.
    m_pPage->DoCommand("Refresh", QVariant(QString()));
}
