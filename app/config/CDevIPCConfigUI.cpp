#include "CDevIPCConfigUI.h"

#include "CNetworkCfg.h"
#include "ExceptionHandleCfg.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "foundation/ResultCodes.h"
#include "media/CStorageInfo.h"
#include "media/CVideoConfig.h"
#include "media/QRecPlanConfig.h"
#include "remote/CRemoteSetDlg.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QCustomRadioBox.h"
#include "widgets/StyledWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

struct NAV_TAB
{
    const char* szText;
    int nIndex;
    int nReadOperate; // the operation whose message ends the tab's read
};

// Buttons in the order they are shown.
const NAV_TAB NAV_TABS[] = {
    {QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Video"), CDevIPCConfigUI::TAB_VIDEO, OPERATE_GET_VIDEO},
    {QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Encode"), CDevIPCConfigUI::TAB_ENCODE, OPERATE_GET_ENCODE},
    {QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Profile Management"), CDevIPCConfigUI::TAB_PROFILE,
     OPERATE_GET_CONFIG_PROFILE},
    {QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Function"), CDevIPCConfigUI::TAB_FUNCTION, OPERATE_GET_FUNCTION},
    {QT_TRANSLATE_NOOP("CDevIPCConfigUI", "StorageInfo"), CDevIPCConfigUI::TAB_STORAGE, OPERATE_GET_STORAGE},
    {QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Network"), CDevIPCConfigUI::TAB_NETWORK, OPERATE_GET_NETWORK},
    {QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Rec Plan"), CDevIPCConfigUI::TAB_REC_PLAN, OPERATE_GET_RECORD},
    {QT_TRANSLATE_NOOP("CDevIPCConfigUI", "Remote"), CDevIPCConfigUI::TAB_REMOTE, OPERATE_GET_REMOTE_CAMERAS},
};

bool IsWriteOperation(int nOperate)
{
    switch (nOperate) {
    case OPERATE_SET_ENCODE:
    case OPERATE_SET_VIDEO:
    case OPERATE_SET_CONFIG_PROFILE:
    case OPERATE_SET_FUNCTION:
    case OPERATE_SET_STORAGE:
    case OPERATE_SET_RECORD:
    case OPERATE_SET_REMOTE_CAMERAS: return true;
    default: return false;
    }
}

bool IsNetworkRead(int nOperate)
{
    switch (nOperate) {
    case OPERATE_GET_NETWORK:
    case OPERATE_GET_ONVIF:
    case OPERATE_GET_RTSP:
    case OPERATE_GET_WEAK_AUTH:
    case OPERATE_GET_DVRIP:
    case OPERATE_GET_RTMP:
    case OPERATE_GET_4G: return true;
    default: return false;
    }
}

// Room on each side of a navigation button's text; the button paints its text 4 pixels in from each edge.
constexpr int NAV_TEXT_PADDING = 10;

} // namespace

CDevIPCConfigUI::CDevIPCConfigUI(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
}

CDevIPCConfigUI::~CDevIPCConfigUI()
{
    delete m_pNotifyDlg;
}

void CDevIPCConfigUI::InitUI()
{
    m_pNavLayout = new QHBoxLayout();
    m_pNavLayout->setContentsMargins(0, 0, 0, 0);
    for (const NAV_TAB& stTab : NAV_TABS) {
        QAbstractButton* pButton =
            CreateNavRadioBox(tr(stTab.szText), this, SLOT(SlotNavBtnClicked()));
        pButton->setObjectName(QString("nav_%1").arg(stTab.nIndex));
        // The button's own hint wraps its text in a narrow box; "Profile Management" would wrap and be cut.
        // Ask for room for the text on one line, measured in the font the style sheet gives it.
        pButton->ensurePolished();
        pButton->setMinimumWidth(pButton->fontMetrics().horizontalAdvance(pButton->text()) + 2 * NAV_TEXT_PADDING);
        m_pNavButtons[stTab.nIndex] = pButton;
        m_pNavLayout->addWidget(pButton);
    }
    m_pNavLayout->addStretch();

    m_pEncodeTab = BuildEncodeTab();
    m_pProfileTab = BuildProfileTab();
    m_pFunctionTab = BuildFunctionTab();
    m_pRecPlanConfig = new QRecPlanConfig();
    m_pRemoteSetDlg = new CRemoteSetDlg();
    m_pStorageInfo = new CStorageInfo();
    m_pVideoConfig = new CVideoConfig();
    m_pNetworkCfg = new CNetworkCfg();

    m_pStackedLayout = new QStackedLayout();
    m_pStackedLayout->setSpacing(0);
    m_pStackedLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* pPages[TAB_COUNT] = {m_pVideoConfig, m_pEncodeTab,   m_pProfileTab,    m_pFunctionTab,
                                  m_pStorageInfo, m_pNetworkCfg,  m_pRecPlanConfig, m_pRemoteSetDlg};
    for (QWidget* pPage : pPages)
        m_pStackedLayout->addWidget(pPage);
    SetTabRead(TAB_STORAGE, [](CDevice* pDevice) { pDevice->GetStorageInfo(true); });
    // The click replaces this with the page's channel and profile.
    SetTabRead(TAB_VIDEO, [](CDevice* pDevice) { pDevice->GetVideoConfig(0, 0); });
    SetTabRead(TAB_REC_PLAN, [](CDevice* pDevice) { pDevice->GetRecordConfig(0, true); });

    for (const NAV_TAB& stTab : NAV_TABS) {
        m_mapPageIndex.insert(m_pNavButtons[stTab.nIndex], stTab.nIndex);
        m_mapOperateButton.insert(stTab.nReadOperate, m_pNavButtons[stTab.nIndex]);
    }

    auto* pColumn = new QVBoxLayout();
    pColumn->setContentsMargins(0, 0, 0, 0);
    pColumn->addLayout(m_pNavLayout);
    pColumn->addLayout(m_pStackedLayout, 1);
    m_pOuterLayout = new QHBoxLayout(this);
    m_pOuterLayout->setContentsMargins(0, 0, 0, 10);
    m_pOuterLayout->addLayout(pColumn);
    PostInitUI();
    // The Remote tab: the recorder's own search and the read of its channel list, each on a worker that holds
    // the recorder (the search waits up to seconds and must not outlive it).
    SetTabRead(TAB_REMOTE, [](CDevice* pDevice) {
        if (CDeviceManager* pManager = CDeviceManager::GetExisting())
            pManager->RunDeviceWorker(pDevice, [pDevice]() { pDevice->StartRemoteSearch(); });
        pDevice->GetRemoteCameras(true);
    });

    m_pNotifyDlg = new CNotifyDlg(nullptr);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);
    m_pNavButtons[TAB_REC_PLAN]->hide();
    m_pNavButtons[TAB_REMOTE]->hide();

    // The camera tabs' reads; the encode channel is taken on the GUI thread before its read starts.
    std::shared_ptr<std::atomic<int>> pChannel = m_pEncodeReadChannel;
    SetTabRead(TAB_ENCODE, [pChannel](CDevice* pDevice) { pDevice->GetEncodeConfig(true, pChannel->load(), true); });
    SetTabRead(TAB_PROFILE, [](CDevice* pDevice) { pDevice->GetConfigProfile(0); });
    SetTabRead(TAB_FUNCTION, [](CDevice* pDevice) { pDevice->GetFunctionConfig(0); });
}

int CDevIPCConfigUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

int CDevIPCConfigUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    if (command != "Refresh")
        return 0;
    // Every tab lets go of its device, not only the "Video" tab.
    ReleaseDevice(nullptr);
    std::vector<IDevice*> vecDevices;
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        vecDevices = pManager->GetDeviceList();
    // Deletions run on this thread, so the copied pointers stay valid through the loop.
    for (IDevice* pItem : vecDevices) {
        if (pItem->m_strDevType == "IPC")
            static_cast<CDevice*>(pItem)->StopPreview();
    }
    ForgetPendingReads(nullptr);
    return 0;
}

void CDevIPCConfigUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

void CDevIPCConfigUI::SetDevice(CDevice* pDevice)
{
    m_pVideoConfig->StopPreview();
    m_pDevice = pDevice;
    m_pVideoConfig->SetDevice(pDevice);
    m_pStorageInfo->SetDevice(pDevice);
    m_pRecPlanConfig->SetDevice(pDevice);
    m_pRemoteSetDlg->SetDevice(pDevice);
    m_pNetworkCfg->SetDevice(pDevice);
    m_pExceptionCfg->SetDevice(pDevice);
    {
        const QSignalBlocker blocker(m_pEncodeChannel);
        m_pEncodeChannel->clear();
        const int nCount = pDevice ? std::max<int>(pDevice->m_nChannelNum.load(), 1) : 0;
        for (int n = 0; n < nCount; ++n)
            m_pEncodeChannel->addItem(QString::number(n + 1));
        m_pEncodeChannel->setCurrentIndex(nCount > 0 ? 0 : -1);
    }
    if (m_pDevice) {
        const bool bCamera = m_pDevice->m_strDevType == "IPC";
        m_pFunctionWidget->setVisible(bCamera);
    }
}

void CDevIPCConfigUI::ShowDevicePage(int nTab)
{
    if (m_pDevice) {
        const std::string& strType = m_pDevice->m_strDevType;
        if (strType == "IPC") {
            m_pNavButtons[TAB_PROFILE]->show();
            SetApplyToVisible(true);
            m_pNavButtons[TAB_REC_PLAN]->hide();
            m_pNavButtons[TAB_REMOTE]->hide();
        } else if (strType == "NVR") {
            m_pNavButtons[TAB_PROFILE]->hide();
            SetApplyToVisible(false);
            m_pNavButtons[TAB_REC_PLAN]->show();
            m_pNavButtons[TAB_REMOTE]->show();
        }
    }
    if (nTab >= TAB_VIDEO && nTab <= TAB_NETWORK)
        m_pNavButtons[nTab]->click();
}

int CDevIPCConfigUI::CurrentTab() const
{
    return m_pStackedLayout->currentIndex();
}

void CDevIPCConfigUI::SetTabRead(int nTab, TAB_READ fnRead)
{
    if (nTab >= 0 && nTab < TAB_COUNT)
        m_fnTabReads[nTab] = std::move(fnRead);
}

void CDevIPCConfigUI::SlotNavBtnClicked()
{
    auto* pButton = qobject_cast<QAbstractButton*>(sender());
    if (!pButton || !m_mapPageIndex.contains(pButton))
        return;
    const int nTab = m_mapPageIndex.value(pButton, 0);
    for (QAbstractButton* pOther : m_pNavButtons)
        pOther->setChecked(pOther == pButton);
    m_pStackedLayout->setCurrentIndex(nTab);

    if (!m_pDevice || !m_pDevice->IsLoggedIn())
        return;
    m_pVideoConfig->StopPreview();
    update();
    SetApplyToVisible(m_pDevice->m_strDevType == "IPC");
    if (nTab == TAB_STORAGE || nTab == TAB_REC_PLAN || nTab == TAB_REMOTE || nTab == TAB_NETWORK)
        SetApplyToVisible(false);
    // A tab without a read of its own (Network reads per group) starts none here.
    const TAB_READ& fnRead = m_fnTabReads[nTab];
    if (!fnRead)
        return;
    int nReadOperate = OPERATE_NONE;
    for (const NAV_TAB& stTab : NAV_TABS) {
        if (stTab.nIndex == nTab)
            nReadOperate = stTab.nReadOperate;
    }
    CDevice* pDevice = m_pDevice;
    // The live view starts queued, after the read below has been started.
    if (nTab == TAB_VIDEO) {
        emit m_pVideoConfig->SgGetVideoStream(m_pVideoConfig->GetCurrentChannel());
        // The settings stay still until the read has been loaded.
        m_pVideoConfig->BeginLoad();
    }
    if (nTab == TAB_ENCODE) {
        // The channel box stays still until the read of its channel has filled the tab.
        m_pEncodeReadChannel->store(EncodeChannel());
        m_pEncodeChannel->setEnabled(false);
    }
    if (nTab == TAB_REMOTE)
        m_pRemoteSetDlg->ClearTables();
    NotePendingRead(pDevice, nReadOperate);
    pButton->setEnabled(false);
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    TAB_READ fnWork = fnRead;
    if (nTab == TAB_VIDEO) {
        // The page's channel and profile, taken here on the GUI thread.
        const int nChannel = m_pVideoConfig->GetCurrentChannel();
        const int nProfile = m_pVideoConfig->GetCurrentProfile();
        fnWork = [nChannel, nProfile](CDevice* pRead) { pRead->GetVideoConfig(nChannel, nProfile); };
    }
    if (!pManager || !pManager->RunDeviceWorker(pDevice, [fnWork, pDevice]() { fnWork(pDevice); })) {
        // Nothing runs, so no message will come for this entry.
        TakePendingRead(pDevice, nReadOperate);
        pButton->setEnabled(true);
        m_pEncodeChannel->setEnabled(true);
        if (nTab == TAB_VIDEO)
            m_pVideoConfig->LoadFromDevice();
    }
}

void CDevIPCConfigUI::NotePendingRead(IDevice* pDevice, int nOperate)
{
    m_vecPending.append({pDevice, nOperate});
}

bool CDevIPCConfigUI::TakePendingRead(IDevice* pDevice, int nOperate)
{
    for (int i = 0; i < m_vecPending.size(); ++i) {
        if (m_vecPending[i].pDevice == pDevice && m_vecPending[i].nOperate == nOperate) {
            m_vecPending.remove(i);
            return true;
        }
    }
    return false;
}

void CDevIPCConfigUI::ForgetPendingReads(IDevice* pDevice)
{
    for (int i = m_vecPending.size() - 1; i >= 0; --i) {
        if (!pDevice || m_vecPending[i].pDevice == pDevice)
            m_vecPending.remove(i);
    }
    EnableReadButtons();
}

void CDevIPCConfigUI::EnableReadButtons()
{
    for (QAbstractButton* pButton : m_mapOperateButton)
        pButton->setEnabled(true);
    if (m_pEncodeChannel)
        m_pEncodeChannel->setEnabled(true);
}

void CDevIPCConfigUI::SetApplyToVisible(bool bVisible)
{
    if (m_pBtnApplyTo)
        m_pBtnApplyTo->setVisible(bVisible);
}

void CDevIPCConfigUI::HandleDeviceMessage(const STMESSAGE& stMsg)
{
    const int nOperate = stMsg.emOperate;
    if (IsWriteOperation(nOperate))
        m_bSetting = false;
    if (nOperate == OPERATE_STREAM_STARTED) {
        if (stMsg.pDevice && stMsg.pDevice == m_pDevice)
            m_pVideoConfig->DoCommand("VideoWindow", QVariant(QString()));
        return;
    }
    // Only the entry of this very read goes; a read that was forgotten (offline, "Refresh", another device
    // shown since) fills nothing.
    bool bFill = true;
    if (m_mapOperateButton.contains(nOperate) && nOperate != OPERATE_GET_NETWORK)
        bFill = TakePendingRead(stMsg.pDevice, nOperate);
    // The Video tab also reads by itself after a profile or channel change; its own device's read fills it.
    if (nOperate == OPERATE_GET_VIDEO && stMsg.pDevice && stMsg.pDevice == m_pVideoConfig->GetDevice())
        bFill = true;
    if (!bFill || !stMsg.pDevice || !m_pDevice || stMsg.pDevice != m_pDevice)
        return;
    if (QAbstractButton* pButton = m_mapOperateButton.value(nOperate, nullptr))
        pButton->setEnabled(true);
    switch (nOperate) {
    case OPERATE_GET_VIDEO: m_pVideoConfig->DoCommand("", QVariant(QString())); break;
    case OPERATE_GET_ENCODE:
        m_pEncodeChannel->setEnabled(true);
        LoadEncodeConfig("MainFormat", "", EncodeChannel());
        LoadEncodeConfig("ExtraFormat", "", EncodeChannel());
        break;
    case OPERATE_GET_CONFIG_PROFILE: LoadConfigProfile(); break;
    case OPERATE_GET_FUNCTION: LoadFunctionConfig(); break;
    case OPERATE_GET_STORAGE: m_pStorageInfo->DoCommand("", QVariant(QString())); break;
    case OPERATE_GET_RECORD: m_pRecPlanConfig->LoadRecordPlan(QVariant(QString())); break;
    case OPERATE_DEVICE_INIT:
    case OPERATE_GET_REMOTE_CAMERAS:
    case OPERATE_SEARCH_DEVICE: m_pRemoteSetDlg->HandleDeviceMessage(stMsg); break;
    default:
        if (IsNetworkRead(nOperate))
            m_pNetworkCfg->DoCommand("", QVariant(nOperate));
        break;
    }
}

void CDevIPCConfigUI::ResetDeviceState(IDevice* pDevice)
{
    if (!pDevice || pDevice != m_pDevice)
        return;
    m_pVideoConfig->StopPreview();
    ForgetPendingReads(pDevice);
}

void CDevIPCConfigUI::ReleaseDevice(IDevice* pDevice)
{
    m_pVideoConfig->ReleaseDevice(pDevice);
    m_pStorageInfo->ReleaseDevice(pDevice);
    m_pRecPlanConfig->ReleaseDevice(pDevice);
    m_pRemoteSetDlg->ReleaseDevice(pDevice);
    m_pNetworkCfg->ReleaseDevice(pDevice);
    if (!pDevice || pDevice == m_pDevice)
        m_pExceptionCfg->SetDevice(nullptr);
    if (pDevice) {
        ForgetPendingReads(pDevice);
        if (pDevice == m_pDevice)
            m_pDevice = nullptr;
    }
}

bool CDevIPCConfigUI::IsLANAccessGetting() const
{
    return m_pNetworkCfg && m_pNetworkCfg->IsLANAccessGetting();
}

bool CDevIPCConfigUI::IsLANAccessSaving() const
{
    return m_pNetworkCfg && m_pNetworkCfg->IsLANAccessSaving();
}

bool CDevIPCConfigUI::IsLANAccessMessage(int nOperate) const
{
    return m_pNetworkCfg && m_pNetworkCfg->IsLANAccessRunning() && IsLANAccessOperation(nOperate);
}

