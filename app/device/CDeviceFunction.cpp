/*
 * Reads and writes a camera channel's day/night profile and its function settings through the
 * device SDK, holding them in a FUNCTION_CACHE that is created on first use and guarded by
 * LockCameraCfg. GetConfigProfile and GetFunctionConfig read into local storage, store the result
 * in the cache under the lock and post an OPERATE_* message with the outcome. SetConfigProfile and
 * SetFunctionConfig copy the cache under the lock, stop when CheckConfigRead rejects the matching
 * read flag, and then write without holding the lock. The profile has its own read flag and is
 * carried unchanged through a function read, so each Set depends on its own Get having succeeded.
 * SetIotProperty asks the device for the night-vision property again before writing the cached
 * value.
 */
#include "CDevice.h"

#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/ResultCodes.h"

#include "bknetsdk.h"

#include <cstring>

// The day/night profile of a camera channel and the camera's function settings: smart tracking, lighting in
// either generation, the light mode, the IOT night-vision property, the record mode and the function documents.

namespace {

// Timeouts in milliseconds for every SDK call here; only the second-generation light-mode write
// uses the shorter one.
constexpr int FUNCTION_TIMEOUT_MS = 5000;
constexpr int LIGHT_MODE_WRITE_TIMEOUT_MS = 3000;
// Buffer size handed to every named and JSON configuration call in this file.
constexpr int FUNCTION_BUFFER = 40960;
// When a written light mode equals this value, SetFunctionConfig sends no Lighting_V2 record after
// the mode.
constexpr int LIGHT_MODE_NO_V2 = 6;
// Property key used both as the requested name and as the key looked up in the reply.
constexpr const char* IOT_NIGHT_VISION = "17400";

// Asks for the night-vision property alone; the function read and SetIotProperty's pre-check both
// build it here.
Json::Value IotGetRequest(int nChannel)
{
    Json::Value jsRequest;
    jsRequest["method"] = "IOT.getProperties";
    jsRequest["params"]["channelId"] = nChannel;
    jsRequest["params"]["properties"].append(IOT_NIGHT_VISION);
    return jsRequest;
}

// The integer night-vision value of an IOT reply; false when the reply has none.
bool IotValue(const Json::Value& jsReply, int32_t& nValue)
{
    // A missing path or a non-integer value counts as absent and leaves nValue untouched.
    const Json::Value* pValue = JsonPath(jsReply, {"params", "properties", IOT_NIGHT_VISION});
    if (!pValue || !pValue->isInt())
        return false;
    nValue = pValue->asInt();
    return true;
}

} // namespace

// Created on first use; every call in this file runs under LockCameraCfg.
CDevice::FUNCTION_CACHE& CDevice::FunctionCache()
{
    if (!m_pFunctionCache)
        m_pFunctionCache.reset(new FUNCTION_CACHE());
    return *m_pFunctionCache;
}

bool CDevice::GetConfigProfile(int nChannel)
{
    if (!CheckConfigLogin(OPERATE_GET_CONFIG_PROFILE, true))
        return false;
    ST_CONFIG_PROFILE stProfile = {};
    stProfile.dwSize = sizeof(stProfile);
    const bool bOk =
        ConfigNumberedRead(BK_CFG_CONFIG_PROFILE, nChannel, &stProfile, sizeof(stProfile), FUNCTION_TIMEOUT_MS);
    // The code is taken before the lock and the message, so the posted code belongs to this read.
    const uint32_t nCode = bOk ? BK_GetLastError() : ConfigFailureCode();
    {
        auto lock = LockCameraCfg();
        // The record is stored even after a failed read, with the flag false, so SetConfigProfile
        // will refuse it.
        FunctionCache().m_stConfigProfile = stProfile;
        FunctionCache().m_bConfigProfileRead = bOk;
    }
    PostConfigMessage(OPERATE_GET_CONFIG_PROFILE, bOk, nCode);
    return bOk;
}

bool CDevice::SetConfigProfile(int nChannel)
{
    // Copied under the lock and written without it, so the device call does not hold the
    // camera-config lock.
    ST_CONFIG_PROFILE stProfile;
    bool bRead = false;
    {
        auto lock = LockCameraCfg();
        stProfile = FunctionCache().m_stConfigProfile;
        bRead = FunctionCache().m_bConfigProfileRead;
    }
    if (!CheckConfigRead(bRead, OPERATE_SET_CONFIG_PROFILE, true))
        return false;
    const bool bOk =
        ConfigNumberedWrite(BK_CFG_CONFIG_PROFILE, nChannel, &stProfile, sizeof(stProfile), FUNCTION_TIMEOUT_MS);
    PostConfigMessage(OPERATE_SET_CONFIG_PROFILE, bOk, bOk ? BK_GetLastError() : ConfigFailureCode());
    return bOk;
}

bool CDevice::GetFunctionConfig(int nChannel)
{
    if (!CheckConfigLogin(OPERATE_GET_FUNCTION, true))
        return false;
    bool bOk = true;
    // Only IPC devices read camera records here; other types go straight to the record plan and
    // the shared reads below.
    if (m_strDevType == "IPC") {
        // Large records: read into a block of their own, stored in one go at the end.
        std::unique_ptr<FUNCTION_CACHE> pRead(new FUNCTION_CACHE());
        FUNCTION_CACHE& r = *pRead;
        r.m_stCfg8001.dwSize = sizeof(r.m_stCfg8001);
        // The read is evaluated before "&& bOk", so a failure never skips a later read; bOk only
        // gathers the results.
        bOk = ConfigNumberedRead(BK_CFG_SMART_TRACK, nChannel, &r.m_stCfg8001, sizeof(r.m_stCfg8001),
                                 FUNCTION_TIMEOUT_MS) &&
              bOk;

        r.m_stLightCaps.dwSize = sizeof(r.m_stLightCaps);
        BK_IN_LIGHT_CAPS stIn = {};
        stIn.dwSize = sizeof(stIn);
        bool bLight = false;
        {
            // The capability query is a raw SDK call, so it runs under CallLock.
            std::lock_guard<std::mutex> lock(CallLock());
            bLight = BK_QueryByType(GetLoginHandle(), BK_QUERY_LIGHT_CAPS, &stIn, &r.m_stLightCaps,
                                    FUNCTION_TIMEOUT_MS);
        }
        if (bLight) {
            // 0 or 1 reads "Lighting", 2 reads "Lighting_V2", and any other value reads neither
            // and leaves bLight true.
            const int32_t nSelector = r.m_stLightCaps.nSelector;
            if (nSelector == 0 || nSelector == 1)
                bLight = ConfigNamedRead("Lighting", nChannel, FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, &r.m_stLighting,
                                         sizeof(r.m_stLighting));
            else if (nSelector == 2)
                bLight = ConfigNamedRead("Lighting_V2", nChannel, FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS,
                                         &r.m_stLightingV2, sizeof(r.m_stLightingV2));
        }
        bOk = bLight && bOk;

        r.m_stLightMode.dwSize = sizeof(r.m_stLightMode);
        bOk = ConfigNumberedRead(BK_CFG_LIGHT_MODE, nChannel, &r.m_stLightMode, sizeof(r.m_stLightMode),
                                 FUNCTION_TIMEOUT_MS) &&
              bOk;
        // The mode as read is kept apart from m_stLightMode, which may be edited.
        // SetFunctionConfig updates it once a second-generation mode write succeeds with a mode
        // other than LIGHT_MODE_NO_V2.
        r.m_nLightModeRead = r.m_stLightMode.nMode;

        // The property is optional: a failed call or a reply without an integer value only leaves
        // m_bIotValid false and does not fail the read.
        r.m_bIotValid = false;
        Json::Value jsReply;
        if (ConfigJsonCall(IotGetRequest(nChannel), FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, RULE_R, jsReply))
            r.m_bIotValid = IotValue(jsReply, r.m_nIotValue);

        r.m_stRecordMode.dwSize = sizeof(r.m_stRecordMode);
        bOk = ConfigNamedRead("RecordMode", nChannel, FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, &r.m_stRecordMode,
                              sizeof(r.m_stRecordMode)) &&
              bOk;

        // Each document is fetched whole into its cache member by configManager.getConfig; a
        // failure marks bOk, but later documents are still requested.
        const std::pair<const char*, Json::Value*> DOCUMENTS[] = {
            {"DeviceAbility", &r.m_jsDeviceAbility},
            {"MotionDetect", &r.m_jsMotionDetect},
            {"SmartMotionDetect", &r.m_jsSmartMotionDetect},
            {"LightGlobal", &r.m_jsLightGlobal},
        };
        for (const auto& stDoc : DOCUMENTS) {
            Json::Value jsRequest;
            jsRequest["method"] = "configManager.getConfig";
            jsRequest["params"]["name"] = stDoc.first;
            jsRequest["params"]["channel"] = nChannel;
            bOk = ConfigJsonCall(jsRequest, FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, RULE_P, *stDoc.second) && bOk;
        }
        // Set inside the block so the flag travels with it; SetFunctionConfig refuses to write
        // while it is false.
        r.m_bFunctionRead = bOk;
        auto lock = LockCameraCfg();
        FUNCTION_CACHE& stCache = FunctionCache();
        // The profile belongs to its own tab and read.
        r.m_stConfigProfile = stCache.m_stConfigProfile;
        r.m_bConfigProfileRead = stCache.m_bConfigProfileRead;
        // One assignment under the lock, so no reader sees a half-updated cache.
        stCache = r;
    }
    // A failed camera step leaves the record plan unread.
    if (bOk)
        bOk = GetRecordConfig(nChannel, false);
    const uint32_t nCode = bOk ? BK_GetLastError() : ConfigFailureCode();
    // These further reads ignore their return values; they change neither bOk nor the posted code.
    if (m_strDevType == "NVR")
        GetRemoteCameras(false);
    GetExceptionHandleConfig(false);
    GetChannelEventConfig(nChannel, false);
    PostConfigMessage(OPERATE_GET_FUNCTION, bOk, nCode);
    return bOk;
}

bool CDevice::SetFunctionConfig(int nChannel)
{
    // Non-IPC devices have nothing to write here and report success with code 0.
    if (m_strDevType != "IPC") {
        PostConfigMessage(OPERATE_SET_FUNCTION, true, 0);
        return true;
    }
    // The write works only on this copy, taken under the lock like the block in GetFunctionConfig.
    std::unique_ptr<FUNCTION_CACHE> pCopy(new FUNCTION_CACHE());
    {
        auto lock = LockCameraCfg();
        *pCopy = FunctionCache();
    }
    const FUNCTION_CACHE& r = *pCopy;
    if (!CheckConfigRead(r.m_bFunctionRead, OPERATE_SET_FUNCTION, true))
        return false;
    uint32_t nCode = 0;
    bool bOk = true;
    // step keeps the first failure's code and folds each result into bOk. Writes carry on after a
    // failure, so one bad record does not stop the rest.
    auto step = [&](bool bStep) {
        if (!bStep && nCode == 0)
            nCode = ConfigFailureCode();
        bOk = bStep && bOk;
    };
    step(ConfigNumberedWrite(BK_CFG_SMART_TRACK, nChannel, &r.m_stCfg8001, sizeof(r.m_stCfg8001),
                             FUNCTION_TIMEOUT_MS));

    // The selector from the last read picks the lighting generation, with the same cases as
    // GetFunctionConfig.
    const int32_t nSelector = r.m_stLightCaps.nSelector;
    if (nSelector == 0 || nSelector == 1) {
        step(ConfigNamedWrite("Lighting", nChannel, FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, &r.m_stLighting,
                              sizeof(r.m_stLighting)));
    } else if (nSelector == 2) {
        // For the second generation the light mode goes first, with its own shorter timeout; if it
        // fails, Lighting_V2 is not sent.
        if (!ConfigNumberedWrite(BK_CFG_LIGHT_MODE, nChannel, &r.m_stLightMode, sizeof(r.m_stLightMode),
                                 LIGHT_MODE_WRITE_TIMEOUT_MS)) {
            step(false);
        } else if (r.m_stLightMode.nMode != LIGHT_MODE_NO_V2) {
            {
                auto lock = LockCameraCfg();
                // The live cache, not the copy, records the mode that has now been written.
                FunctionCache().m_nLightModeRead = r.m_stLightMode.nMode;
            }
            step(ConfigNamedWrite("Lighting_V2", nChannel, FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, &r.m_stLightingV2,
                                  sizeof(r.m_stLightingV2)));
        }
    }
    // This tests the copy's flag; SetIotProperty checks the cache's own flag again.
    if (r.m_bIotValid)
        step(SetIotProperty(nChannel));
    step(ConfigNamedWrite("RecordMode", nChannel, FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, &r.m_stRecordMode,
                          sizeof(r.m_stRecordMode)));
    // Wraps a stored getConfig reply's params.table in a setConfig request for the same name and
    // channel.
    auto setDocument = [&](const char* szName, const Json::Value& jsDocument) {
        const Json::Value* pTable = JsonPath(jsDocument, {"params", "table"});
        Json::Value jsRequest;
        jsRequest["method"] = "configManager.setConfig";
        jsRequest["params"]["name"] = szName;
        jsRequest["params"]["channel"] = nChannel;
        jsRequest["params"]["table"] = pTable ? *pTable : Json::Value(Json::nullValue);
        std::string strReply;
        step(ConfigJsonText(jsRequest, FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, strReply));
    };
    // Writes go in this order: the motion documents, then the record plan, then LightGlobal.
    // DeviceAbility is read but never written back.
    setDocument("MotionDetect", r.m_jsMotionDetect);
    setDocument("SmartMotionDetect", r.m_jsSmartMotionDetect);
    step(SetRecordConfig(nChannel, false));
    setDocument("LightGlobal", r.m_jsLightGlobal);
    // On success the SDK's last error is posted; on failure, the code of the first failing step.
    PostConfigMessage(OPERATE_SET_FUNCTION, bOk, bOk ? BK_GetLastError() : nCode);
    return bOk;
}

bool CDevice::SetIotProperty(int nChannel)
{
    // A non-IPC device returns false, while an invalid property below returns true.
    if (m_strDevType != "IPC")
        return false;
    int32_t nValue = 0;
    {
        auto lock = LockCameraCfg();
        // With no valid value from the last read there is nothing to write, and that counts as
        // success.
        if (!FunctionCache().m_bIotValid)
            return true;
        nValue = FunctionCache().m_nIotValue;
    }
    Json::Value jsReply;
    // The device is asked again first, and the write goes out only when the reply has a true
    // result and an integer value.
    if (!ConfigJsonCall(IotGetRequest(nChannel), FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, RULE_P, jsReply))
        return false;
    int32_t nCurrent = 0;
    if (!JsonIsTrue(JsonPath(jsReply, {"result"})) || !IotValue(jsReply, nCurrent)) {
        // The device no longer offers the property: leave it alone from now on.
        auto lock = LockCameraCfg();
        FunctionCache().m_bIotValid = false;
        return true;
    }
    Json::Value jsRequest;
    jsRequest["method"] = "IOT.setProperties";
    jsRequest["params"]["channelId"] = nChannel;
    // The cached value is written under the same property key it was read from.
    jsRequest["params"]["properties"][IOT_NIGHT_VISION] = nValue;
    return ConfigJsonCall(jsRequest, FUNCTION_BUFFER, FUNCTION_TIMEOUT_MS, RULE_R, jsReply);
}
