/*
 * Answers the P2P service calls from the simulated farm. A device is known to P2P only when
 * registered, and reachable only when both its P2P flag and its online flag are set. Each
 * serial-based call loads the farm if needed, logs, and lets LookupFailureLocked fail it with an
 * error code before answering. P2PConnect hands out local ports from a rolling counter and records
 * each mapping in m_mapP2P, which P2PQueryChannel checks and P2PDisconnect removes. Every method
 * runs under m_mutex.
 */
#include "CSimNetwork.h"

#include "SimDocuments.h"
#include "SimLastError.h"

#include "bkp2p.h"

#include <cstdio>
#include <functional>
#include <string>

// The P2P service answered from the farm's serial numbers.

int CSimNetwork::P2PDeviceStatus(const std::string& strSerial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    // An unknown serial is logged with an empty device serial and the requested serial as
    // argument.
    Log("P2P_DeviceStatus", pDevice ? strSerial : std::string(), strSerial);
    if (!pDevice || !pDevice->bP2PRegistered)
        return P2P_ERR_AUTH;
    uint32_t nError = 0;
    if (LookupFailureLocked(pDevice.get(), "P2P_DeviceStatus", {}, nError))
        return static_cast<int>(nError);
    // A registered device that fails either online flag reports P2P_ERR_OFFLINE rather than an
    // authentication error.
    return pDevice->bP2POnline && pDevice->bOnline ? P2P_OK : P2P_ERR_OFFLINE;
}

int CSimNetwork::P2PGetDeviceInfo(const std::string& strSerial, std::string& strJson)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    Log("P2P_GetDeviceInfo", pDevice ? strSerial : std::string(), strSerial);
    if (!pDevice || !pDevice->bP2PRegistered)
        return P2P_ERR_AUTH;
    uint32_t nError = 0;
    if (LookupFailureLocked(pDevice.get(), "P2P_GetDeviceInfo", {}, nError))
        return static_cast<int>(nError);
    char szSalt[17];
    // The salt is the standard-library hash of the serial, zero-padded to 16 hex digits, so the
    // same serial gets the same salt within a run; the 17th byte holds the terminator.
    std::snprintf(szSalt, sizeof(szSalt), "%016zx", std::hash<std::string>()(strSerial));
    Json::Value js(Json::objectValue);
    js["randsalt"] = szSalt;
    js["devp2pver"] = "2.1";
    strJson = JsonText(js);
    return P2P_OK;
}

int CSimNetwork::P2PConnect(const std::string& strSerial, int nRemotePort, int& nLocalPort)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    Log("P2P_Connect", pDevice ? strSerial : std::string(), std::to_string(nRemotePort));
    if (!pDevice || !pDevice->bP2PRegistered)
        return P2P_ERR_AUTH;
    uint32_t nError = 0;
    if (LookupFailureLocked(pDevice.get(), "P2P_Connect", {}, nError))
        return static_cast<int>(nError);
    if (!pDevice->bP2POnline || !pDevice->bOnline)
        return P2P_ERR_OFFLINE;
    nLocalPort = m_nNextP2PPort;
    // After 60000 the counter wraps to 42000, so a connect given 60000 leaves 42000 for the next
    // one. A reused port number overwrites the older mapping in m_mapP2P.
    m_nNextP2PPort = m_nNextP2PPort >= 60000 ? 42000 : m_nNextP2PPort + 1;
    m_mapP2P[nLocalPort] = P2P_MAPPING{pDevice, nRemotePort};
    return P2P_OK;
}

int CSimNetwork::P2PQueryChannel(int nLocalPort)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapP2P.find(nLocalPort);
    if (it == m_mapP2P.end())
        return P2P_ERR_NO_CHANNEL;
    uint32_t nError = 0;
    // The failure lookup uses the device recorded with the mapping, so no serial is needed here.
    if (LookupFailureLocked(it->second.pDevice.get(), "P2P_QueryChannelStatus", {}, nError))
        return static_cast<int>(nError);
    return P2P_OK;
}

int CSimNetwork::P2PDisconnect(const std::string& strSerial, int nLocalPort)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Log("P2P_Disconnect", strSerial, std::to_string(nLocalPort));
    bool bClosed = false;
    for (auto it = m_mapP2P.begin(); it != m_mapP2P.end();) {
        // A nLocalPort of 0 closes every mapping of the serial; otherwise only that port is
        // closed, and only if it belongs to the serial.
        if (it->second.pDevice->strSerial == strSerial && (nLocalPort == 0 || it->first == nLocalPort)) {
            it = m_mapP2P.erase(it);
            bClosed = true;
        } else {
            ++it;
        }
    }
    return bClosed ? P2P_OK : P2P_ERR_NO_CHANNEL;
}
