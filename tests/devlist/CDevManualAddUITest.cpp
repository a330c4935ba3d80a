/*
 * Exercises the page's manual add dialog against a simulated farm of three devices: two are found
 * by the search, and one is reachable only by address or serial. The fixture fills the dialog's
 * edits. For adds started from the page button, it presses OK from a zero-delay timer that runs
 * inside the dialog's own event loop. The tests cover the port validator, the refusal messages for
 * bad or already listed input, a successful add and an unanswered one, a second OK while an add
 * runs, and the serial way that appears once P2P is enabled.
 */
#include "CDevListTestBase.h"
#include "CSimCallHold.h"
#include "WaitUntil.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/CDevManualAddUI.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ResultTexts.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"

#include "bksim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <string>

namespace {

// The third device is on another subnet: no broadcast finds it, only an add by its address.
const char FARM[] = R"({"defaultAccounts": [{"user": "admin", "password": "Table-Adm1n"}], "devices": [
    {"serial": "ADDC0001", "mac": "02:5e:00:00:00:01", "address": "local+41"},
    {"serial": "ADDC0002", "mac": "02:5e:00:00:00:02", "address": "local+42"},
    {"serial": "ADDC0003", "mac": "02:5e:00:00:00:03", "address": "10.30.0.9", "kind": "NVR", "channels": 4}
]})";

class CDevManualAddUITest : public CDevListTestBase
{
protected:
    CDevManualAddUI* Dialog() const { return m_pPage->ManualAddDlg(); }

    // Sets text with setText(), which applies no validator; the port validator is exercised
    // separately through insert().
    void Fill(const char* szIP, const char* szPort, const char* szUser, const char* szPassword)
    {
        Dialog()->IPEdit()->setText(szIP);
        Dialog()->PortEdit()->setText(szPort);
        Dialog()->UserEdit()->setText(szUser);
        Dialog()->PasswordEdit()->setText(szPassword);
    }

    // Opens the dialog from the page's button, fills it and presses OK once it runs; closes it if it stayed.
    void AddThroughPage(const char* szIP, const char* szPort, const char* szUser, const char* szPassword)
    {
        bool bRan = false;
        // The timer dies with this context if no dialog loop ran it.
        QObject context;
        // The lambda captures locals of this frame by reference, which is why the timer is bound
        // to the local context and cannot fire after the frame is gone.
        QTimer::singleShot(0, &context, [&]() {
            // True only if the click opened the dialog and the dialog's loop is what ran the
            // timer; the EXPECT_TRUE below fails otherwise.
            bRan = Dialog()->isVisible();
            Fill(szIP, szPort, szUser, szPassword);
            Dialog()->OKButton()->click();
            // An accepted add hides the dialog; after a refused input the dialog is still shown,
            // and rejecting it lets the page's click return.
            if (Dialog()->isVisible())
                Dialog()->reject();
        });
        m_pPage->ManualAddButton()->click();
        EXPECT_TRUE(bRan);
    }
};

} // namespace

TEST_F(CDevManualAddUITest, OffersTheAddressWayWithTheDefaultPort)
{
    SearchFarmText(FARM);
    Dialog()->show();
    // Without P2P only the address way is offered; the last test enables P2P and sees two entries.
    EXPECT_EQ(Dialog()->TypeCombo()->count(), 1);
    EXPECT_EQ(Dialog()->TypeCombo()->currentText().toStdString(), "IP Address");
    EXPECT_TRUE(Dialog()->IPEdit()->isVisible());
    EXPECT_FALSE(Dialog()->PIDEdit()->isVisible());
    EXPECT_FALSE(Dialog()->SNEdit()->isVisible());
    // 37777 is the port a new add starts with.
    EXPECT_EQ(Dialog()->PortEdit()->text().toStdString(), "37777");
    EXPECT_FALSE(Dialog()->EncryptionBox()->isChecked());
    EXPECT_EQ(Dialog()->EncryptionBox()->property("checkbox").toString().toStdString(), "openclose");
    // Typing into the port edit goes through the port validator.
    Dialog()->PortEdit()->clear();
    // Each case starts from an empty or fully selected edit, so the result depends on the inserted
    // value alone: 0 becomes 37777, and both 70000 and a 20-digit number are clamped to 65535.
    Dialog()->PortEdit()->insert("0");
    EXPECT_EQ(Dialog()->PortEdit()->text().toStdString(), "37777");
    Dialog()->PortEdit()->clear();
    Dialog()->PortEdit()->insert("70000");
    EXPECT_EQ(Dialog()->PortEdit()->text().toStdString(), "65535");
    Dialog()->PortEdit()->selectAll();
    Dialog()->PortEdit()->insert("99999999999999999999");
    EXPECT_EQ(Dialog()->PortEdit()->text().toStdString(), "65535");
    // The minimum "0" that a negative number gives is checked again by the edit, as a typed 0 is.
    Dialog()->PortEdit()->selectAll();
    Dialog()->PortEdit()->insert("-5");
    EXPECT_EQ(Dialog()->PortEdit()->text().toStdString(), "37777");
}

TEST_F(CDevManualAddUITest, RefusesBadInputAndListedDevicesWithItsMessages)
{
    SearchFarmText(FARM);
    struct INPUT_CASE
    {
        const char* szName;
        const char* szIP;
        const char* szPort;
        const char* szUser;
        const char* szPassword;
        const char* szMessage;
    };
    // Each case differs from a valid input in one field; the last uses the address and port of a
    // device the search already listed.
    const INPUT_CASE CASES[] = {
        {"blank part of the address", "10.30..9", "37777", "admin", "Table-Adm1n", "The IP address is not valid."},
        {"untouched address", "", "37777", "admin", "Table-Adm1n", "The IP address is not valid."},
        {"empty password", "10.30.0.9", "37777", "admin", "", "Username, password or port appears to be empty."},
        {"empty user", "10.30.0.9", "37777", "", "Table-Adm1n", "Username, password or port appears to be empty."},
        {"empty port", "10.30.0.9", "", "admin", "Table-Adm1n", "Username, password or port appears to be empty."},
        {"listed address and port", "192.168.7.41", "37777", "admin", "Table-Adm1n", "IP address is already existed."},
    };
    Dialog()->show();
    int nShown = 0;
    for (const INPUT_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        // Queues the answer that dismisses the refusal's message, so each click adds exactly one
        // shown text.
        m_answerer.Queue("OK");
        Fill(c.szIP, c.szPort, c.szUser, c.szPassword);
        Dialog()->OKButton()->click();
        ASSERT_EQ(m_answerer.ShownTexts().size(), ++nShown);
        EXPECT_EQ(m_answerer.ShownTexts().back().toStdString(), c.szMessage);
        EXPECT_TRUE(Dialog()->isVisible()) << "the dialog stays open with its input";
        EXPECT_FALSE(Dialog()->IsAddInProgress());
    }
    // Only the two devices the search found are listed; no case added a row.
    EXPECT_EQ(m_pPage->Table()->rowCount(), 2);
}

TEST_F(CDevManualAddUITest, AddsAFoundDeviceAtTheTopAndReportsAMissingOne)
{
    SearchFarmText(FARM);
    // The same address on another port is not the listed device.
    AddThroughPage("10.30.0.9", "37777", "admin", "Table-Adm1n");
    // OK hides the dialog and marks the add in progress at once, while the add itself runs in the
    // background.
    EXPECT_TRUE(Dialog()->IsAddInProgress());
    EXPECT_FALSE(Dialog()->isVisible());
    // Allows up to 10000 ms for the third device to be reached and listed.
    ASSERT_TRUE(WaitUntil([this] { return m_pPage->Table()->rowCount() == 3; }, 10000));
    ASSERT_TRUE(WaitUntil([this] { return !Dialog()->IsAddInProgress(); }));
    EXPECT_EQ(m_pPage->RowDevice(0), DeviceOfSerial("ADDC0003")) << "a device added by hand goes to the top";
    // The added device carries the manual-add flag.
    EXPECT_TRUE(DeviceOfSerial("ADDC0003")->m_bManualAdd.load());
    EXPECT_EQ(m_pPage->Table()->item(0, CDevManagerUI::COL_IP)->text().toStdString(), "10.30.0.9");
    EXPECT_FALSE(m_pPage->MsgBox()->isVisible());

    // Nobody answers at this address: the page tells the user, and the next add may start.
    AddThroughPage("10.30.0.77", "37777", "admin", "Table-Adm1n");
    ASSERT_TRUE(WaitUntil([this] { return !Dialog()->IsAddInProgress(); }, 10000));
    ASSERT_TRUE(WaitUntil([this] { return m_pPage->MsgBox()->isVisible(); }));
    // The failure message opens with an "Add Manually" line before its detail, and no row is
    // added.
    EXPECT_TRUE(m_pPage->MsgBox()->Message().startsWith("Add Manually\r\n"));
    EXPECT_EQ(m_pPage->Table()->rowCount(), 3);
}

TEST_F(CDevManualAddUITest, ASecondOKWaitsForTheFirstAdd)
{
    SearchFarmText(FARM);
    // The device holds the add's login until every check of the waiting add is done.
    CSimCallHold hold({"ADDC0003"});
    AddThroughPage("10.30.0.9", "37777", "admin", "Table-Adm1n");
    ASSERT_TRUE(Dialog()->IsAddInProgress());
    m_answerer.Queue("OK");
    Dialog()->show();
    Dialog()->OKButton()->click();
    // Exactly one shown text: the refusal, answered by the queued OK.
    ASSERT_EQ(m_answerer.ShownTexts().size(), 1);
    EXPECT_EQ(m_answerer.ShownTexts().back().toStdString(), "Manual add is processing. Please wait...");
    Dialog()->reject();
    // An import would share the add's state: it waits too, and asks for no file.
    m_pPage->SlotBtnImportClicked();
    EXPECT_EQ(m_answerer.ShownTexts().size(), 1);
    EXPECT_EQ(m_pPage->MsgBox()->Message().toStdString(), "Manual add is processing. Please wait...");
    hold.ReleaseAll();
    // Once released, the held add completes and lists the third device.
    ASSERT_TRUE(WaitUntil([this] { return !Dialog()->IsAddInProgress(); }, 30000));
    EXPECT_EQ(m_pPage->Table()->rowCount(), 3);
}

TEST_F(CDevManualAddUITest, SerialWayWhileP2PIsOnAddsThroughTheMapping)
{
    // With P2P on, the dialog offers a second way, "Device SN".
    g_InitInfoCfg.values.P2PEnabled = true;
    SearchFarmText(FARM);
    Dialog()->show();
    ASSERT_EQ(Dialog()->TypeCombo()->count(), 2);
    Dialog()->TypeCombo()->setCurrentText("Device SN");
    EXPECT_FALSE(Dialog()->IPEdit()->isVisible());
    EXPECT_TRUE(Dialog()->PIDEdit()->isVisible());
    EXPECT_TRUE(Dialog()->SNEdit()->isVisible());

    struct SN_CASE
    {
        const char* szName;
        const char* szSerial;
        const char* szPort;
        const char* szPassword;
        const char* szMessage;
    };
    // An empty serial or password gives one shared message; an empty port gives its own.
    const SN_CASE CASES[] = {
        {"no serial", "", "37777", "Table-Adm1n", "Username, password, or serial number appears to be empty."},
        {"no password", "ADDC0003", "37777", "", "Username, password, or serial number appears to be empty."},
        {"no port", "ADDC0003", "", "Table-Adm1n", "port appears to be empty."},
    };
    for (const SN_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        m_answerer.Queue("OK");
        Dialog()->SNEdit()->setText(c.szSerial);
        Dialog()->PortEdit()->setText(c.szPort);
        Dialog()->UserEdit()->setText("admin");
        Dialog()->PasswordEdit()->setText(c.szPassword);
        Dialog()->OKButton()->click();
        EXPECT_EQ(m_answerer.ShownTexts().back().toStdString(), c.szMessage);
        EXPECT_FALSE(Dialog()->IsAddInProgress());
    }

    // The recorder on another subnet is reached through the P2P service.
    Dialog()->PIDEdit()->setText("PID-R");
    Dialog()->SNEdit()->setText("ADDC0003");
    Dialog()->PortEdit()->setText("37777");
    Dialog()->PasswordEdit()->setText("Table-Adm1n");
    Dialog()->OKButton()->click();
    EXPECT_TRUE(Dialog()->IsAddInProgress());
    ASSERT_TRUE(WaitUntil([this] { return m_pPage->Table()->rowCount() == 3; }, 10000));
    ASSERT_TRUE(WaitUntil([this] { return !Dialog()->IsAddInProgress(); }));
    IDevice* pDevice = m_pPage->RowDevice(0);
    ASSERT_NE(pDevice, nullptr);
    // The added device is marked P2P, keyed by its serial, and holds the PID as entered.
    EXPECT_TRUE(pDevice->m_bP2P.load());
    EXPECT_EQ(pDevice->m_strKey, "ADDC0003");
    EXPECT_EQ(pDevice->m_strPID, "PID-R");

    // Its mapping is open: the same serial is refused at once.
    Dialog()->show();
    m_answerer.Queue("OK");
    Dialog()->OKButton()->click();
    EXPECT_EQ(m_answerer.ShownTexts().back().toStdString(), "SN is already existed.");
    EXPECT_FALSE(Dialog()->IsAddInProgress());
}
