/*
 * Answers the profile, light-mode, smart-track and lighting-capability requests of simulated
 * devices, serves the IOT property "17400", and builds default JSON tables for lighting, record
 * mode, device ability and motion detection. The three binary config answers share one pattern.
 * Each refuses with BK_ERR_NOT_SUPPORTED unless the device kind is "IPC", then passes the buffer
 * to SimNumberedRecord with a function that fills in a never-written record. Several answers read
 * knob tables through SimStoredTable and fall back to fixed values when the knob or its field is
 * missing.
 */
#include "SimCameraFunction.h"

#include "SimAnswerHelpers.h"
#include "SimCameraImage.h"
#include "SimDocuments.h"

#include "bkcamera.h"

#include <cstdio>
#include <cstring>

namespace {

// Only a device whose strKind is exactly "IPC" counts as a camera; any other kind, such as "NVR",
// is refused or gets no default table from most functions here.
bool IsCamera(const SIM_DEVICE& d)
{
    return d.strKind == "IPC";
}

// A device-wide knob table under "configs", or null.
void DefaultProfile(const SIM_DEVICE&, void* p)
{
    // SimNumberedRecord has already zeroed the buffer and restored its size header, so only these
    // three fields end up non-zero.
    auto* r = static_cast<ST_CONFIG_PROFILE*>(p);
    r->nMode = 4;
    r->nDayStartHour = 6;
    r->nDayEndHour = 18;
}

void DefaultLightModeRecord(const SIM_DEVICE&, void* p)
{
    // Same fill-in pattern as the profile: the record stays zero apart from its size header and
    // nMode 1.
    static_cast<BK_LIGHT_MODE_CFG*>(p)->nMode = 1;
}

} // namespace

// The profile passed to SimNumberedRecord is -1, so the key has no "#profile" part and there is
// one record per number and channel; for example, channel 0 is kept under "<number>@0".
bool AnswerConfigProfile(SIM_DEVICE& d, int nNumber, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                         uint32_t& nError)
{
    if (!IsCamera(d)) {
        nError = BK_ERR_NOT_SUPPORTED;
        return false;
    }
    return SimNumberedRecord(d, bSet, nNumber, nChannel, -1, pBuffer, nSize, sizeof(ST_CONFIG_PROFILE),
                             &DefaultProfile, nError);
}

bool AnswerLightMode(SIM_DEVICE& d, int nNumber, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                     uint32_t& nError)
{
    if (!IsCamera(d)) {
        nError = BK_ERR_NOT_SUPPORTED;
        return false;
    }
    return SimNumberedRecord(d, bSet, nNumber, nChannel, -1, pBuffer, nSize, sizeof(BK_LIGHT_MODE_CFG),
                             &DefaultLightModeRecord, nError);
}

bool AnswerSmartTrack(SIM_DEVICE& d, int nNumber, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                      uint32_t& nError)
{
    if (!IsCamera(d)) {
        nError = BK_ERR_NOT_SUPPORTED;
        return false;
    }
    // No fill-in function is given, so an unwritten smart-track record reads back as all zeros
    // apart from its size header.
    return SimNumberedRecord(d, bSet, nNumber, nChannel, -1, pBuffer, nSize, sizeof(BK_SMART_TRACK_CFG), nullptr,
                             nError);
}

bool AnswerLightCaps(SIM_DEVICE& d, const void* pIn, void* pOut, uint32_t& nError)
{
    BK_IN_LIGHT_CAPS stIn;
    std::memcpy(&stIn, pIn, sizeof(stIn));
    int32_t nOutSize = 0;
    std::memcpy(&nOutSize, pOut, sizeof(nOutSize));
    // The output size is read from the caller's first four bytes of pOut. Both sizes are checked
    // before the device kind, so a wrong-sized call on a recorder gets ILLEGAL_PARAM rather than
    // NOT_SUPPORTED.
    if (stIn.dwSize != static_cast<int32_t>(sizeof(stIn)) || nOutSize != static_cast<int32_t>(sizeof(BK_OUT_LIGHT_CAPS))) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    if (!IsCamera(d)) {
        nError = BK_ERR_NOT_SUPPORTED;
        return false;
    }
    BK_OUT_LIGHT_CAPS stOut = {};
    stOut.dwSize = sizeof(stOut);
    const Json::Value* pKnob = SimStoredTable(d, "LightingCaps");
    // The selector is taken from the knob only when it is an integer; a missing knob, a missing
    // field or a text value all yield 2.
    stOut.nSelector = pKnob && (*pKnob)["Selector"].isInt() ? (*pKnob)["Selector"].asInt() : 2;
    std::memcpy(pOut, &stOut, sizeof(stOut));
    return true;
}

void AnswerIotGet(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const Json::Value& jsParams = jsRequest["params"];
    // The request must carry an integer channelId that passes SimChannelOk, even though the reply
    // does not depend on the channel.
    if (!IsCamera(d) || !jsParams.isObject() || !jsParams["channelId"].isInt() ||
        !SimChannelOk(d, jsParams["channelId"].asInt()))
        return SimRefuse(jsReply, "Invalid params");
    const Json::Value* pKnob = SimStoredTable(d, "IOT");
    jsReply["result"] = true;
    jsReply["params"]["properties"] = Json::Value(Json::objectValue);
    // With no "IOT" knob the property reads 0. A knob without "17400" leaves properties as an
    // empty object, and a knob value is copied as it is, integer or text.
    if (!pKnob) {
        jsReply["params"]["properties"]["17400"] = 0;
    } else if (pKnob->isMember("17400")) {
        jsReply["params"]["properties"]["17400"] = (*pKnob)["17400"];
    }
}

void AnswerIotSet(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const Json::Value& jsParams = jsRequest["params"];
    if (!IsCamera(d) || !jsParams.isObject() || !jsParams["properties"].isObject() ||
        !jsParams["properties"]["17400"].isInt())
        return SimRefuse(jsReply, "Invalid params");
    // The value is stored device-wide under key -1 of the "IOT" config, whatever channel the
    // request names; only integer values get this far.
    d.mapConfigs["IOT"][-1]["17400"] = jsParams["properties"]["17400"].asInt();
    jsReply["result"] = true;
    jsReply["params"] = Json::Value(Json::nullValue);
}

bool DefaultLighting(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    // Returning false makes AnswerGetDefault refuse the table, which happens for non-cameras and
    // for channels failing SimChannelOk.
    if (!IsCamera(d) || !SimChannelOk(d, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["Mode"] = 1;
    jsTable["Correction"] = 50;
    jsTable["Sensitive"] = 3;
    jsTable["Brightness"] = 50;
    return true;
}

bool DefaultLightingV2(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!IsCamera(d) || !SimChannelOk(d, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["Mode"] = 1;
    jsTable["WhiteLight"] = 50;
    jsTable["Infrared"] = 50;
    jsTable["Brightness"] = 50;
    return true;
}

bool DefaultRecordMode(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    // Unlike the lighting defaults, recorders get this table too; only the channel is checked.
    if (!SimChannelOk(d, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["Mode"] = 0;
    jsTable["ModeExtra"] = 0;
    return true;
}

bool DefaultDeviceAbility(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!IsCamera(d) || !SimChannelOk(d, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    for (const char* szKey : {"WhiteLightLink", "AlarmSpeaker", "SmartTrack", "LocalStore", "Led"})
        jsTable[szKey] = true;
    return true;
}

bool DefaultMotionDetect(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel))
        return false;
    if (!IsCamera(d)) {
        // A recorder keeps one entry per channel.
        jsTable = Json::Value(Json::arrayValue);
        // The array always has d.nChannels entries whatever channel was asked for; a recorder with
        // 4 channels gets four disabled entries.
        for (int n = 0; n < d.nChannels; ++n) {
            Json::Value jsEntry(Json::objectValue);
            jsEntry["Enable"] = false;
            jsEntry["EventHandler"]["TipEnable"] = false;
            jsEntry["EventHandler"]["BeepEnable"] = false;
            jsTable.append(jsEntry);
        }
        return true;
    }
    // A camera gets a single object with one enabled region named "Region1".
    jsTable = Json::Value(Json::objectValue);
    jsTable["Enable"] = true;
    Json::Value jsWindow(Json::objectValue);
    jsWindow["Id"] = 0;
    jsWindow["Name"] = "Region1";
    jsWindow["Sensitive"] = 60;
    jsWindow["Threshold"] = 5;
    jsTable["MotionDetectWindow"].append(jsWindow);
    jsTable["EventHandler"]["LightingLink"]["Enable"] = false;
    jsTable["EventHandler"]["VoiceEnable"] = false;
    jsTable["EventHandler"]["TipEnable"] = true;
    jsTable["EventHandler"]["BeepEnable"] = false;
    return true;
}

bool DefaultSmartMotionDetect(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!IsCamera(d) || !SimChannelOk(d, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["Enable"] = false;
    jsTable["Sensitivity"] = "Middle";
    jsTable["EventHandler"]["LightingLink"]["Enable"] = false;
    jsTable["EventHandler"]["VoiceEnable"] = false;
    return true;
}

bool DefaultLightGlobal(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!IsCamera(d) || !SimChannelOk(d, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["Enable"] = true;
    return true;
}

void SimFixedTimeOfDay(const SIM_DEVICE& d, std::tm& stTm)
{
    const Json::Value* pKnob = SimStoredTable(d, "DeviceTime");
    if (!pKnob || !(*pKnob)["Time"].isString())
        return;
    int nHour = 0, nMinute = 0, nSecond = 0;
    // Only the time of day changes, and only when all three numbers parse; a missing knob, a
    // non-string "Time" or a partial text such as "12:30" leaves stTm unchanged. The parsed values
    // are copied without range checks.
    if (std::sscanf((*pKnob)["Time"].asCString(), "%d:%d:%d", &nHour, &nMinute, &nSecond) == 3) {
        stTm.tm_hour = nHour;
        stTm.tm_min = nMinute;
        stTm.tm_sec = nSecond;
    }
}
