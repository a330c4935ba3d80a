/*
 * Wraps the SDK's three ways of reaching a device's configuration: JSON-RPC text (ConfigJsonCall
 * parses and judges the reply, ConfigJsonText hands back its raw text), named configurations
 * packed and parsed by the SDK, and numbered binary records. Each CDevice method here makes its
 * SDK call on the login handle while holding m_mtxCall, so a device serves one such call at a
 * time, while packing and parsing run outside it. CheckConfigLogin and CheckConfigRead gate an
 * operation and, on request, report a refusal through PostConfigMessage. ConfigFailureCode turns a
 * failure into the code those messages carry.
 */
#include "CDevice.h"

#include "CDeviceManager.h"
#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/ResultCodes.h"

#include "bkconfigsdk.h"
#include "bknetsdk.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <vector>

// Configuration access shared by every configuration family: the three transports, the login check, the
// message of an operation, object instances and defaults. Requests and replies may carry passwords, so only
// method and configuration names are ever logged.

bool CDevice::SendJsonRpc(const std::string& strRequest, int nReplySize, int nTimeoutMs, std::vector<char>& vecReply)
{
    // Zeroed, so a reply that fills the buffer is taken as exactly that many bytes.
    vecReply.assign(static_cast<size_t>(nReplySize) + 1, '\0');
    std::lock_guard<std::mutex> lock(m_mtxCall);
    // The SDK is given nReplySize, one byte less than the buffer, so the last byte stays '\0':
    // with 10240 the buffer has 10241 bytes and the text always ends.
    return BK_JsonRpc(GetLoginHandle(), strRequest.c_str(), vecReply.data(), nReplySize, nTimeoutMs);
}

bool CDevice::ConfigJsonCall(const Json::Value& jsRequest, int nReplySize, int nTimeoutMs, CONFIG_RULE eRule,
                             Json::Value& jsReply)
{
    std::vector<char> vecReply;
    const bool bCalled = SendJsonRpc(WriteStyledJson(jsRequest), nReplySize, nTimeoutMs, vecReply);
    const Json::Value* pMethod = JsonPath(jsRequest, {"method"});
    // The method name is used only in the failure log; a request without a string method logs an
    // empty name.
    const std::string strMethod = pMethod && pMethod->isString() ? pMethod->asString() : std::string();
    if (!bCalled) {
        qDebug("CDevice: %s failed, error 0x%x", strMethod.c_str(), BK_GetLastError());
        return false;
    }
    // RULE_T counts the transport alone: the reply is not parsed and jsReply is left as the caller
    // passed it.
    if (eRule == RULE_T)
        return true;
    if (!ParseJson(vecReply.data(), jsReply)) {
        qDebug("CDevice: reply of %s does not parse", strMethod.c_str());
        return false;
    }
    const Json::Value* pResult = JsonPath(jsReply, {"result"});
    // RULE_R needs a result that JsonIsTrue accepts, RULE_N any non-null result; every other rule
    // accepts any reply that parses.
    switch (eRule) {
    case RULE_R: return JsonIsTrue(pResult);
    case RULE_N: return pResult && !pResult->isNull();
    default: return true;
    }
}

bool CDevice::ConfigJsonText(const Json::Value& jsRequest, int nReplySize, int nTimeoutMs, std::string& strReply)
{
    std::vector<char> vecReply;
    const bool bCalled = SendJsonRpc(WriteStyledJson(jsRequest), nReplySize, nTimeoutMs, vecReply);
    // The reply is cut at its first '\0' and is empty after a failed call; its content is never
    // checked here.
    strReply = bCalled ? std::string(vecReply.data()) : std::string();
    if (!bCalled) {
        const Json::Value* pMethod = JsonPath(jsRequest, {"method"});
        qDebug("CDevice: %s failed, error 0x%x", pMethod && pMethod->isString() ? pMethod->asCString() : "",
               BK_GetLastError());
    }
    return bCalled;
}

bool CDevice::ConfigNamedRead(const char* szName, int nChannel, int nBufferSize, int nTimeoutMs, void* pRecord,
                              uint32_t nRecordSize)
{
    std::vector<char> vecBuffer(static_cast<size_t>(nBufferSize) + 1, '\0');
    int32_t nError = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxCall);
        if (!BK_GetNamedConfig(GetLoginHandle(), szName, nChannel, vecBuffer.data(),
                               static_cast<uint32_t>(nBufferSize), &nError, nTimeoutMs)) {
            qDebug("CDevice: read of %s failed, error 0x%x", szName, BK_GetLastError());
            return false;
        }
    }
    if (!BK_ParseConfig(szName, vecBuffer.data(), pRecord, nRecordSize, nullptr)) {
        qDebug("CDevice: parse of %s failed", szName);
        return false;
    }
    return true;
}

bool CDevice::ConfigNamedWrite(const char* szName, int nChannel, int nBufferSize, int nTimeoutMs,
                               const void* pRecord, uint32_t nRecordSize)
{
    std::vector<char> vecBuffer(static_cast<size_t>(nBufferSize), '\0');
    // A record that does not pack is a failure without any call.
    if (!BK_PackConfig(szName, pRecord, nRecordSize, vecBuffer.data(), static_cast<uint32_t>(nBufferSize))) {
        qDebug("CDevice: pack of %s failed", szName);
        return false;
    }
    int32_t nError = 0;
    int32_t nRestart = 0;
    std::lock_guard<std::mutex> lock(m_mtxCall);
    // The length sent is that of the packed text up to its first '\0', not the buffer size.
    if (BK_SetNamedConfig(GetLoginHandle(), szName, nChannel, vecBuffer.data(),
                          static_cast<uint32_t>(std::strlen(vecBuffer.data())), &nError, &nRestart, nTimeoutMs))
        return true;
    qDebug("CDevice: write of %s failed, error 0x%x", szName, BK_GetLastError());
    return false;
}

bool CDevice::ConfigNumberedRead(int nNumber, int nChannel, void* pRecord, uint32_t nRecordSize, int nTimeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mtxCall);
    // Numbered commands pass the record to and from the SDK as nRecordSize raw bytes; nothing is
    // packed or parsed.
    if (BK_GetConfig(GetLoginHandle(), nNumber, nChannel, pRecord, nRecordSize, nTimeoutMs))
        return true;
    qDebug("CDevice: read of command %d failed, error 0x%x", nNumber, BK_GetLastError());
    return false;
}

bool CDevice::ConfigNumberedWrite(int nNumber, int nChannel, const void* pRecord, uint32_t nRecordSize,
                                  int nTimeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mtxCall);
    if (BK_SetConfig(GetLoginHandle(), nNumber, nChannel, pRecord, nRecordSize, nTimeoutMs, nullptr))
        return true;
    qDebug("CDevice: write of command %d failed, error 0x%x", nNumber, BK_GetLastError());
    return false;
}

bool CDevice::CheckConfigLogin(int nOperate, bool bNotify)
{
    if (IsLoggedIn())
        return true;
    if (bNotify)
        PostConfigMessage(nOperate, false, ERR_FAILED);
    return false;
}

bool CDevice::CheckConfigRead(bool bRead, int nOperate, bool bNotify)
{
    if (bRead)
        return true;
    qDebug("CDevice: operation %d refused, its configuration was not read", nOperate);
    if (bNotify)
        PostConfigMessage(nOperate, false, ERR_CONFIG_NOT_READ);
    return false;
}

void CDevice::PostConfigMessage(int nOperate, bool bOk, uint32_t nCode)
{
    // With no device manager yet the message is dropped; the posted flag is 0 for success and 1
    // for failure.
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->PostDeviceMessage(this, MSG_CONFIG, nOperate, bOk ? 0 : 1, static_cast<int>(nCode));
}

uint32_t CDevice::ConfigFailureCode()
{
    // This reads the SDK's last error, so it has to follow the failed call before another SDK call
    // can change it.
    const uint32_t nError = BK_GetLastError();
    // The call went through but its reply did not hold: the device's answer was the failure.
    return nError != 0 ? nError : static_cast<uint32_t>(ERR_DEVICE_RETURN_FALSE);
}

uint32_t CDevice::GetObjectInstance(std::string strModule, int nChannel, std::string strName)
{
    char szMethod[512] = {};
    // A module "x" gives the method "x.factory.instance"; snprintf cuts a name that does not fit
    // in 511 characters.
    std::snprintf(szMethod, sizeof(szMethod), "%s.factory.instance", strModule.c_str());
    Json::Value jsRequest;
    jsRequest["method"] = szMethod;
    jsRequest["params"] = Json::Value(Json::nullValue);
    // A channel of -2 sends no channel and an empty name sends no name, leaving params null when
    // both are absent.
    if (nChannel != -2)
        jsRequest["params"]["channel"] = nChannel;
    if (!strName.empty())
        jsRequest["params"]["name"] = strName;
    Json::Value jsReply;
    if (!ConfigJsonCall(jsRequest, DevConst::CONFIG_LARGE_REPLY_BUFFER, DevConst::OBJECT_INSTANCE_TIMEOUT_MS, RULE_N,
                        jsReply))
        return 0;
    const Json::Value* pResult = JsonPath(jsReply, {"result"});
    return pResult ? JsonUInt(*pResult) : 0;
}

bool CDevice::GetDefaultConfig(int nChannel, const char* szName, Json::Value& jsOut)
{
    // jsOut is reset first, so an empty name or a failed send leaves it null rather than holding
    // an earlier value.
    jsOut = Json::Value(Json::nullValue);
    if (!szName || !*szName)
        return false;
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.getDefault";
    jsRequest["params"]["channel"] = nChannel;
    jsRequest["params"]["name"] = szName;
    // RULE_P accepts any reply that parses, and jsOut receives the whole reply, not only its
    // result.
    return ConfigJsonCall(jsRequest, DevConst::CONFIG_LARGE_REPLY_BUFFER, DevConst::CONFIG_TIMEOUT_MS, RULE_P, jsOut);
}

// Queries the level string and returns its second character as a digit: "x7" gives 7, a
// one-character string or a non-digit second character gives 0, and an empty string or a failed
// query gives -1, with the SDK error stored in pErr when it is given.
int QueryLevelDigit(BK_HANDLE lLoginHandle, int* pErr)
{
    BK_IN_QUERY_LEVEL stIn = {};
    stIn.dwSize = sizeof(stIn);
    stIn.nType = 1;
    BK_OUT_QUERY_LEVEL stOut = {};
    stOut.dwSize = sizeof(stOut);
    if (!BK_QueryByType(lLoginHandle, BK_QUERY_LEVEL_DIGIT, &stIn, &stOut, DevConst::CONFIG_TIMEOUT_MS)) {
        if (pErr)
            *pErr = static_cast<int>(BK_GetLastError());
        return -1;
    }
    const size_t nLen = strnlen(stOut.szLevel, sizeof(stOut.szLevel));
    if (nLen == 0)
        return -1;
    const char c = nLen > 1 ? stOut.szLevel[1] : '\0';
    return c >= '0' && c <= '9' ? c - '0' : 0;
}
