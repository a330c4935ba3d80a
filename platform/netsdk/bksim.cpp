/*
 * Exposes the simulator's C entry points, each forwarding to the one CSimNetwork instance that
 * Net() returns. Every entry point but BK_SimGetRunningCallbacks runs its body through SimGuard,
 * passing a value of the result type next to the lambda. Text goes back to callers through
 * CopyOut, which cuts to the buffer but reports the full length, so a caller can ask again with a
 * larger buffer. Loading or resetting the farm first calls SimReleaseAllCalls, and holding calls
 * first checks that the serial names a known device.
 */
#include "bksim.h"

#include "sim/CSimNetwork.h"
#include "sim/SimCallGate.h"
#include "sim/SimConfigAccess.h"
#include "sim/SimGuard.h"
#include "sim/SimP2PBridge.h"

#include <cstring>
#include <string>

namespace {

CSimNetwork& Net()
{
    return CSimNetwork::Instance();
}

// Copies text into a caller's buffer (cut to fit, NUL-terminated) and returns the whole text's length.
int32_t CopyOut(const std::string& strText, char* szBuffer, int32_t nSize)
{
    if (szBuffer != nullptr && nSize > 0) {
        // Keeps one byte for the terminator. With nSize 5 and text "abcdef", 4 bytes are copied,
        // the NUL goes to index 4, and the return is 6, which tells the caller the text was cut.
        const size_t nLen = strText.size() < static_cast<size_t>(nSize - 1) ? strText.size() : nSize - 1;
        std::memcpy(szBuffer, strText.data(), nLen);
        szBuffer[nLen] = '\0';
    }
    return static_cast<int32_t>(strText.size());
}

std::string Text(const char* sz)
{
    // A null pointer becomes an empty string, so the network methods always receive a valid
    // string.
    return sz != nullptr ? sz : "";
}

} // namespace

BK_API bool BK_SimLoadFarm(const char* szPath, char* szError, int32_t nErrorSize)
{
    return SimGuard(false, [&] {
        // Held calls are released before the farm is replaced or reset.
        SimReleaseAllCalls();
        std::string strError;
        // A null or empty path resets the network instead of loading a file. That case succeeds
        // only when the farm error is still empty after the reset.
        const bool bOk = szPath == nullptr || *szPath == '\0' ? (Net().Reset(), Net().GetFarmError().empty())
                                                              : Net().LoadFarmFile(szPath, strError);
        // When the load itself gave no message, the network's stored farm error is reported
        // instead. The caller therefore always sees the current farm error text.
        if (strError.empty())
            strError = Net().GetFarmError();
        CopyOut(strError, szError, nErrorSize);
        return bOk;
    });
}

BK_API bool BK_SimLoadFarmText(const char* szJson, char* szError, int32_t nErrorSize)
{
    return SimGuard(false, [&] {
        SimReleaseAllCalls();
        std::string strError;
        const bool bOk = Net().LoadFarmText(Text(szJson), "farm text", strError);
        CopyOut(strError, szError, nErrorSize);
        return bOk;
    });
}

BK_API void BK_SimReset(void)
{
    SimGuard(0, [&] {
        SimReleaseAllCalls();
        Net().Reset();
        return 0;
    });
}

BK_API int32_t BK_SimGetFarmError(char* szError, int32_t nErrorSize)
{
    return SimGuard(0, [&] { return CopyOut(Net().GetFarmError(), szError, nErrorSize); });
}

BK_API int32_t BK_SimGetDeviceCount(void)
{
    return SimGuard(0, [&] { return Net().GetDeviceCount(); });
}

BK_API int32_t BK_SimGetSessionCount(const char* szSerial)
{
    return SimGuard(-1, [&] { return Net().GetSessionCount(Text(szSerial)); });
}

BK_API int32_t BK_SimGetTotalSessionCount(void)
{
    return SimGuard(0, [&] { return Net().GetTotalSessionCount(); });
}

BK_API bool BK_SimSetDeviceOnline(const char* szSerial, bool bOnline)
{
    return SimGuard(false, [&] { return Net().SetDeviceOnline(Text(szSerial), bOnline); });
}

BK_API bool BK_SimSetFailure(const char* szSerial, const char* szKey, uint32_t nError)
{
    return SimGuard(false, [&] {
        // Unlike the serial, a null key is not turned into empty text; the call fails before it
        // reaches the network.
        if (szKey == nullptr)
            return false;
        return Net().SetFailure(Text(szSerial), szKey, nError);
    });
}

BK_API bool BK_SimSetLatency(const char* szSerial, int32_t nLatencyMs)
{
    return SimGuard(false, [&] { return Net().SetLatency(Text(szSerial), nLatencyMs); });
}

BK_API int32_t BK_SimGetDeviceJson(const char* szSerial, char* szBuffer, int32_t nBufferSize)
{
    return SimGuard(-1, [&] {
        std::string strJson;
        // -1 marks an unknown device, so it cannot be mistaken for a JSON length, which is never
        // negative.
        if (!Net().GetDeviceJson(Text(szSerial), strJson))
            return -1;
        return CopyOut(strJson, szBuffer, nBufferSize);
    });
}

BK_API int32_t BK_SimRequestLog(char* szBuffer, int32_t nBufferSize)
{
    // The +1 counts the terminator, so the result is the buffer size that would hold the whole
    // log. A 10-character log returns 11.
    return SimGuard(0, [&] { return CopyOut(Net().GetRequestLog(), szBuffer, nBufferSize) + 1; });
}

BK_API int32_t BK_SimRequestParams(char* szBuffer, int32_t nBufferSize)
{
    return SimGuard(0, [&] { return CopyOut(SimRequestParamsText(), szBuffer, nBufferSize) + 1; });
}

BK_API void BK_SimClearRequestLog(void)
{
    SimGuard(0, [&] {
        Net().ClearRequestLog();
        return 0;
    });
}

BK_API void BK_SimSetLocalAddresses(const char* szAddressList)
{
    SimGuard(0, [&] {
        Net().SetLocalAddresses(szAddressList);
        return 0;
    });
}

BK_API bool BK_SimGetOpenSSLPath(char* szSslPath, int32_t nSslSize, char* szCryptoPath, int32_t nCryptoSize)
{
    return SimGuard(false, [&] {
        std::string strSsl, strCrypto;
        const bool bSet = Net().GetOpenSSLPath(strSsl, strCrypto);
        CopyOut(strSsl, szSslPath, nSslSize);
        CopyOut(strCrypto, szCryptoPath, nCryptoSize);
        return bSet;
    });
}

BK_API bool BK_SimIsLogOpen(void)
{
    return SimGuard(false, [&] { return Net().IsLogOpen(); });
}

BK_API bool BK_SimIsInitialized(void)
{
    return SimGuard(false, [&] { return Net().IsInitialized(); });
}

BK_API int32_t BK_SimGetNetWaitTime(void)
{
    return SimGuard(0, [&] { return Net().GetNetWaitTime(); });
}

BK_API int32_t BK_SimGetRunningCallbacks(void)
{
    // Called directly, without SimGuard, unlike every other entry point here.
    return Net().GetRunningCallbacks();
}

BK_API void BK_SimDrainConnectionEvents(void)
{
    SimGuard(0, [&] {
        Net().DrainConnectionEvents();
        return 0;
    });
}

BK_API int BK_SimP2PDeviceStatus(const char* szSerial)
{
    // The P2P calls use 1 as the guard's value, while 0 is the result the code below treats as
    // success.
    return SimGuard(1, [&] { return Net().P2PDeviceStatus(Text(szSerial)); });
}

BK_API int BK_SimP2PGetDeviceInfo(const char* szSerial, char* szBuffer, int nBufferSize)
{
    return SimGuard(1, [&] {
        std::string strJson;
        const int nResult = Net().P2PGetDeviceInfo(Text(szSerial), strJson);
        if (nResult == 0) {
            // The buffer must be longer than the JSON so the NUL fits. A 20-character JSON needs
            // at least 21 bytes; anything smaller returns 1 and copies nothing, rather than
            // truncating.
            if (szBuffer == nullptr || nBufferSize <= static_cast<int>(strJson.size()))
                return 1;
            CopyOut(strJson, szBuffer, nBufferSize);
        }
        return nResult;
    });
}

BK_API int BK_SimP2PConnect(const char* szSerial, int nRemotePort, int* pLocalPort)
{
    return SimGuard(1, [&] {
        int nLocal = 0;
        const int nResult = Net().P2PConnect(Text(szSerial), nRemotePort, nLocal);
        if (pLocalPort != nullptr)
            *pLocalPort = nResult == 0 ? nLocal : 0;
        return nResult;
    });
}

BK_API int BK_SimP2PQueryChannel(int nLocalPort)
{
    return SimGuard(1, [&] { return Net().P2PQueryChannel(nLocalPort); });
}

BK_API int BK_SimP2PDisconnect(const char* szSerial, int nLocalPort)
{
    return SimGuard(1, [&] { return Net().P2PDisconnect(Text(szSerial), nLocalPort); });
}

BK_API bool BK_SimHoldCalls(const char* szSerial, bool bHold)
{
    return SimGuard(false, [&] {
        // A negative session count is used as the test for an unknown serial.
        if (Net().GetSessionCount(Text(szSerial)) < 0)
            return false;
        SimHoldCalls(Text(szSerial), bHold);
        return true;
    });
}

BK_API int32_t BK_SimGetHeldCalls(void)
{
    return SimGuard(0, [&] { return SimHeldCalls(); });
}

BK_API int32_t BK_SimTakePeakInitCalls(void)
{
    return SimGuard(0, [&] { return Net().TakePeakInitCalls(); });
}

BK_API int64_t BK_SimTakeSearchVisits(void)
{
    // int64_t{0} gives the guard's value the same type as the search-visit count.
    return SimGuard(int64_t{0}, [&] { return Net().TakeSearchVisits(); });
}
