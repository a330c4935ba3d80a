/*
 * Tests the IP-modify dialog on its own and then through the device list page. The first fixture
 * reuses one CDevModifyIPUI across a table of cases: it fills the fields and clicks OK, then
 * expects either the exact refusal text in the dialog's message box with the dialog still open, or
 * one SigModifyIPs emission with the dialog hidden. The page fixtures open the dialog from a page
 * button and answer it from a zero-delay timer inside the dialog's own loop. They then wait for
 * the page's modifying count to reach zero and for the manager's workers to go idle before reading
 * each row's address and result text. The renumber cases check the table, the device record and
 * the simulated camera.
 */
#include "CDevListTestBase.h"
#include "WaitUntil.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/CDevModifyIPUI.h"
#include "foundation/ResultTexts.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QIPLineEdit.h"

#include "bksim.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <string>

namespace {

// One dialog case. A count of 1 puts the dialog in single mode; a larger count asks for that many
// consecutive addresses starting at szIP, unless bSameIP gives every device the same address.
struct MODIFY_CASE
{
    const char* szName;
    int nCount;
    bool bSameIP;
    bool bDhcp;
    const char* szIP;
    const char* szMask;
    const char* szGateway;
    const char* szRefusal; // null: accepted and emitted
};

// NOT_VALID is expected for fields that do not parse, such as an empty part or an empty mask.
// NO_MATCH is expected for well-formed fields that fail the subnet rules: the network or broadcast
// address as the IP, the broadcast address as the gateway, or a gateway in another subnet.
const char NOT_VALID[] = "The IP address, the gateway or the subnet mask is not valid.";
const char NO_MATCH[] = "The IP address, the gateway or the subnet mask does not match.";

const MODIFY_CASE MODIFY_CASES[] = {
    {"batch fits below the broadcast address", 3, false, false, "192.168.1.251", "255.255.255.0", "192.168.1.1",
     nullptr},
    {"batch would reach the broadcast address", 3, false, false, "192.168.1.253", "255.255.255.0", "192.168.1.1",
     "Only 2 devices can be set up tin his network segment."},
    {"batch leaves the subnet", 3, false, false, "10.0.0.4", "255.255.255.254", "10.0.0.5",
     "Only 2 devices can be set up tin his network segment."},
    {"batch reaches the broadcast address of a /29", 6, false, false, "192.168.1.250", "255.255.255.248",
     "192.168.1.249", "Only 5 devices can be set up tin his network segment."},
    {"same address for every device", 4, true, false, "192.168.1.253", "255.255.255.0", "192.168.1.1", nullptr},
    {"gateway in another subnet", 1, false, false, "192.168.1.10", "255.255.255.0", "192.168.2.1", NO_MATCH},
    {"empty part", 1, false, false, "192.168..10", "255.255.255.0", "192.168.1.1", NOT_VALID},
    {"empty mask", 1, false, false, "192.168.1.10", "", "192.168.1.1", NOT_VALID},
    {"network address", 1, false, false, "192.168.1.0", "255.255.255.0", "192.168.1.1", NO_MATCH},
    {"broadcast address", 1, false, false, "192.168.1.255", "255.255.255.0", "192.168.1.1", NO_MATCH},
    {"broadcast address as gateway", 1, false, false, "192.168.1.10", "255.255.255.0", "192.168.1.255", NO_MATCH},
    {"/31 uses both addresses", 2, false, false, "10.0.0.4", "255.255.255.254", "10.0.0.5", nullptr},
    {"DHCP checks nothing", 5, false, true, "", "", "", nullptr},
};

// Holds the arguments of the last emission and the number of emissions. It is reset for each case,
// so a count of 0 shows that a refused OK emitted nothing.
struct EMITTED
{
    int nCount = 0;
    QString strIP, strMask, strGateway;
    bool bSameIP = false;
    bool bDhcp = false;
};

} // namespace

class CDevModifyIPUITest : public CDevListTestBase
{
};

TEST_F(CDevModifyIPUITest, ChecksTheSettingsBeforeItEmits)
{
    QWidget parent;
    // The parent owns the dialog and deletes it when the test returns.
    auto* pDlg = new CDevModifyIPUI(&parent);
    EMITTED stEmitted;
    // The dialog outlives stEmitted; the connection ends with this context first.
    QObject context;
    // The lambda writes through a reference to stEmitted. It is tied to context, so it cannot run
    // once the locals are gone.
    QObject::connect(pDlg, &CDevModifyIPUI::SigModifyIPs, &context,
                     [&](QString strIP, QString strMask, QString strGateway, bool bSameIP, bool bDhcp) {
                         ++stEmitted.nCount;
                         stEmitted.strIP = strIP;
                         stEmitted.strMask = strMask;
                         stEmitted.strGateway = strGateway;
                         stEmitted.bSameIP = bSameIP;
                         stEmitted.bDhcp = bDhcp;
                     });
    // Each case resets the state that earlier cases leave behind. It hides a refusal's box, which
    // would otherwise still count as visible, resets mode, count and static-only, and shows the
    // dialog again because an accepted case hides it.
    for (const MODIFY_CASE& c : MODIFY_CASES) {
        SCOPED_TRACE(c.szName);
        stEmitted = EMITTED();
        pDlg->MessageBox()->hide();
        pDlg->SetSingleMode(c.nCount == 1);
        pDlg->SetDeviceCount(c.nCount);
        pDlg->SetStaticOnly(false);
        pDlg->show();
        (c.bDhcp ? pDlg->DhcpButton() : pDlg->StaticButton())->click();
        // The click goes through the radio button as a user's would. The IP edit and the same-IP
        // box must then be disabled exactly when DHCP is chosen.
        EXPECT_EQ(pDlg->IPEdit()->isEnabled(), !c.bDhcp);
        EXPECT_EQ(pDlg->SameIPBox()->isEnabled(), !c.bDhcp);
        pDlg->SameIPBox()->setChecked(c.bSameIP);
        pDlg->IPEdit()->setText(c.szIP);
        pDlg->MaskEdit()->setText(c.szMask);
        pDlg->GatewayEdit()->setText(c.szGateway);
        pDlg->OKButton()->click();
        // For a refusal, the remaining checks of an accepted case do not apply, and the loop moves
        // on to the next case.
        if (c.szRefusal) {
            EXPECT_EQ(stEmitted.nCount, 0);
            EXPECT_TRUE(pDlg->MessageBox()->isVisible());
            EXPECT_EQ(pDlg->MessageBox()->Message().toStdString(), c.szRefusal);
            EXPECT_TRUE(pDlg->isVisible()) << "a refusal leaves the dialog open";
            continue;
        }
        EXPECT_FALSE(pDlg->MessageBox()->isVisible());
        EXPECT_FALSE(pDlg->isVisible());
        // ASSERT rather than EXPECT: the field checks below read the recorded arguments, which
        // mean nothing unless exactly one emission happened. A failure here ends the whole test.
        ASSERT_EQ(stEmitted.nCount, 1);
        EXPECT_EQ(stEmitted.bDhcp, c.bDhcp);
        EXPECT_EQ(stEmitted.bSameIP, c.bSameIP);
        // For DHCP the emitted strings are expected to be empty.
        EXPECT_EQ(stEmitted.strIP.toStdString(), c.bDhcp ? "" : c.szIP);
        EXPECT_EQ(stEmitted.strMask.toStdString(), c.bDhcp ? "" : c.szMask);
        EXPECT_EQ(stEmitted.strGateway.toStdString(), c.bDhcp ? "" : c.szGateway);
    }
}

TEST_F(CDevModifyIPUITest, SingleModeAndStaticOnlyShapeTheDialog)
{
    QWidget parent;
    auto* pDlg = new CDevModifyIPUI(&parent);
    // The dialog is shown first, because isVisible on the same-IP box is true only while its
    // window is visible.
    pDlg->show();
    pDlg->SetSingleMode(true);
    pDlg->SetDeviceCount(1);
    EXPECT_EQ(pDlg->IPLabel()->text().toStdString(), "Target IP");
    EXPECT_FALSE(pDlg->SameIPBox()->isVisible());
    EXPECT_EQ(pDlg->CountLabel()->text().toStdString(), "Selected number of devices: 1");
    pDlg->SetSingleMode(false);
    EXPECT_EQ(pDlg->IPLabel()->text().toStdString(), "Start IP");
    EXPECT_TRUE(pDlg->SameIPBox()->isVisible());

    // DHCP is chosen first so that SetStaticOnly has something to undo: it must check Static, hide
    // the DHCP button and enable the IP edit.
    pDlg->DhcpButton()->click();
    pDlg->SetStaticOnly(true);
    EXPECT_TRUE(pDlg->StaticButton()->isChecked());
    EXPECT_FALSE(pDlg->DhcpButton()->isVisible());
    EXPECT_TRUE(pDlg->IPEdit()->isEnabled());
    pDlg->SetStaticOnly(false);
    EXPECT_TRUE(pDlg->DhcpButton()->isVisible());
}

namespace {

// Four simulated devices, where "local+N" becomes 192.168.7.N on the test subnet. MODC0003 drops
// and is lost when its address changes. MODC0004 sits on .202, the third address a batch starting
// at .200 hands out.
const char PAGE_FARM[] = R"({"defaultAccounts": [{"user": "admin", "password": "Table-Adm1n"}], "devices": [
    {"serial": "MODC0001", "mac": "02:5d:00:00:00:01", "address": "local+31"},
    {"serial": "MODC0002", "mac": "02:5d:00:00:00:02", "address": "local+32"},
    {"serial": "MODC0003", "mac": "02:5d:00:00:00:03", "address": "local+33",
     "dropsOnIpChange": true, "lostOnIpChange": true},
    {"serial": "MODC0004", "mac": "02:5d:00:00:00:04", "address": "local+202"}
]})";

} // namespace

// The page fixture adds dialog answering and readers for a row's address and stored result.
class CDevModifyIPPageTest : public CDevListTestBase
{
protected:
    // Opens the dialog through the button and answers it as a user would, once it runs.
    void RunDialog(QAbstractButton* pOpener, const char* szIP, bool bSameIP)
    {
        CDevModifyIPUI* pDlg = m_pPage->ModifyIPDlg();
        bool bAnswered = false;
        // The timer dies with this context if no dialog loop ran it.
        QObject context;
        // A zero-delay single shot fires only once an event loop turns; here that loop is the
        // dialog's, started by the opener's click. bAnswered records that the dialog was actually
        // open when the answer came.
        QTimer::singleShot(0, &context, [&bAnswered, pDlg, szIP, bSameIP]() {
            bAnswered = pDlg->isVisible();
            pDlg->StaticButton()->click();
            pDlg->SameIPBox()->setChecked(bSameIP);
            pDlg->IPEdit()->setText(szIP);
            pDlg->MaskEdit()->setText("255.255.255.0");
            pDlg->GatewayEdit()->setText("192.168.7.1");
            pDlg->OKButton()->click();
            // A refused OK leaves the dialog open. reject ends its loop so that the opener's click
            // returns.
            if (pDlg->isVisible())
                pDlg->reject();
        });
        pOpener->click();
        EXPECT_TRUE(bAnswered);
    }

    // Returns an empty string when the serial is not in the table.
    QString IPOf(const char* szSerial) const
    {
        const int nRow = RowOfSerial(szSerial);
        return nRow < 0 ? QString() : m_pPage->Table()->item(nRow, CDevManagerUI::COL_IP)->text();
    }

    QString ResultText(const char* szSerial) const
    {
        // The result is stored under Qt::UserRole on the check column as "address:port|Modify
        // IP|text". This reader has no guard for a missing row.
        return m_pPage->Table()->item(RowOfSerial(szSerial), CDevManagerUI::COL_CHECK)->data(Qt::UserRole).toString();
    }
};

TEST_F(CDevModifyIPPageTest, BatchChangesTheCheckedRowsWithAResultPerRow)
{
    SearchFarmText(PAGE_FARM);
    for (const char* szSerial : {"MODC0001", "MODC0002", "MODC0003"})
        CheckRow(RowOfSerial(szSerial));

    // The dialog is left unchecked for same-IP, so the three checked rows get .200, .201 and .202
    // in table order. MODC0004 stays unchecked on .202.
    RunDialog(m_pPage->ModifyIPButton(), "192.168.7.200", false);
    EXPECT_FALSE(m_pPage->IsSingleRowModify());
    // The count is read at once, before any result arrives.
    EXPECT_EQ(m_pPage->GetModifyingCount(), 3) << "one for each device whose result has not come";
    ASSERT_TRUE(WaitUntil([this] { return m_pPage->GetModifyingCount() == 0; }, 10000));
    // Once the count is zero, waiting for idle workers and then processing events lets the queued
    // results reach the table.
    m_pManager->WaitWorkersIdle(30000);
    QCoreApplication::processEvents();

    // In table order: .200, then .201, then .202, which another listed device holds.
    const int nFirst = RowOfSerial("MODC0001") < RowOfSerial("MODC0002") ? 0 : 1;
    const char* szFirst = nFirst == 0 ? "MODC0001" : "MODC0002";
    const char* szSecond = nFirst == 0 ? "MODC0002" : "MODC0001";
    EXPECT_EQ(IPOf(szFirst).toStdString(), "192.168.7.200");
    EXPECT_EQ(IPOf(szSecond).toStdString(), "192.168.7.201");
    // A successful result carries the device's new address.
    EXPECT_TRUE(ResultText(szFirst).startsWith("192.168.7.200:37777|Modify IP|"));
    for (const char* szSerial : {"MODC0001", "MODC0002"}) {
        SCOPED_TRACE(szSerial);
        ASSERT_NE(ResultButton(RowOfSerial(szSerial)), nullptr);
        EXPECT_TRUE(ResultButton(RowOfSerial(szSerial))->isVisible());
        EXPECT_TRUE(ResultButton(RowOfSerial(szSerial))->styleSheet().contains("ok.png"));
    }
    EXPECT_EQ(IPOf("MODC0003").toStdString(), "192.168.7.33");
    EXPECT_TRUE(ResultButton(RowOfSerial("MODC0003"))->styleSheet().contains("error.png"));
    // MODC0003's target was held, so its result keeps the old address and the same error code the
    // renumber cases expect for a held address.
    EXPECT_EQ(ResultText("MODC0003").toStdString(),
              "192.168.7.33:37777|Modify IP|" + GetErrorText(0x60000014u).toStdString());
}

TEST_F(CDevModifyIPPageTest, EditChangesOnlyItsRowAndAFailureStaysOnItsRow)
{
    SearchFarmText(PAGE_FARM);
    for (const char* szSerial : {"MODC0001", "MODC0002"})
        CheckRow(RowOfSerial(szSerial));

    // The row's own Edit button ignores the checked rows and modifies only MODC0003, in single
    // mode.
    RunDialog(RowButton(RowOfSerial("MODC0003"), "Edit"), "192.168.7.150", false);
    EXPECT_TRUE(m_pPage->IsSingleRowModify());
    EXPECT_EQ(m_pPage->ModifyIPDlg()->IPLabel()->text().toStdString(), "Target IP");
    EXPECT_EQ(m_pPage->GetModifyingCount(), 1);
    ASSERT_TRUE(WaitUntil([this] { return m_pPage->GetModifyingCount() == 0; }, 10000));
    m_pManager->WaitWorkersIdle(30000);
    QCoreApplication::processEvents();
    // The device never came back at its new address: the row keeps its address and shows the error.
    EXPECT_EQ(IPOf("MODC0003").toStdString(), "192.168.7.33");
    EXPECT_TRUE(ResultButton(RowOfSerial("MODC0003"))->styleSheet().contains("error.png"));
    EXPECT_FALSE(ResultButton(RowOfSerial("MODC0001"))->isVisible());
    // A checked row not touched by an Edit keeps its address and shows no result button.
    EXPECT_EQ(IPOf("MODC0001").toStdString(), "192.168.7.31");
}

TEST_F(CDevModifyIPPageTest, RefusedWithoutCheckedRowsOrWhileChangesRun)
{
    SearchFarmText(PAGE_FARM);
    // With no checked rows the page refuses and never opens the dialog.
    m_pPage->ModifyIPButton()->click();
    EXPECT_EQ(m_pPage->MsgBox()->Message().toStdString(), "Please select devices to modify IP in batches.");
    EXPECT_FALSE(m_pPage->ModifyIPDlg()->isVisible());

    m_pPage->MsgBox()->hide();
    // Setting the count directly stands in for changes in progress. It is reset at the end so the
    // page is left idle.
    m_pPage->m_nModifyingCount = 1;
    CheckRow(RowOfSerial("MODC0001"));
    m_pPage->ModifyIPButton()->click();
    EXPECT_EQ(m_pPage->MsgBox()->Message().toStdString(), "Modifying. Please wait...");
    m_pPage->m_nModifyingCount = 0;
}

namespace {

// Three cameras on .21, .22 and .23, checked, and one more on .40 that is not.
const char RENUMBER_FARM[] = R"({"defaultAccounts": [{"user": "admin", "password": "Table-Adm1n"}], "devices": [
    {"serial": "RENC0001", "mac": "02:5e:00:00:00:01", "address": "local+21"},
    {"serial": "RENC0002", "mac": "02:5e:00:00:00:02", "address": "local+22"},
    {"serial": "RENC0003", "mac": "02:5e:00:00:00:03", "address": "local+23"},
    {"serial": "RENC0004", "mac": "02:5e:00:00:00:04", "address": "local+40"}
]})";

struct RENUMBER_CASE
{
    const char* szName;
    const char* szStart;
    bool bSameIP;
    // Addresses of the three checked cameras afterwards; 0 for a change that was made, else its refusal.
    const char* aszAfter[3];
    uint32_t anCode[3];
};

// For the same-address cases, the target .22 is held by RENC0002, which is inside the batch, so
// all three are accepted. .40 is held by the unchecked RENC0004, so all three are refused.
const RENUMBER_CASE RENUMBER_CASES[] = {
    // Each address is free once the device before has left it.
    {"DownByOne", "192.168.7.20", false, {"192.168.7.20", "192.168.7.21", "192.168.7.22"}, {0, 0, 0}},
    // The next device still holds each address but the last: those devices stay where they are.
    {"UpByOne", "192.168.7.22", false, {"192.168.7.21", "192.168.7.22", "192.168.7.24"},
     {0x60000014u, 0x60000014u, 0}},
    {"SameIPHeldInsideTheBatch", "192.168.7.22", true, {"192.168.7.22", "192.168.7.22", "192.168.7.22"},
     {0, 0, 0}},
    {"SameIPHeldOutsideTheBatch", "192.168.7.40", true, {"192.168.7.21", "192.168.7.22", "192.168.7.23"},
     {0x60000014u, 0x60000014u, 0x60000014u}},
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const RENUMBER_CASE& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

} // namespace

class CDevRenumberTest : public CDevModifyIPPageTest, public ::testing::WithParamInterface<RENUMBER_CASE>
{
};

TEST_P(CDevRenumberTest, ClashesAreJudgedOnTheAddressesAsTheEarlierChangesLeaveThem)
{
    const RENUMBER_CASE& c = GetParam();
    SearchFarmText(RENUMBER_FARM);
    const char* const aszSerials[] = {"RENC0001", "RENC0002", "RENC0003"};
    for (const char* szSerial : aszSerials)
        CheckRow(RowOfSerial(szSerial));

    RunDialog(m_pPage->ModifyIPButton(), c.szStart, c.bSameIP);
    ASSERT_TRUE(WaitUntil([this] { return m_pPage->GetModifyingCount() == 0; }, 10000));
    m_pManager->WaitWorkersIdle(30000);
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(aszSerials[i]);
        EXPECT_EQ(IPOf(aszSerials[i]).toStdString(), c.aszAfter[i]);
        // The device record's search info must agree with the table.
        EXPECT_EQ(DeviceOfSerial(aszSerials[i])->m_stSearchInfo.szIP, std::string(c.aszAfter[i]));
        const QString strResult = ResultText(aszSerials[i]);
        if (c.anCode[i] == 0)
            EXPECT_TRUE(strResult.endsWith("|Modify IP|" + GetErrorText(0))) << strResult.toStdString();
        else
            EXPECT_TRUE(strResult.endsWith("|Modify IP|" + GetErrorText(c.anCode[i]))) << strResult.toStdString();
        // The simulated camera itself is where the table says: moved to its new address, or still on the farm's.
        char szJson[4096] = {};
        ASSERT_GT(BK_SimGetDeviceJson(aszSerials[i], szJson, sizeof(szJson)), 0);
        const std::string strAddress =
            c.anCode[i] == 0 ? c.aszAfter[i] : "local+" + std::string(c.aszAfter[i]).substr(10);
        EXPECT_NE(std::string(szJson).find("\"" + strAddress + "\""), std::string::npos) << szJson;
    }
    // The unchecked camera stays on .40.
    EXPECT_EQ(IPOf("RENC0004").toStdString(), "192.168.7.40");
}

// Each instance is named after its case's szName.
INSTANTIATE_TEST_SUITE_P(Batches, CDevRenumberTest, ::testing::ValuesIn(RENUMBER_CASES),
                         [](const ::testing::TestParamInfo<RENUMBER_CASE>& info) { return info.param.szName; });
