/*
 * Drives the remote-channel page CRemoteSetDlg against a simulated NVR from farm-remote.json.
 * SetUp adds the recorder as a searched device, logs it in, and routes the manager's device
 * messages into the page through a queued connection. OpenTab reads the channel list and runs the
 * recorder's camera search, waiting until the search table holds its four merged rows. Tests then
 * tick rows, press the page's buttons and inspect the channel and search models, the notices
 * answered through m_answerer, and the setCamera or setConfig requests the simulator logged.
 * Dialogs the page opens go to a runner installed per test with SetRemoteDialogRunner, which
 * TearDown clears first.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"

#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"

#include "remote/CRemoteChnlCfgDlg.h"
#include "remote/CRemoteDevInitDlg.h"
#include "remote/CRemoteSetDlg.h"
#include "remote/RemoteDialogRunner.h"

#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"

#include "bksim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>

#include <cstring>
#include <memory>

namespace {

const char PASSWORD[] = "Rem-Admin-01";

// The search resumes one character after each hit, so overlapping matches count. An empty part
// matches at every position and gives size + 1.
int CountOf(const std::string& strText, const std::string& strPart)
{
    int n = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1))
        ++n;
    return n;
}

} // namespace

class CRemoteSetDlgTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        LoadFarm("farm-remote.json");
        // Built like a search answer for the address at local offset 30. AddSearchedDevice lists
        // it, and Listed finds it again by that address.
        DEVICE_SEARCH_RECORD stRecord = {};
        stRecord.nIPVersion = 4;
        std::strcpy(stRecord.szIP, Local(30).c_str());
        std::strcpy(stRecord.szMac, "02:21:00:00:00:01");
        std::strcpy(stRecord.szDetailType, "NVR");
        std::strcpy(stRecord.szDevType, "VX-NVR-4108");
        std::strcpy(stRecord.szSerialNo, "SIMN9001");
        stRecord.byInitState = 2;
        stRecord.nPort = 37777;
        ASSERT_TRUE(Manager()->AddSearchedDevice(&stRecord, nullptr));
        m_pDevice = static_cast<CDevice*>(Listed(Local(30)));
        ASSERT_NE(m_pDevice, nullptr);
        // Type and credentials are set on the listed device before ReLogin, which must return
        // nonzero for the page to reach the recorder.
        m_pDevice->m_strDevType = "NVR";
        std::strcpy(m_pDevice->m_szUserName, "admin");
        std::strcpy(m_pDevice->m_szPassword, PASSWORD);
        int nErr = 0;
        ASSERT_NE(m_pDevice->ReLogin(&nErr), 0);
        m_pPage.reset(new CRemoteSetDlg());
        m_pPage->resize(1280, 700);
        m_pPage->SetDevice(m_pDevice);
        // Queued, so messages emitted on worker threads run on the page's thread once its event
        // loop turns.
        QObject::connect(Manager(), &CDeviceManager::SigHandleDeviceMessage, m_pPage.get(),
                         [this](STMESSAGE stMsg) { m_pPage->HandleDeviceMessage(stMsg); }, Qt::QueuedConnection);
    }

    void TearDown() override
    {
        // The runner is cleared first, so no later dialog reaches a lambda that captured a
        // finished test's locals. Workers finish before the page they message is destroyed.
        SetRemoteDialogRunner(nullptr);
        if (m_pDevice)
            m_pDevice->Logout();
        Manager()->WaitWorkersIdle(30000);
        m_pPage.reset();
        CDeviceTestBase::TearDown();
    }

    // Opens the tab as the frame does: the channel list read and the recorder's search.
    void OpenTab()
    {
        // Cleared first, so rows left from an earlier fill can't satisfy the wait below.
        m_pPage->ClearTables();
        ASSERT_TRUE(m_pDevice->GetRemoteCameras(true));
        ASSERT_TRUE(m_pDevice->StartRemoteSearch());
        // Every burst merged: the private answer of 10.1.1.14 comes after its Onvif one.
        ASSERT_TRUE(WaitUntil(
            [&] {
                const int nRow = RowOf("10.1.1.14");
                return m_pPage->SearchModel()->rowCount() == 4 && nRow >= 0 &&
                       m_pPage->SearchModel()->item(nRow, 5)->data(Qt::UserRole).toInt() == 0;
            },
            30000));
        // Clears the log so SetCameraParams sees only the requests the test itself causes.
        BK_SimClearRequestLog();
    }

    // Column 4 holds the address. The return is -1 when no row has it, which tests use to show a
    // row was hidden or removed.
    int RowOf(const char* szIP) const
    {
        QStandardItemModel* pModel = m_pPage->SearchModel();
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
            if (pModel->item(nRow, 4)->text() == szIP)
                return nRow;
        }
        return -1;
    }

    void Check(const char* szIP)
    {
        const int nRow = RowOf(szIP);
        ASSERT_GE(nRow, 0) << szIP;
        // A tick in column 0 selects the row for the page's Add and Initialize buttons.
        m_pPage->SearchModel()->item(nRow, 0)->setCheckState(Qt::Checked);
    }

    std::string SetCameraParams()
    {
        // Called with no buffer, the call reports the size needed. At least one byte is allocated
        // so &strText[0] is valid, and the text is cut at its first NUL.
        const int nSize = BK_SimRequestParams(nullptr, 0);
        std::string strText(static_cast<size_t>(std::max(nSize, 1)), '\0');
        BK_SimRequestParams(&strText[0], static_cast<int32_t>(strText.size()));
        strText.resize(std::strlen(strText.c_str()));
        return strText;
    }

    CDevice* m_pDevice = nullptr;
    std::unique_ptr<CRemoteSetDlg> m_pPage;
};

TEST_F(CRemoteSetDlgTest, OpeningTheTabListsChannelsAndHidesPresentCameras)
{
    OpenTab();
    EXPECT_EQ(m_pPage->ChannelModel()->rowCount(), 1);
    EXPECT_EQ(m_pPage->ChannelModel()->item(0, 5)->text(), "10.1.1.11");
    EXPECT_EQ(m_pPage->ChannelModel()->item(0, 4)->text(), "Online");
    // 10.1.1.11 is a channel already; the recorder's own answer never gets a row.
    EXPECT_EQ(RowOf("10.1.1.11"), -1);
    EXPECT_EQ(RowOf("10.1.1.1"), -1);
    const int nRow = RowOf("10.1.1.14");
    ASSERT_GE(nRow, 0);
    // Found under both protocols: one row, the private one; the marker's alternate port is shown.
    EXPECT_EQ(m_pPage->SearchModel()->item(nRow, 5)->data(Qt::UserRole).toInt(), 0);
    // Column 8 shows the alternate port 37778, while its UserRole keeps 37777.
    EXPECT_EQ(m_pPage->SearchModel()->item(nRow, 8)->text(), "37778");
    EXPECT_EQ(m_pPage->SearchModel()->item(nRow, 8)->data(Qt::UserRole).toInt(), 37777);
    // The uninitialised camera is listed with its state, which Add checks later.
    EXPECT_EQ(m_pPage->SearchModel()->item(RowOf("10.1.1.12"), 3)->text(), "Not initialized");
}

TEST_F(CRemoteSetDlgTest, MessagesOfAnotherDeviceFillNothing)
{
    OpenTab();
    // Emptied so that any rows counted below come only from these messages.
    m_pPage->ClearTables();
    STMESSAGE stMsg;
    // The pointer matches no device, so the page must drop both messages on the comparison alone.
    stMsg.pDevice = reinterpret_cast<IDevice*>(0x1234);
    stMsg.nMsgType = MSG_CONFIG;
    stMsg.emOperate = OPERATE_GET_REMOTE_CAMERAS;
    m_pPage->HandleDeviceMessage(stMsg);
    stMsg.emOperate = OPERATE_SEARCH_DEVICE;
    m_pPage->HandleDeviceMessage(stMsg);
    EXPECT_EQ(m_pPage->ChannelModel()->rowCount(), 0);
    EXPECT_EQ(m_pPage->SearchModel()->rowCount(), 0);
    // The same search message for this page's device refills the four search rows. The channel
    // message is not sent again.
    stMsg.pDevice = m_pDevice;
    m_pPage->HandleDeviceMessage(stMsg);
    EXPECT_EQ(m_pPage->SearchModel()->rowCount(), 4);
}

TEST_F(CRemoteSetDlgTest, AddDeviceStopsAtAnUninitialisedCameraAndSavesWhatCameBefore)
{
    OpenTab();
    Check("10.1.1.12");
    Check("10.1.1.15");
    // One queued answer for the one notice expected.
    m_answerer.Queue("OK");
    m_pPage->OnBtnClickedAdd();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"Please initialize the device first!"});
    // The Add button saves in every case (what came before the stop).
    EXPECT_EQ(CountOf(SetCameraParams(), "LogicDeviceManager.setCamera"), 1);
    EXPECT_EQ(m_pPage->ChannelModel()->rowCount(), 1);
    m_answerer.Clear();
    // Fresh ticks on .14 and .15. This time Add shows no notice, adds two channels and removes
    // both rows from the search table.
    Check("10.1.1.14");
    Check("10.1.1.15");
    m_pPage->OnBtnClickedAdd();
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
    ASSERT_EQ(m_pPage->ChannelModel()->rowCount(), 3);
    EXPECT_EQ(m_pPage->ChannelModel()->item(1, 5)->text(), "10.1.1.14");
    // The channel takes the shown alternate port, not the 37777 kept in UserRole.
    EXPECT_EQ(m_pPage->ChannelModel()->item(1, 6)->text(), "37778");
    EXPECT_EQ(RowOf("10.1.1.14"), -1);
    EXPECT_EQ(RowOf("10.1.1.15"), -1);
}

TEST_F(CRemoteSetDlgTest, AFailedSaveRestoresTheChannels)
{
    OpenTab();
    // Every setCamera on SIMN9001 now fails with the injected code, so the delete's save fails.
    ASSERT_TRUE(BK_SimSetFailure("SIMN9001", "JsonRpc:LogicDeviceManager.setCamera", 0x80000002u));
    m_pPage->ChannelModel()->item(0, 0)->setCheckState(Qt::Checked);
    // Two answers: one for the delete confirmation and one for the failure notice.
    m_answerer.Queue("OK");
    m_answerer.Queue("OK");
    m_pPage->OnBtnClickedDel();
    EXPECT_EQ(m_answerer.ShownTexts(), (QStringList{"Cannot be recovered after deletion. Are you sure to delete?",
                                                     "Failed to save remoteset info!"}));
    const REMOTE_TABLE_COPY st = m_pPage->CopyTable();
    // Row 0 is enabled again in the page's table and still listed, so the failed delete left
    // nothing behind.
    EXPECT_TRUE(st.vecRecords[0].Enable);
    EXPECT_EQ(m_pPage->ChannelModel()->rowCount(), 1);
    // The failed edit does not ride along with the next save.
    ASSERT_TRUE(BK_SimSetFailure("SIMN9001", "JsonRpc:LogicDeviceManager.setCamera", 0));
    // The failure is reset with 0, then the page saves and the list is read back from the
    // recorder. Record 0 stays enabled, so the refused delete did not ride along.
    ASSERT_TRUE(m_pPage->SaveRemoteChannels());
    ASSERT_TRUE(m_pDevice->GetRemoteCameras(false));
    EXPECT_TRUE(m_pPage->CopyTable().vecRecords[0].Enable);
}

TEST_F(CRemoteSetDlgTest, ManualOnvifAddTakesThePickedChannelFirstAndDeletesAsOneCamera)
{
    OpenTab();
    // Leave local channels 2, 5 and 9 free (0-based: 1, 4, 8).
    REMOTE_TABLE_COPY st = m_pPage->CopyTable();
    ASSERT_EQ(st.nCount, 10);
    for (int i = 1; i < 10; ++i) {
        REMOTE_CAMERA_INFO& r = st.vecRecords[static_cast<size_t>(i)];
        r.Enable = i != 1 && i != 4 && i != 8;
        r.Address = "10.3.0." + std::to_string(i);
        r.UserName = "admin";
        r.Password = "x";
    }
    m_pPage->CommitTable(st);
    ASSERT_TRUE(m_pPage->SaveRemoteChannels());
    // Stands in for the modal run. It picks the local channel entry with data 4, the protocol with
    // data 22 and a three-channel camera, then returns the dialog's result. Any other dialog gets
    // 0.
    SetRemoteDialogRunner([](QDialog* pDialog) {
        auto* pDlg = qobject_cast<CRemoteChnlCfgDlg*>(pDialog);
        if (!pDlg)
            return 0;
        EXPECT_EQ(pDlg->LocalChannelCombo()->count(), 3);
        pDlg->LocalChannelCombo()->setCurrentIndex(pDlg->LocalChannelCombo()->findData(4));
        pDlg->ProtocolCombo()->setCurrentIndex(pDlg->ProtocolCombo()->findData(22));
        pDlg->AddressEdit()->setText("10.1.1.50");
        pDlg->PasswordEdit()->setText("Cam-Pass-50");
        pDlg->ChannelNumberEdit()->setText("3");
        pDlg->OnBtnClickOK();
        return pDlg->result();
    });
    BK_SimClearRequestLog();
    m_pPage->OnBtnClickedAddManually();
    st = m_pPage->CopyTable();
    // The picked channel 4 takes the camera's channel 0, and the other free channels follow in
    // ascending order: 1 gets channel 1 and 8 gets channel 2.
    EXPECT_EQ(st.vecRecords[4].Channel, 0);
    EXPECT_EQ(st.vecRecords[1].Channel, 1);
    EXPECT_EQ(st.vecRecords[8].Channel, 2);
    for (int i : {1, 4, 8}) {
        EXPECT_TRUE(st.vecRecords[static_cast<size_t>(i)].Enable);
        EXPECT_EQ(st.vecRecords[static_cast<size_t>(i)].Address, "10.1.1.50");
        EXPECT_EQ(st.vecRecords[static_cast<size_t>(i)].ProtocolType, 22);
    }
    EXPECT_EQ(CountOf(SetCameraParams(), "LogicDeviceManager.setCamera"), 1);
    // The camera password typed into the dialog does not appear in the logged request text.
    EXPECT_EQ(SetCameraParams().find("Cam-Pass-50"), std::string::npos);

    // Deleting one of the camera's rows clears all three channels in one save.
    int nRow = -1;
    for (int i = 0; i < m_pPage->ChannelModel()->rowCount(); ++i) {
        if (m_pPage->ChannelModel()->item(i, 5)->text() == "10.1.1.50")
            nRow = i;
    }
    ASSERT_GE(nRow, 0);
    BK_SimClearRequestLog();
    // One answer, for the delete confirmation.
    m_answerer.Queue("OK");
    m_pPage->DeleteChannel(nRow);
    st = m_pPage->CopyTable();
    for (int i : {1, 4, 8})
        EXPECT_FALSE(st.vecRecords[static_cast<size_t>(i)].Enable);
    EXPECT_EQ(CountOf(SetCameraParams(), "LogicDeviceManager.setCamera"), 1);
}

TEST_F(CRemoteSetDlgTest, WizardInitialisesAndReAddressesOnlyTheInitialisedCameras)
{
    OpenTab();
    Check("10.1.1.12");
    Check("10.1.1.13");
    // The wizard is taken before the runner is set, so the lambda can tell it from other dialogs
    // it may receive.
    CRemoteDevInitDlg* pWizard = m_pPage->InitDialog();
    SetRemoteDialogRunner([&](QDialog* pDialog) {
        if (pDialog != pWizard)
            return 0;
        EXPECT_EQ(pWizard->Table()->rowCount(), 2);
        pWizard->ForwardButton()->click(); // the recorder's password
        EXPECT_EQ(pWizard->CurrentPage(), 1);
        pWizard->IPEdit()->setText("10.1.1.100");
        pWizard->MaskEdit()->setText("255.255.255.0");
        pWizard->GatewayEdit()->setText("10.1.1.1");
        pWizard->StepEdit()->clear();
        pWizard->ForwardButton()->click();
        EXPECT_EQ(pWizard->CurrentPage(), 2);
        // Waits inside the runner, as a modal run would, until progress reaches 100, then reports
        // acceptance with 1.
        EXPECT_TRUE(WaitUntil([&] { return pWizard->ProgressBar()->value() == 100; }, 30000));
        return 1;
    });
    m_pPage->OnBtnClickedInitialize();
    QTableWidget* pTable = pWizard->Table();
    ASSERT_EQ(pTable->rowCount(), 2);
    // Each row's UserRole ends in the outcome after a '|'. One camera succeeded and the other
    // failed.
    EXPECT_TRUE(pTable->item(0, 0)->data(Qt::UserRole).toString().endsWith("|Succeed."));
    EXPECT_TRUE(pTable->item(1, 0)->data(Qt::UserRole).toString().endsWith("|Failed."));
    // Only the camera that got its account is re-addressed.
    const std::string strParams = SetCameraParams();
    EXPECT_EQ(CountOf(strParams, "deviceDiscovery.setConfig"), 1);
    EXPECT_NE(strParams.find("10.1.1.100"), std::string::npos);
    EXPECT_NE(strParams.find("02:5a:31:00:00:02"), std::string::npos);
    // The recorder's password does not appear in the logged params.
    EXPECT_EQ(strParams.find(PASSWORD), std::string::npos);
}

TEST_F(CRemoteSetDlgTest, WizardMarksACameraWhoseReAddressingFailed)
{
    OpenTab();
    // Initialising still succeeds but the re-addressing request fails, so the row must report the
    // address change as failed.
    ASSERT_TRUE(BK_SimSetFailure("SIMN9001", "JsonRpc:deviceDiscovery.setConfig", 0x80000002u));
    Check("10.1.1.12");
    CRemoteDevInitDlg* pWizard = m_pPage->InitDialog();
    SetRemoteDialogRunner([&](QDialog* pDialog) {
        if (pDialog != pWizard)
            return 0;
        pWizard->ForwardButton()->click();
        pWizard->IPEdit()->setText("10.1.1.100");
        pWizard->MaskEdit()->setText("255.255.255.0");
        pWizard->GatewayEdit()->setText("10.1.1.1");
        pWizard->ForwardButton()->click();
        EXPECT_TRUE(WaitUntil([&] { return pWizard->ProgressBar()->value() == 100; }, 30000));
        return 1;
    });
    m_pPage->OnBtnClickedInitialize();
    // The UserRole text splits into MAC, operation text and outcome. The operation named is the IP
    // change.
    const QStringList lst = pWizard->Table()->item(0, 0)->data(Qt::UserRole).toString().split('|');
    ASSERT_EQ(lst.size(), 3);
    EXPECT_EQ(lst[0], "02:5a:31:00:00:02");
    EXPECT_EQ(lst[1], GetOperateTypeText(OPERATE_MODIFY_IP));
    EXPECT_EQ(lst[2], "Failed.");
}
