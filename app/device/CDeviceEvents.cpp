/*
 * Each read stores whole replies in an EVENT_CACHE made on first use, under LockCameraCfg, with a
 * mark of what was read; each write sends the stored General record and the "table" of each stored
 * reply only when its mark allows. The marks are the General read flag, an exception read flag
 * that only recorders (m_strDevType "NVR") can set, and the channel whose four channel events were
 * last read in full. The write loops and the exception read try every item after a failure and
 * report the code of the first one.
 */
#include "CDevice.h"

#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/ResultCodes.h"

#include "bknetsdk.h"

// The device-wide "General" configuration (login-failure lock), a recorder's exception events and the channel
// events. None of these operations checks the login: without a handle the SDK calls fail with its own error.

namespace {

constexpr int EVENT_TIMEOUT_MS = 5000;
constexpr int EVENT_BUFFER = 10240;
// 1,048,576-byte reply buffer for each channel event.
constexpr int CHANNEL_EVENT_BUFFER = 0x100000;

// The order matches ExceptionMember, as CHANNEL_EVENT_NAMES matches ChannelEventMember; indexes
// are not checked, and callers pass only 0 to 4 and 0 to 3.
const char* const EXCEPTION_NAMES[] = {"StorageNotExist", "StorageFailure", "IPConflict", "MacConflict", "NetAbort"};

Json::Value* ExceptionMember(CDevice::EVENT_CACHE& c, int nIndex)
{
    Json::Value* const MEMBERS[] = {&c.m_jsStorageNotExist, &c.m_jsStorageFailure, &c.m_jsIPConflict,
                                    &c.m_jsMacConflict, &c.m_jsNetAbort};
    return MEMBERS[nIndex];
}

const char* const CHANNEL_EVENT_NAMES[] = {"NetMonitorAbort", "MotionDetect", "IntelligentHumanDetect",
                                           "IntelligentVehicleDetect"};

Json::Value* ChannelEventMember(CDevice::EVENT_CACHE& c, int nIndex)
{
    Json::Value* const MEMBERS[] = {&c.m_jsNetMonitorAbort, &c.m_jsChnMotionDetect, &c.m_jsHumanDetect,
                                    &c.m_jsVehicleDetect};
    return MEMBERS[nIndex];
}

Json::Value ChannelEventRequest(const char* szMethod, int nIndex, int nChannel)
{
    Json::Value jsRequest;
    jsRequest["method"] = szMethod;
    jsRequest["params"]["name"] = CHANNEL_EVENT_NAMES[nIndex];
    // Channel events ask with onlyLocal false, unlike the recorder exceptions below.
    jsRequest["params"]["onlyLocal"] = false;
    jsRequest["params"]["channel"] = nChannel;
    // Index 0, NetMonitorAbort, carries no "target" key; the other three carry a null one.
    if (nIndex > 0)
        jsRequest["target"] = Json::Value(Json::nullValue);
    return jsRequest;
}

} // namespace

CDevice::EVENT_CACHE& CDevice::EventCache()
{
    if (!m_pEventCache)
        m_pEventCache.reset(new EVENT_CACHE());
    return *m_pEventCache;
}

bool CDevice::GetChannelEventConfig(int nChannel, bool bNotify)
{
    bool bOk = true;
    Json::Value jsRead[4];
    for (int n = 0; n < 4; ++n) {
        // The call comes before && bOk, so all four reads run even after one fails.
        bOk = ConfigJsonCall(ChannelEventRequest("configManager.getConfig", n, nChannel), CHANNEL_EVENT_BUFFER,
                             EVENT_TIMEOUT_MS, RULE_P, jsRead[n]) &&
              bOk;
    }
    const uint32_t nCode = bOk ? BK_GetLastError() : ConfigFailureCode();
    {
        auto lock = LockCameraCfg();
        EVENT_CACHE& stCache = EventCache();
        for (int n = 0; n < 4; ++n)
            *ChannelEventMember(stCache, n) = jsRead[n];
        // Example: after a full read of channel 2, SetChannelEventConfig(2) may write but
        // SetChannelEventConfig(3) is refused; any failed read sets -1 and refuses every channel.
        stCache.m_nChannelEventRead = bOk ? nChannel : -1;
    }
    if (bNotify)
        PostConfigMessage(OPERATE_GET_EXCEPTION_HANDLE, bOk, nCode);
    return bOk;
}

bool CDevice::SetChannelEventConfig(int nChannel)
{
    Json::Value jsTables[4];
    bool bRead = false;
    {
        auto lock = LockCameraCfg();
        EVENT_CACHE& stCache = EventCache();
        bRead = stCache.m_nChannelEventRead == nChannel;
        for (int n = 0; n < 4; ++n) {
            const Json::Value* pTable = JsonPath(*ChannelEventMember(stCache, n), {"params", "table"});
            if (!pTable)
                continue;
            // A recorder keeps one entry per channel; a device that answers one object has it as the channel's.
            if (n > 0 && pTable->isArray()) {
                const Json::ArrayIndex nIndex = static_cast<Json::ArrayIndex>(nChannel);
                // Example: channel 1 with a four-entry array sends entry 1; channel 5 with it, or
                // a negative channel, leaves the table null.
                if (nChannel >= 0 && nIndex < pTable->size())
                    jsTables[n] = (*pTable)[nIndex];
            } else {
                jsTables[n] = *pTable;
            }
        }
    }
    if (!CheckConfigRead(bRead, OPERATE_SET_EXCEPTION_HANDLE, true))
        return false;
    bool bOk = true;
    uint32_t nCode = 0;
    // All four writes are attempted; nCode keeps the code of the first failure.
    for (int n = 0; n < 4; ++n) {
        Json::Value jsRequest = ChannelEventRequest("configManager.setConfig", n, nChannel);
        jsRequest["params"]["table"] = jsTables[n];
        std::string strReply;
        if (!ConfigJsonText(jsRequest, CHANNEL_EVENT_BUFFER, EVENT_TIMEOUT_MS, strReply)) {
            if (bOk)
                nCode = ConfigFailureCode();
            bOk = false;
        }
    }
    PostConfigMessage(OPERATE_SET_EXCEPTION_HANDLE, bOk, bOk ? BK_GetLastError() : nCode);
    return bOk;
}

bool CDevice::GetExceptionHandleConfig(bool bNotify)
{
    BK_GENERAL_CFG stGeneral = {};
    // General is device-wide and read with channel -1.
    const bool bGeneral = ConfigNamedRead("General", -1, EVENT_BUFFER, EVENT_TIMEOUT_MS, &stGeneral,
                                          sizeof(stGeneral));
    bool bOk = bGeneral;
    uint32_t nCode = bOk ? 0 : ConfigFailureCode();
    // Only a device type of exactly "NVR" reads the five exception configurations.
    const bool bRecorder = m_strDevType == "NVR";
    Json::Value jsRead[5];
    if (bRecorder) {
        for (int n = 0; n < 5; ++n) {
            Json::Value jsRequest;
            jsRequest["method"] = "configManager.getConfig";
            jsRequest["params"]["name"] = EXCEPTION_NAMES[n];
            jsRequest["params"]["onlyLocal"] = true;
            if (!ConfigJsonCall(jsRequest, EVENT_BUFFER, EVENT_TIMEOUT_MS, RULE_P, jsRead[n])) {
                if (bOk)
                    nCode = ConfigFailureCode();
                bOk = false;
            }
        }
    }
    {
        auto lock = LockCameraCfg();
        EVENT_CACHE& stCache = EventCache();
        // The General record is stored even when its read failed, with m_bGeneralRead saying
        // whether it may be written.
        stCache.m_stGeneralCfg = stGeneral;
        stCache.m_bGeneralRead = bGeneral;
        if (bRecorder) {
            for (int n = 0; n < 5; ++n)
                *ExceptionMember(stCache, n) = jsRead[n];
        }
        // Non-recorders never set this mark, and SetExceptionHandleConfig does not need it for
        // them.
        stCache.m_bExceptionRead = bRecorder && bOk;
    }
    if (bNotify)
        PostConfigMessage(OPERATE_GET_EXCEPTION_HANDLE, bOk, bOk ? BK_GetLastError() : nCode);
    return bOk;
}

bool CDevice::SetExceptionHandleConfig()
{
    const bool bRecorder = m_strDevType == "NVR";
    BK_GENERAL_CFG stGeneral;
    Json::Value jsTables[5];
    bool bRead = false;
    {
        auto lock = LockCameraCfg();
        EVENT_CACHE& stCache = EventCache();
        stGeneral = stCache.m_stGeneralCfg;
        bRead = stCache.m_bGeneralRead && (!bRecorder || stCache.m_bExceptionRead);
        for (int n = 0; n < 5; ++n) {
            const Json::Value* pTable = JsonPath(*ExceptionMember(stCache, n), {"params", "table"});
            // A reply without a table is sent back as a null table.
            jsTables[n] = pTable ? *pTable : Json::Value(Json::nullValue);
        }
    }
    if (!CheckConfigRead(bRead, OPERATE_SET_EXCEPTION_HANDLE, true))
        return false;
    // General is written first, and a recorder's five tables are sent even when that write failed.
    bool bOk = ConfigNamedWrite("General", -1, EVENT_BUFFER, EVENT_TIMEOUT_MS, &stGeneral, sizeof(stGeneral));
    uint32_t nCode = bOk ? 0 : ConfigFailureCode();
    if (bRecorder) {
        for (int n = 0; n < 5; ++n) {
            Json::Value jsRequest;
            jsRequest["method"] = "configManager.setConfig";
            jsRequest["params"]["name"] = EXCEPTION_NAMES[n];
            jsRequest["params"]["onlyLocal"] = true;
            jsRequest["params"]["table"] = jsTables[n];
            std::string strReply;
            if (!ConfigJsonText(jsRequest, EVENT_BUFFER, EVENT_TIMEOUT_MS, strReply)) {
                if (bOk)
                    nCode = ConfigFailureCode();
                bOk = false;
            }
        }
    }
    PostConfigMessage(OPERATE_SET_EXCEPTION_HANDLE, bOk, bOk ? BK_GetLastError() : nCode);
    return bOk;
}
