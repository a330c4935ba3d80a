/*
 * Runs the LAN access items as one operation: ONVIF with its upgrade flag, RTSP, weak
 * authentication and the private protocol TCP mode. A button slot snapshots the combo indexes,
 * patches the cached network documents for a save, starts a fresh result list and hands a job to a
 * device worker. There RunGet or RunSave talk to the device and append to the shared list. The
 * worker then queues fnFinish to the application object, which calls the get or save finished
 * slot; that slot clears the running flags, re-enables the switches, restores the scroll position
 * and shows the results. m_bLANAccessRunning turns away a second operation until then.
 */
#include "CNetworkCfg.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "device/JsonAccess.h"
#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CResultDetailsDlg.h"

#include "bknetsdk.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

// The access-control group: its reads and writes run on a device worker, collect one result per item and come
// back to the page through the event queue, after the device messages of the same operation.

namespace {

// The items and their state as the GUI thread left them when the worker started.
struct LAN_ACCESS_JOB
{
    CDevice* pDevice = nullptr;
    bool bSave = false;
    int nTcpModeIndex = -1;
    // One combo index per switch, copied from m_nSaveSwitchIndex. -1 marks a switch whose box
    // showed nothing, and RunSave reports it as not read instead of writing it.
    int nSwitch[CNetworkCfg::SWITCH_COUNT] = {-1, -1, -1, -1, -1};
    // The same list the page holds in m_pLANAccessResults, so the finished slot shows what the
    // worker appended. The shared ownership keeps the list alive while either side still holds it.
    std::shared_ptr<QList<LANAccessResult>> pResults;
    // Set when the DVRIP read fails; the get's finished slot then blanks the TCP mode box.
    bool bPrivateReadFailed = false;
};

// Appends one named outcome with its text. Success uses code 0, a failure uses the given code, and
// ERR_FAILED replaces a zero code so a failure never reads as success.
void AddResult(QList<LANAccessResult>& lstResults, const QString& strName, bool bOk, uint32_t nError)
{
    LANAccessResult stResult;
    stResult.name = strName;
    stResult.ok = bOk;
    stResult.text = GetErrorText(bOk ? 0u : (nError != 0 ? nError : static_cast<uint32_t>(ERR_FAILED)));
    lstResults.append(stResult);
}

// True when the cached document of the operation has a true "result" member; a read is judged by
// the document, not by the call's return value.
bool DocumentRead(CDevice* pDevice, int nOperate)
{
    return JsonIsTrue(JsonPath(pDevice->GetNetworkDocument(nOperate), {"result"}));
}

// Whether the ONVIF document carries params.table.UpgradeEnable; without it the upgrade switch is
// reported as not supported.
bool HasUpgradeKey(CDevice* pDevice)
{
    return JsonPath(pDevice->GetNetworkDocument(OPERATE_GET_ONVIF), {"params", "table", "UpgradeEnable"}) != nullptr;
}

// Reads the four items in turn and records only failures, so a fully successful get leaves the
// list empty and no dialog appears. Each error code comes from BK_GetLastError right after its own
// call.
void RunGet(LAN_ACCESS_JOB& job)
{
    CDevice* pDevice = job.pDevice;
    QList<LANAccessResult>& lst = *job.pResults;
    if (!pDevice)
        return;
    pDevice->GetNetworkParameters(OPERATE_GET_ONVIF);
    if (!DocumentRead(pDevice, OPERATE_GET_ONVIF))
        AddResult(lst, "ONVIF", false, BK_GetLastError());
    else if (!HasUpgradeKey(pDevice))
        AddResult(lst, "ONVIF Upgrade", false, BK_ERR_NOT_SUPPORTED);
    pDevice->GetNetworkParameters(OPERATE_GET_RTSP);
    if (!DocumentRead(pDevice, OPERATE_GET_RTSP))
        AddResult(lst, "RTSP", false, BK_GetLastError());
    pDevice->GetNetworkParameters(OPERATE_GET_WEAK_AUTH);
    if (!DocumentRead(pDevice, OPERATE_GET_WEAK_AUTH))
        AddResult(lst, "WeakAuthentication", false, BK_GetLastError());
    // DVRIP is judged by the call's return value rather than by a document, and its failure also
    // sets bPrivateReadFailed.
    if (!pDevice->GetNetworkParameters(OPERATE_GET_DVRIP)) {
        job.bPrivateReadFailed = true;
        AddResult(lst, "DVRIP", false, BK_GetLastError());
    }
}

// A switch left unset by a failed read is not written: the device would get values nobody was shown.
void RunSave(LAN_ACCESS_JOB& job)
{
    CDevice* pDevice = job.pDevice;
    QList<LANAccessResult>& lst = *job.pResults;
    if (!pDevice)
        return;
    const int* nSwitch = job.nSwitch;
    // ONVIF and its upgrade flag share one write, so an unread ONVIF switch reports both as not
    // read.
    if (nSwitch[CNetworkCfg::SWITCH_ONVIF] < 0) {
        AddResult(lst, "ONVIF", false, ERR_CONFIG_NOT_READ);
        AddResult(lst, "ONVIF Upgrade", false, ERR_CONFIG_NOT_READ);
    } else {
        const bool bOk = pDevice->SetNetworkParameters(OPERATE_SET_ONVIF);
        const uint32_t nError = BK_GetLastError();
        AddResult(lst, "ONVIF", bOk, nError);
        // The upgrade flag gets the ONVIF write's outcome and code when the device knows the key;
        // otherwise it is reported as not supported, whatever the write did.
        if (HasUpgradeKey(pDevice))
            AddResult(lst, "ONVIF Upgrade", bOk, nError);
        else
            AddResult(lst, "ONVIF Upgrade", false, BK_ERR_NOT_SUPPORTED);
    }
    // RTSP and weak authentication are handled alike: skipped and reported when their switch is
    // -1, otherwise written with one set call each.
    const struct
    {
        int nSwitch;
        EMUN_OPERATE_TYPE emSet;
        const char* szName;
    } ITEMS[] = {{CNetworkCfg::SWITCH_RTSP, OPERATE_SET_RTSP, "RTSP"},
                 {CNetworkCfg::SWITCH_WEAK_AUTH, OPERATE_SET_WEAK_AUTH, "WeakAuthentication"}};
    for (const auto& stItem : ITEMS) {
        if (nSwitch[stItem.nSwitch] < 0) {
            AddResult(lst, stItem.szName, false, ERR_CONFIG_NOT_READ);
            continue;
        }
        const bool bOk = pDevice->SetNetworkParameters(stItem.emSet);
        AddResult(lst, stItem.szName, bOk, BK_GetLastError());
    }
    if (job.nTcpModeIndex < 0) {
        AddResult(lst, "DVRIP", false, ERR_CONFIG_NOT_READ);
        return;
    }
    // The DVRIP record is read again right before the write, so only nTcpMode comes from the page
    // and every other field comes from the device.
    if (!pDevice->GetNetworkParameters(OPERATE_GET_DVRIP)) {
        job.bPrivateReadFailed = true;
        AddResult(lst, "DVRIP", false, BK_GetLastError());
        return;
    }
    // Only the mode changes: the device's ports stay as they are.
    const int nMode = job.nTcpModeIndex != 0 ? 4 : 0;
    // Index 0 writes 0 and any other index writes 4; SlotBtnSaveLANAccessClicked reads the record
    // back with the same mapping to detect a change.
    pDevice->UpdateDVRIPRecord([nMode](BK_CFG_DVRIP_INFO& stRecord) { stRecord.nTcpMode = nMode; });
    const bool bOk = pDevice->SetNetworkParameters(OPERATE_SET_DVRIP);
    AddResult(lst, "DVRIP", bOk, BK_GetLastError());
}

} // namespace

// Relies on the LAN access operations forming one contiguous range of the operation enum, from the
// ONVIF get to the DVRIP set.
bool IsLANAccessOperation(int nOperate)
{
    return nOperate >= OPERATE_GET_ONVIF && nOperate <= OPERATE_SET_DVRIP;
}

// Runs the get on the calling thread and copies the DVRIP flag to the page; unlike
// StartLANAccessWorker it queues no finished slot.
void CNetworkCfg::GetLANAccessThread()
{
    LAN_ACCESS_JOB job;
    job.pDevice = m_pDevice;
    job.pResults = m_pLANAccessResults;
    RunGet(job);
    m_bLANAccessPrivateReadFailed = job.bPrivateReadFailed;
}

// Runs the save on the calling thread, using the switch indexes already stored in
// m_nSaveSwitchIndex.
void CNetworkCfg::SaveLANAccessThread(int nTcpModeIndex)
{
    LAN_ACCESS_JOB job;
    job.pDevice = m_pDevice;
    job.pResults = m_pLANAccessResults;
    job.nTcpModeIndex = nTcpModeIndex;
    std::copy(std::begin(m_nSaveSwitchIndex), std::end(m_nSaveSwitchIndex), job.nSwitch);
    RunSave(job);
    m_bLANAccessPrivateReadFailed = job.bPrivateReadFailed;
}

// While an operation is in progress, shows a wait message naming it and returns true, so the
// button slots return early.
bool CNetworkCfg::RefuseWhileLANAccessRuns()
{
    if (!m_bLANAccessRunning)
        return false;
    CNotifyDlg::ShowMsgBox(m_bLANAccessIsSave ? tr("Device is setting config, please wait...")
                                              : tr("Getting configuration, please wait..."),
                           nullptr, NOTIFY_OK, true);
    return true;
}

void CNetworkCfg::SlotBtnGetLANAccessClicked()
{
    if (RefuseWhileLANAccessRuns() || !m_pDevice)
        return;
    // The flags and a new result list are set before the worker starts, so nothing the new job
    // appends lands in an older operation's list.
    m_bLANAccessCollecting = true;
    m_pLANAccessResults = std::make_shared<QList<LANAccessResult>>();
    m_bLANAccessRunning = true;
    m_bLANAccessIsSave = false;
    m_bLANAccessPrivateReadFailed = false;
    BeginLANAccessOperation(m_pBtnGetLANAccess);
    StartLANAccessWorker(false, -1);
}

void CNetworkCfg::SlotBtnSaveLANAccessClicked()
{
    if (RefuseWhileLANAccessRuns() || !m_pDevice)
        return;
    // The indexes are kept in the member array because both the document patches below and the job
    // read them.
    for (int n = 0; n < SWITCH_COUNT; ++n)
        m_nSaveSwitchIndex[n] = m_pComboProtocol[n]->currentIndex();
    const int* nSwitch = m_nSaveSwitchIndex;
    // Patches the cached ONVIF document that the ONVIF set sends. Nothing changes when the
    // document lacks params.table or the switch is -1. Index 0 writes true, so the first entry of
    // each box means on.
    m_pDevice->UpdateNetworkDocument(OPERATE_GET_ONVIF, [nSwitch](Json::Value& jsDoc) {
        if (!JsonPath(jsDoc, {"params", "table"}) || nSwitch[SWITCH_ONVIF] < 0)
            return;
        jsDoc["params"]["table"]["ServiceStart"] = nSwitch[SWITCH_ONVIF] == 0;
        // -1 leaves UpgradeEnable as the device reported it.
        if (nSwitch[SWITCH_ONVIF_UPGRADE] != -1)
            jsDoc["params"]["table"]["UpgradeEnable"] = nSwitch[SWITCH_ONVIF_UPGRADE] == 0;
    });
    m_pDevice->UpdateNetworkDocument(OPERATE_GET_RTSP, [nSwitch](Json::Value& jsDoc) {
        if (JsonPath(jsDoc, {"params", "table"}) && nSwitch[SWITCH_RTSP] >= 0)
            jsDoc["params"]["table"]["Enable"] = nSwitch[SWITCH_RTSP] == 0;
    });
    m_pDevice->UpdateNetworkDocument(OPERATE_GET_WEAK_AUTH, [nSwitch](Json::Value& jsDoc) {
        if (JsonPath(jsDoc, {"params", "table"}) && nSwitch[SWITCH_WEAK_AUTH] >= 0)
            jsDoc["params"]["table"]["DigestAuthChallengeMode"] = nSwitch[SWITCH_WEAK_AUTH] == 0 ? 3 : 2;
    });
    const int nIndex = m_nSaveSwitchIndex[SWITCH_TCP_MODE];
    m_bLANAccessCollecting = true;
    m_pLANAccessResults = std::make_shared<QList<LANAccessResult>>();
    if (nIndex >= 0) {
        auto pRecord = std::make_unique<BK_CFG_DVRIP_INFO>();
        m_pDevice->GetDVRIPSnapshot(*pRecord);
        // The cached DVRIP record is compared with the box using the mapping where 4 means index
        // 1. Only a difference shows the restart notice; for example, a record holding 0 with the
        // box at index 1.
        const int nCurrent = pRecord->nTcpMode == 4 ? 1 : 0;
        if (nIndex != nCurrent)
            CNotifyDlg::ShowMsgBox(tr("The private protocol TCP mode has changed, and the device is about to restart"),
                                   nullptr, NOTIFY_OK, true);
    }
    m_bLANAccessRunning = true;
    m_bLANAccessIsSave = true;
    m_bLANAccessPrivateReadFailed = false;
    BeginLANAccessOperation(m_pBtnSaveLANAccess);
    StartLANAccessWorker(true, nIndex);
}

void CNetworkCfg::StartLANAccessWorker(bool bSave, int nTcpModeIndex)
{
    // The job gets its own copy of the indexes and shares the result list, so the worker never
    // reads the page's members.
    auto pJob = std::make_shared<LAN_ACCESS_JOB>();
    pJob->pDevice = m_pDevice;
    pJob->bSave = bSave;
    pJob->nTcpModeIndex = nTcpModeIndex;
    std::copy(std::begin(m_nSaveSwitchIndex), std::end(m_nSaveSwitchIndex), pJob->nSwitch);
    pJob->pResults = m_pLANAccessResults;
    // The worker owns its job; the page is reached only on the GUI thread, through a guarded pointer.
    QPointer<CNetworkCfg> pPage(this);
    auto fnFinish = [pPage, pJob]() {
        // A page destroyed before the worker ends gets no call.
        if (!pPage)
            return;
        pPage->m_bLANAccessPrivateReadFailed = pJob->bPrivateReadFailed;
        // The queued call runs fnFinish on the application object's thread, so the slot is called
        // directly there. The slot is chosen by name and must therefore stay invokable.
        QMetaObject::invokeMethod(pPage.data(),
                                  pJob->bSave ? "SlotLANAccessSaveFinished" : "SlotLANAccessGetFinished",
                                  Qt::DirectConnection);
    };
    auto fnWork = [pJob, fnFinish]() {
        try {
            if (pJob->bSave)
                RunSave(*pJob);
            else
                RunGet(*pJob);
        } catch (...) {
            // An exception adds one generic failure after whatever was already recorded, named
            // after the save's last item or the get's first item.
            AddResult(*pJob->pResults, pJob->bSave ? "DVRIP" : "ONVIF", false, ERR_FAILED);
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), fnFinish, Qt::QueuedConnection);
    };
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // Without a manager, or when the worker is refused, fnFinish is still queued, so the running
    // flags are cleared and the switches re-enabled on that path too.
    if (!pManager || !pManager->RunDeviceWorker(m_pDevice, fnWork))
        QMetaObject::invokeMethod(QCoreApplication::instance(), fnFinish, Qt::QueuedConnection);
}

void CNetworkCfg::BeginLANAccessOperation(QPushButton* /*pButton*/)
{
    // Keeps the scroll position so it can be put back after the switches are re-enabled.
    m_nLANAccessScrollValue = ScrollValue();
    m_bLANAccessRestoringScroll = true;
    SetLANAccessSwitchesEnabled(false);
}

void CNetworkCfg::EndLANAccessOperation()
{
    SetLANAccessSwitchesEnabled(true);
    m_pBtnSaveLANAccess->setEnabled(true);
    RestoreScrollValue(m_nLANAccessScrollValue);
    // A second restore runs on the next event-loop pass; m_bLANAccessRestoringScroll stays set
    // until then.
    QTimer::singleShot(0, this, &CNetworkCfg::SlotDeferredRestoreLANAccessScroll);
}

void CNetworkCfg::SlotDeferredRestoreLANAccessScroll()
{
    RestoreScrollValue(m_nLANAccessScrollValue);
    m_bLANAccessRestoringScroll = false;
}

void CNetworkCfg::SlotLANAccessGetFinished()
{
    m_bLANAccessRunning = false;
    m_bLANAccessIsSave = false;
    m_bLANAccessCollecting = false;
    // After a failed DVRIP read, the TCP mode box is blanked without emitting its signals, and the
    // master switch is then recomputed by hand.
    if (m_bLANAccessPrivateReadFailed) {
        const QSignalBlocker blocker(m_pComboProtocol[SWITCH_TCP_MODE]);
        m_pComboProtocol[SWITCH_TCP_MODE]->setCurrentIndex(-1);
        UpdateLANAccessMasterSwitch();
    }
    EndLANAccessOperation();
    // A get shows only failures; a save shows every item.
    ShowLANAccessResults(tr("Get LANAccess Parameters"), true);
}

void CNetworkCfg::SlotLANAccessSaveFinished()
{
    m_bLANAccessRunning = false;
    m_bLANAccessIsSave = false;
    m_bLANAccessCollecting = false;
    EndLANAccessOperation();
    ShowLANAccessResults(tr("Save LANAccess Parameters"), false);
}

void CNetworkCfg::AddLANAccessResult(const QString& strName, bool bOk, uint32_t nError)
{
    AddResult(*m_pLANAccessResults, strName, bOk, nError);
}

// Maps internal item names to display text; ONVIF, RTSP and any other name are shown unchanged.
QString CNetworkCfg::GetLANAccessItemText(const QString& strName) const
{
    if (strName == "ONVIF Upgrade")
        return tr("ONVIF Upgrade");
    if (strName == "WeakAuthentication")
        return tr("WeakAuthentication");
    if (strName == "DVRIP")
        return tr("Private protocol TCP mode");
    return strName;
}

void CNetworkCfg::ShowLANAccessResults(const QString& strTitle, bool bFailuresOnly)
{
    // Nothing is shown without a device, for an empty list, or when filtering leaves no line.
    if (!m_pDevice || m_pLANAccessResults->isEmpty())
        return;
    QStringList lstLines;
    for (const LANAccessResult& stResult : *m_pLANAccessResults) {
        if (bFailuresOnly && stResult.ok)
            continue;
        lstLines << GetLANAccessItemText(stResult.name) + ": " + stResult.text;
    }
    const QString strText = lstLines.join("\n");
    if (!strText.isEmpty())
        CResultDetailsDlg::ShowResult(QString::fromStdString(m_pDevice->m_strKey), strTitle, strText);
}
