/*
 * Implements the P2P client calls over one process-wide client record guarded by a mutex. P2P_Init
 * checks its arguments, marks the record initialised with host and port, and hands back a fixed
 * handle. Each request call first checks through IsClient that instance 0, the record and the
 * handle agree. It then forwards serial and port numbers to the BK_SimP2P bridge functions and
 * returns their status unchanged.
 */
#include "bkp2p.h"

#include "sim/SimP2PBridge.h"

#include <mutex>
#include <string>

namespace {

// The client handle given by P2P_Init; every other call must present it.
const int32_t CLIENT_HANDLE = 0x50325031;

struct P2P_CLIENT
{
    bool bInit = false;
    std::string strHost;
    int nPort = 0;
};

std::mutex g_mutexClient;
P2P_CLIENT g_stClient;

// Takes the lock itself, so callers must not hold it; the answer is a snapshot, and P2P_UnInit may
// reset the record right after.
bool IsClient(int nInstance, int32_t lHandle)
{
    std::lock_guard<std::mutex> lock(g_mutexClient);
    return nInstance == 0 && g_stClient.bInit && lHandle == CLIENT_HANDLE;
}

} // namespace

BKP2P_API int P2P_Init(int nInstance, const char* szHost, int nPort, const char* szKey1, const char* szKey2,
                       int32_t* pHandle)
{
    // Any missing argument fails as a link-initialisation error before the record is touched; a
    // second successful call simply replaces host and port.
    if (nInstance != 0 || szHost == nullptr || *szHost == '\0' || szKey1 == nullptr || szKey2 == nullptr ||
        pHandle == nullptr)
        return P2P_ERR_LINK_INIT;
    std::lock_guard<std::mutex> lock(g_mutexClient);
    // The keys only prove that the caller has some; the stand-in keeps none of them.
    g_stClient.bInit = true;
    g_stClient.strHost = szHost;
    g_stClient.nPort = nPort;
    *pHandle = CLIENT_HANDLE;
    return P2P_OK;
}

BKP2P_API int P2P_UnInit(int nInstance, int32_t lHandle)
{
    std::lock_guard<std::mutex> lock(g_mutexClient);
    // Stopping a client that was never started, or with a wrong handle, is not an error; on a
    // match the record returns to its default, uninitialised state.
    if (!g_stClient.bInit || lHandle != CLIENT_HANDLE)
        return P2P_OK;
    g_stClient = P2P_CLIENT();
    return P2P_OK;
}

BKP2P_API int P2P_DeviceStatus(int nInstance, int32_t lHandle, const char* szSerial, const char* szPid)
{
    if (!IsClient(nInstance, lHandle) || szSerial == nullptr)
        return P2P_ERR_CLIENT_REQUEST;
    return BK_SimP2PDeviceStatus(szSerial);
}

BKP2P_API int P2P_GetDeviceInfo(int nInstance, int32_t lHandle, const char* szSerial, int nBufferSize,
                                char* szBuffer, const char* szPid)
{
    if (!IsClient(nInstance, lHandle) || szSerial == nullptr || szBuffer == nullptr || nBufferSize <= 0)
        return P2P_ERR_CLIENT_REQUEST;
    return BK_SimP2PGetDeviceInfo(szSerial, szBuffer, nBufferSize);
}

BKP2P_API int P2P_Connect(int nInstance, int32_t lHandle, const char* szSerial, int nRemotePort, int* pLocalPort,
                          const char* szUser, const char* szPassword, const char* szRandSalt,
                          const char* szDevP2PVer, const char* szPid)
{
    if (!IsClient(nInstance, lHandle) || szSerial == nullptr || pLocalPort == nullptr)
        return P2P_ERR_CLIENT_REQUEST;
    return BK_SimP2PConnect(szSerial, nRemotePort, pLocalPort);
}

BKP2P_API int P2P_QueryChannelStatus(int nInstance, int32_t lHandle, int nLocalPort)
{
    if (!IsClient(nInstance, lHandle))
        return P2P_ERR_CLIENT_REQUEST;
    return BK_SimP2PQueryChannel(nLocalPort);
}

BKP2P_API int P2P_Disconnect(int nInstance, int32_t lHandle, const char* szSerial, int nRemotePort, int nLocalPort,
                             const char* szPid)
{
    if (!IsClient(nInstance, lHandle) || szSerial == nullptr)
        return P2P_ERR_CLIENT_REQUEST;
    // Only the serial and the local port reach the bridge.
    return BK_SimP2PDisconnect(szSerial, nLocalPort);
}
