/*
 * Tests the device page's "Initialize" action against simulated farms of factory-new cameras and
 * recorders. Each test loads a farm through the base fixture, ticks rows by serial number and
 * calls the page's initialize slot. That slot runs the wizard modally, so the fixture first queues
 * a zero-delay timer; the wizard's own event loop delivers it, and the timer then drives the
 * wizard's pages and closes it. Refusals are checked through the message box text and a timer that
 * never fires. Successful runs are checked through each row's state text, its row buttons and the
 * low bits of the device's init state afterwards.
 */
#include "CDevListTestBase.h"

#include "WaitUntil.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/CDevInitUI.h"
#include "foundation/ResultTexts.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QPasswordEdit.h"

#include "bksim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

// Three factory-new devices (two IPC, one NVR) and one initialised camera, all on the local
// subnet; every case below picks its rows by these serials.
const char* const FARM = R"({"defaultAccounts": [{"user": "admin", "password": "Table-Adm1n"}], "devices": [
  {"serial": "SIMP0001", "mac": "02:74:00:00:00:01", "address": "local+21", "kind": "IPC", "initialized": false},
  {"serial": "SIMP0002", "mac": "02:74:00:00:00:02", "address": "local+22", "kind": "IPC", "initialized": false},
  {"serial": "SIMP0003", "mac": "02:74:00:00:00:03", "address": "local+23", "kind": "NVR", "initialized": false},
  {"serial": "SIMP0004", "mac": "02:74:00:00:00:04", "address": "local+24", "kind": "IPC"}]})";

// One refusal: the rows to tick, whether the first camera counts as added by hand, whether an IP
// change counts as running, and the single message the page must show.
struct REFUSAL_CASE
{
    const char* szName;
    std::vector<const char*> vecChecked;
    bool bManualFirst;
    bool bModifying;
    const char* szMessage;
};

// The fifth case ticks a camera and a recorder with the first camera marked manual and expects the
// network message, so the page must check for other networks before it checks for mixed types.
const REFUSAL_CASE REFUSALS[] = {
    {"nothing checked", {}, false, false, "Please select one device that has not been initialized."},
    {"initialised device only", {"SIMP0004"}, false, false, "Please select one device that has not been initialized."},
    {"camera and recorder", {"SIMP0001", "SIMP0003"}, false, false, "Please select devices that are of the same type."},
    {"device added by hand", {"SIMP0001"}, true, false, "Devices in other networks can't be initialized."},
    {"other network before mixed types", {"SIMP0001", "SIMP0003"}, true, false,
     "Devices in other networks can't be initialized."},
    {"IP change running", {"SIMP0001"}, false, true, "Setting up. Please wait..."},
};

} // namespace

class CDevManagerUIInitTest : public CDevListTestBase
{
protected:
    // Every row is assumed to have a check item; a row without one would give a null item here.
    void UncheckAll()
    {
        for (int nRow = 0; nRow < m_pPage->Table()->rowCount(); ++nRow)
            m_pPage->Table()->item(nRow, CDevManagerUI::COL_CHECK)->setCheckState(Qt::Unchecked);
    }

    // Clearing first makes each case start from only its own serials; an empty list leaves every
    // row unticked. A failed ASSERT returns only from this helper, not from the test.
    void CheckSerials(const std::vector<const char*>& vecSerials)
    {
        UncheckAll();
        for (const char* szSerial : vecSerials) {
            const int nRow = RowOfSerial(szSerial);
            ASSERT_GE(nRow, 0) << szSerial;
            CheckRow(nRow);
        }
    }

    // Clicks "Initialize" and drives the wizard while it runs modally; true when the wizard ran and closed.
    bool RunWizard(const std::function<void(CDevInitUI*)>& fnDrive)
    {
        // Stays false when the page refuses and returns without ever running the wizard's loop.
        bool bDriven = false;
        CDevInitUI* pDlg = m_pPage->InitDlg();
        // The timer dies with this context if no wizard loop ran it.
        QObject context;
        // Posted before the slot is called, so the only loop that can deliver it is the one the
        // modal wizard runs; fnDrive is copied in, while bDriven is read back by reference.
        QTimer::singleShot(0, &context, [&bDriven, pDlg, fnDrive]() {
            fnDrive(pDlg);
            bDriven = true;
            if (pDlg->isVisible())
                pDlg->closeWindow();
        });
        // Blocks until the wizard closes, or returns at once on a refusal.
        m_pPage->SlotBtnInitializeClicked();
        // Both conditions are needed: the driver must have run, and the wizard must be hidden
        // afterwards, whether it closed itself or the lambda closed it.
        return bDriven && !pDlg->isVisible();
    }

    // Password (and contact) page, then the cloud page when there is one, then the run to its last result.
    static void PassThrough(CDevInitUI* pDlg, const char* szContact, const QString& strShotPrefix = QString())
    {
        // The first click leaves the device page; on failure the notice box text is streamed to
        // show why the wizard stayed.
        pDlg->PageButton()->click();
        ASSERT_EQ(pDlg->CurrentPage(), CDevInitUI::PAGE_PASSWORD) << pDlg->NoticeBox()->Message().toStdString();
        pDlg->NewPasswordEdit()->setText("Init-Pass-01");
        pDlg->ConfirmEdit()->setText("Init-Pass-01");
        pDlg->ContactEdit()->setText(szContact);
        Grab(pDlg, strShotPrefix, "password");
        pDlg->PageButton()->click();
        // The cloud page is optional; the default farm's recorder goes straight from the password
        // page to the run.
        if (pDlg->CurrentPage() == CDevInitUI::PAGE_CLOUD) {
            Grab(pDlg, strShotPrefix, "cloud");
            pDlg->PageButton()->click();
        }
        ASSERT_EQ(pDlg->CurrentPage(), CDevInitUI::PAGE_RUN) << pDlg->NoticeBox()->Message().toStdString();
        // Every device must report a result within 10000 ms before the results page is left with
        // the last click.
        ASSERT_TRUE(WaitUntil([pDlg]() { return pDlg->FinishedCount() == pDlg->TotalCount(); }, 10000));
        Grab(pDlg, strShotPrefix, "results");
        pDlg->PageButton()->click();
    }

    // Pictures for a look by eye, only when VDPROVIX_TEST_SHOTS names a folder.
    static void Grab(QWidget* pWidget, const QString& strPrefix, const char* szName)
    {
        // Without the variable, or with the empty default prefix, nothing is written, so ordinary
        // runs take no pictures.
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        if (strDir.isEmpty() || strPrefix.isEmpty())
            return;
        QDir().mkpath(strDir);
        pWidget->grab().save(strDir + "/" + strPrefix + "-" + szName + ".png");
    }

    QString StateText(const char* szSerial) const
    {
        // The serial must have a row: RowOfSerial gives -1 for an absent one, and item() then
        // returns null.
        return m_pPage->Table()->item(RowOfSerial(szSerial), CDevManagerUI::COL_STATE)->text();
    }
};

TEST_F(CDevManagerUIInitTest, RefusalsShowOneMessageAndOpenNoWizard)
{
    SearchFarmText(FARM);
    for (const REFUSAL_CASE& c : REFUSALS) {
        SCOPED_TRACE(c.szName);
        CheckSerials(c.vecChecked);
        IDevice* pFirst = DeviceOfSerial("SIMP0001");
        pFirst->m_bManualAdd = c.bManualFirst;
        // Set for every case and reset at its end, so only the "IP change running" case sees a
        // running change.
        m_pPage->m_nModifyingCount = c.bModifying ? 1 : 0;
        // Fires only inside the wizard's own event loop: a refusal returns before it can.
        bool bOpened = false;
        // A timer on the stack with the wizard as its receiver context; started at 0 ms just
        // before the slot so only a modal loop inside the slot can fire it.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, m_pPage->InitDlg(), [this, &bOpened]() {
            bOpened = true;
            m_pPage->InitDlg()->closeWindow();
        });
        timer.start(0);
        m_pPage->SlotBtnInitializeClicked();
        // Stopping it keeps a refused case's pending timeout from firing in a later loop, such as
        // the next case's wizard.
        timer.stop();
        EXPECT_EQ(m_pPage->MsgBox()->Message(), c.szMessage);
        EXPECT_FALSE(bOpened);
        pFirst->m_bManualAdd = false;
        m_pPage->m_nModifyingCount = 0;
    }
}

// Ticks two factory-new cameras and the initialised one; the wizard lists only the two cameras,
// and after the run their rows change state and enable their buttons.
TEST_F(CDevManagerUIInitTest, CheckedCamerasAreInitialisedAndTheirRowsTurnInitialised)
{
    SearchFarmText(FARM);
    CheckSerials({"SIMP0001", "SIMP0002", "SIMP0004"});
    ASSERT_EQ(StateText("SIMP0001"), "Not initialized");
    // A factory-new row offers none of its operations, wherever the search placed it.
    for (const char* szSerial : {"SIMP0001", "SIMP0002"})
        EXPECT_FALSE(RowButton(RowOfSerial(szSerial), "Edit")->isEnabled()) << szSerial;
    EXPECT_TRUE(RunWizard([](CDevInitUI* pDlg) {
        // The initialised device is left out.
        EXPECT_EQ(pDlg->Table()->rowCount(), 2);
        PassThrough(pDlg, "13812345678");
    }));
    for (const char* szSerial : {"SIMP0001", "SIMP0002"}) {
        SCOPED_TRACE(szSerial);
        EXPECT_EQ(StateText(szSerial), "Initalized");
        EXPECT_TRUE(RowButton(RowOfSerial(szSerial), "Edit")->isEnabled());
        // A value of 1 in the two low bits of the init state is what the test counts as still
        // factory-new.
        EXPECT_NE(DeviceOfSerial(szSerial)->m_stSearchInfo.byInitState & 3, 1);
    }
    EXPECT_EQ(m_pPage->InitDlg()->Table()->rowCount(), 0) << "the wizard is empty for its next use";
    // The filter now counts them among the initialised devices.
    m_pPage->NotInitializedToggle()->click();
    // After the toggle is clicked the not-initialised rows are hidden, so SIMP0001 must still show
    // and factory-new SIMP0003 must not.
    EXPECT_GE(RowOfSerial("SIMP0001"), 0);
    EXPECT_LT(RowOfSerial("SIMP0003"), 0);
}

// Uses the simulator's farm loaded without a file name; the serials below come from that farm.
TEST_F(CDevManagerUIInitTest, DefaultFarmFactoryNewDevicesOneByOneAndAsABatch)
{
    // Pictures look as in the program: with its style sheet.
    const bool bShots = !qEnvironmentVariable("VDPROVIX_TEST_SHOTS").isEmpty();
    if (bShots) {
        // The sheet is read relative to the test data folder; a missing file is skipped and the
        // pictures are taken unstyled.
        QFile fileStyle(QString(VD_TEST_DATA) + "/../../resources/mainstyle.qss");
        if (fileStyle.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(fileStyle.readAll()));
    }
    char szError[256] = {};
    ASSERT_TRUE(BK_SimLoadFarm(nullptr, szError, sizeof(szError))) << szError;
    ShowPageAndSearch();
    Grab(m_pWindow.get(), "default-farm", "0-table-before");

    // One by one: the factory-new recorder (no cloud page).
    CheckSerials({"SIMN2002A0002"});
    EXPECT_TRUE(RunWizard([](CDevInitUI* pDlg) {
        Grab(pDlg, "default-farm-1-recorder", "devices");
        PassThrough(pDlg, "13812345678", "default-farm-1-recorder");
    }));
    EXPECT_EQ(StateText("SIMN2002A0002"), "Initalized");

    // As a batch: three factory-new cameras; the one with the other reset way is refused, the others go through.
    CheckSerials({"SIMC1003A0003", "SIMC1004A0004", "SIMC1012A0012"});
    QString strRefused;
    // The refused camera's result text is collected from the wizard's own table, since the page's
    // row only shows the state.
    EXPECT_TRUE(RunWizard([&strRefused](CDevInitUI* pDlg) {
        ASSERT_EQ(pDlg->Table()->rowCount(), 3);
        Grab(pDlg, "default-farm-2-batch", "devices");
        pDlg->PageButton()->click();
        ASSERT_EQ(pDlg->CurrentPage(), CDevInitUI::PAGE_PASSWORD);
        pDlg->NewPasswordEdit()->setText("Init-Pass-01");
        pDlg->ConfirmEdit()->setText("Init-Pass-01");
        pDlg->ContactEdit()->setText("13812345678");
        pDlg->PageButton()->click();
        ASSERT_EQ(pDlg->CurrentPage(), CDevInitUI::PAGE_CLOUD);
        Grab(pDlg, "default-farm-2-batch", "cloud");
        pDlg->PageButton()->click();
        ASSERT_TRUE(WaitUntil([pDlg]() { return pDlg->FinishedCount() == 3; }, 10000));
        Grab(pDlg, "default-farm-2-batch", "results");
        for (int nRow = 0; nRow < 3; ++nRow) {
            // Each wizard row keeps its result text in UserRole, ending in "|" and the error text;
            // a row whose text ends in the text for code 0 is counted as a success.
            const QString strText = pDlg->Table()->item(nRow, 0)->data(Qt::UserRole).toString();
            if (!strText.endsWith("|" + GetErrorText(0)))
                strRefused += strText;
        }
        pDlg->PageButton()->click();
    }));
    EXPECT_TRUE(strRefused.endsWith("|Methods of password reset do not match.")) << strRefused.toStdString();
    EXPECT_EQ(StateText("SIMC1003A0003"), "Initalized");
    EXPECT_EQ(StateText("SIMC1012A0012"), "Initalized") << "reached by multicast in the next subnet";
    EXPECT_EQ(StateText("SIMC1004A0004"), "Not initialized");

    // The refused camera on its own: e-mail contact, and it offers the video standard.
    CheckSerials({"SIMC1004A0004"});
    EXPECT_TRUE(RunWizard([](CDevInitUI* pDlg) {
        pDlg->PageButton()->click();
        // For this camera the contact field asks for an e-mail address and the video standard box
        // is shown, unlike the batch above.
        ASSERT_EQ(pDlg->ContactBox()->text(), "Email Address");
        ASSERT_FALSE(pDlg->VideoStandardBox()->isHidden());
        pDlg->VideoStandardBox()->setCurrentIndex(1);
        pDlg->NewPasswordEdit()->setText("Init-Pass-01");
        pDlg->ConfirmEdit()->setText("Init-Pass-01");
        pDlg->ContactEdit()->setText("installer@example.invalid");
        Grab(pDlg, "default-farm-3-email", "password");
        pDlg->PageButton()->click();
        ASSERT_EQ(pDlg->CurrentPage(), CDevInitUI::PAGE_CLOUD) << pDlg->NoticeBox()->Message().toStdString();
        pDlg->PageButton()->click();
        ASSERT_TRUE(WaitUntil([pDlg]() { return pDlg->FinishedCount() == 1; }, 10000));
        Grab(pDlg, "default-farm-3-email", "results");
        pDlg->PageButton()->click();
    }));
    EXPECT_EQ(StateText("SIMC1004A0004"), "Initalized");
    Grab(m_pWindow.get(), "default-farm", "4-table-after");
    // Resets the application-wide sheet so later tests do not draw with it.
    if (bShots)
        qApp->setStyleSheet(QString());
    // Every factory-new device of the default farm is initialised now.
    for (IDevice* pDevice : m_pManager->GetDeviceList()) {
        // Only IPv4 records are checked; others in the list are left out of the claim.
        if (pDevice->m_stSearchInfo.nIPVersion == 4) {
            EXPECT_NE(pDevice->m_stSearchInfo.byInitState & 3, 1) << pDevice->m_stSearchInfo.szSerialNo;
        }
    }
}
