/*
 * Checks the remote dialogs on their own, with no recorder. CRemoteChnlCfgDlg is checked for ports
 * by protocol and encryption, edits of a stored record, numeric clamping, input checks and port
 * clashes. CRemoteIPModifyDlg is checked for its static-address rules, and the CRemoteDevInitDlg
 * wizard for its password and address pages and its end message. Tests call the dialogs' slot
 * methods directly and read result() afterwards. Notices go through m_answerer, with an answer
 * queued for each notice a case expects, except the wizard's, which are read from its
 * NoticeDialog.
 */
#include "CVdTestBase.h"

#include "device/CDevice.h"
#include "foundation/ResultCodes.h"

#include "remote/CRemoteChnlCfgDlg.h"
#include "remote/CRemoteDevInitDlg.h"
#include "remote/CRemoteIPModifyDlg.h"

#include "widgets/CNotifyDlg.h"
#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

class RemoteDialogsTest : public CVdTestBase
{
};

TEST_F(RemoteDialogsTest, OnvifAddSetsItsPortsAndLocksTheRtspModeUnderHttps)
{
    CRemoteChnlCfgDlg dlg(nullptr);
    // Loads no record, as for an add, and offers only channel 3.
    dlg.LoadChannelInfo(nullptr);
    dlg.SetFreeChannels({3});
    // The default protocol shows 37777. Protocol data 22 switches the port to 80 with the HTTP
    // label.
    EXPECT_EQ(dlg.PortEdit()->text(), "37777");
    dlg.ProtocolCombo()->setCurrentIndex(dlg.ProtocolCombo()->findData(22));
    EXPECT_EQ(dlg.PortEdit()->text(), "80");
    EXPECT_EQ(dlg.PortLabel()->text(), "HTTP Port");
    EXPECT_FALSE(dlg.EncryptionBox()->isChecked());
    EXPECT_EQ(dlg.RtspModeCombo()->currentIndex(), 0);
    EXPECT_FALSE(dlg.ChannelNumberEdit()->isHidden());
    // Encryption switches the port to 443 and the label to HTTPS, and disables the RTSP mode
    // choice.
    dlg.EncryptionBox()->setChecked(true);
    EXPECT_EQ(dlg.PortLabel()->text(), "HTTPS Port");
    EXPECT_EQ(dlg.PortEdit()->text(), "443");
    EXPECT_FALSE(dlg.RtspModeCombo()->isEnabled());
}

TEST_F(RemoteDialogsTest, EditingKeepsTheChannelAndCapsItsInputs)
{
    REMOTE_CAMERA_INFO r;
    r.Enable = true;
    r.UniqueChannel = 6;
    r.Address = "10.0.0.7";
    r.Port = 8080;
    r.ProtocolType = 22;
    r.UserName = "admin";
    r.Password = "p";
    r.ChannelCount = 0;
    r.VideoInputChannels = 8;
    r.RtspPort = 600;
    CRemoteChnlCfgDlg dlg(nullptr);
    // A loaded record fixes the local channel: the combo is disabled and shows UniqueChannel 6
    // one-based, as "7".
    dlg.LoadChannelInfo(&r);
    EXPECT_FALSE(dlg.LocalChannelCombo()->isEnabled());
    EXPECT_EQ(dlg.LocalChannelCombo()->currentText(), "7");
    // A stored ChannelCount of 0 is shown as 4, and RtspPort 600 selects RTSP mode index 1.
    EXPECT_EQ(dlg.ChannelNumberEdit()->text(), "4");
    EXPECT_EQ(dlg.RtspModeCombo()->currentIndex(), 1);
    EXPECT_EQ(dlg.PortEdit()->text(), "8080");
    // Encryption replaces the stored 8080 with 443.
    dlg.EncryptionBox()->setChecked(true);
    EXPECT_EQ(dlg.PortEdit()->text(), "443");
    dlg.OnBtnClickOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.WorkingRecord().UniqueChannel, 6);
    EXPECT_EQ(dlg.WorkingRecord().ChannelCount, 4);
    // Accepting keeps channel 6 and writes a count of 4. Under HTTPS the RTSP port is saved as -1.
    EXPECT_EQ(dlg.WorkingRecord().RtspPort, -1);
}

TEST_F(RemoteDialogsTest, NumericFieldsTurnANegativeNumberIntoTheirMinimumAndRefuseNonNumbers)
{
    CRemoteChnlCfgDlg dlg(nullptr);
    dlg.LoadChannelInfo(nullptr);
    dlg.SetFreeChannels({0});
    dlg.ProtocolCombo()->setCurrentIndex(dlg.ProtocolCombo()->findData(22));
    struct CASE
    {
        const char* szName;
        QLineEdit* pEdit;
        const char* szPaste;
        const char* szText;
    };
    const CASE CASES[] = {
        {"negative port", dlg.PortEdit(), "-5", "1"},
        {"negative channel number", dlg.ChannelNumberEdit(), "-2", "1"},
        {"port too long for 64 bits", dlg.PortEdit(), "99999999999999999999", "3"},
        {"channel number too long for 64 bits", dlg.ChannelNumberEdit(), "99999999999999999999", "3"},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        // Each case starts from "3", selects all and pastes, as a user replacing the text would. A
        // negative becomes the minimum 1, and a number beyond 64 bits is refused, leaving "3".
        c.pEdit->setText("3");
        c.pEdit->selectAll();
        c.pEdit->insert(c.szPaste);
        EXPECT_EQ(c.pEdit->text().toStdString(), c.szText);
    }
}

TEST_F(RemoteDialogsTest, ManualAddChecksItsInput)
{
    struct CASE
    {
        const char* szIP;
        const char* szUser;
        const char* szPassword;
        const char* szMessage;
    };
    // Each case breaks one field, and only that field's message may be shown.
    const CASE CASES[] = {
        {"", "admin", "p", "Please enter IP address first."},
        {"192.168.0.0", "admin", "p", "The IP address is not valid."},
        {"10.0.0.9", "", "p", "The username cannot be null."},
        {"10.0.0.9", "admin", "", "The password cannot be empty."},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szMessage);
        m_answerer.Clear();
        m_answerer.Queue("OK");
        // A fresh dialog per case, so no earlier input carries over.
        CRemoteChnlCfgDlg dlg(nullptr);
        dlg.LoadChannelInfo(nullptr);
        dlg.SetFreeChannels({0});
        dlg.AddressEdit()->setText(c.szIP);
        dlg.UserEdit()->setText(c.szUser);
        dlg.PasswordEdit()->setText(c.szPassword);
        dlg.OnBtnClickOK();
        EXPECT_EQ(m_answerer.ShownTexts(), QStringList{c.szMessage});
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
}

TEST_F(RemoteDialogsTest, IPChangeDialogChecksOnlyStaticSettings)
{
    struct CASE
    {
        bool bDhcp;
        const char* szIP;
        const char* szMask;
        const char* szGateway;
        bool bAccepted;
    };
    const CASE CASES[] = {
        {true, "", "", "", true},
        {false, "192.168.1.20", "255.255.255.0", "192.168.2.1", false},
        {false, "192.168.1.20", "255.255.255.0", "192.168.1.1", true},
        // Unlike the wizard, a first octet above 223 and a broken mask pass when the subnet holds.
        {false, "230.1.1.20", "255.0.255.0", "230.9.1.1", true},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szIP);
        CRemoteIPModifyDlg dlg(nullptr);
        (c.bDhcp ? dlg.DhcpButton() : dlg.StaticButton())->click();
        if (!c.bDhcp) {
            dlg.IPEdit()->setText(c.szIP);
            dlg.MaskEdit()->setText(c.szMask);
            dlg.GatewayEdit()->setText(c.szGateway);
        }
        dlg.SlotBtnOKClicked();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.bAccepted);
    }
    // A fresh dialog: the count label reflects SetSelectedCount and the user field starts as
    // admin.
    CRemoteIPModifyDlg dlg(nullptr);
    dlg.SetSelectedCount(3);
    EXPECT_EQ(dlg.CountLabel()->text(), "Selected number of devices: 3");
    EXPECT_EQ(dlg.UserEdit()->text(), "admin");
}

TEST_F(RemoteDialogsTest, WizardChecksPasswordAndAddressPages)
{
    CRemoteDevInitDlg dlg(nullptr);
    REMOTE_CAMERA_INFO r;
    r.Address = "10.1.1.12";
    r.SubnetMask = "255.255.255.0";
    r.Gateway = "10.1.1.1";
    r.Mac = "02:5a:31:00:00:02";
    dlg.AddDevice(r);
    // Unticked, page 0 checks the passwords typed below instead of passing straight on.
    dlg.RecorderPasswordBox()->setChecked(false);
    struct PWD_CASE
    {
        const char* szNew;
        const char* szConfirm;
        const char* szMessage;
    };
    // Too short at seven characters, a single character type, and a mismatch: each keeps the
    // wizard on page 0 with its own notice.
    const PWD_CASE PWD_CASES[] = {
        {"Abc-123", "Abc-123", "The new password should consist of at least 8 characters."},
        {"abcdefgh", "abcdefgh",
         "Please include at least two types of numbers, letters, and common symbols. No illegal characters are "
         "allowed."},
        {"Abcd-1234", "Abcd-1235", "Passwords do not match."},
    };
    for (const PWD_CASE& c : PWD_CASES) {
        SCOPED_TRACE(c.szMessage);
        dlg.NewPasswordEdit()->setText(c.szNew);
        dlg.ConfirmPasswordEdit()->setText(c.szConfirm);
        dlg.SlotBtnPageClicked();
        EXPECT_EQ(dlg.CurrentPage(), 0);
        EXPECT_EQ(dlg.NoticeDialog()->Message(), c.szMessage);
    }
    // A valid pair moves to page 1, which starts from the camera's own address.
    dlg.ConfirmPasswordEdit()->setText("Abcd-1234");
    dlg.NewPasswordEdit()->setText("Abcd-1234");
    dlg.SlotBtnPageClicked();
    ASSERT_EQ(dlg.CurrentPage(), 1);
    EXPECT_EQ(dlg.IPEdit()->text(), "10.1.1.12");
    struct IP_CASE
    {
        const char* szIP;
        const char* szMask;
        const char* szGateway;
        const char* szMessage;
    };
    const IP_CASE IP_CASES[] = {
        {"230.1.1.20", "255.255.255.0", "230.1.1.1",
         "IP address or gateway is invalid. The first octet must be between 1 and 223."},
        {"10.1.1.20", "255.0.255.0", "10.1.1.1", "Subnet mask error."},
        {"10.1.1.20", "255.255.255.0", "10.1.2.1", "The IP address, the gateway or the subnet mask does not match."},
    };
    for (const IP_CASE& c : IP_CASES) {
        SCOPED_TRACE(c.szMessage);
        dlg.IPEdit()->setText(c.szIP);
        dlg.MaskEdit()->setText(c.szMask);
        dlg.GatewayEdit()->setText(c.szGateway);
        dlg.SlotBtnPageClicked();
        EXPECT_EQ(dlg.CurrentPage(), 1);
        EXPECT_EQ(dlg.NoticeDialog()->Message(), c.szMessage);
    }
    // The recorder's end message before every camera reported ends the run without re-addressing.
    dlg.SlotBtnSkipClicked();
    ASSERT_EQ(dlg.CurrentPage(), 2);
    STMESSAGE stEnd;
    stEnd.nMsgType = MSG_REMOTE_INIT;
    stEnd.emOperate = OPERATE_DEVICE_INIT;
    // No camera reported before the end, so the wait label hides and progress stays at 0.
    dlg.HandleInitResult(stEnd);
    EXPECT_TRUE(dlg.WaitLabel()->isHidden());
    EXPECT_EQ(dlg.ProgressBar()->value(), 0);
}

TEST_F(RemoteDialogsTest, EditRefusesAnAddressAndPortThatAnotherCameraHolds)
{
    CDevice device;
    {
        CDevice::REMOTE_TABLES& st = device.RemoteTables();
        std::lock_guard<std::mutex> lock(device.RemoteTableLock());
        st.m_nRemoteCameraCount = 3;
        const int PORTS[] = {37777, 37777, 37778};
        for (int i = 0; i < 3; ++i) {
            REMOTE_CAMERA_INFO& r = st.m_stRemoteCameras[static_cast<size_t>(i)];
            r.Enable = true;
            r.UniqueChannel = i;
            r.Address = "10.0.0.7";
            r.Port = PORTS[i];
            r.UserName = "admin";
            r.Password = "p";
        }
    }
    struct CASE
    {
        const char* szPort;
        bool bAccepted;
    };
    // 37777 is the edited camera's own (two channels); 37778 belongs to another camera.
    const CASE CASES[] = {{"37777", true}, {"37778", false}, {"37779", true}};
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szPort);
        m_answerer.Clear();
        // Only a refused port shows a notice, so only then is an answer queued.
        if (!c.bAccepted)
            m_answerer.Queue("OK");
        REMOTE_CAMERA_INFO stRecord;
        {
            std::lock_guard<std::mutex> lock(device.RemoteTableLock());
            // Copied under the lock, so the dialog edits its own copy of record 0.
            stRecord = device.RemoteTables().m_stRemoteCameras[0];
        }
        CRemoteChnlCfgDlg dlg(nullptr);
        // SetDevice gives the dialog the table to check clashes against. Record 0 is the one
        // edited, so the 37777 it shares with channel 1 passes, while 37778 of channel 2 is
        // refused.
        dlg.SetDevice(&device);
        dlg.LoadChannelInfo(&stRecord);
        dlg.PortEdit()->setText(c.szPort);
        dlg.OnBtnClickOK();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.bAccepted);
        EXPECT_EQ(m_answerer.ShownTexts().isEmpty(), c.bAccepted);
    }
}
