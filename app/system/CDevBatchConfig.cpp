#include "CDevBatchConfig.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"

#include <QtGlobal>

namespace {

std::mutex g_mtxSingleton;
std::atomic<CDevBatchConfig*> g_pInstance{nullptr};

} // namespace

CDevBatchConfig* CDevBatchConfig::GetInstance()
{
    CDevBatchConfig* pInstance = g_pInstance.load();
    if (pInstance)
        return pInstance;
    std::lock_guard<std::mutex> lock(g_mtxSingleton);
    pInstance = g_pInstance.load();
    if (!pInstance) {
        pInstance = new CDevBatchConfig();
        g_pInstance.store(pInstance);
    }
    return pInstance;
}

void CDevBatchConfig::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(g_mtxSingleton);
    delete g_pInstance.exchange(nullptr);
}

CDevBatchConfig::CDevBatchConfig()
{
    // The device layer may not know this class; it calls back through the listener it was given.
    CDeviceManager::SetDisconnectListener([this](int nHandle) { OnDeviceDisconnect(nHandle); });
}

CDevBatchConfig::~CDevBatchConfig()
{
    // Returns only after a disconnect callback that is inside the engine has left it.
    CDeviceManager::SetDisconnectListener(nullptr);
    std::lock_guard<std::mutex> lock(m_mtxTask);
    m_vecTasks.clear();
}

void CDevBatchConfig::StopBatch()
{
    m_bStop.store(true);
    m_bStopMonitor.store(true);
}

void CDevBatchConfig::OnDeviceDisconnect(int nLoginHandle)
{
    ++m_nCallbacksInFlight;
    if (m_bUpgradeRunning.load() && nLoginHandle != 0) {
        int nIndex = -1;
        int nCode = 0;
        {
            std::lock_guard<std::mutex> lock(m_mtxTask);
            for (size_t i = 0; i < m_vecTasks.size(); ++i) {
                const BATCH_TASK_INFO& stTask = m_vecTasks[i];
                if (!stTask.nFinished && stTask.lLoginHandle == nLoginHandle) {
                    nIndex = static_cast<int>(i);
                    nCode = static_cast<int>(stTask.nFileSent ? ERR_BATCH_UPGRADE_FAILED : ERR_BATCH_FILE_SEND_FAILED);
                    break;
                }
            }
        }
        if (nIndex >= 0) {
            qDebug("CDevBatchConfig::OnDeviceDisconnect handle %d fails task %d", nLoginHandle, nIndex);
            FinishTask(nIndex, nCode, false);
        }
    }
    --m_nCallbacksInFlight;
}

void CDevBatchConfig::BeginUpgradeRun()
{
    ++m_nUpgradeGen;
    {
        std::lock_guard<std::mutex> lock(m_mtxTask);
        m_nRunningTasks = 0;
        m_vecTasks.clear();
    }
    m_bStopMonitor.store(false);
    m_bUpgradeRunning.store(true);
}

void CDevBatchConfig::EndUpgradeRun()
{
    m_bUpgradeRunning.store(false);
}

int CDevBatchConfig::AddRunningTask(const BATCH_TASK_INFO& stTask)
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    m_vecTasks.push_back(stTask);
    ++m_nRunningTasks;
    return static_cast<int>(m_vecTasks.size()) - 1;
}

void CDevBatchConfig::FinishTask(int nIndex, int nCode, bool bSucceeded)
{
    int lLogin = 0;
    int lUpgrade = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxTask);
        if (nIndex < 0 || nIndex >= static_cast<int>(m_vecTasks.size()))
            return;
        BATCH_TASK_INFO& stTask = m_vecTasks[static_cast<size_t>(nIndex)];
        if (stTask.nFinished)
            return;
        lLogin = stTask.lLoginHandle;
        lUpgrade = stTask.lUpgradeHandle;
        stTask.lLoginHandle = 0;
        stTask.lUpgradeHandle = 0;
        stTask.nSucceeded = bSucceeded ? 1 : 0;
        stTask.nFinished = 1;
        stTask.nResult = nCode;
        if (m_nRunningTasks > 0)
            --m_nRunningTasks;
    }
    // Outside the task lock: the SDK may take its time.
    if (lUpgrade != 0)
        CDevice::StopUpgradeHandle(lUpgrade);
    if (lLogin != 0)
        CDevice::LogoutHandle(lLogin);
}

bool CDevBatchConfig::GetTask(int nIndex, BATCH_TASK_INFO& stTask) const
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_vecTasks.size()))
        return false;
    stTask = m_vecTasks[static_cast<size_t>(nIndex)];
    return true;
}

int CDevBatchConfig::RunningTasks() const
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    return m_nRunningTasks;
}
