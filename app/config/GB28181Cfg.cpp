/*
 * Edits the GB28181 platform-access record of one device, one of its two server blocks at a time.
 * Get reads the whole record into m_stConfig and shows block 0. Switching the server combo stores
 * the edits into the block being left and shows the other one. Save validates the edits, stores
 * them into a copy of the record, checks each block the device carries and writes the copy. The
 * FIELDS table drives the layout, length limits and checks of all eighteen edits, so it must stay
 * in the order of EDIT_FIELD.
 */
#include "GB28181Cfg.h"

#include "device/CDevice.h"
#include "foundation/AddressHelpers.h"
#include "foundation/ResultTexts.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/StyledWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cstring>

namespace {

// Only KIND_TEXT is acted on, when CheckForm measures the byte length of those edits. Ports and
// numbers are parsed field by field in StoreForm.
enum FIELD_KIND
{
    KIND_TEXT,
    KIND_PORT,
    KIND_INT,
};

struct FIELD_DEF
{
    const char* szLabel;
    int nMaxLength; // also the most bytes a text field stores
    FIELD_KIND eKind;
    // nRow and nColumn place the label, and its edit goes in the next column. Rows 11 and 12 hold
    // the Channel Info heading and split line. Row 10 holds the two edits a one-server device
    // hides.
    int nRow;
    int nColumn;
};

// In the order of GB28181Cfg::EDIT_FIELD.
const FIELD_DEF FIELDS[GB28181Cfg::EDIT_COUNT] = {
    {QT_TRANSLATE_NOOP("GB28181Cfg", "SIP Server ID"), 23, KIND_TEXT, 4, 0},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "SIP Domain"), 127, KIND_TEXT, 4, 2},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "SIP Server IP"), 15, KIND_TEXT, 5, 0},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "SIP Server Port"), 8, KIND_PORT, 5, 2},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Device ID"), 23, KIND_TEXT, 6, 0},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Register Password"), 23, KIND_TEXT, 6, 2},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Local SIP Port"), 8, KIND_PORT, 7, 0},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Register Expires"), 12, KIND_INT, 7, 2},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Register Interval"), 12, KIND_INT, 10, 0},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Keep Alive Interval"), 12, KIND_INT, 8, 0},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Max Heartbeat Timeout"), 12, KIND_INT, 8, 2},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Civil Code"), 23, KIND_TEXT, 9, 0},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Intervideo ID"), 23, KIND_TEXT, 9, 2},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Channel ID"), 23, KIND_TEXT, 13, 0},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Channel Alarm Level"), 4, KIND_INT, 13, 2},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Alarm Channel ID"), 23, KIND_TEXT, 14, 0},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Alarm Level"), 4, KIND_INT, 14, 2},
    {QT_TRANSLATE_NOOP("GB28181Cfg", "Audio Output Channel ID"), 23, KIND_TEXT, 10, 2},
};

// The inclusive range of both alarm levels, used by CheckForm on the edits and by CheckBlock on
// the stored blocks.
const int LEVEL_MIN = 1;
const int LEVEL_MAX = 6;

template <size_t N>
QString FieldText(const char (&szField)[N])
{
    // strnlen stops at the first zero or at N, so a field filled to its end without a terminator
    // is read whole and never past the array.
    return QString::fromLocal8Bit(szField, static_cast<int>(strnlen(szField, N)));
}

// Stores at most nMax bytes of the local 8-bit text and zero-fills the rest of the field.
template <size_t N>
void StoreText(char (&szField)[N], const QString& strText, int nMax)
{
    const QByteArray baText = strText.toLocal8Bit();
    // The length is bounded three ways and never exceeds N - 1, so the last byte stays zero. For
    // example, a 30-byte text with nMax 23 keeps 23 bytes when N is above 23.
    const size_t nLen = std::min({static_cast<size_t>(baText.size()), static_cast<size_t>(nMax), N - 1});
    std::memset(szField, 0, N);
    std::memcpy(szField, baText.constData(), nLen);
}

QString PositiveText(int32_t nValue)
{
    // Zero and negative values show as an empty edit.
    return nValue > 0 ? QString::number(nValue) : QString();
}

} // namespace

GB28181Cfg::GB28181Cfg(QWidget* parent)
    : QWidget(parent)
{
    // Until a Get succeeds, only the Get button is enabled.
    InitUI();
    ClearForm();
    SetFormEnabled(false);
}

void GB28181Cfg::InitUI()
{
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(0, 0, 0, 20);
    pGrid->setSpacing(5);
    pGrid->setHorizontalSpacing(20);
    pGrid->addWidget(CreateHeadLabel(tr("GB28181"), this), 0, 0, 1, 4);
    pGrid->addWidget(CreateSplitLine(this), 1, 0, 1, 4);
    m_pComboServer = CreateComboBox({tr("Server 1"), tr("Server 2")}, this);
    pGrid->addWidget(new QLabel(tr("Platform Server"), this), 2, 0);
    pGrid->addWidget(m_pComboServer, 2, 1);
    m_pCheckEnable = new QCheckBox(tr("Access Enable"), this);
    pGrid->addWidget(m_pCheckEnable, 3, 0, 1, 2);
    for (int n = 0; n < EDIT_COUNT; ++n) {
        const FIELD_DEF& f = FIELDS[n];
        // tr finds the label because QT_TRANSLATE_NOOP marked it in the GB28181Cfg context, which
        // is the context tr uses here.
        m_pLabels[n] = new QLabel(tr(f.szLabel), this);
        m_pEdits[n] = new QLineEdit(this);
        m_pEdits[n]->setMinimumSize(160, 30);
        m_pEdits[n]->setMaxLength(f.nMaxLength);
        pGrid->addWidget(m_pLabels[n], f.nRow, f.nColumn);
        pGrid->addWidget(m_pEdits[n], f.nRow, f.nColumn + 1);
    }
    // The register password is never shown.
    m_pEdits[EDIT_PASSWORD]->setEchoMode(QLineEdit::Password);
    for (int n : {EDIT_SIP_SERVER_ID, EDIT_DOMAIN})
        m_pLabels[n]->setSizePolicy(QSizePolicy::Expanding, m_pLabels[n]->sizePolicy().verticalPolicy());
    pGrid->addWidget(CreateHeadLabel(tr("Channel Info"), this), 11, 0, 1, 4);
    pGrid->addWidget(CreateSplitLine(this), 12, 0, 1, 4);
    m_pBtnGet = CreateTopButton(tr("Get"), this);
    m_pBtnSave = CreateTopButton(tr("Save"), this);
    pGrid->addWidget(m_pBtnGet, 15, 2);
    pGrid->addWidget(m_pBtnSave, 15, 3);
    connect(m_pComboServer, SIGNAL(currentIndexChanged(int)), this, SLOT(OnComboServerChanged(int)));
    connect(m_pBtnGet, &QPushButton::clicked, this, &GB28181Cfg::OnBtnGetClicked);
    connect(m_pBtnSave, &QPushButton::clicked, this, &GB28181Cfg::OnBtnSaveClicked);
}

void GB28181Cfg::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
    // A new device drops the old record. The combo is moved back with its signal blocked, so no
    // slot runs while the index returns to 0.
    std::memset(&m_stConfig, 0, sizeof(m_stConfig));
    m_nServer = 0;
    m_bOneServer = false;
    {
        const QSignalBlocker blocker(m_pComboServer);
        m_pComboServer->setCurrentIndex(0);
    }
    // With m_bOneServer cleared, this shows every field until the next Get learns the device's
    // form.
    ApplyServerForm();
    ClearForm();
    SetFormEnabled(false);
}

void GB28181Cfg::Reset()
{
    ClearForm();
    SetFormEnabled(false);
}

void GB28181Cfg::SetFormEnabled(bool bEnabled)
{
    // A one-server device offers Server 1 only.
    m_pComboServer->setEnabled(bEnabled && !m_bOneServer);
    m_pCheckEnable->setEnabled(bEnabled);
    for (QLineEdit* pEdit : m_pEdits)
        pEdit->setEnabled(bEnabled);
    m_pBtnSave->setEnabled(bEnabled);
    // Get stays usable in every state, so a failed read can be retried.
    m_pBtnGet->setEnabled(true);
}

void GB28181Cfg::ApplyServerForm()
{
    for (int n : {EDIT_REG_INTERVAL, EDIT_AUDIO_OUT_ID}) {
        m_pLabels[n]->setVisible(!m_bOneServer);
        m_pEdits[n]->setVisible(!m_bOneServer);
    }
}

void GB28181Cfg::ClearForm()
{
    m_pCheckEnable->setChecked(false);
    for (QLineEdit* pEdit : m_pEdits)
        pEdit->clear();
}

void GB28181Cfg::ShowServer(const GB28181_SERVER_CONFIG& s)
{
    m_pCheckEnable->setChecked(s.Enable != 0);
    m_pEdits[EDIT_SIP_SERVER_ID]->setText(FieldText(s.SipSvrId));
    m_pEdits[EDIT_DOMAIN]->setText(FieldText(s.Domain));
    m_pEdits[EDIT_SIP_SERVER_IP]->setText(FieldText(s.SipSvrIp));
    // A port of 0 shows as an empty edit.
    m_pEdits[EDIT_SIP_SERVER_PORT]->setText(s.SipSvrPort != 0 ? QString::number(s.SipSvrPort) : QString());
    m_pEdits[EDIT_DEVICE_ID]->setText(FieldText(s.DeviceId));
    m_pEdits[EDIT_PASSWORD]->setText(FieldText(s.Password));
    m_pEdits[EDIT_LOCAL_SIP_PORT]->setText(s.LocalSipPort != 0 ? QString::number(s.LocalSipPort) : QString());
    m_pEdits[EDIT_REG_EXPIRES]->setText(PositiveText(s.SipRegExpires));
    // Hidden fields are still filled, so StoreForm writes their values back unchanged.
    m_pEdits[EDIT_REG_INTERVAL]->setText(PositiveText(s.RegInterval));
    m_pEdits[EDIT_KEEP_ALIVE]->setText(PositiveText(s.KeepAliveCircle));
    m_pEdits[EDIT_MAX_TIMEOUT]->setText(PositiveText(s.MaxTimeoutTimes));
    m_pEdits[EDIT_CIVIL_CODE]->setText(FieldText(s.CivilCode));
    m_pEdits[EDIT_INTERVIDEO_ID]->setText(FieldText(s.IntervideoID));
    m_pEdits[EDIT_CHANNEL_ID]->setText(FieldText(s.ChannelId));
    m_pEdits[EDIT_CHANNEL_ALARM_LEVEL]->setText(PositiveText(s.ChannelAlarmLevel));
    m_pEdits[EDIT_ALARM_CHANNEL_ID]->setText(FieldText(s.AlarmChannelId));
    m_pEdits[EDIT_ALARM_LEVEL]->setText(PositiveText(s.AlarmLevel));
    m_pEdits[EDIT_AUDIO_OUT_ID]->setText(FieldText(s.AudioOutPutChnId));
}

void GB28181Cfg::StoreForm(GB28181_SERVER_CONFIG& s) const
{
    // An unchecked box stores 0. A checked box stores 1 unless the block already holds 2, in which
    // case 2 is kept.
    if (!m_pCheckEnable->isChecked())
        s.Enable = 0;
    else if (s.Enable != 2)
        s.Enable = 1;
    // Only members that have an edit are overwritten; the rest of s keeps what Get read.
    auto text = [this](int n) { return m_pEdits[n]->text(); };
    StoreText(s.SipSvrId, text(EDIT_SIP_SERVER_ID), FIELDS[EDIT_SIP_SERVER_ID].nMaxLength);
    StoreText(s.Domain, text(EDIT_DOMAIN), FIELDS[EDIT_DOMAIN].nMaxLength);
    StoreText(s.SipSvrIp, text(EDIT_SIP_SERVER_IP), FIELDS[EDIT_SIP_SERVER_IP].nMaxLength);
    StoreText(s.DeviceId, text(EDIT_DEVICE_ID), FIELDS[EDIT_DEVICE_ID].nMaxLength);
    StoreText(s.Password, text(EDIT_PASSWORD), FIELDS[EDIT_PASSWORD].nMaxLength);
    // Empty or unparsable number edits store 0, which ShowServer later shows as empty.
    s.LocalSipPort = text(EDIT_LOCAL_SIP_PORT).toUShort();
    s.SipSvrPort = text(EDIT_SIP_SERVER_PORT).toUShort();
    s.SipRegExpires = text(EDIT_REG_EXPIRES).toInt();
    s.RegInterval = text(EDIT_REG_INTERVAL).toInt();
    s.KeepAliveCircle = text(EDIT_KEEP_ALIVE).toInt();
    s.MaxTimeoutTimes = text(EDIT_MAX_TIMEOUT).toInt();
    StoreText(s.CivilCode, text(EDIT_CIVIL_CODE), FIELDS[EDIT_CIVIL_CODE].nMaxLength);
    StoreText(s.IntervideoID, text(EDIT_INTERVIDEO_ID), FIELDS[EDIT_INTERVIDEO_ID].nMaxLength);
    StoreText(s.ChannelId, text(EDIT_CHANNEL_ID), FIELDS[EDIT_CHANNEL_ID].nMaxLength);
    s.ChannelAlarmLevel = text(EDIT_CHANNEL_ALARM_LEVEL).toInt();
    StoreText(s.AlarmChannelId, text(EDIT_ALARM_CHANNEL_ID), FIELDS[EDIT_ALARM_CHANNEL_ID].nMaxLength);
    s.AlarmLevel = text(EDIT_ALARM_LEVEL).toInt();
    StoreText(s.AudioOutPutChnId, text(EDIT_AUDIO_OUT_ID), FIELDS[EDIT_AUDIO_OUT_ID].nMaxLength);
}

void GB28181Cfg::OnComboServerChanged(int index)
{
    // Indexes other than 0 and 1 are ignored, as is a switch to the server already shown.
    if ((index != 0 && index != 1) || index == m_nServer)
        return;
    // Storing before m_nServer changes puts the edits into the block being left. Swapping the two
    // lines would write them into the newly chosen block.
    StoreForm(m_stConfig.Server[m_nServer]);
    m_nServer = index;
    ShowServer(m_stConfig.Server[m_nServer]);
}

void GB28181Cfg::OnBtnGetClicked()
{
    if (!m_pDevice) {
        CNotifyDlg::ShowMsgBox(tr("Device is not ready."), this, NOTIFY_OK, true);
        return;
    }
    SetFormEnabled(false);
    // The record and the shown server are reset before the read. The combo's signal is blocked so
    // the old edits are not stored into the cleared record.
    std::memset(&m_stConfig, 0, sizeof(m_stConfig));
    m_nServer = 0;
    {
        const QSignalBlocker blocker(m_pComboServer);
        m_pComboServer->setCurrentIndex(0);
    }
    const int32_t nCode = m_pDevice->GetGB28181Config(m_stConfig);
    if (nCode != 0) {
        // A failed read leaves the form empty and disabled, with Get still enabled.
        ClearForm();
        SetFormEnabled(false);
        CNotifyDlg::ShowMsgBox(GetErrorText(static_cast<uint32_t>(nCode)), this, NOTIFY_OK, true);
        return;
    }
    // The device's server count is read after the Get call. A count of 1 hides the fields that
    // form lacks and locks the combo on Server 1.
    m_bOneServer = m_pDevice->m_nGB28181Servers.load() == 1;
    ApplyServerForm();
    ShowServer(m_stConfig.Server[0]);
    SetFormEnabled(true);
}

QString GB28181Cfg::CheckForm() const
{
    auto label = [](int n) { return tr(FIELDS[n].szLabel); };
    auto trimmed = [this](int n) { return m_pEdits[n]->text().trimmed(); };
    // Checks run in a fixed order, and the first failure's message is returned. An empty port
    // passes here; a port is rejected only when it does not parse or falls outside 1 to 65535, so
    // "0" and "70000" both fail.
    for (int n : {EDIT_SIP_SERVER_PORT, EDIT_LOCAL_SIP_PORT}) {
        const QString strText = m_pEdits[n]->text();
        bool bOk = true;
        const uint nPort = strText.toUInt(&bOk);
        if (!strText.isEmpty() && (!bOk || nPort < 1 || nPort > 65535))
            return tr("%1 is invalid.").arg(label(n));
    }
    // These only need to parse as int, so negative values pass.
    for (int n : {EDIT_REG_EXPIRES, EDIT_REG_INTERVAL, EDIT_KEEP_ALIVE, EDIT_MAX_TIMEOUT}) {
        bool bOk = true;
        m_pEdits[n]->text().toInt(&bOk);
        if (!m_pEdits[n]->text().isEmpty() && !bOk)
            return tr("%1 is invalid.").arg(label(n));
    }
    for (int n : {EDIT_CHANNEL_ALARM_LEVEL, EDIT_ALARM_LEVEL}) {
        bool bOk = true;
        const int nLevel = m_pEdits[n]->text().toInt(&bOk);
        if (!m_pEdits[n]->text().isEmpty() && (!bOk || nLevel < LEVEL_MIN || nLevel > LEVEL_MAX))
            return tr("%1 must be between %2 and %3.").arg(label(n)).arg(LEVEL_MIN).arg(LEVEL_MAX);
    }
    // A text whose bytes do not fit its field would be cut on the device.
    for (int n = 0; n < EDIT_COUNT; ++n) {
        // nMaxLength limits characters in the edit but bytes in the record. A 10-character text
        // whose local 8-bit form takes 3 bytes per character is 30 bytes, so it fails a 23-byte
        // field.
        if (FIELDS[n].eKind == KIND_TEXT && m_pEdits[n]->text().toLocal8Bit().size() > FIELDS[n].nMaxLength)
            return tr("%1 is invalid.").arg(label(n));
    }
    const QString strIP = trimmed(EDIT_SIP_SERVER_IP);
    if (!strIP.isEmpty() && !IsValidIPv4(strIP.toLocal8Bit().constData()))
        return tr("SIP Server IP is invalid.");
    // The required fields are checked only for an enabled server, and after trimming, so an edit
    // holding only spaces counts as empty.
    if (m_pCheckEnable->isChecked()) {
        if (trimmed(EDIT_SIP_SERVER_ID).isEmpty())
            return tr("SIP Server ID cannot be empty.");
        if (trimmed(EDIT_DEVICE_ID).isEmpty())
            return tr("Device ID cannot be empty.");
        if (trimmed(EDIT_SIP_SERVER_PORT).isEmpty())
            return tr("SIP Server Port cannot be empty.");
        if (trimmed(EDIT_LOCAL_SIP_PORT).isEmpty())
            return tr("Local SIP Port cannot be empty.");
    }
    return QString();
}

QString GB28181Cfg::CheckBlock(const GB28181_SERVER_CONFIG& s, int nServer) const
{
    // A disabled block is not checked at all.
    if (s.Enable == 0)
        return QString();
    // nServer is the 1-based number shown to the user.
    const QString strServer = tr("Server %1").arg(nServer);
    if (s.SipSvrId[0] == '\0')
        return tr("%1: SIP Server ID cannot be empty.").arg(strServer);
    if (s.DeviceId[0] == '\0')
        return tr("%1: Device ID cannot be empty.").arg(strServer);
    if (s.SipSvrPort == 0)
        return tr("%1: SIP Server Port is invalid.").arg(strServer);
    if (s.LocalSipPort == 0)
        return tr("%1: Local SIP Port is invalid.").arg(strServer);
    // The first 15 bytes of the field are copied into a zeroed 16-byte buffer, so the text
    // IsValidIPv4 reads always ends within it.
    char szIP[16] = {};
    std::memcpy(szIP, s.SipSvrIp, 15);
    if (szIP[0] != '\0' && !IsValidIPv4(szIP))
        return tr("%1: SIP Server IP is invalid.").arg(strServer);
    // A level is required once its channel ID is set or the level is positive. An ID of "x" with
    // level 0 fails, while an empty ID with level 0 passes.
    if ((s.ChannelId[0] != '\0' || s.ChannelAlarmLevel >= 1) &&
        (s.ChannelAlarmLevel < LEVEL_MIN || s.ChannelAlarmLevel > LEVEL_MAX))
        return tr("%1: Channel Alarm Level must be between %2 and %3.").arg(strServer).arg(LEVEL_MIN).arg(LEVEL_MAX);
    if ((s.AlarmChannelId[0] != '\0' || s.AlarmLevel >= 1) && (s.AlarmLevel < LEVEL_MIN || s.AlarmLevel > LEVEL_MAX))
        return tr("%1: Alarm Level must be between %2 and %3.").arg(strServer).arg(LEVEL_MIN).arg(LEVEL_MAX);
    return QString();
}

void GB28181Cfg::OnBtnSaveClicked()
{
    if (!m_pDevice) {
        CNotifyDlg::ShowMsgBox(tr("Device is not ready."), this, NOTIFY_OK, true);
        return;
    }
    // CheckForm sees only the shown server's edits; the other block is checked below, as it was
    // last stored.
    QString strError = CheckForm();
    if (!strError.isEmpty()) {
        CNotifyDlg::ShowMsgBox(strError, this, NOTIFY_OK, true);
        return;
    }
    // The edits go into a copy, so a failed check or write leaves m_stConfig as it was. A
    // successful save also leaves m_stConfig unchanged.
    GB28181_DEVICE_CONFIG stCopy = m_stConfig;
    StoreForm(stCopy.Server[m_nServer]);
    // A one-server device writes only server 1, so only its block is checked.
    const int nBlocks = m_bOneServer ? 1 : 2;
    for (int n = 0; n < nBlocks && strError.isEmpty(); ++n)
        strError = CheckBlock(stCopy.Server[n], n + 1);
    if (!strError.isEmpty()) {
        CNotifyDlg::ShowMsgBox(strError, this, NOTIFY_OK, true);
        return;
    }
    // AllEnable is 1 when either block is enabled, including a block holding 2.
    stCopy.AllEnable = stCopy.Server[0].Enable != 0 || stCopy.Server[1].Enable != 0 ? 1 : 0;
    const int32_t nCode = m_pDevice->SetGB28181Config(stCopy);
    if (nCode != 0)
        CNotifyDlg::ShowMsgBox(GetErrorText(static_cast<uint32_t>(nCode)), this, NOTIFY_OK, true);
    else
        CNotifyDlg::ShowMsgBox(tr("Saved successfully."), this, NOTIFY_OK, true);
}
