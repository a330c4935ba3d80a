#include "bkplay.h"

#include <map>
#include <mutex>

namespace {

const int32_t PLAY_PORT_FIRST = 1;
const int32_t PLAY_PORT_COUNT = 512;

// One player port. Frames are produced by the live view once it exists; until then a port only keeps its state.
struct PLAY_PORT
{
    bool bStreamOpen = false;
    bool bPlaying = false;
    bool bCallbackEnabled = true;
    BK_PLAY_DECODE_CALLBACK cbDecode = nullptr;
    void* pUser = nullptr;
    uint32_t nLastError = 0;
};

std::mutex g_mutexPorts;
std::map<int32_t, PLAY_PORT> g_mapPorts;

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
        p.bPlaying = false;
        return true;
    });
}

BK_API bool BK_PlayInputData(int32_t nPort, const uint8_t* pBuffer, uint32_t nSize)
{
    return WithPort(nPort, [&](PLAY_PORT& p) {
        if (!p.bStreamOpen || pBuffer == nullptr) {
            p.nLastError = BK_ERR_ILLEGAL_PARAM;
            return false;
        }
        return true;
    });
}

BK_API bool BK_PlayStart(int32_t nPort, void* hWnd)
{
    return WithPort(nPort, [](PLAY_PORT& p) {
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
    return WithPort(nPort, [](PLAY_PORT& p) {
        p.bPlaying = false;
        return true;
    });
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
        p.bCallbackEnabled = bEnable;
        return true;
    });
}

BK_API uint32_t BK_PlayGetLastError(int32_t nPort)
{
    uint32_t nError = BK_ERR_INVALID_HANDLE;
    WithPort(nPort, [&](PLAY_PORT& p) {
        nError = p.nLastError;
        return true;
    });
    return nError;
}
