/*
 * Lets the user add or edit one remote channel of a recorder and keeps the result in a working
 * record. The caller sets the device and calls LoadChannelInfo. In add mode it also fills the
 * local channels with SetFreeChannels. The protocol combo, encryption box and RTSP mode combo each
 * lead to OnProviderChanged, UpdatePortLabel, UpdateChannelNumberRow and UpdateRtspRows, which
 * decide which rows show and what default ports are written. OnBtnClickOK builds a candidate
 * record from the working record plus the edits and checks it against a copy of the device's
 * remote table. Only if every check passes is the candidate stored and the dialog accepted.
 */
#include "CRemoteChnlCfgDlg.h"

#include "RemoteTableAccess.h"

#include "device/CDevice.h"

#include "foundation/AddressHelpers.h"
#include "foundation/FoundationConstants.h"

#include "widgets/CNotifyDlg.h"
#include "widgets/PortRangeValidator.h"
#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"
#include "widgets/StyledWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Item data of the Onvif protocol entry, compared with ProtocolType; the Private entry carries 0.
// Both IsOnvif and OnBtnClickOK test against this value.
const int ONVIF = 22;
// Upper end of the channel-number validator and of the clamps in LoadChannelInfo and OnBtnClickOK.
const int MAX_ONVIF_CHANNELS = 4;
// Written as the RTSP port when a custom RTSP port is outside 1..65535; the RTSP edit also starts
// with this text.
const int DEFAULT_RTSP_PORT = 554;

} // namespace

CRemoteChnlCfgDlg::CRemoteChnlCfgDlg(QWidget* parent)
    : CBaseDlg(parent)
    , m_pRecord(new REMOTE_CAMERA_INFO())
{
    // InitUI ends by calling OnProviderChanged while m_bAddMode is still true, so a new dialog
    // starts on Private with port 37777.
    CRemoteChnlCfgDlg::InitUI();
}

CRemoteChnlCfgDlg::~CRemoteChnlCfgDlg() = default;

void CRemoteChnlCfgDlg::InitUI()
{
    SetTitle(tr("Manual Add"));
    setMinimumHeight(500);
    setMinimumWidth(300);
    // Ten rows: a label in column 0 and a field in column 1; column 1 takes all extra width.
    auto* pGrid = new QGridLayout();
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(10);
    pGrid->setColumnStretch(1, 1);
    auto fnLabel = [this](const QString& strText) { return new QLabel(strText, this); };
    m_pCmbLocalChannel = CreateComboBox({}, this);
    m_pCmbProtocol = CreateComboBox({}, this);
    m_pCmbProtocol->addItem(QObject::tr("Private"), 0);
    m_pCmbProtocol->addItem(QObject::tr("Onvif"), ONVIF);
    m_pEditIP = new QIPLineEdit(this);
    m_pEditIP->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLabPort = fnLabel(tr("TCP Port"));
    m_pEditPort = new QLineEdit(this);
    m_pEditPort->setValidator(new PortRangeValidator(1, 65535, m_pEditPort));
    m_pLabRtsp = fnLabel(tr("RTSP Port"));
    m_pCmbRtspMode = CreateComboBox({}, this);
    m_pCmbRtspMode->addItem(tr("Self-adaption"), 0);
    m_pCmbRtspMode->addItem(tr("Custom"), 1);
    m_pEditRtspPort = new QLineEdit("554", this);
    m_pEditRtspPort->setValidator(new PortRangeValidator(1, 65535, m_pEditRtspPort));
    m_pEditUser = new QLineEdit(this);
    m_pEditUser->setMaxLength(31);
    m_pEditPassword = new QPasswordEdit(this);
    m_pEditPassword->setMaxLength(32);
    m_pLabChannelNumber = fnLabel(tr("Channel Number"));
    m_pEditChannelNumber = new QLineEdit("1", this);
    m_pEditChannelNumber->setValidator(new PortRangeValidator(1, MAX_ONVIF_CHANNELS, m_pEditChannelNumber));
    m_pLabEncryption = fnLabel(tr("Encryption"));
    m_pChkEncryption = new QCheckBox(this);
    m_pChkEncryption->setProperty("checkbox", "openclose");
    m_pChkEncryption->setMinimumSize(180, 35);
    // The two arrays are paired by index and the loop below assumes ten of each. The RTSP port
    // edit has no label, so it sits under the RTSP mode row.
    QWidget* pFields[] = {m_pCmbLocalChannel, m_pCmbProtocol, m_pEditIP,      m_pEditPort,          m_pCmbRtspMode,
                          m_pEditRtspPort,    m_pEditUser,    m_pEditPassword, m_pEditChannelNumber, m_pChkEncryption};
    QLabel* pLabels[] = {fnLabel(tr("Local Channel")), fnLabel(tr("Protocol")), fnLabel(tr("IP")), m_pLabPort,
                         m_pLabRtsp, nullptr, fnLabel(tr("Username")), fnLabel(tr("Password")),
                         m_pLabChannelNumber, m_pLabEncryption};
    for (int nRow = 0; nRow < 10; ++nRow) {
        if (pLabels[nRow])
            pGrid->addWidget(pLabels[nRow], nRow, 0);
        // Keeps any larger minimum width already set, such as the encryption box's 180, and gives
        // every field a height of 30.
        pFields[nRow]->setMinimumSize(std::max(180, pFields[nRow]->minimumWidth()), 30);
        // Only the encryption box, the last row, is aligned left so it keeps its own size instead
        // of stretching.
        pGrid->addWidget(pFields[nRow], nRow, 1, nRow == 9 ? Qt::AlignLeft : Qt::Alignment());
    }
    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setObjectName("btnOK");
    m_pBtnCancel = new QPushButton(tr("Cancel"), this);
    m_pBtnCancel->setObjectName("btnCancel");
    auto* pButtons = new QHBoxLayout();
    pButtons->setSpacing(10);
    pButtons->addStretch();
    for (QPushButton* pButton : {m_pBtnOK, m_pBtnCancel}) {
        pButton->setMinimumSize(90, 24);
        pButtons->addWidget(pButton);
    }
    auto* pContent = new QVBoxLayout();
    pContent->setContentsMargins(60, 60, 60, 20);
    pContent->addLayout(pGrid);
    pContent->addSpacing(16);
    pContent->addLayout(pButtons);
    m_pMainLayout->addLayout(pContent);

    connect(m_pCmbProtocol, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CRemoteChnlCfgDlg::OnProviderChanged);
    connect(m_pCmbRtspMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CRemoteChnlCfgDlg::OnRtspPortModeChanged);
    connect(m_pChkEncryption, &QCheckBox::stateChanged, this, &CRemoteChnlCfgDlg::OnEncryptionChanged);
    connect(m_pBtnOK, &QPushButton::clicked, this, &CRemoteChnlCfgDlg::OnBtnClickOK);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal did not fire while the items were added, so the row visibility and default port
    // are applied here once.
    OnProviderChanged(m_pCmbProtocol->currentIndex());
}

void CRemoteChnlCfgDlg::SetDevice(CDevice* pDevice)
{
    // Not owned and may stay null; CheckAddress, IsAddressUsed and OnBtnClickOK then skip their
    // device checks.
    m_pDevice = pDevice;
}

bool CRemoteChnlCfgDlg::IsOnvif() const
{
    // Reads the current item's data, not its index. With no current item the data is invalid,
    // converts to 0, and counts as Private.
    return m_pCmbProtocol->currentData().toInt() == ONVIF;
}

void CRemoteChnlCfgDlg::ShowMessage(const QString& strText)
{
    CNotifyDlg::ShowMsgBox(strText, this, NOTIFY_OK, true);
}

void CRemoteChnlCfgDlg::LoadChannelInfo(const REMOTE_CAMERA_INFO* pRecord)
{
    // Every field of the working record is reset first, so a reused dialog carries nothing over
    // from an earlier load.
    m_bAddMode = pRecord == nullptr;
    REMOTE_CAMERA_INFO& r = *m_pRecord;
    r.DeviceID.clear();
    r.Address.clear();
    r.UserName.clear();
    r.Password.clear();
    r.Name.clear();
    r.DeviceType.clear();
    r.Enable = false;
    r.Encryption = false;
    r.Port = RemoteConst::DEFAULT_CAMERA_PORT;
    r.ProtocolType = 0;
    r.ChannelCount = 1;
    r.Channel = 0;
    r.VideoInputChannels = 0;
    r.RtspPort = -1;
    if (m_bAddMode) {
        r.Address = RemoteConst::UNCONFIGURED_ADDRESS;
        r.UserName = VdConst::DEFAULT_ADMIN_ACCOUNT;
    } else {
        const REMOTE_CAMERA_INFO& s = *pRecord;
        // Kept for IsAddressUsed and for the port comparison in OnBtnClickOK, which both need to
        // recognise the camera being edited.
        m_stLoaded = s;
        r.DeviceID = s.DeviceID;
        r.Enable = s.Enable;
        r.Address = s.Address;
        r.Port = s.Port;
        r.ProtocolType = s.ProtocolType;
        r.UserName = s.UserName;
        r.Password = s.Password;
        r.Encryption = s.Encryption;
        r.Name = s.Name;
        r.DeviceType = s.DeviceType;
        r.Channel = s.Channel;
        r.UniqueChannel = s.UniqueChannel;
        r.VideoInputChannels = s.VideoInputChannels;
        r.RtspPort = s.RtspPort;
        // A count of 0 falls back to the video inputs, then to 1. For example, ChannelCount 0 with
        // VideoInputChannels 3 gives 3, and 0 with 0 gives 1.
        r.ChannelCount = s.ChannelCount > 0 ? s.ChannelCount : (s.VideoInputChannels > 0 ? s.VideoInputChannels : 1);
        m_pCmbLocalChannel->clear();
        m_pCmbLocalChannel->addItem(QString::number(s.UniqueChannel + 1), s.UniqueChannel);
        m_pCmbLocalChannel->setCurrentIndex(0);
        // In edit mode the only choice is the channel the record already holds.
        m_pCmbLocalChannel->setEnabled(false);
    }
    // Address and protocol can change only when adding; OnBtnClickOK relies on this when it skips
    // the address check in edit mode.
    m_pEditIP->setEnabled(m_bAddMode);
    m_pCmbProtocol->setEnabled(m_bAddMode);
    {
        // Blocked so the combo change does not run OnProviderChanged before the record is applied;
        // it is called explicitly just after.
        const QSignalBlocker blocker(m_pCmbProtocol);
        const int nIndex = m_pCmbProtocol->findData(r.ProtocolType);
        // A protocol value missing from the combo makes findData return -1, and the dialog falls
        // back to Private.
        m_pCmbProtocol->setCurrentIndex(nIndex < 0 ? 0 : nIndex);
    }
    OnProviderChanged(m_pCmbProtocol->currentIndex());
    m_pEditIP->setText(QString::fromUtf8(r.Address.c_str()));
    // Written after OnProviderChanged, so the record's port replaces the protocol default that
    // OnProviderChanged writes in add mode.
    m_pEditPort->setText(QString::number(r.Port));
    m_pEditUser->setText(QString::fromUtf8(r.UserName.c_str()));
    m_pEditPassword->setText(QString::fromUtf8(r.Password.c_str()));
    {
        // Blocked so OnEncryptionChanged does not overwrite the loaded port with the 80 or 443
        // default.
        const QSignalBlocker blocker(m_pChkEncryption);
        m_pChkEncryption->setChecked(r.Encryption);
    }
    // Keeps the shown count within 1..4; for example, 6 shows as 4.
    m_pEditChannelNumber->setText(QString::number(std::min(std::max(r.ChannelCount, 1), MAX_ONVIF_CHANNELS)));
    if (r.ProtocolType == ONVIF) {
        const QSignalBlocker blocker(m_pCmbRtspMode);
        // A negative RtspPort stands for the self-adaption entry; any other value selects Custom
        // and is shown.
        if (r.RtspPort < 0) {
            m_pCmbRtspMode->setCurrentIndex(0);
        } else {
            m_pCmbRtspMode->setCurrentIndex(1);
            m_pEditRtspPort->setText(QString::number(r.RtspPort));
        }
    }
    // False: only the port label follows the encryption state, and the loaded port text stays.
    UpdatePortLabel(false);
    UpdateChannelNumberRow();
    UpdateRtspRows();
}

// Item text is one-based and item data zero-based, so channel 3 shows as "4". An empty list leaves
// the combo empty, and OnBtnClickOK then refuses in add mode.
void CRemoteChnlCfgDlg::SetFreeChannels(std::vector<int> vecChannels)
{
    m_pCmbLocalChannel->clear();
    for (int nChannel : vecChannels)
        m_pCmbLocalChannel->addItem(QString::number(nChannel + 1), nChannel);
    m_pCmbLocalChannel->setCurrentIndex(0);
    // Undoes the disable from an edit-mode load.
    m_pCmbLocalChannel->setEnabled(true);
}

void CRemoteChnlCfgDlg::OnProviderChanged(int /*index*/)
{
    // Only in add mode: Onvif starts at 80 and Private at 37777. In edit mode the loaded port is
    // kept.
    if (m_bAddMode)
        m_pEditPort->setText(IsOnvif() ? "80" : "37777");
    m_pLabEncryption->setVisible(true);
    m_pChkEncryption->setVisible(true);
    m_pChkEncryption->setEnabled(true);
    if (!IsOnvif()) {
        m_pLabPort->setText(tr("TCP Port"));
        UpdateChannelNumberRow();
        UpdateRtspRows();
        return;
    }
    // A new Onvif entry starts unencrypted, with self-adaption and RTSP port 554. The blockers
    // keep the encryption and RTSP handlers from running halfway through.
    if (m_bAddMode) {
        {
            const QSignalBlocker blocker(m_pChkEncryption);
            m_pChkEncryption->setChecked(false);
        }
        {
            const QSignalBlocker blocker(m_pCmbRtspMode);
            m_pCmbRtspMode->setCurrentIndex(0);
        }
        m_pEditRtspPort->setText("554");
    }
    // In add mode the HTTP default of 80 is written again; in edit mode only the label changes.
    UpdatePortLabel(m_bAddMode);
    UpdateChannelNumberRow();
    UpdateRtspRows();
}

// Does nothing for Private, whose label OnProviderChanged sets. For Onvif the label and the
// optional default follow the box: checked gives HTTPS and 443, unchecked gives HTTP and 80.
void CRemoteChnlCfgDlg::UpdatePortLabel(bool bSetDefault)
{
    if (!IsOnvif())
        return;
    if (m_pChkEncryption->isChecked()) {
        m_pLabPort->setText(tr("HTTPS Port"));
        if (bSetDefault)
            m_pEditPort->setText("443");
    } else {
        m_pLabPort->setText(tr("HTTP Port"));
        if (bSetDefault)
            m_pEditPort->setText("80");
    }
}

void CRemoteChnlCfgDlg::OnEncryptionChanged(int /*state*/)
{
    if (!IsOnvif())
        return;
    // Each toggle on Onvif rewrites the port to the matching default, even in edit mode.
    UpdatePortLabel(true);
    UpdateRtspRows();
}

void CRemoteChnlCfgDlg::UpdateChannelNumberRow()
{
    m_pLabChannelNumber->setVisible(IsOnvif());
    m_pEditChannelNumber->setVisible(IsOnvif());
    // Private always has one channel, so switching back to Onvif starts again from 1.
    if (!IsOnvif())
        m_pEditChannelNumber->setText("1");
}

// Three states: Private hides all RTSP controls; Onvif with encryption forces self-adaption and
// hides the port edit; plain Onvif shows the port edit only for Custom (data 1).
void CRemoteChnlCfgDlg::UpdateRtspRows()
{
    m_pLabRtsp->setVisible(IsOnvif());
    m_pCmbRtspMode->setVisible(IsOnvif());
    if (!IsOnvif()) {
        m_pEditRtspPort->setVisible(false);
        return;
    }
    if (m_pChkEncryption->isChecked()) {
        // Blocked so setting self-adaption does not re-enter through OnRtspPortModeChanged.
        const QSignalBlocker blocker(m_pCmbRtspMode);
        m_pCmbRtspMode->setCurrentIndex(0);
        m_pCmbRtspMode->setEnabled(false);
        m_pEditRtspPort->setVisible(false);
        m_pEditRtspPort->setEnabled(false);
        return;
    }
    m_pCmbRtspMode->setEnabled(true);
    const bool bCustom = m_pCmbRtspMode->currentData().toInt() == 1;
    m_pEditRtspPort->setVisible(bCustom);
    m_pEditRtspPort->setEnabled(bCustom);
    // A blank custom port is refilled with 554 rather than left for OnBtnClickOK to map.
    if (bCustom && m_pEditRtspPort->text().trimmed().isEmpty())
        m_pEditRtspPort->setText("554");
}

void CRemoteChnlCfgDlg::OnRtspPortModeChanged(int /*index*/)
{
    UpdateRtspRows();
}

bool CRemoteChnlCfgDlg::CheckAddress(const QString& strIP)
{
    // An empty field, or one holding only the three separator dots, counts as not entered.
    if (strIP.isEmpty() || strIP == "...") {
        ShowMessage(tr("Please enter IP address first."));
        return false;
    }
    QHostAddress address;
    // The text must differ from the unconfigured placeholder, parse as IPv4 in QHostAddress, and
    // also pass IsValidIPv4. Any failure gives the same message.
    if (strIP == RemoteConst::UNCONFIGURED_ADDRESS || !address.setAddress(strIP) ||
        address.protocol() != QAbstractSocket::IPv4Protocol || !IsValidIPv4(strIP.toUtf8().constData())) {
        ShowMessage(tr("The IP address is not valid."));
        return false;
    }
    // The recorder's own address, as found by search, cannot be added as a camera.
    if (m_pDevice && strIP == QString::fromUtf8(m_pDevice->m_stSearchInfo.szIP)) {
        ShowMessage(tr("IP address is the device IP, cannot be added"));
        return false;
    }
    return true;
}

bool CRemoteChnlCfgDlg::IsAddressUsed(const std::string& strAddress, int nPort)
{
    if (!m_pDevice)
        return false;
    // Works on a copy of the device's table, and only on its first nCount records.
    const REMOTE_TABLE_COPY st = CopyRemoteTable(*m_pDevice);
    for (int i = 0; i < st.nCount; ++i) {
        const REMOTE_CAMERA_INFO& r = st.vecRecords[static_cast<size_t>(i)];
        // Only enabled records with the same address and the same port count as a clash.
        if (!r.Enable || r.Address != strAddress || r.Port != nPort)
            continue;
        // In edit mode the camera's own channels do not count.
        if (!m_bAddMode && r.Address == m_stLoaded.Address && r.Port == m_stLoaded.Port)
            continue;
        return true;
    }
    return false;
}

void CRemoteChnlCfgDlg::OnBtnClickOK()
{
    // Only the address is trimmed; username and password are used exactly as typed.
    const QString strIP = m_pEditIP->text().trimmed();
    const QString strUser = m_pEditUser->text();
    const QString strPassword = m_pEditPassword->text();
    // In edit mode the address cannot have changed, so only add mode checks the channel list and
    // the address.
    if (m_bAddMode) {
        if (m_pCmbLocalChannel->count() == 0) {
            ShowMessage(tr("RemoteChannel is Empty"));
            return;
        }
        if (!CheckAddress(strIP))
            return;
    }
    if (strUser.isEmpty()) {
        ShowMessage(tr("The username cannot be null."));
        return;
    }
    if (strPassword.isEmpty()) {
        ShowMessage(tr("The password cannot be empty."));
        return;
    }
    // Edits go into a copy. A refused OK therefore leaves WorkingRecord as loaded.
    REMOTE_CAMERA_INFO r = *m_pRecord;
    r.Address = strIP.toStdString();
    r.UserName = strUser.toUtf8().toStdString();
    r.Password = strPassword.toUtf8().toStdString();
    r.ProtocolType = m_pCmbProtocol->currentData().toInt();
    r.Port = m_pEditPort->text().toInt();
    r.Encryption = m_pChkEncryption->isChecked();
    r.VideoInputChannels = 0;
    if (r.ProtocolType == ONVIF) {
        const QString strCount = m_pEditChannelNumber->text().trimmed();
        // Empty gives 1, and other values are clamped to 1..4; for example, "7" becomes 4 and "0"
        // becomes 1.
        r.ChannelCount = strCount.isEmpty() ? 1 : std::min(std::max(strCount.toInt(), 1), MAX_ONVIF_CHANNELS);
        // Encryption or self-adaption stores -1. A custom 0 or 70000 stores 554, and a custom 8554
        // is kept.
        if (r.Encryption || m_pCmbRtspMode->currentData().toInt() == 0) {
            r.RtspPort = -1;
        } else {
            const int nRtsp = m_pEditRtspPort->text().toInt();
            r.RtspPort = nRtsp <= 0 || nRtsp > 65535 ? DEFAULT_RTSP_PORT : nRtsp;
        }
        if (m_bAddMode)
            r.Channel = 0;
    } else {
        r.ChannelCount = 1;
        r.Channel = 0;
    }
    // In edit mode this is the single loaded channel; in add mode it is the chosen free channel.
    if (m_pCmbLocalChannel->currentIndex() >= 0)
        r.UniqueChannel = m_pCmbLocalChannel->currentData().toInt();
    // An address and port that another camera's channels hold is refused in both modes.
    if (m_pDevice && (m_bAddMode || r.Port != m_stLoaded.Port) && IsAddressUsed(r.Address, r.Port)) {
        ShowMessage(tr("The device has already been added."));
        return;
    }
    // An Onvif camera with several channels needs that many free records; for example, three
    // channels with two free records is refused.
    if (m_bAddMode && m_pDevice && r.ProtocolType == ONVIF && r.ChannelCount > 1) {
        if (static_cast<int>(RemoteTableRules::FreeRecords(CopyRemoteTable(*m_pDevice)).size()) < r.ChannelCount) {
            ShowMessage(tr("No enough free channel!"));
            return;
        }
    }
    *m_pRecord = r;
    accept();
}
