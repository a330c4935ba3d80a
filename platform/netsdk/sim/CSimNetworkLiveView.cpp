/*
 * Runs the simulated live views. RealPlay stores a view under a new handle and starts a worker
 * thread. At each stream interval the worker builds a packet and passes it to the session's
 * statistics callback and the view's data callback. View and session state lives in maps guarded
 * by m_mutex. The worker copies the callbacks out under that lock, calls them without it, and
 * counts each call in flight, so clearing a callback can wait until none is still running.
 * Stopping a view removes it from the map first, then signals and joins its worker through
 * StopSearches, because a live view reuses the search worker type.
 */
#include "CSimNetwork.h"

#include "SimLastError.h"
#include "SimLiveView.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Live view of the simulated devices: real plays, their stream threads and callbacks.

void CSimNetwork::TakeLiveViewsLocked(BK_HANDLE lLoginID, std::vector<SEARCH_PTR>& vecStopped)
{
    // Moves the workers of matching views into vecStopped and erases those views; a login ID of 0
    // matches every view. The caller holds m_mutex and stops the collected workers after releasing
    // it, since each worker takes m_mutex on every frame.
    for (auto it = m_mapLiveViews.begin(); it != m_mapLiveViews.end();) {
        if (lLoginID == 0 || it->second.lLoginID == lLoginID) {
            vecStopped.push_back(it->second.pWorker);
            it = m_mapLiveViews.erase(it);
        } else {
            ++it;
        }
    }
}

// True when the calling thread is the worker of one of this login's views, that is, the call comes
// from inside a callback that worker is running.
bool CSimNetwork::IsLiveViewThreadLocked(BK_HANDLE lLoginID) const
{
    for (const auto& pair : m_mapLiveViews) {
        if (pair.second.lLoginID == lLoginID && pair.second.pWorker->thread.get_id() == std::this_thread::get_id())
            return true;
    }
    return false;
}

BK_HANDLE CSimNetwork::RealPlay(BK_HANDLE lLoginID, int nChannel)
{
    CALL stCall;
    // BeginCall runs before m_mutex is taken here and supplies stCall.pDevice; when it returns
    // false, RealPlay returns 0 at once.
    if (!BeginCall(lLoginID, "RealPlay", {std::to_string(nChannel)}, 0, stCall))
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The session is looked up again under the lock, because it may be gone since BeginCall.
    if (m_mapSessions.count(lLoginID) == 0) {
        SimSetLastError(BK_ERR_INVALID_HANDLE);
        return 0;
    }
    // A device without a channel count still has channel 0: nChannels 0 allows only channel 0, and
    // nChannels 4 allows 0 to 3.
    if (nChannel < 0 || nChannel >= std::max(stCall.pDevice->nChannels, 1)) {
        SimSetLastError(BK_ERR_OPEN_CHANNEL);
        return 0;
    }
    const BK_HANDLE lHandle = NewHandleLocked();
    LIVE_VIEW stView;
    stView.pWorker = std::make_shared<SEARCH>();
    stView.lLoginID = lLoginID;
    stView.nChannel = nChannel;
    // The thread starts while m_mutex is still held, so its first lookup of the handle cannot run
    // before the view is stored below; it also waits one interval before that lookup.
    stView.pWorker->thread = std::thread(&CSimNetwork::RunLiveView, this, stView.pWorker, lHandle,
                                         stCall.pDevice->nStreamIntervalMs);
    m_mapLiveViews[lHandle] = stView;
    return lHandle;
}

void CSimNetwork::RunLiveView(const SEARCH_PTR& pWorker, BK_HANDLE lRealHandle, int nIntervalMs)
{
    // SimLiveViewSends judges the time elapsed since this point, so a device's sending pattern is
    // measured from the start of the play.
    const auto tmStart = std::chrono::steady_clock::now();
    std::string strPacket;
    uint32_t nFrame = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(pWorker->mutex);
            // Waits one interval per frame; a stop from StopSearches (bStop set, cv notified) ends
            // the thread even in the middle of a wait.
            if (pWorker->cv.wait_for(lock, std::chrono::milliseconds(nIntervalMs), [&] { return pWorker->bStop; }))
                return;
        }
        BK_STREAM_STAT_CALLBACK cbStat = nullptr;
        void* pStatUser = nullptr;
        BK_REAL_DATA_CALLBACK cbData = nullptr;
        void* pDataUser = nullptr;
        BK_HANDLE lLoginID = 0;
        BK_STREAM_STAT_HEAD stHead{sizeof(BK_STREAM_STAT_HEAD), 0, 0, 0};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto itView = m_mapLiveViews.find(lRealHandle);
            // The view was erased before the stop flag was seen, so the worker ends here.
            if (itView == m_mapLiveViews.end())
                return;
            auto itSession = m_mapSessions.find(itView->second.lLoginID);
            // Continuing instead of returning keeps the view polling every interval, so frames
            // resume once the session and device are back.
            if (itSession == m_mapSessions.end() || itSession->second.bBroken || !itSession->second.pDevice->bOnline)
                continue; // no stream while the device is away
            const auto nElapsedMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tmStart);
            if (!SimLiveViewSends(*itSession->second.pDevice, nElapsedMs.count()))
                continue;
            strPacket = SimLiveViewPacket(*itSession->second.pDevice, itView->second.nChannel, nFrame);
            lLoginID = itView->second.lLoginID;
            stHead.nChannel = itView->second.nChannel;
            cbStat = itSession->second.cbStat;
            pStatUser = itSession->second.pStatUser;
            cbData = itView->second.cbData;
            pDataUser = itView->second.pDataUser;
            // Counts are raised under the same lock that copies the callbacks, so a later clearing
            // call that takes the lock sees the count and waits for this call.
            if (cbStat != nullptr)
                ++itSession->second.nStatInFlight;
            if (cbData != nullptr)
                ++itView->second.nDataInFlight;
        }
        ++m_nRunningCallbacks;
        // Callbacks run without m_mutex, so they can call back into the network, including
        // StopRealPlay or clearing their own callback, without blocking on the lock.
        if (cbStat != nullptr) {
            const BK_STREAM_STAT_INFO stInfo{sizeof(BK_STREAM_STAT_INFO), 25, 4096, 2, 1920, 1080, {0, 0, 0, 0}};
            cbStat(lLoginID, lRealHandle, &stHead, &stInfo, pStatUser, 0);
        }
        if (cbData != nullptr) {
            cbData(lRealHandle, 0, reinterpret_cast<const uint8_t*>(strPacket.data()),
                   static_cast<int32_t>(strPacket.size()), pDataUser);
        }
        ++nFrame;
        --m_nRunningCallbacks;
        {
            // The session and view are found again because either may have been removed during the
            // callbacks; the > 0 checks keep a count from going below zero.
            std::lock_guard<std::mutex> lock(m_mutex);
            auto itSession = m_mapSessions.find(lLoginID);
            if (cbStat != nullptr && itSession != m_mapSessions.end() && itSession->second.nStatInFlight > 0)
                --itSession->second.nStatInFlight;
            auto itView = m_mapLiveViews.find(lRealHandle);
            if (cbData != nullptr && itView != m_mapLiveViews.end() && itView->second.nDataInFlight > 0)
                --itView->second.nDataInFlight;
        }
        // Wakes every waiter in SetRealDataCallback and SetStreamStatCallback to recheck its
        // count.
        m_cvCallbacks.notify_all();
    }
}

// The view is erased under the lock, but its worker is joined only after the lock is released,
// because the worker needs m_mutex for each frame.
bool CSimNetwork::StopRealPlay(BK_HANDLE lRealHandle)
{
    std::vector<SEARCH_PTR> vecStopped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapLiveViews.find(lRealHandle);
        if (!m_bInit || it == m_mapLiveViews.end()) {
            SimSetLastError(m_bInit ? BK_ERR_INVALID_HANDLE : BK_ERR_SDK_INIT);
            return false;
        }
        Log("StopRealPlay", m_mapSessions.count(it->second.lLoginID) != 0
                                ? m_mapSessions[it->second.lLoginID].pDevice->strSerial
                                : std::string(),
            std::to_string(it->second.nChannel));
        vecStopped.push_back(it->second.pWorker);
        m_mapLiveViews.erase(it);
    }
    StopSearches(vecStopped);
    return true;
}

bool CSimNetwork::SetRealDataCallback(BK_HANDLE lRealHandle, BK_REAL_DATA_CALLBACK cbData, void* pUser)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_mapLiveViews.find(lRealHandle);
    if (it == m_mapLiveViews.end()) {
        SimSetLastError(BK_ERR_INVALID_HANDLE);
        return false;
    }
    it->second.cbData = cbData;
    it->second.pDataUser = pUser;
    // Clearing the callback waits, with m_mutex released during the wait, until this view has no
    // data call in flight. The wait is skipped on the view's own worker, because the in-flight
    // call would be the caller itself and the count would never fall.
    if (cbData == nullptr && it->second.pWorker->thread.get_id() != std::this_thread::get_id()) {
        // Once removed, no data callback is running or will run.
        m_cvCallbacks.wait(lock, [&] {
            auto itNow = m_mapLiveViews.find(lRealHandle);
            return itNow == m_mapLiveViews.end() || itNow->second.nDataInFlight == 0;
        });
    }
    return true;
}

bool CSimNetwork::SetStreamStatCallback(BK_HANDLE lLoginID, BK_STREAM_STAT_CALLBACK cbStat, void* pUser)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_mapSessions.find(lLoginID);
    if (!m_bInit || it == m_mapSessions.end()) {
        SimSetLastError(m_bInit ? BK_ERR_INVALID_HANDLE : BK_ERR_SDK_INIT);
        return false;
    }
    it->second.cbStat = cbStat;
    it->second.pStatUser = pUser;
    // The statistics callback belongs to the session and is shared by all its views, so the
    // own-thread check covers every view of the login before blocking on nStatInFlight.
    if (cbStat == nullptr && !IsLiveViewThreadLocked(lLoginID)) {
        // Once removed, no statistics callback of the session is running or will run.
        m_cvCallbacks.wait(lock, [&] {
            auto itNow = m_mapSessions.find(lLoginID);
            return itNow == m_mapSessions.end() || itNow->second.nStatInFlight == 0;
        });
    }
    return true;
}
