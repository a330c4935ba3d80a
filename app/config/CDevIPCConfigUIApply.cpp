/*
 * Copies the visible tab's settings from the shown device to other devices in two steps. On the
 * GUI thread, PrepareApplyConfig builds the tab's controls into the shown device's records. It
 * then stores the tab, channel and shown device in m_stApplyJob. On a worker, ApplyConfigThread
 * takes that job for each target, copies the shown device's records into the target and writes
 * them. Only the Video, Encode, Profile and Function tabs can be applied; PrepareApplyConfig
 * refuses every other tab.
 */
#include "CDevIPCConfigUI.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "foundation/ResultCodes.h"
#include "media/CVideoConfig.h"

// "Apply to": the visible tab's settings written from the shown camera to other devices.

namespace {

// Picks the write operation that a failure message reports for a tab. Every tab other than Video,
// Profile and Function maps to the encode write, including -1 from a cleared job.
int WriteOperation(int nTab)
{
    switch (nTab) {
    case CDevIPCConfigUI::TAB_VIDEO: return OPERATE_SET_VIDEO;
    case CDevIPCConfigUI::TAB_PROFILE: return OPERATE_SET_CONFIG_PROFILE;
    case CDevIPCConfigUI::TAB_FUNCTION: return OPERATE_SET_FUNCTION;
    default: return OPERATE_SET_ENCODE;
    }
}

// Posts nothing when no device manager exists.
void PostApplyMessage(IDevice* pTarget, int nMsgType, int nOperate, int nErrCode)
{
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->PostDeviceMessage(pTarget, nMsgType, nOperate, 1, nErrCode);
}

} // namespace

bool CDevIPCConfigUI::PrepareApplyConfig()
{
    // The job is cleared first, so a refused prepare leaves nTab -1 and a null pShown. A later
    // ApplyConfigThread then only posts a failure.
    m_stApplyJob = APPLY_JOB();
    if (!m_pDevice)
        return false;
    APPLY_JOB stJob;
    stJob.nTab = CurrentTab();
    stJob.pShown = m_pDevice;
    switch (stJob.nTab) {
    case TAB_ENCODE:
        stJob.nChannel = EncodeChannel();
        // A refusing builder has already reported why.
        if (!BuildEncodeConfig(stJob.nChannel))
            return false;
        break;
    // The Video tab builds nothing here; only its page's current channel is kept for the write.
    case TAB_VIDEO: stJob.nChannel = m_pVideoConfig->GetCurrentChannel(); break;
    case TAB_PROFILE:
        if (!BuildConfigProfile())
            return false;
        break;
    case TAB_FUNCTION:
        if (!BuildFunctionConfig())
            return false;
        break;
    // Storage, Network, Rec Plan and Remote cannot be applied.
    default: return false;
    }
    m_stApplyJob = stJob;
    return true;
}

bool CDevIPCConfigUI::ApplyConfigThread(IDevice* pTarget)
{
    return ApplyConfigThread(pTarget, m_stApplyJob);
}

bool CDevIPCConfigUI::ApplyConfigThread(IDevice* pTarget, const APPLY_JOB& stJob)
{
    auto* pDevice = static_cast<CDevice*>(pTarget);
    CDevice* pShown = stJob.pShown;
    if (!pDevice || !pShown) {
        // Nothing to copy from: still one message, so the frame's counts stay exact.
        PostApplyMessage(pTarget, MSG_CONFIG, WriteOperation(stJob.nTab), static_cast<int>(ERR_FAILED));
        return false;
    }
    // The shown device is already logged in and already holds the built records, so it skips the
    // login and the copy.
    const bool bShown = pDevice == pShown;
    if (!bShown) {
        int nErr = -1;
        // A failed login reports the error that ReLogin set, or ERR_FAILED when it set none.
        if (pDevice->ReLogin(&nErr) == 0) {
            PostApplyMessage(pTarget, MSG_CONFIG_SESSION, OPERATE_LOGIN, nErr != 0 ? nErr : static_cast<int>(ERR_FAILED));
            return false;
        }
    }
    switch (stJob.nTab) {
    case TAB_ENCODE: {
        if (!bShown)
            pDevice->CopyEncodeConfigFrom(*pShown, stJob.nChannel);
        const bool bOk = pDevice->SetEncodeConfig(stJob.nChannel);
        // The target keeps no copy of another device's document.
        if (!bShown)
            pDevice->RemoveEncodeText(stJob.nChannel);
        return bOk;
    }
    case TAB_VIDEO:
        if (!bShown)
            pDevice->CopyVideoConfigFrom(*pShown);
        return pDevice->SetVideoConfig(stJob.nChannel);
    case TAB_PROFILE:
        if (!bShown)
            pDevice->CopyConfigProfileFrom(*pShown);
        // Profile and function are written with 0, unlike video and encode, which use the job's
        // channel.
        return pDevice->SetConfigProfile(0);
    case TAB_FUNCTION:
        if (!bShown)
            pDevice->CopyFunctionConfigFrom(*pShown);
        return pDevice->SetFunctionConfig(0);
    default:
        // Reached only by a tab that PrepareApplyConfig would have refused.
        PostApplyMessage(pTarget, MSG_CONFIG, WriteOperation(stJob.nTab), static_cast<int>(ERR_FAILED));
        return false;
    }
}
