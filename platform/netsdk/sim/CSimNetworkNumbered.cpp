/*
 * Serves numbered configuration reads and writes and system-information queries. Each method looks
 * up an answer function for the number or type and runs it on the call's device under m_mutex.
 * Both pass BeginCall first, then reject an unknown number with BK_ERR_NOT_SUPPORTED and bad
 * buffers with BK_ERR_ILLEGAL_PARAM. An answer's failure becomes the last error, using the code
 * the answer reports.
 */
#include "CSimNetwork.h"

#include "SimDispatchTable.h"
#include "SimLastError.h"

#include <mutex>
#include <string>

// Numbered configuration commands and system-information queries, answered by the family files through the
// dispatch table.

bool CSimNetwork::NumberedConfig(BK_HANDLE lLoginID, bool bSet, int nNumber, int nChannel, void* pBuffer,
                                 uint32_t nSize, int nWaitTime)
{
    CALL stCall;
    if (!BeginCall(lLoginID, bSet ? "SetConfig" : "GetConfig", {std::to_string(nNumber)}, nWaitTime, stCall))
        return false;
    const SIM_NUMBERED_ANSWER fnAnswer = FindNumberedAnswer(nNumber);
    // At least an int32_t of buffer is required: 4 bytes pass and 3 fail. When both problems
    // apply, an unsupported number takes precedence over a bad buffer.
    if (fnAnswer == nullptr || pBuffer == nullptr || nSize < sizeof(int32_t)) {
        SimSetLastError(fnAnswer == nullptr ? BK_ERR_NOT_SUPPORTED : BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t nError = 0;
    // The answer gets the device by non-const reference and may change it, so it runs under
    // m_mutex like every other access to device state.
    if (!fnAnswer(*stCall.pDevice, nNumber, bSet, nChannel, pBuffer, nSize, nError)) {
        SimSetLastError(nError);
        return false;
    }
    return true;
}

bool CSimNetwork::QuerySystemInfo(BK_HANDLE lLoginID, int nType, const void* pIn, void* pOut, int nWaitTime)
{
    CALL stCall;
    if (!BeginCall(lLoginID, "QuerySystemInfo", {std::to_string(nType)}, nWaitTime, stCall))
        return false;
    const SIM_SYSINFO_ANSWER fnAnswer = FindSystemInfoAnswer(nType);
    if (fnAnswer == nullptr || pIn == nullptr || pOut == nullptr) {
        SimSetLastError(fnAnswer == nullptr ? BK_ERR_NOT_SUPPORTED : BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t nError = 0;
    if (!fnAnswer(*stCall.pDevice, pIn, pOut, nError)) {
        SimSetLastError(nError);
        return false;
    }
    return true;
}
