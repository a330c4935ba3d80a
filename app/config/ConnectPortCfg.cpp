/*
 * Edits a device's connection limit and its TCP, UDP, HTTP, RTSP and HTTPS ports. SetDevice fits
 * the validators, hints and connection limit to the device class, then calls Reset. Get reads the
 * device's port summary into the edits and into the loaded values, which CheckSave compares
 * against to count changes. Save runs CheckSave and writes a summary built from the edits; when
 * the device write succeeds, those numbers become the loaded values.
 */
#include "ConnectPortCfg.h"

#include "ui_ConnectPortCfg.h"

#include "device/CDevice.h"
#include "widgets/CNotifyDlg.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Decimal numbers without a leading zero, exactly of the range.
const char RANGE_1_65535[] =
    "(6553[0-5]|655[0-2][0-9]|65[0-4][0-9]{2}|6[0-4][0-9]{3}|[1-5][0-9]{4}|[1-9][0-9]{0,3})";
// 1025–65535 without leading zeros; for example, the last branch covers 1025 through 1029 and
// 1[1-9][0-9]{2} covers 1100 through 1999.
const char RANGE_1025_65535[] = "(6553[0-5]|655[0-2][0-9]|65[0-4][0-9]{2}|6[0-4][0-9]{3}|[1-5][0-9]{4}|[2-9][0-9]{3}|"
                                "1[1-9][0-9]{2}|10[3-9][0-9]|102[5-9])";
// The same pattern, but topped at 65534 for a camera.
const char RANGE_1025_65534[] = "(6553[0-4]|655[0-2][0-9]|65[0-4][0-9]{2}|6[0-4][0-9]{3}|[1-5][0-9]{4}|[2-9][0-9]{3}|"
                                "1[1-9][0-9]{2}|10[3-9][0-9]|102[5-9])";
// 1–128 for a recorder; RANGE_MAX_OTHER is 1–20.
const char RANGE_MAX_NVR[] = "(12[0-8]|11[0-9]|10[0-9]|[1-9][0-9]|[1-9])";
const char RANGE_MAX_OTHER[] = "(20|1[0-9]|[1-9])";

const int PORT_MIN_PRIVATE = 1025;
// Ports a camera refuses above 1024, in addition to the block 37780–37880 that IsReservedPort
// adds.
const int RESERVED_PORTS[] = {1900, 3800, 5000, 5050, 9999, 37776, 39999, 42323};

// The validators accept only a full match of the pattern.
QRegularExpression Anchored(const char* szPattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(szPattern)));
}

bool IsReservedPort(int nPort)
{
    for (int nReserved : RESERVED_PORTS) {
        if (nPort == nReserved)
            return true;
    }
    return nPort >= 37780 && nPort <= 37880;
}

} // namespace

ConnectPortCfg::ConnectPortCfg(QWidget* parent)
    : QWidget(parent)
    , m_pUi(new Ui::ConnectPortCfg)
{
    m_pUi->setupUi(this);
    connect(m_pUi->btnGet, &QPushButton::clicked, this, &ConnectPortCfg::OnBtnGetClicked);
    connect(m_pUi->btnSave, &QPushButton::clicked, this, &ConnectPortCfg::OnBtnSaveClicked);
    // Both start with the non-camera range; SetDevice replaces both patterns according to the
    // class.
    m_pTcpValidator = new QRegularExpressionValidator(Anchored(RANGE_1025_65535), this);
    m_pUdpValidator = new QRegularExpressionValidator(Anchored(RANGE_1025_65535), this);
    m_pUi->lineEditTCPPort->setValidator(m_pTcpValidator);
    m_pUi->lineEditUDPPort->setValidator(m_pUdpValidator);
    // These validators are owned by their edits and keep RANGE_1_65535; CheckSave applies the
    // class-specific limits.
    for (QLineEdit* pEdit : {m_pUi->lineEditHTTPPort, m_pUi->lineEditRTSPPort, m_pUi->lineEditHTTPSPort})
        pEdit->setValidator(new QRegularExpressionValidator(Anchored(RANGE_1_65535), pEdit));
    m_pUi->lbTips->hide();
    Reset();
}

ConnectPortCfg::~ConnectPortCfg() = default;

void ConnectPortCfg::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
    // Without a device the class is empty, so the non-camera, non-recorder settings apply: upper
    // port 65535 and at most 20 connections.
    const std::string strClass = pDevice ? pDevice->m_strDevType : std::string();
    const bool bIPC = strClass == "IPC";
    const int nUpper = bIPC ? 65534 : 65535;
    m_pTcpValidator->setRegularExpression(Anchored(bIPC ? RANGE_1025_65534 : RANGE_1025_65535));
    m_pUdpValidator->setRegularExpression(Anchored(bIPC ? RANGE_1025_65534 : RANGE_1025_65535));
    for (QLabel* pHint : {m_pUi->label_http, m_pUi->label_rtsp, m_pUi->label_https})
        pHint->setVisible(!bIPC);
    const QString strHint = QString("(%1~%2)").arg(PORT_MIN_PRIVATE).arg(nUpper);
    m_pUi->label_tcp->setText(strHint);
    m_pUi->label_udp->setText(strHint);
    const bool bNVR = strClass == "NVR";
    // The connection validator is created on first use and kept; later calls only change its
    // pattern.
    if (!m_pMaxValidator) {
        m_pMaxValidator = new QRegularExpressionValidator(this);
        m_pUi->lineEditMaxConnection->setValidator(m_pMaxValidator);
    }
    m_pMaxValidator->setRegularExpression(Anchored(bNVR ? RANGE_MAX_NVR : RANGE_MAX_OTHER));
    m_pUi->label_connections->setText(bNVR ? "(1-128)" : "(1-20)");
    m_nMaxConnectionsLimit = bNVR ? 128 : 20;
    Reset();
}

void ConnectPortCfg::Reset()
{
    for (QLineEdit* pEdit : {m_pUi->lineEditMaxConnection, m_pUi->lineEditTCPPort, m_pUi->lineEditUDPPort,
                             m_pUi->lineEditHTTPPort, m_pUi->lineEditRTSPPort, m_pUi->lineEditHTTPSPort})
        pEdit->clear();
    // With the loaded values zeroed, any entry counts as a change until a Get loads real ones.
    m_nMaxConnections = m_nTcpPort = m_nUdpPort = m_nHttpPort = m_nRtspPort = m_nHttpsPort = 0;
    m_bHttpsValid = false;
    SetEditsEnabled(false);
    m_pUi->btnGet->setEnabled(true);
}

void ConnectPortCfg::SetEditsEnabled(bool bEnabled)
{
    for (QLineEdit* pEdit : {m_pUi->lineEditMaxConnection, m_pUi->lineEditTCPPort, m_pUi->lineEditUDPPort,
                             m_pUi->lineEditHTTPPort, m_pUi->lineEditRTSPPort, m_pUi->lineEditHTTPSPort})
        pEdit->setEnabled(bEnabled);
    m_pUi->btnSave->setEnabled(bEnabled);
}

void ConnectPortCfg::OnBtnGetClicked()
{
    if (!m_pDevice) {
        CNotifyDlg::ShowMsgBox(tr("Device is not ready."), this, NOTIFY_OK, true);
        return;
    }
    SetEditsEnabled(false);
    const bool bOk = m_pDevice->GetPortParameters(true);
    // The edits are cleared before the result is checked, so a failed read leaves them empty and
    // disabled.
    for (QLineEdit* pEdit : {m_pUi->lineEditMaxConnection, m_pUi->lineEditTCPPort, m_pUi->lineEditUDPPort,
                             m_pUi->lineEditHTTPPort, m_pUi->lineEditRTSPPort, m_pUi->lineEditHTTPSPort})
        pEdit->clear();
    if (!bOk) {
        CNotifyDlg::ShowMsgBox(tr("Failed to init connect info!"), this, NOTIFY_OK, true);
        return;
    }
    const DevConnectPort stPort = m_pDevice->GetConnectPort();
    m_nMaxConnections = stPort.nMaxConnections;
    m_nTcpPort = stPort.nTcpPort;
    m_nUdpPort = stPort.nUdpPort;
    m_nHttpPort = stPort.nHttpPort;
    m_nRtspPort = stPort.nRtspPort;
    m_bHttpsValid = stPort.bHttpsValid;
    m_nHttpsPort = stPort.nHttpsPort;
    m_pUi->lineEditMaxConnection->setText(QString::number(m_nMaxConnections));
    m_pUi->lineEditTCPPort->setText(QString::number(m_nTcpPort));
    m_pUi->lineEditUDPPort->setText(QString::number(m_nUdpPort));
    m_pUi->lineEditHTTPPort->setText(QString::number(m_nHttpPort));
    // An RTSP port of 0 or less, or an HTTPS port not marked valid, leaves that edit empty and
    // disabled, so CheckSave and the save skip it.
    if (m_nRtspPort > 0)
        m_pUi->lineEditRTSPPort->setText(QString::number(m_nRtspPort));
    if (m_bHttpsValid)
        m_pUi->lineEditHTTPSPort->setText(QString::number(m_nHttpsPort));
    SetEditsEnabled(true);
    m_pUi->lineEditRTSPPort->setEnabled(m_nRtspPort > 0);
    m_pUi->lineEditHTTPSPort->setEnabled(m_bHttpsValid);
}

// Camera rule: up to 1024, only the service's default passes, such as 80 for HTTP. 1025–65534
// passes unless the port is reserved, and above 65534 fails without a tip. A failure shows the tip
// with the port filled in.
bool ConnectPortCfg::IPCPortValid(int iPort, int nDefault, const QString& strTip)
{
    bool bValid = true;
    if (iPort <= 1024)
        bValid = iPort == nDefault;
    else if (iPort > 65534)
        return false;
    else
        bValid = !IsReservedPort(iPort);
    if (!bValid) {
        m_pUi->lbTips->setText(strTip.arg(iPort));
        m_pUi->lbTips->show();
    }
    return bValid;
}

bool ConnectPortCfg::OnIPCHTTPValid(int iPort)
{
    return IPCPortValid(iPort, 80, tr("%1 has been used ,please reset HTTP port(1-1024 are not suggested)!"));
}

bool ConnectPortCfg::OnIPCRTSPValid(int iPort)
{
    return IPCPortValid(iPort, 554, tr("%1 has been used ,please reset RTSP port(1-1024 are not suggested)!"));
}

bool ConnectPortCfg::OnIPCHTTPSValid(int iPort)
{
    return IPCPortValid(iPort, 443, tr("%1 has been used ,please reset HTTPS port(1-1024 are not suggested)!"));
}

bool ConnectPortCfg::CheckSave()
{
    const std::string strClass = m_pDevice ? m_pDevice->m_strDevType : std::string();
    const bool bIPC = strClass == "IPC";
    const bool bNVR = strClass == "NVR";
    // Shows the message and yields false, so each check can return it directly.
    auto fail = [this](const QString& strText) {
        CNotifyDlg::ShowMsgBox(strText, this, NOTIFY_OK, true);
        return false;
    };
    m_pUi->lbTips->hide();
    const QString strMax = m_pUi->lineEditMaxConnection->text();
    // Empty edits are skipped throughout; the save then keeps their loaded values.
    if (!strMax.isEmpty()) {
        const int nMax = strMax.toInt();
        if (nMax < 1 || nMax > m_nMaxConnectionsLimit)
            return fail(m_nMaxConnectionsLimit == 128 ? tr("Max connection should be between 1 and 128!")
                                                      : tr("Max connection should be between 1 and 20!"));
    }
    const int nUpper = bIPC ? 65534 : 65535;
    int nChanges = 0;
    bool bRestart = false;
    QList<int> lstPorts;
    bool bTcpChanged = false;
    const QString strTcp = m_pUi->lineEditTCPPort->text();
    if (!strTcp.isEmpty()) {
        const int nPort = strTcp.toInt();
        // A differing entry counts as one change and asks for a restart before its range check; a
        // range failure returns either way.
        if (nPort != m_nTcpPort) {
            bTcpChanged = true;
            ++nChanges;
            bRestart = true;
        }
        if (nPort < PORT_MIN_PRIVATE || nPort > nUpper)
            return fail(tr("TCP port should be between %1 and %2!").arg(PORT_MIN_PRIVATE).arg(nUpper));
        lstPorts << nPort;
    }
    const QString strUdp = m_pUi->lineEditUDPPort->text();
    if (!strUdp.isEmpty()) {
        const int nPort = strUdp.toInt();
        // TCP and UDP changed together count as one change.
        if (nPort != m_nUdpPort && !bTcpChanged) {
            ++nChanges;
            bRestart = true;
        }
        if (nPort < PORT_MIN_PRIVATE || nPort > nUpper)
            return fail(tr("UDP port should be between %1 and %2!").arg(PORT_MIN_PRIVATE).arg(nUpper));
        lstPorts << nPort;
    }
    // Outside a camera, HTTP, RTSP and HTTPS may go as low as 1; a camera uses IPCPortValid
    // instead.
    const int nLower = bIPC ? PORT_MIN_PRIVATE : 1;
    const struct
    {
        QLineEdit* pEdit;
        int nLoaded;
        bool (ConnectPortCfg::*fnIPCValid)(int);
        QString strRange;
    } SERVICES[] = {
        {m_pUi->lineEditHTTPPort, m_nHttpPort, &ConnectPortCfg::OnIPCHTTPValid,
         tr("HTTP port should be between %1 and %2!")},
        {m_pUi->lineEditRTSPPort, m_nRtspPort, &ConnectPortCfg::OnIPCRTSPValid,
         tr("RTSP port should be between %1 and %2!")},
        {m_pUi->lineEditHTTPSPort, m_nHttpsPort, &ConnectPortCfg::OnIPCHTTPSValid,
         tr("HTTPS port should be between %1 and %2!")},
    };
    for (const auto& stService : SERVICES) {
        const QString strPort = stService.pEdit->text();
        // HTTP is checked even when its edit is disabled; disabled RTSP and HTTPS edits are
        // skipped.
        if (strPort.isEmpty() || (stService.pEdit != m_pUi->lineEditHTTPPort && !stService.pEdit->isEnabled()))
            continue;
        const int nPort = strPort.toInt();
        if (nPort != stService.nLoaded) {
            ++nChanges;
            bRestart = true;
        }
        if (bIPC) {
            // The camera check shows its own tip in lbTips rather than a message box.
            if (!(this->*stService.fnIPCValid)(nPort))
                return false;
        } else if (nPort < nLower || nPort > nUpper) {
            // Said, not failed silently: the user must see why nothing was saved.
            return fail(stService.strRange.arg(nLower).arg(nUpper));
        }
        lstPorts << nPort;
    }
    // Outside a recorder, only one change per save is allowed. For example, TCP plus UDP counts
    // once and passes, while TCP plus HTTP counts twice and is refused.
    if (nChanges > 1 && !bNVR)
        return fail(tr("Only allowed to modify a port, please reset the port!"));
    // Every entered port, changed or not, must differ from the others; for example, TCP 5001 with
    // UDP 5001 fails.
    for (int i = 0; i < lstPorts.size(); ++i) {
        for (int j = i + 1; j < lstPorts.size(); ++j) {
            if (lstPorts[i] == lstPorts[j])
                return fail(tr("Ports should be different, please reset the port!"));
        }
    }
    // Any change asks for confirmation, and only the dialog result 1 lets the save go on.
    if (bRestart)
        return CNotifyDlg::ShowMsgBox(tr("System needs to restart to apply the current setup."), this,
                                      NOTIFY_OK_CANCEL, true) == 1;
    return true;
}

void ConnectPortCfg::WriteSummary()
{
    // Called after a failed write: the device's summary gets the loaded values back in place of
    // the refused ones, while its other fields stay as the device holds them.
    DevConnectPort stPort = m_pDevice->GetConnectPort();
    stPort.nMaxConnections = m_nMaxConnections;
    stPort.nTcpPort = m_nTcpPort;
    stPort.nUdpPort = m_nUdpPort;
    stPort.nHttpPort = m_nHttpPort;
    stPort.nRtspPort = m_nRtspPort;
    stPort.nHttpsPort = m_nHttpsPort;
    m_pDevice->SetConnectPort(stPort);
}

void ConnectPortCfg::OnBtnSaveClicked()
{
    if (!m_pDevice || !CheckSave())
        return;
    // An empty edit keeps the loaded value.
    auto valueOf = [](QLineEdit* pEdit, int nLoaded) {
        return pEdit->text().isEmpty() ? nLoaded : pEdit->text().toInt();
    };
    const bool bRtsp = m_pUi->lineEditRTSPPort->isEnabled();
    // RTSP is taken from its edit only when the edit is enabled. HTTPS also needs the device to
    // have reported it valid. Otherwise the loaded value is sent unchanged.
    const bool bHttps = m_pUi->lineEditHTTPSPort->isEnabled() && m_bHttpsValid;
    DevConnectPort stPort = m_pDevice->GetConnectPort();
    stPort.nMaxConnections = valueOf(m_pUi->lineEditMaxConnection, m_nMaxConnections);
    stPort.nTcpPort = valueOf(m_pUi->lineEditTCPPort, m_nTcpPort);
    stPort.nUdpPort = valueOf(m_pUi->lineEditUDPPort, m_nUdpPort);
    stPort.nHttpPort = valueOf(m_pUi->lineEditHTTPPort, m_nHttpPort);
    stPort.nRtspPort = bRtsp ? valueOf(m_pUi->lineEditRTSPPort, m_nRtspPort) : m_nRtspPort;
    stPort.nHttpsPort = bHttps ? valueOf(m_pUi->lineEditHTTPSPort, m_nHttpsPort) : m_nHttpsPort;
    m_pDevice->SetConnectPort(stPort);
    if (m_pDevice->SetPortParameters()) {
        // Only a write that held makes the new numbers the page's loaded values.
        m_nMaxConnections = stPort.nMaxConnections;
        m_nTcpPort = stPort.nTcpPort;
        m_nUdpPort = stPort.nUdpPort;
        m_nHttpPort = stPort.nHttpPort;
        m_nRtspPort = stPort.nRtspPort;
        m_nHttpsPort = stPort.nHttpsPort;
    } else {
        WriteSummary();
    }
}
