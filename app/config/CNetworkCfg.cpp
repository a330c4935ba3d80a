/*
 * Builds a scrollable settings page for one device's DNS, network access-control switches, RTMP,
 * 4G and Wi-Fi, with the connect-port and GB28181 sub-pages placed below them. Each Get button
 * disables its group and asks the device to fetch that group's parameters. DoCommand takes an
 * operation code and calls the matching Fill method, which reads the device's JSON document, fills
 * the controls and re-enables the group. Each Save button edits that document in place through
 * UpdateNetworkDocument and then asks the device to send it. Code that sets a combo goes through
 * SetIndexBlocked, so the warning dialogs and the master-switch sync run only on user edits.
 * ResetPage blanks and disables every group while keeping the Get buttons enabled; it runs on
 * construction, activation and every SetDevice.
 */
#include "CNetworkCfg.h"

#include "ConnectPortCfg.h"
#include "GB28181Cfg.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ResultCodes.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/StyledWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Maximum number of characters each of the four DNS edits accepts.
const int DNS_MAX_LENGTH = 64;
const int RTMP_URL_MAX_LENGTH = 2048;
// Fixed pixel width of each protocol switch combo, so the attention text beside it lines up from
// row to row.
const int SWITCH_WIDTH = 70;
const char ATTENTION_STYLE[] = "QLabel{font: 11px; color: #FF7B1D;}";
// Keys of the interface objects in the network table; interface nIf owns edits nIf*2 (main) and
// nIf*2+1 (extra), so eth0 fills edits 0 and 1 and wlan0 fills edits 2 and 3.
const char* const DNS_INTERFACES[2] = {"eth0", "wlan0"};

// "ON" is index 0, "OFF" index 1.
int SwitchIndex(bool bOn)
{
    return bOn ? 0 : 1;
}

// Blocks signals while changing the index, so the slots connected in InitUI do not run for values
// set by code; an index of -1 leaves the combo blank.
void SetIndexBlocked(QComboBox* pCombo, int nIndex)
{
    const QSignalBlocker blocker(pCombo);
    pCombo->setCurrentIndex(nIndex);
}

// Yields params.table only when the reply's "result" is true and the table is an object, so a
// failed reply, a missing table and an empty default document all give nullptr and take the same
// disabled path in the callers.
const Json::Value* TableOf(const Json::Value& jsDoc)
{
    if (!JsonIsTrue(JsonPath(jsDoc, {"result"})))
        return nullptr;
    const Json::Value* pTable = JsonPath(jsDoc, {"params", "table"});
    return pTable && pTable->isObject() ? pTable : nullptr;
}

// Gives an empty string when the value is not an array, the index is past its end, or the element
// is not a string; a one-element DnsServers list therefore clears the extra-DNS edit.
QString TextAt(const Json::Value& jsList, Json::ArrayIndex nIndex)
{
    if (!jsList.isArray() || nIndex >= jsList.size() || !jsList[nIndex].isString())
        return QString();
    return QString::fromStdString(jsList[nIndex].asString());
}

bool BoolAt(const Json::Value& jsTable, const char* szKey)
{
    return JsonIsTrue(JsonPath(jsTable, {szKey}));
}

// Looks only at the first element: the key must be a non-empty array whose element 0 is an object
// with a true "Enable"; any later elements are ignored.
bool FirstEnabled(const Json::Value& jsTable, const char* szKey)
{
    const Json::Value* pList = JsonPath(jsTable, {szKey});
    return pList && pList->isArray() && !pList->empty() && (*pList)[0].isObject() &&
           JsonIsTrue(JsonPath((*pList)[0], {"Enable"}));
}

} // namespace

// The result list is allocated once here; the header shares it with the access-control worker
// through the shared_ptr.
CNetworkCfg::CNetworkCfg(QWidget* parent)
    : QWidget(parent)
    , m_pLANAccessResults(std::make_shared<QList<LANAccessResult>>())
{
    InitUI();
}

CNetworkCfg::~CNetworkCfg() = default;

// Lays out a four-column grid (label, control, label or Get, Save). DNS uses rows 0 to 4, access
// control 5 to 13, RTMP 14 to 19, 4G 20 to 23, Wi-Fi 24 to 27, and the port and GB28181 sub-pages
// 28 and 29. Every member widget must exist before ResetPage at the end dereferences them.
void CNetworkCfg::InitUI()
{
    auto* pGrid = new QGridLayout();
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(5);
    pGrid->setHorizontalSpacing(20);
    m_pContent = new QWidget();
    m_pContent->setObjectName("widget");
    m_pContent->setStyleSheet("QWidget#widget{background: transparent;}");
    QWidget* w = m_pContent;
    const QStringList lstOnOff = {tr("ON"), tr("OFF")};
    // Each section head uses two rows: the title at nRow and a split line at nRow + 1, both
    // spanning all four columns.
    auto addHead = [&](int nRow, const QString& strText) {
        pGrid->addWidget(CreateHeadLabel(strText, w), nRow, 0, 1, 4);
        pGrid->addWidget(CreateSplitLine(w), nRow + 1, 0, 1, 4);
    };
    // A length of zero or less keeps QLineEdit's default maximum, which is how the SSID and
    // password edits are made.
    auto makeEdit = [&](int nMaxLength) {
        auto* pEdit = new QLineEdit(w);
        if (nMaxLength > 0)
            pEdit->setMaxLength(nMaxLength);
        pEdit->setMinimumSize(90, 30);
        return pEdit;
    };
    // Get goes in column 2 and Save in column 3; the object names are what Button() searches for.
    auto addButtons = [&](int nRow, QPushButton*& pGet, QPushButton*& pSave, const char* szGet, const char* szSave) {
        pGet = CreateTopButton(tr("Get"), w);
        pSave = CreateTopButton(tr("Save"), w);
        pGet->setObjectName(szGet);
        pSave->setObjectName(szSave);
        pGrid->addWidget(pGet, nRow, 2);
        pGrid->addWidget(pSave, nRow, 3);
    };

    addHead(0, tr("DNS"));
    const QString DNS_LABELS[4] = {tr("Eth0 Main DNS"), tr("Eth0 Extra DNS"), tr("Wlan0 Main DNS"),
                                   tr("Wlan0 Extra DNS")};
    // Places the four edits in a 2x2 block: the row is 2 + n/2 and the label column is (n%2)*2;
    // for example, n = 3 (Wlan0 Extra) puts its label at row 3, column 2 and its edit at column 3.
    for (int n = 0; n < 4; ++n) {
        auto* pLabel = new QLabel(DNS_LABELS[n], w);
        pLabel->setSizePolicy(QSizePolicy::Expanding, pLabel->sizePolicy().verticalPolicy());
        m_pEditDns[n] = makeEdit(DNS_MAX_LENGTH);
        pGrid->addWidget(pLabel, 2 + n / 2, (n % 2) * 2);
        pGrid->addWidget(m_pEditDns[n], 2 + n / 2, (n % 2) * 2 + 1);
    }
    addButtons(4, m_pBtnGetNetwork, m_pBtnSaveNetwork, "btnGetNetwork", "btnSaveNetwork");

    addHead(5, tr("Network Access Control"));
    m_pLabLANAccess = new QLabel(tr("WLAN Access Master Switch"), w);
    m_pLabLANAccess->setStyleSheet("QLabel{font: bold 13px;}");
    m_pComboLANAccess = CreateComboBox(lstOnOff, w);
    pGrid->addWidget(m_pLabLANAccess, 7, 0);
    pGrid->addWidget(m_pComboLANAccess, 7, 1);
    const QString PROTOCOL_NAMES[SWITCH_COUNT] = {tr("ONVIF Switch"), tr("ONVIF Upgrade Enable"), tr("RTSP Switch"),
                                                  tr("WeakAuthentication"), tr("Private protocol TCP mode")};
    const QString ATTENTIONS[SWITCH_COUNT] = {
        tr("Attention: Turning on the switch will open the onvif listening port"),
        tr("Attention: Turning on the switch will enable onvif upgrade"),
        tr("Attention: Turning on the switch will open the tcp listening port"),
        tr("Attention: Turning on the switch will enable MD5 authentication"),
        tr("Attention: Turning on the switch will use TCP transmission method")};
    // Protocol n takes row 8 + n, so the five switches fill rows 8 to 12 and their buttons follow
    // at row 13; the attention label spans columns 2 and 3.
    for (int n = 0; n < SWITCH_COUNT; ++n) {
        m_pLabProtocol[n] = new QLabel(PROTOCOL_NAMES[n], w);
        m_pComboProtocol[n] = CreateComboBox(lstOnOff, w);
        m_pComboProtocol[n]->setFixedWidth(SWITCH_WIDTH);
        m_pLabAttention[n] = new QLabel(ATTENTIONS[n], w);
        m_pLabAttention[n]->setStyleSheet(ATTENTION_STYLE);
        pGrid->addWidget(m_pLabProtocol[n], 8 + n, 0);
        pGrid->addWidget(m_pComboProtocol[n], 8 + n, 1);
        pGrid->addWidget(m_pLabAttention[n], 8 + n, 2, 1, 2);
    }
    addButtons(13, m_pBtnGetLANAccess, m_pBtnSaveLANAccess, "btnGetLANAccess", "btnSaveLANAccess");

    addHead(14, tr("RTMP"));
    m_pComboRtmp = CreateComboBox(lstOnOff, w);
    pGrid->addWidget(new QLabel(tr("RTMP Enable"), w), 16, 0);
    pGrid->addWidget(m_pComboRtmp, 16, 1);
    m_pEditRtmpUrl = makeEdit(RTMP_URL_MAX_LENGTH);
    pGrid->addWidget(new QLabel(tr("RTMP URL"), w), 17, 0);
    pGrid->addWidget(m_pEditRtmpUrl, 17, 1, 1, 2);
    // Both radio buttons share one parent widget, so their auto-exclusivity pairs them only with
    // each other.
    auto* pStreams = new QWidget(w);
    auto* pStreamRow = new QHBoxLayout(pStreams);
    pStreamRow->setContentsMargins(0, 0, 0, 0);
    m_pRadioMain = new QRadioButton(tr("Main Stream"), pStreams);
    m_pRadioSub = new QRadioButton(tr("Sub Stream"), pStreams);
    for (QRadioButton* pRadio : {m_pRadioMain, m_pRadioSub}) {
        pRadio->setMinimumSize(45, 35);
        pStreamRow->addWidget(pRadio);
    }
    pStreamRow->addStretch();
    pGrid->addWidget(new QLabel(tr("RTMP Bitrate"), w), 18, 0);
    pGrid->addWidget(pStreams, 18, 1, 1, 2);
    addButtons(19, m_pBtnGetRtmp, m_pBtnSaveRtmp, "btnGetRTMP", "btnSaveRTMP");

    addHead(20, tr("4G"));
    m_pCombo4G = CreateComboBox(lstOnOff, w);
    pGrid->addWidget(new QLabel(tr("4G Enable"), w), 22, 0);
    pGrid->addWidget(m_pCombo4G, 22, 1);
    addButtons(23, m_pBtnGet4G, m_pBtnSave4G, "btnGet4G", "btnSave4G");

    addHead(24, tr("Wifi"));
    m_pEditSsid = makeEdit(0);
    m_pEditWifiPassword = makeEdit(0);
    // The key is never shown.
    m_pEditWifiPassword->setEchoMode(QLineEdit::Password);
    pGrid->addWidget(new QLabel(tr("SSID"), w), 26, 0);
    pGrid->addWidget(m_pEditSsid, 26, 1);
    pGrid->addWidget(new QLabel(tr("Password"), w), 26, 2);
    pGrid->addWidget(m_pEditWifiPassword, 26, 3);
    m_pBtnWifiSave = CreateTopButton(tr("SetWifiConnectInfo"), w);
    m_pBtnWifiSave->setObjectName("btnSetWifiConnectInfo");
    m_pBtnWifiState = CreateTopButton(tr("GetWifiConnectState"), w);
    m_pBtnWifiState->setObjectName("btnGetWifiConnectState");
    pGrid->addWidget(m_pBtnWifiSave, 27, 2);
    pGrid->addWidget(m_pBtnWifiState, 27, 3);

    m_pPortCfg = new ConnectPortCfg(w);
    m_pGB28181Cfg = new GB28181Cfg(w);
    pGrid->addWidget(m_pPortCfg, 28, 0, 1, 4);
    pGrid->addWidget(m_pGB28181Cfg, 29, 0, 1, 4);

    auto* pColumn = new QVBoxLayout(m_pContent);
    pColumn->setContentsMargins(10, 10, 10, 0);
    pColumn->addLayout(pGrid);
    pColumn->addStretch();
    // The content resizes with the area; DoCommand saves and restores this area's vertical scroll
    // position around access-control refills.
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setContentsMargins(0, 0, 0, 30);
    m_pScrollArea->setWidget(m_pContent);
    auto* pPageLayout = new QVBoxLayout(this);
    pPageLayout->setContentsMargins(0, 0, 0, 0);
    pPageLayout->addWidget(m_pScrollArea);

    // Each protocol combo shows the caution dialog when set to ON and then recomputes the master
    // switch.
    for (QComboBox* pCombo : m_pComboProtocol)
        connect(pCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(SlotComboOnvifAndRtspChanged(int)));
    connect(m_pComboLANAccess, SIGNAL(currentIndexChanged(int)), this, SLOT(SlotComboLANAccessChanged(int)));
    connect(m_pBtnGetNetwork, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnGetNetworkClicked);
    connect(m_pBtnSaveNetwork, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnSaveNetworkClicked);
    connect(m_pBtnGetLANAccess, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnGetLANAccessClicked);
    connect(m_pBtnSaveLANAccess, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnSaveLANAccessClicked);
    connect(m_pBtnGetRtmp, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnGetRTMPClicked);
    connect(m_pBtnSaveRtmp, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnSaveRTMPClicked);
    connect(m_pBtnGet4G, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnGet4GClicked);
    connect(m_pBtnSave4G, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnSave4GClicked);
    connect(m_pBtnWifiSave, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnSaveWifiInfoClicked);
    connect(m_pBtnWifiState, &QPushButton::clicked, this, &CNetworkCfg::SlotBtnGetWifiStateClicked);
    // Starts with every group blank and disabled, and with only the Get buttons usable.
    ResetPage();
    PostInitUI();
}

// Searches all descendants of the content widget by object name and returns nullptr when none
// matches; the names are those set in addButtons and on the Wi-Fi buttons.
QPushButton* CNetworkCfg::Button(const char* szName) const
{
    return m_pContent->findChild<QPushButton*>(szName);
}

// The parameter is ignored; activating the page only clears it.
int CNetworkCfg::Activate(const QVariant& /*param*/)
{
    ResetPage();
    return 0;
}

void CNetworkCfg::ResetPage()
{
    for (QLineEdit* pEdit : m_pEditDns)
        pEdit->clear();
    // Setting -1 on every switch leaves them blank, so a switch that is never read shows no value.
    SetIndexBlocked(m_pComboLANAccess, -1);
    for (QComboBox* pCombo : m_pComboProtocol)
        SetIndexBlocked(pCombo, -1);
    SetIndexBlocked(m_pComboRtmp, -1);
    SetIndexBlocked(m_pCombo4G, -1);
    m_pEditRtmpUrl->clear();
    // Siblings are exclusive; switching that off lets both go unchecked.
    m_pRadioMain->setAutoExclusive(false);
    m_pRadioSub->setAutoExclusive(false);
    m_pRadioMain->setChecked(false);
    m_pRadioSub->setChecked(false);
    m_pRadioMain->setAutoExclusive(true);
    m_pRadioSub->setAutoExclusive(true);
    // Save buttons are turned off with their groups, so no group can be saved before a Get has
    // filled it; SetLANAccessSwitchesEnabled covers only the combos, so the access-control Save
    // button is disabled on its own.
    SetDnsEnabled(false);
    SetLANAccessSwitchesEnabled(false);
    m_pBtnSaveLANAccess->setEnabled(false);
    SetRtmpEnabled(false);
    Set4GEnabled(false);
    // Only the Get buttons stay usable after a reset.
    for (QPushButton* pGet : {m_pBtnGetNetwork, m_pBtnGetLANAccess, m_pBtnGetRtmp, m_pBtnGet4G})
        pGet->setEnabled(true);
    m_pPortCfg->Reset();
    m_pGB28181Cfg->Reset();
}

// The page does not own the device; both sub-pages receive the same pointer. The port section is
// hidden for "IPC" and shown for "NVR", and any other type keeps its current visibility. The
// GB28181 section shows only when the configured language is "zh".
void CNetworkCfg::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
    m_pPortCfg->SetDevice(pDevice);
    m_pGB28181Cfg->SetDevice(pDevice);
    if (pDevice) {
        if (pDevice->m_strDevType == "IPC")
            m_pPortCfg->setVisible(false);
        else if (pDevice->m_strDevType == "NVR")
            m_pPortCfg->setVisible(true);
    }
    m_pGB28181Cfg->setVisible(g_InitInfoCfg.values.Language == QLatin1String("zh"));
    ResetPage();
    // Invalidating and re-activating the layout applies the visibility changes above right away.
    if (QLayout* pLayout = m_pContent->layout()) {
        pLayout->invalidate();
        pLayout->activate();
    }
}

// A null argument clears unconditionally; any device other than the current one is ignored. The
// controls keep their last values because no reset is done here.
void CNetworkCfg::ReleaseDevice(IDevice* pDevice)
{
    if (!pDevice || pDevice == m_pDevice) {
        m_pDevice = nullptr;
        m_pPortCfg->SetDevice(nullptr);
        m_pGB28181Cfg->SetDevice(nullptr);
    }
}

// Turns all four edits and Save on or off together; FillDns may later disable the edits of an
// interface the device lacks.
void CNetworkCfg::SetDnsEnabled(bool bEnabled)
{
    for (QLineEdit* pEdit : m_pEditDns)
        pEdit->setEnabled(bEnabled);
    m_pBtnSaveNetwork->setEnabled(bEnabled);
}

void CNetworkCfg::SetRtmpEnabled(bool bEnabled)
{
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pComboRtmp, m_pEditRtmpUrl, m_pRadioMain, m_pRadioSub,
                                                            m_pBtnSaveRtmp})
        pWidget->setEnabled(bEnabled);
}

void CNetworkCfg::Set4GEnabled(bool bEnabled)
{
    m_pCombo4G->setEnabled(bEnabled);
    m_pBtnSave4G->setEnabled(bEnabled);
}

void CNetworkCfg::SetLANAccessSwitchesEnabled(bool bEnabled)
{
    m_pComboLANAccess->setEnabled(bEnabled);
    for (QComboBox* pCombo : m_pComboProtocol)
        pCombo->setEnabled(bEnabled);
}

// The command string is ignored; the parameter's integer is the operation code. While an
// access-control operation runs or a scroll restore is pending, the four access-control read codes
// save the scroll position before the fill and put it back afterwards, so the refill leaves the
// view where it was. Unknown codes do nothing and still return 0.
int CNetworkCfg::DoCommand(const std::string& /*command*/, const QVariant& param)
{
    const int nOperate = param.toInt();
    const bool bKeepScroll = (m_bLANAccessRunning || m_bLANAccessRestoringScroll) &&
                             (nOperate == OPERATE_GET_ONVIF || nOperate == OPERATE_GET_RTSP ||
                              nOperate == OPERATE_GET_WEAK_AUTH || nOperate == OPERATE_GET_DVRIP);
    const int nScroll = bKeepScroll ? ScrollValue() : 0;
    switch (nOperate) {
    case OPERATE_GET_NETWORK: FillDns(); break;
    case OPERATE_GET_ONVIF:
    case OPERATE_GET_RTSP:
    case OPERATE_GET_WEAK_AUTH:
    case OPERATE_GET_DVRIP: FillLANAccessSwitch(nOperate); break;
    case OPERATE_GET_RTMP: FillRtmp(); break;
    case OPERATE_GET_4G: Fill4G(); break;
    default: break;
    }
    if (bKeepScroll)
        RestoreScrollValue(nScroll);
    return 0;
}

void CNetworkCfg::FillDns()
{
    // Cleared first, so a failed reply leaves every DNS field empty rather than showing stale
    // addresses.
    for (QLineEdit* pEdit : m_pEditDns)
        pEdit->clear();
    const Json::Value jsDoc = m_pDevice ? m_pDevice->GetNetworkDocument(OPERATE_GET_NETWORK) : Json::Value();
    const Json::Value* pTable = TableOf(jsDoc);
    if (!pTable) {
        SetDnsEnabled(false);
        return;
    }
    SetDnsEnabled(true);
    // Interface 0 is eth0 and interface 1 is wlan0; the main DNS comes from DnsServers[0] and the
    // extra from DnsServers[1].
    for (int nIf = 0; nIf < 2; ++nIf) {
        const Json::Value* pIf = JsonPath(*pTable, {DNS_INTERFACES[nIf]});
        const Json::Value* pDns = pIf ? JsonPath(*pIf, {"DnsServers"}) : nullptr;
        if (pDns) {
            m_pEditDns[nIf * 2]->setText(TextAt(*pDns, 0));
            m_pEditDns[nIf * 2 + 1]->setText(TextAt(*pDns, 1));
        }
        // An interface the device does not have cannot be written: its fields stay disabled.
        if (!pIf || !pIf->isObject()) {
            m_pEditDns[nIf * 2]->setEnabled(false);
            m_pEditDns[nIf * 2 + 1]->setEnabled(false);
        }
    }
}

void CNetworkCfg::FillLANAccessSwitch(int nOperate)
{
    if (!m_pDevice)
        return;
    // The private-protocol switch comes from a DVRIP snapshot rather than the JSON document; a TCP
    // mode of 4 shows OFF (index 1) and any other mode shows ON.
    if (nOperate == OPERATE_GET_DVRIP) {
        auto pRecord = std::make_unique<BK_CFG_DVRIP_INFO>();
        const bool bRead = m_pDevice->GetDVRIPSnapshot(*pRecord);
        // A failed read leaves the switch unset rather than showing a mode nobody read.
        SetIndexBlocked(m_pComboProtocol[SWITCH_TCP_MODE], bRead ? (pRecord->nTcpMode == 4 ? 1 : 0) : -1);
        // On a successful read, the snapshot's TCP port is copied into the device's connect-port
        // record; the record's other fields stay as GetConnectPort returned them.
        if (bRead) {
            DevConnectPort stPort = m_pDevice->GetConnectPort();
            stPort.nTcpPort = pRecord->nTcpPort;
            m_pDevice->SetConnectPort(stPort);
        }
    } else {
        // ONVIF, RTSP and weak authentication read their JSON documents; any code other than ONVIF
        // or RTSP that reaches this branch is treated as weak authentication.
        const Json::Value jsDoc = m_pDevice->GetNetworkDocument(nOperate);
        const Json::Value* pTable = TableOf(jsDoc);
        if (nOperate == OPERATE_GET_ONVIF) {
            // The upgrade switch depends only on "UpgradeEnable" being present, so the ONVIF
            // switch can show a value while the upgrade switch stays blank.
            const Json::Value* pUpgrade = pTable ? JsonPath(*pTable, {"UpgradeEnable"}) : nullptr;
            SetIndexBlocked(m_pComboProtocol[SWITCH_ONVIF], pTable ? SwitchIndex(BoolAt(*pTable, "ServiceStart")) : -1);
            SetIndexBlocked(m_pComboProtocol[SWITCH_ONVIF_UPGRADE], pUpgrade ? SwitchIndex(JsonIsTrue(pUpgrade)) : -1);
        } else if (nOperate == OPERATE_GET_RTSP) {
            SetIndexBlocked(m_pComboProtocol[SWITCH_RTSP], pTable ? SwitchIndex(BoolAt(*pTable, "Enable")) : -1);
        } else {
            // Only an integer mode of 2 shows OFF; any other value, or a missing key, shows ON
            // whenever the table exists (mode 1 gives index 0).
            const Json::Value* pMode = pTable ? JsonPath(*pTable, {"DigestAuthChallengeMode"}) : nullptr;
            const bool bOff = pMode && pMode->isInt() && pMode->asInt() == 2;
            SetIndexBlocked(m_pComboProtocol[SWITCH_WEAK_AUTH], pTable ? (bOff ? 1 : 0) : -1);
        }
    }
    // The master switch is recomputed after every fill because the blocked updates above never
    // trigger SlotComboOnvifAndRtspChanged.
    UpdateLANAccessMasterSwitch();
}

void CNetworkCfg::FillRtmp()
{
    m_pEditRtmpUrl->clear();
    // Exclusivity is lifted so both radios can be unchecked, then restored, the same as in
    // ResetPage.
    m_pRadioMain->setAutoExclusive(false);
    m_pRadioSub->setAutoExclusive(false);
    m_pRadioMain->setChecked(false);
    m_pRadioSub->setChecked(false);
    m_pRadioMain->setAutoExclusive(true);
    m_pRadioSub->setAutoExclusive(true);
    const Json::Value jsDoc = m_pDevice ? m_pDevice->GetNetworkDocument(OPERATE_GET_RTMP) : Json::Value();
    const Json::Value* pTable = TableOf(jsDoc);
    if (!pTable) {
        SetIndexBlocked(m_pComboRtmp, -1);
        SetRtmpEnabled(false);
        return;
    }
    SetIndexBlocked(m_pComboRtmp, SwitchIndex(BoolAt(*pTable, "Enable")));
    const Json::Value* pAddress = JsonPath(*pTable, {"Address"});
    m_pEditRtmpUrl->setText(pAddress && pAddress->isString() ? QString::fromStdString(pAddress->asString())
                                                            : QString());
    // Main wins when the first entries of both Main and Extra are enabled; when neither is
    // enabled, both radios stay unchecked.
    if (FirstEnabled(*pTable, "Main"))
        m_pRadioMain->setChecked(true);
    else if (FirstEnabled(*pTable, "Extra"))
        m_pRadioSub->setChecked(true);
    SetRtmpEnabled(true);
}

// The 4G switch comes from the table's "3G" object; a missing "3G" object or a non-true "Enable"
// shows OFF.
void CNetworkCfg::Fill4G()
{
    const Json::Value jsDoc = m_pDevice ? m_pDevice->GetNetworkDocument(OPERATE_GET_4G) : Json::Value();
    const Json::Value* pTable = TableOf(jsDoc);
    if (!pTable) {
        SetIndexBlocked(m_pCombo4G, -1);
        Set4GEnabled(false);
        return;
    }
    const Json::Value* p3G = JsonPath(*pTable, {"3G"});
    SetIndexBlocked(m_pCombo4G, SwitchIndex(p3G && JsonIsTrue(JsonPath(*p3G, {"Enable"}))));
    Set4GEnabled(true);
}

// ON if any protocol switch is ON; otherwise OFF if any switch is OFF; otherwise blank. For
// example, indexes {1,-1,1,1,-1} give OFF, any 0 gives ON, and all -1 give blank.
void CNetworkCfg::UpdateLANAccessMasterSwitch()
{
    int nMaster = -1;
    for (QComboBox* pCombo : m_pComboProtocol) {
        if (pCombo->currentIndex() == 0) {
            nMaster = 0;
            break;
        }
        if (pCombo->currentIndex() == 1)
            nMaster = 1;
    }
    SetIndexBlocked(m_pComboLANAccess, nMaster);
}

// A user choice on the master switch is copied to all five protocol switches with signals blocked,
// so their own caution dialog does not appear five more times and the master is not recomputed.
void CNetworkCfg::SlotComboLANAccessChanged(int index)
{
    if (index == 0)
        CNotifyDlg::ShowMsgBox(tr("Please open with caution. Once opened, it will enable a new TCP network port and "
                                  "lower the authentication level."),
                               nullptr, NOTIFY_OK, true);
    for (QComboBox* pCombo : m_pComboProtocol)
        SetIndexBlocked(pCombo, index);
}

// Any protocol switch turned ON by the user shows the caution dialog; the master then follows the
// rule in UpdateLANAccessMasterSwitch.
void CNetworkCfg::SlotComboOnvifAndRtspChanged(int index)
{
    if (index == 0)
        CNotifyDlg::ShowMsgBox(
            tr("Please open this protocol with caution, the protocol service itself is insecure, please avoid "
               "entering sensitive information to avoid the risk of data leakage. (If the switch does not take "
               "effect after it is turned on, please restart it and try again.)"),
            nullptr, NOTIFY_OK, true);
    UpdateLANAccessMasterSwitch();
}

// The group stays disabled until a fill re-enables it; with no device it simply stays disabled.
void CNetworkCfg::SlotBtnGetNetworkClicked()
{
    SetDnsEnabled(false);
    if (m_pDevice)
        m_pDevice->GetNetworkParameters(OPERATE_GET_NETWORK);
}

void CNetworkCfg::SlotBtnSaveNetworkClicked()
{
    if (!m_pDevice)
        return;
    // The texts are captured before the update, and the callback edits the device's stored network
    // document.
    QString strDns[4];
    for (int n = 0; n < 4; ++n)
        strDns[n] = m_pEditDns[n]->text();
    // The document must be edited before SetNetworkParameters sends it; empty edits write empty
    // strings into DnsServers.
    m_pDevice->UpdateNetworkDocument(OPERATE_GET_NETWORK, [&strDns](Json::Value& jsDoc) {
        Json::Value* pTable = JsonPath(jsDoc, {"params", "table"}) ? &jsDoc["params"]["table"] : nullptr;
        if (!pTable)
            return;
        // Only interfaces the device reported are written; a new member would create an interface.
        for (int nIf = 0; nIf < 2; ++nIf) {
            if (!pTable->isMember(DNS_INTERFACES[nIf]) || !(*pTable)[DNS_INTERFACES[nIf]].isObject())
                continue;
            Json::Value& jsDns = (*pTable)[DNS_INTERFACES[nIf]]["DnsServers"];
            jsDns[0] = strDns[nIf * 2].toStdString();
            jsDns[1] = strDns[nIf * 2 + 1].toStdString();
        }
    });
    m_pDevice->SetNetworkParameters(OPERATE_SET_NETWORK);
}

void CNetworkCfg::SlotBtnGetRTMPClicked()
{
    // Disabling the group first keeps the user from editing or saving until FillRtmp has refilled
    // it.
    SetRtmpEnabled(false);
    if (m_pDevice)
        m_pDevice->GetNetworkParameters(OPERATE_GET_RTMP);
}

void CNetworkCfg::SlotBtnSaveRTMPClicked()
{
    if (!m_pDevice)
        return;
    // Index 0 means ON; a blank combo (-1) saves as disabled.
    const bool bEnable = m_pComboRtmp->currentIndex() == 0;
    const std::string strUrl = m_pEditRtmpUrl->text().toStdString();
    const bool bMain = m_pRadioMain->isChecked();
    const bool bSub = m_pRadioSub->isChecked();
    // With both radios unchecked, false is written to both Main[0] and Extra[0]; indexing a JSON
    // value this way creates missing arrays and members.
    m_pDevice->UpdateNetworkDocument(OPERATE_GET_RTMP, [&](Json::Value& jsDoc) {
        if (!JsonPath(jsDoc, {"params", "table"}))
            return;
        Json::Value& jsTable = jsDoc["params"]["table"];
        jsTable["Enable"] = bEnable;
        jsTable["Address"] = strUrl;
        jsTable["Main"][0]["Enable"] = bMain;
        jsTable["Extra"][0]["Enable"] = bSub;
    });
    m_pDevice->SetNetworkParameters(OPERATE_SET_RTMP);
}

void CNetworkCfg::SlotBtnGet4GClicked()
{
    Set4GEnabled(false);
    if (m_pDevice)
        m_pDevice->GetNetworkParameters(OPERATE_GET_4G);
}

void CNetworkCfg::SlotBtnSave4GClicked()
{
    if (!m_pDevice)
        return;
    const bool bEnable = m_pCombo4G->currentIndex() == 0;
    // Writes only table.3G.Enable; indexing creates the "3G" object when the document lacks it.
    m_pDevice->UpdateNetworkDocument(OPERATE_GET_4G, [bEnable](Json::Value& jsDoc) {
        if (JsonPath(jsDoc, {"params", "table"}))
            jsDoc["params"]["table"]["3G"]["Enable"] = bEnable;
    });
    m_pDevice->SetNetworkParameters(OPERATE_SET_4G);
}

void CNetworkCfg::SlotBtnGetWifiStateClicked()
{
    // A login handle of 0 counts as not logged in; the status or the failure is reported in a
    // dialog.
    if (!m_pDevice || m_pDevice->GetLoginHandle() == 0) {
        CNotifyDlg::ShowMsgBox(tr("Device is not logged in."), nullptr, NOTIFY_OK, true);
        return;
    }
    std::string strStatus;
    if (m_pDevice->GetWlanConnStatus(strStatus))
        CNotifyDlg::ShowMsgBox(tr("WiFi connection status: %1").arg(QString::fromStdString(strStatus)), nullptr,
                               NOTIFY_OK, true);
    else
        CNotifyDlg::ShowMsgBox(tr("Failed to get WiFi connection status."), nullptr, NOTIFY_OK, true);
}

void CNetworkCfg::SlotBtnSaveWifiInfoClicked()
{
    if (!m_pDevice || m_pDevice->GetLoginHandle() == 0) {
        CNotifyDlg::ShowMsgBox(tr("Device is not logged in."), nullptr, NOTIFY_OK, true);
        return;
    }
    // The SSID is trimmed and must not be empty; the password is sent exactly as typed.
    const QString strSsid = m_pEditSsid->text().trimmed();
    if (strSsid.isEmpty()) {
        CNotifyDlg::ShowMsgBox(tr("Please enter WiFi SSID."), nullptr, NOTIFY_OK, true);
        return;
    }
    // The connection state is cleared before the new configuration is sent, and nothing is sent if
    // the clear fails; success shows no dialog.
    if (!m_pDevice->ClearWlanConnState()) {
        CNotifyDlg::ShowMsgBox(tr("Failed to clear WiFi connection status."), nullptr, NOTIFY_OK, true);
        return;
    }
    if (!m_pDevice->SetWLanConfig(true, strSsid.toStdString(), m_pEditWifiPassword->text().toStdString(), true))
        CNotifyDlg::ShowMsgBox(tr("Failed to set WiFi configuration."), nullptr, NOTIFY_OK, true);
}

// Gives 0 when the area has no vertical scroll bar.
int CNetworkCfg::ScrollValue() const
{
    const QScrollBar* pBar = m_pScrollArea->verticalScrollBar();
    return pBar ? pBar->value() : 0;
}

// The value is applied without clamping here; QScrollBar keeps it within its own range.
void CNetworkCfg::RestoreScrollValue(int nValue)
{
    if (QScrollBar* pBar = m_pScrollArea->verticalScrollBar())
        pBar->setValue(nValue);
}
