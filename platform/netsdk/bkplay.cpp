/*
 * Simulates a player whose ports, numbered 1 to 512, live in one mutex-guarded map. A caller takes
 * a port, opens its stream, starts it and sets a decode callback before feeding data.
 * BK_PlayInputData reads a synthetic packet header, draws a moving test picture into a per-thread
 * buffer and calls the decode callback outside the lock, counting the call in nInFlight.
 * BK_PlayStop waits on a condition variable until that count reaches zero. Each port keeps its own
 * last error for BK_PlayGetLastError.
 */
#include "bkplay.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Ports run from 1 to 512 inclusive. 0 is never handed out, which lets t_nDecodingPort use 0 to
// mean no port.
const int32_t PLAY_PORT_FIRST = 1;
const int32_t PLAY_PORT_COUNT = 512;

// One player port. Frames are produced by the live view once it exists; until then a port only keeps its state.
struct PLAY_PORT
{
    bool bStreamOpen = false;
    bool bPlaying = false;
    // Starts enabled, so a port decodes as soon as a callback is set and playing begins.
    bool bCallbackEnabled = true;
    BK_PLAY_DECODE_CALLBACK cbDecode = nullptr;
    void* pUser = nullptr;
    uint32_t nLastError = 0;
    int nInFlight = 0; // decode callbacks running now
};

std::mutex g_mutexPorts;
std::condition_variable g_cvPorts;
std::map<int32_t, PLAY_PORT> g_mapPorts;
// Records which port's decode callback this thread is running. BK_PlayStop called from inside that
// callback then skips waiting for a count that includes its own call.
thread_local int32_t t_nDecodingPort = 0;

// The synthetic stream packet: "SIMSTREAM", frame number at 12, then (optional) width and height as uint16 at 16
// and 18, the data text's length as uint32 at 20 and the text from 24.
const size_t PACKET_HEAD = 16;
const size_t PACKET_EXT = 24;
const int32_t DEFAULT_WIDTH = 640;
const int32_t DEFAULT_HEIGHT = 360;
const int32_t MAX_SIDE = 4096;

// Draws the moving test picture of a frame: colour bars sliding right with a white bar sweeping down.
void DrawTestPicture(std::vector<uint32_t>& vecPixels, int32_t nWidth, int32_t nHeight, uint32_t nFrame)
{
    static const uint32_t BARS[] = {0xFFC0C0C0u, 0xFFC0C000u, 0xFF00C0C0u, 0xFF00C000u,
                                    0xFFC000C0u, 0xFFC00000u, 0xFF0000C0u, 0xFF101010u};
    vecPixels.resize(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
    // Bars are width / 8 pixels wide, at least 1. The % 8 on the index keeps narrow widths in
    // range: width 10 gives 1-pixel bars and indexes up to 9.
    const int32_t nBar = nWidth / 8 > 0 ? nWidth / 8 : 1;
    // Bars slide 4 pixels right per frame. For width 640 and frame 10 the shift is 40, so x 40
    // shows bar 0 and x 0 shows bar 7. nWidth and nHeight must be positive because they are
    // divisors.
    const int32_t nShift = static_cast<int32_t>((nFrame * 4u) % static_cast<uint32_t>(nWidth));
    const int32_t nSweep = static_cast<int32_t>((nFrame * 2u) % static_cast<uint32_t>(nHeight));
    std::vector<uint32_t> vecRow(static_cast<size_t>(nWidth));
    for (int32_t x = 0; x < nWidth; ++x)
        vecRow[static_cast<size_t>(x)] = BARS[(((x + nWidth - nShift) % nWidth) / nBar) % 8];
    for (int32_t y = 0; y < nHeight; ++y) {
        uint32_t* pRow = vecPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(nWidth);
        // The white band covers 4 rows from nSweep and moves 2 rows per frame. Near the bottom it
        // is clipped, so height 360 at frame 179 whitens only rows 358 and 359.
        if (y >= nSweep && y < nSweep + 4)
            std::fill(pRow, pRow + nWidth, 0xFFFFFFFFu);
        else
            std::memcpy(pRow, vecRow.data(), vecRow.size() * sizeof(uint32_t));
    }
}

// Runs fn on a taken port under the port lock; false with BK_ERR_INVALID_HANDLE for a free one.
template <typename FN>
bool WithPort(int32_t nPort, FN&& fn)
{
    std::lock_guard<std::mutex> lock(g_mutexPorts);
    auto it = g_mapPorts.find(nPort);
    if (it == g_mapPorts.end())
        return false;
    return fn(it->second);
}

} // namespace

BK_API bool BK_PlayGetFreePort(int32_t* pPort)
{
    if (pPort == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(g_mutexPorts);
    for (int32_t n = PLAY_PORT_FIRST; n < PLAY_PORT_FIRST + PLAY_PORT_COUNT; ++n) {
        // Takes the lowest free number. It returns false when pPort is null or all 512 ports are
        // taken.
        if (g_mapPorts.count(n) == 0) {
            g_mapPorts[n] = PLAY_PORT();
            *pPort = n;
            return true;
        }
    }
    return false;
}

BK_API bool BK_PlayFreePort(int32_t nPort)
{
    std::lock_guard<std::mutex> lock(g_mutexPorts);
    // A port may be erased while its decode callback runs; BK_PlayInputData then finds no port and
    // skips its decrement.
    return g_mapPorts.erase(nPort) != 0;
}

BK_API bool BK_PlayOpenStream(int32_t nPort, const uint8_t* pFileHead, uint32_t nHeadSize, uint32_t nBufPoolSize)
{
    return WithPort(nPort, [](PLAY_PORT& p) {
        p.bStreamOpen = true;
        return true;
    });
}

BK_API bool BK_PlayCloseStream(int32_t nPort)
{
    return WithPort(nPort, [](PLAY_PORT& p) {
        p.bStreamOpen = false;
        // Closing also stops playing, so BK_PlayInputData stops decoding and BK_PlayStart fails
        // until the stream is opened again.
        p.bPlaying = false;
        return true;
    });
}

BK_API bool BK_PlayInputData(int32_t nPort, const uint8_t* pBuffer, uint32_t nSize)
{
    BK_PLAY_DECODE_CALLBACK cbDecode = nullptr;
    void* pUser = nullptr;
    const bool bTaken = WithPort(nPort, [&](PLAY_PORT& p) {
        // Feeding a closed stream or a null buffer records BK_ERR_ILLEGAL_PARAM on the port.
        if (!p.bStreamOpen || pBuffer == nullptr) {
            p.nLastError = BK_ERR_ILLEGAL_PARAM;
            return false;
        }
        if (p.bPlaying && p.bCallbackEnabled && p.cbDecode != nullptr) {
            cbDecode = p.cbDecode;
            pUser = p.pUser;
            // The count is raised under the lock, so BK_PlayStop cannot return while this call is
            // about to run the callback.
            ++p.nInFlight;
        }
        return true;
    });
    // Returns true without decoding when the port is not playing, its callback is disabled or no
    // callback is set.
    if (!bTaken || cbDecode == nullptr)
        return bTaken;
    // Decoding happens outside the port lock, so a callback may call back into the player.
    uint32_t nFrame = 0;
    int32_t nWidth = DEFAULT_WIDTH;
    int32_t nHeight = DEFAULT_HEIGHT;
    std::string strText;
    // A packet shorter than 16 bytes or without the tag still produces a frame: number 0 at 640 by
    // 360.
    if (nSize >= PACKET_HEAD && std::memcmp(pBuffer, "SIMSTREAM", 9) == 0) {
        std::memcpy(&nFrame, pBuffer + 12, sizeof(nFrame));
        if (nSize >= PACKET_EXT) {
            uint16_t wWidth = 0;
            uint16_t wHeight = 0;
            uint32_t nTextLen = 0;
            std::memcpy(&wWidth, pBuffer + 16, sizeof(wWidth));
            std::memcpy(&wHeight, pBuffer + 18, sizeof(wHeight));
            std::memcpy(&nTextLen, pBuffer + 20, sizeof(nTextLen));
            // Sizes outside 1 to 4096 keep the defaults, which also keeps zero away from
            // DrawTestPicture's divisors.
            if (wWidth > 0 && wWidth <= MAX_SIDE && wHeight > 0 && wHeight <= MAX_SIDE) {
                nWidth = wWidth;
                nHeight = wHeight;
            }
            // nSize is at least 24 here, so the subtraction cannot wrap. With nSize 30 up to 6
            // text bytes fit; a larger stated length leaves the text empty.
            if (nTextLen <= nSize - PACKET_EXT)
                strText.assign(reinterpret_cast<const char*>(pBuffer + PACKET_EXT), nTextLen);
        }
    }
    // The buffer is reused by each call on this thread, so the pixels pData points at stay valid
    // only until this thread decodes again.
    thread_local std::vector<uint32_t> t_vecPixels;
    DrawTestPicture(t_vecPixels, nWidth, nHeight, nFrame);
    BK_PLAY_FRAME_INFO stFrame = {};
    stFrame.dwSize = sizeof(stFrame);
    stFrame.nWidth = nWidth;
    stFrame.nHeight = nHeight;
    stFrame.nFormat = BK_PLAY_FORMAT_RGB32;
    stFrame.nStride = nWidth * 4;
    // Each frame adds 40 ms, so frame 25 has timestamp 1000.
    stFrame.nTimestampMs = static_cast<int64_t>(nFrame) * 40;
    stFrame.pData = reinterpret_cast<const uint8_t*>(t_vecPixels.data());
    stFrame.nDataSize = nWidth * nHeight * 4;
    t_nDecodingPort = nPort;
    cbDecode(nPort, &stFrame, strText.empty() ? nullptr : strText.c_str(), pUser);
    t_nDecodingPort = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutexPorts);
        auto it = g_mapPorts.find(nPort);
        // The port may have been freed during the callback, so it is looked up again.
        if (it != g_mapPorts.end() && it->second.nInFlight > 0)
            --it->second.nInFlight;
    }
    g_cvPorts.notify_all();
    return true;
}

BK_API bool BK_PlayStart(int32_t nPort, void* hWnd)
{
    return WithPort(nPort, [](PLAY_PORT& p) {
        // Starting needs an open stream; otherwise BK_ERR_OPEN_CHANNEL is recorded on the port.
        if (!p.bStreamOpen) {
            p.nLastError = BK_ERR_OPEN_CHANNEL;
            return false;
        }
        p.bPlaying = true;
        return true;
    });
}

BK_API bool BK_PlayStop(int32_t nPort)
{
    std::unique_lock<std::mutex> lock(g_mutexPorts);
    auto it = g_mapPorts.find(nPort);
    if (it == g_mapPorts.end())
        return false;
    it->second.bPlaying = false;
    // No decode callback of the port runs once this returns (unless called from inside one).
    if (t_nDecodingPort != nPort) {
        // The wait also ends if the port is freed in the meantime.
        g_cvPorts.wait(lock, [&] {
            auto itNow = g_mapPorts.find(nPort);
            return itNow == g_mapPorts.end() || itNow->second.nInFlight == 0;
        });
    }
    return true;
}

BK_API bool BK_PlaySetDecodeCallback(int32_t nPort, BK_PLAY_DECODE_CALLBACK cbDecode, void* pUser)
{
    return WithPort(nPort, [&](PLAY_PORT& p) {
        p.cbDecode = cbDecode;
        p.pUser = pUser;
        return true;
    });
}

BK_API bool BK_PlayEnableDecodeCallback(int32_t nPort, bool bEnable)
{
    return WithPort(nPort, [&](PLAY_PORT& p) {
        // Disabling only stops new callbacks in BK_PlayInputData; it does not wait for callbacks
        // already running.
        p.bCallbackEnabled = bEnable;
        return true;
    });
}

BK_API uint32_t BK_PlayGetLastError(int32_t nPort)
{
    // A free port reports BK_ERR_INVALID_HANDLE. A taken port reports its last recorded error,
    // which stays until the port is freed and taken again.
    uint32_t nError = BK_ERR_INVALID_HANDLE;
    WithPort(nPort, [&](PLAY_PORT& p) {
        nError = p.nLastError;
        return true;
    });
    return nError;
}
