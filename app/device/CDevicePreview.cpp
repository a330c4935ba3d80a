/*
 * Runs one live view per device. StartPreview opens a player port or reuses one, registers the
 * statistics callback and starts the SDK's live view; PreviewRealData pushes its raw data into
 * that port. The port's decode callback passes frames to the page's sink and, once
 * StartFocusAssist has set a view, passes autofocus peaks to that view. Callbacks get the device's
 * preview token and count themselves as users under m_mtxState, but act only while the token's
 * generation equals m_nPreviewGen. StartPreview and StopPreview bump that generation, so callbacks
 * of an earlier or abandoned view do nothing, and StartPreview waits for the user count to reach
 * zero before it reuses the token.
 */
#include "CDevice.h"

#include "CDeviceManager.h"
#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/IClock.h"

#include "bkcamera.h"
#include "bknetsdk.h"
#include "bkplay.h"

#include <QMetaObject>
#include <QtGlobal>

#include <cstddef>

// Live view: the SDK's live view feeds a player port whose decode callback hands frames to the page's sink and
// data texts to the focus path. Generation and counted token: see the release protocol.

static_assert(sizeof(BK_VIDEOIN_OPTIONS_CFG) == 652, "video input options record");
// StartFocusAssist reads and writes this record as sizeof(stOptions) raw bytes, so its size and
// the switch's offset are checked when compiling.
static_assert(offsetof(BK_VIDEOIN_OPTIONS_CFG, nFocusAssist) == 476, "focus assistant switch");

namespace {

// Reply buffer size and timeout for the VideoInOptions read and write in StartFocusAssist.
const int VIDEOIN_OPTIONS_BUFFER = 1024 * 1024;
const int VIDEOIN_OPTIONS_TIMEOUT_MS = 3000;
// Buffer pool handed to BK_PlayOpenStream for the live view's player.
const uint32_t PLAYER_BUFFER_POOL = 2 * 1024 * 1024;

// The stream-statistics callback of a live view; the token is the device's own.
void StreamStatCallback(BK_HANDLE, BK_HANDLE, const BK_STREAM_STAT_HEAD* pHead, const BK_STREAM_STAT_INFO* pInfo,
                        void* pUser, int32_t) noexcept
{
    // A statistics record with a non-zero status or no picture size does not count as stream
    // arrival.
    if (!pHead || !pInfo || !pUser || pHead->nStatus != 0 || pInfo->nWidth <= 0 || pInfo->nHeight <= 0)
        return;
    // pUser is &m_stPreviewToken (see StartPreview); the device pointer is read from the start of
    // the token.
    CDevice* pDevice = *static_cast<CDevice* const*>(pUser);
    if (!pDevice)
        return;
    // Acquire counts this call as a user even when its generation is stale, so the release below
    // must always follow it.
    int nGen = 0;
    if (pDevice->AcquirePreviewUser(pUser, &nGen))
        pDevice->OnFirstStreamData(nGen);
    pDevice->ReleasePreviewUser(pUser);
}

// The real-data callback feeds the live view's player; the device outlives it (removing it waits for it).
void PreviewRealData(BK_HANDLE, int32_t, const uint8_t* pData, int32_t nSize, void* pUser)
{
    // Unlike the other two callbacks, pUser here is the device itself, as registered by
    // StartPreview once the view is current.
    if (pUser && pData && nSize > 0)
        static_cast<CDevice*>(pUser)->FeedPreviewPlayer(pData, nSize);
}

// The one decode callback of the live view's player: holds a preview user like the statistics callback, so a
// stop or the release waits for it.
void PreviewDecode(int32_t, const BK_PLAY_FRAME_INFO* pFrame, const char* szDataText, void* pUser)
{
    if (!pUser)
        return;
    // pUser is the token registered by OpenPreviewPlayer and StartFocusAssist.
    CDevice* pDevice = *static_cast<CDevice* const*>(pUser);
    if (!pDevice)
        return;
    int nGen = 0;
    if (pDevice->AcquirePreviewUser(pUser, &nGen))
        pDevice->OnPreviewFrame(pFrame, szDataText);
    pDevice->ReleasePreviewUser(pUser);
}


} // namespace

// Polls up to DevConst::DRAIN_TRIES times, sleeping DevConst::DRAIN_SLEEP_MS between checks, for
// all callbacks holding the token to leave; the lock is dropped while sleeping so they can
// release. The final check decides the result after the last sleep.
bool CDevice::WaitPreviewReleased()
{
    for (int i = 0; i < DevConst::DRAIN_TRIES; ++i) {
        {
            std::lock_guard<std::mutex> lock(m_mtxState);
            if (m_stPreviewToken.nUsers < 1)
                return true;
        }
        GetClock().SleepFor(DevConst::DRAIN_SLEEP_MS);
    }
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_stPreviewToken.nUsers < 1;
}

// Returns false for a foreign token without counting it. For the own token it always counts a
// user, and returns true only when the callback's generation is the current one. Example: token
// generation 5, m_nPreviewGen 6 after a stop, so the caller is counted but told to do nothing.
bool CDevice::AcquirePreviewUser(const void* pToken, int* pGen)
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    if (pToken != &m_stPreviewToken)
        return false;
    ++m_stPreviewToken.nUsers;
    if (pGen)
        *pGen = m_stPreviewToken.nGen;
    return m_stPreviewToken.nGen == m_nPreviewGen;
}

void CDevice::ReleasePreviewUser(const void* pToken)
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    // The count never drops below zero, so an unmatched release does nothing.
    if (pToken == &m_stPreviewToken && m_stPreviewToken.nUsers > 0)
        --m_stPreviewToken.nUsers;
}

void CDevice::OnFirstStreamData(int nGen)
{
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        // Only the first statistics record of the current, still open view sets the flag; later
        // records and those of a stopped view return here.
        if (nGen != m_nPreviewGen || m_lRealPlayHandle == 0 || m_bStreamArrived)
            return;
        m_bStreamArrived = 1;
    }
    // The message is posted after the lock is released.
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->PostDeviceMessage(this, MSG_CONFIG_SESSION, OPERATE_STREAM_STARTED, 0, 0);
}

// Steps: refuse while deleting, stop any running view, wait for callbacks to drain, start a new
// generation, make sure a player port exists, start the live view, and publish its handle only if
// no stop came in meanwhile. Each failure after the generation bump bumps it again, so callbacks
// carrying the abandoned generation stay inert.
bool CDevice::StartPreview(int nChannel, int nWindowHandle)
{
    BK_HANDLE lRunning = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        if (m_bDeleting)
            return false;
        lRunning = m_lRealPlayHandle;
    }
    if (lRunning != 0) {
        if (!StopPreview())
            return false;
        std::lock_guard<std::mutex> lock(m_mtxState);
        // A stop that left a handle behind means the old view is still running; the new one is not
        // started on top of it.
        if (m_lRealPlayHandle != 0)
            return false;
    }
    if (!WaitPreviewReleased())
        return false;
    int nGen = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        // A callback could take the token between the wait and this lock; the token is reset only
        // with no users.
        if (m_bDeleting || m_stPreviewToken.nUsers > 0)
            return false;
        // Example: m_nPreviewGen 4 becomes 5, and the token carries 5. A StopPreview during
        // BK_RealPlay makes it 6, and bCurrent below turns false.
        nGen = ++m_nPreviewGen;
        m_bStreamArrived = 0;
        m_lRealPlayHandle = 0;
        m_stPreviewToken.pDevice = this;
        m_stPreviewToken.nGen = nGen;
        m_stPreviewToken.lRealHandle = 0;
    }
    // Without a player port the frames and the focus data would have nowhere to go.
    int nOwnPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        if (m_nPlayPort > 0)
            nOwnPort = -1;
    }
    if (nOwnPort == 0) {
        nOwnPort = OpenPreviewPlayer();
        if (nOwnPort == 0) {
            std::lock_guard<std::mutex> lock(m_mtxState);
            // Invalidates generation nGen, so no callback acts on it.
            ++m_nPreviewGen;
            return false;
        }
        std::lock_guard<std::mutex> lock(m_mtxState);
        m_nPlayPort = nOwnPort;
    }
    const BK_HANDLE lLogin = GetLoginHandle();
    BK_SetStreamStatCallback(lLogin, StreamStatCallback, &m_stPreviewToken);
    // The window handle is widened to a pointer through intptr_t.
    const BK_HANDLE lReal = BK_RealPlay(lLogin, nChannel, reinterpret_cast<void*>(static_cast<intptr_t>(nWindowHandle)));
    if (lReal == 0) {
        // The error is read first, before further SDK calls can overwrite it.
        const uint32_t nError = BK_GetLastError();
        BK_SetStreamStatCallback(lLogin, nullptr, nullptr);
        // Only a port opened by this call is closed; a reused one (-1) stays.
        if (nOwnPort > 0) {
            CleanupPlayer(nOwnPort);
            std::lock_guard<std::mutex> lock(m_mtxState);
            if (m_nPlayPort == nOwnPort)
                m_nPlayPort = 0;
        }
        std::lock_guard<std::mutex> lock(m_mtxState);
        ++m_nPreviewGen;
        qDebug("CDevice::StartPreview failed, error 0x%x", nError);
        return false;
    }
    bool bCurrent = false;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        // The token records the handle even when stale, so StopRealPlay below can clear it.
        m_stPreviewToken.lRealHandle = lReal;
        bCurrent = m_nPreviewGen == nGen;
        if (bCurrent) {
            m_nPreviewChannel = nChannel;
            m_lRealPlayHandle = lReal;
        }
    }
    if (bCurrent) {
        // Raw data is hooked up only once the handle is published, so data feeds the port of the
        // current view only.
        BK_SetRealDataCallback(lReal, PreviewRealData, this, BK_REAL_DATA_FLAG_ALL);
        return true;
    }
    // A stop came in between: this live view must not outlive it.
    int nPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        nPort = m_nPlayPort;
    }
    if (!StopRealPlay(lReal, nPort)) {
        std::lock_guard<std::mutex> lock(m_mtxState);
        // If the stop failed, the handle is kept so a later StopPreview can try again, unless
        // another view has published one.
        if (m_lRealPlayHandle == 0)
            m_lRealPlayHandle = lReal;
    }
    return false;
}

// Bumping the generation first makes every callback that arrives from now on a no-op, before the
// SDK is asked to stop.
bool CDevice::StopPreview(int, int)
{
    BK_HANDLE lReal = 0;
    int nPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        lReal = m_lRealPlayHandle;
        nPort = m_nPlayPort;
        ++m_nPreviewGen;
        m_nPreviewChannel = 0;
        m_bStreamArrived = 0;
    }
    if (lReal > 0)
        return StopRealPlay(lReal, nPort);
    // -1 and 0 both mean "no player port".
    if (nPort <= 0)
        return true;
    // No live view, but a port is still open: it is closed and forgotten if still the device's
    // port.
    CleanupPlayer(nPort);
    std::lock_guard<std::mutex> lock(m_mtxState);
    if (m_nPlayPort == nPort)
        m_nPlayPort = 0;
    return true;
}

bool CDevice::StopRealPlay(BK_HANDLE lHandle, int nPort)
{
    if (lHandle > 0) {
        // An invalid-handle error counts as already stopped; any other failure leaves the handle
        // and port recorded and returns false.
        if (!BK_StopRealPlay(lHandle) && BK_GetLastError() != BK_ERR_INVALID_HANDLE) {
            qDebug("CDevice::StopRealPlay failed, error 0x%x", BK_GetLastError());
            return false;
        }
        BK_SetRealDataCallback(lHandle, nullptr, nullptr, BK_REAL_DATA_FLAG_ALL);
        // The statistics callback is registered per login, so it is cleared on the login handle.
        BK_SetStreamStatCallback(GetLoginHandle(), nullptr, nullptr);
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        // State is cleared only where it still names this handle or port, so a newer view's values
        // survive.
        if (m_stPreviewToken.lRealHandle == lHandle)
            m_stPreviewToken.lRealHandle = 0;
        if (m_lRealPlayHandle == lHandle)
            m_lRealPlayHandle = 0;
        if (nPort != 0 && m_nPlayPort == nPort)
            m_nPlayPort = 0;
    }
    // The port is torn down outside the lock; a port of -1 or 0 is skipped.
    if (nPort > 0)
        CleanupPlayer(nPort);
    return true;
}

void CDevice::CleanupPlayer(int nPort)
{
    // The decode callback is detached before the port is stopped and freed, so no decode runs on a
    // freed port.
    BK_PlaySetDecodeCallback(nPort, nullptr, nullptr);
    BK_PlayEnableDecodeCallback(nPort, false);
    BK_PlayStop(nPort);
    BK_PlayCloseStream(nPort);
    BK_PlayFreePort(nPort);
}

void CDevice::SetPlayPort(int nPort)
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    m_nPlayPort = nPort;
}

bool CDevice::IsPreviewStalled()
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    // True from the moment the view opens until the first valid statistics record arrives.
    return m_lRealPlayHandle != 0 && !m_bStreamArrived;
}


// Returns the opened port, or 0 on any failure. A port that partly opened is cleaned up before
// returning.
int CDevice::OpenPreviewPlayer()
{
    int32_t nPort = 0;
    if (!BK_PlayGetFreePort(&nPort) || nPort <= 0) {
        qDebug("CDevice: no free player port");
        return 0;
    }
    if (!BK_PlayOpenStream(nPort, nullptr, 0, PLAYER_BUFFER_POOL) ||
        !BK_PlaySetDecodeCallback(nPort, PreviewDecode, &m_stPreviewToken) || !BK_PlayStart(nPort, nullptr)) {
        qDebug("CDevice: player port %d does not open, error 0x%x", nPort, BK_PlayGetLastError(nPort));
        CleanupPlayer(nPort);
        return 0;
    }
    return nPort;
}

int CDevice::GetPlayPort()
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_nPlayPort;
}

bool CDevice::IsPreviewPlaying()
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_lRealPlayHandle != 0 && m_bStreamArrived;
}

bool CDevice::IsPreviewOpen(int nChannel)
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_lRealPlayHandle != 0 && m_nPreviewChannel == nChannel;
}

void CDevice::FeedPreviewPlayer(const uint8_t* pData, int32_t nSize)
{
    int nPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        // The port is read under the lock but fed outside it; with no port (0 or -1) the data is
        // dropped.
        nPort = m_nPlayPort;
    }
    if (nPort > 0)
        BK_PlayInputData(nPort, pData, static_cast<uint32_t>(nSize));
}

void CDevice::SetPreviewFrameSink(PREVIEW_FRAME_SINK fnSink)
{
    // Taking the lock also waits for a sink call that is running now.
    std::lock_guard<std::mutex> lock(m_mtxPreviewSink);
    m_fnFrameSink = std::move(fnSink);
}

void CDevice::OnPreviewFrame(const BK_PLAY_FRAME_INFO* pFrame, const char* szDataText)
{
    // The sink runs under m_mtxPreviewSink, and the focus view is copied under the same lock so
    // JSON parsing runs unlocked.
    QPointer<QObject> pView;
    {
        std::lock_guard<std::mutex> lock(m_mtxPreviewSink);
        if (pFrame && m_fnFrameSink)
            m_fnFrameSink(*pFrame);
        pView = m_pFocusView;
    }
    if (!szDataText || pView.isNull())
        return;
    Json::Value jsData;
    if (!ParseJson(szDataText, jsData) || !jsData.isObject())
        return;
    const Json::Value* pStatus = JsonPath(jsData, {"FocusStatus"});
    if (!pStatus || !pStatus->isObject())
        return;
    const Json::Value* pPeak = JsonPath(*pStatus, {"AutofocusPeak"});
    if (!pPeak || !pPeak->isIntegral())
        return;
    // A peak that is integral but outside int range, such as a large unsigned value, is sent as 0.
    // Example: {"FocusStatus":{"AutofocusPeak":120}} sends 120.
    const int nPeak = pPeak->isInt() ? pPeak->asInt() : 0;
    // The view lives on the GUI thread; a queued call to a deleted object is dropped by Qt.
    QMetaObject::invokeMethod(pView.data(), "AddFocusValue", Qt::QueuedConnection, Q_ARG(int, nPeak));
}

bool CDevice::StartFocusAssist(QObject* pView)
{
    int nChannel = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        // With no live view the channel is 0.
        nChannel = m_nPreviewChannel;
    }
    BK_VIDEOIN_OPTIONS_CFG stOptions = {};
    // A failed read returns before the view is stored, so no focus values are delivered.
    if (!ConfigNamedRead("VideoInOptions", nChannel, VIDEOIN_OPTIONS_BUFFER, VIDEOIN_OPTIONS_TIMEOUT_MS, &stOptions,
                         sizeof(stOptions)))
        return false;
    // The record is written back only when the switch is not already 1.
    if (stOptions.nFocusAssist != 1) {
        stOptions.nFocusAssist = 1;
        if (!ConfigNamedWrite("VideoInOptions", nChannel, VIDEOIN_OPTIONS_BUFFER, VIDEOIN_OPTIONS_TIMEOUT_MS,
                              &stOptions, sizeof(stOptions)))
            return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxPreviewSink);
        m_pFocusView = pView;
    }
    int nPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        nPort = m_nPlayPort;
    }
    if (nPort > 0)
        BK_PlaySetDecodeCallback(nPort, PreviewDecode, &m_stPreviewToken);
    return true;
}
