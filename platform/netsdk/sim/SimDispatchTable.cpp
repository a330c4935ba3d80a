/*
 * Maps request identifiers to answer functions through fixed tables searched in order. The tables
 * cover RPC method names, query types, system-information types, numbered config records and
 * default-table names. In each table the first matching row wins, and a miss returns nullptr. It
 * also holds a per-thread answer delay: SimDelayAnswer sets it, and SimTakeAnswerDelay reads it
 * once and resets it.
 */
#include "SimDispatchTable.h"

#include "SimAccessFilter.h"
#include "SimCameraEncode.h"
#include "SimCameraFunction.h"
#include "SimCameraImage.h"
#include "SimConfigAccess.h"
#include "SimEvents.h"
#include "SimGB28181.h"
#include "SimGeneral.h"
#include "SimLiveView.h"
#include "SimNetworkPorts.h"
#include "SimRemote.h"
#include "SimSmartEncode.h"
#include "SimStorage.h"
#include "SimSystem.h"

#include "bkcamera.h"

#include "bknetsdk.h"

#include <cstring>

namespace {

// A method that begins with '.' matches any request method ending in that text; any other method
// needs an exact match.
struct RPC_ROW
{
    const char* szMethod;
    SIM_RPC_ANSWER fnAnswer;
};
struct QUERY_ROW
{
    int nType;
    SIM_QUERY_ANSWER fnAnswer;
};
struct DEFAULT_ROW
{
    const char* szName;
    SIM_DEFAULT_TABLE fnTable;
};
struct NUMBERED_ROW
{
    int nNumber;
    SIM_NUMBERED_ANSWER fnAnswer;
};

// Configuration access: object instances and defaults.
const RPC_ROW RPC_ROWS[] = {
    {".factory.instance", &AnswerFactoryInstance},
    {"configManager.getDefault", &AnswerGetDefault},
    // Storage: disks, work directories and the format.
    {"storage.getDeviceAllInfo", &AnswerStorageAllInfo},
    {"workDirectory.getInfo", &AnswerWorkDirectoryInfo},
    {"devStorage.getDeviceInfo", &AnswerDevStorageInfo},
    {"devStorage.formatPatition", &AnswerFormatPartition},
    // Network and ports.
    {"netApp.getNetInterfaces", &AnswerGetNetInterfaces},
    {"netApp.clearWlanConnState", &AnswerClearWlanConnState},
    // System settings and operations.
    {"magicBox.getProductDefinition", &AnswerProductDefinition},
    {"configManager.restoreExcept", &AnswerRestoreExcept},
    {"ConfigRestore.checkRestoreModule", &AnswerCheckRestoreModule},
    {"ConfigRestore.restoreModule", &AnswerRestoreModule},
    {"TrafficDeviceFunc.resetSystem", &AnswerTrafficResetSystem},
    // Camera families.
    {"encode.getConfigCaps", &AnswerEncodeCaps},
    {"IOT.getProperties", &AnswerIotGet},
    {"IOT.setProperties", &AnswerIotSet},
    // Remote cameras of a recorder.
    {"LogicDeviceManager.getCameraAll", &AnswerGetCameraAll},
    {"LogicDeviceManager.getCameraState", &AnswerGetCameraState},
    {"LogicDeviceManager.setCamera", &AnswerSetCamera},
    {"pwdAgent.initAccount", &AnswerInitAccount},
    {"pwdAgent.getInitProgress", &AnswerGetInitProgress},
    {"deviceDiscovery.setConfig", &AnswerDiscoverySetConfig},
    // PTZ.
    {"ptz.start", &AnswerPtzCommand},
    {"ptz.stop", &AnswerPtzCommand},
};

const QUERY_ROW QUERY_ROWS[] = {
    {BK_QUERY_LEVEL_DIGIT, &AnswerLevelDigit},
    {BK_QUERY_PASSWORD_RULES, &AnswerPasswordRules},
    {BK_QUERY_LIGHT_CAPS, &AnswerLightCaps},
};

const QUERY_ROW SYSINFO_ROWS[] = {
    {BK_SYSINFO_ENCODE_CAPS, &AnswerEncodeCapsRecord},
    // Batch encode: channel connection states.
    {BK_SYSINFO_CAMERA_STATE, &AnswerCameraStates},
};

// All five image numbers share AnswerImageRecord, which receives the number and selects its record
// kind from it.
const NUMBERED_ROW NUMBERED_ROWS[] = {
    {BK_CFG_CONFIG_PROFILE, &AnswerConfigProfile},
    {BK_CFG_VIDEO_COLOR, &AnswerImageRecord},
    {BK_CFG_VIDEO_FLIP, &AnswerImageRecord},
    {BK_CFG_VIDEO_EXPOSURE, &AnswerImageRecord},
    {BK_CFG_VIDEO_BACKLIGHT, &AnswerImageRecord},
    {BK_CFG_VIDEO_DAYNIGHT, &AnswerImageRecord},
    {BK_CFG_LIGHT_MODE, &AnswerLightMode},
    {BK_CFG_SMART_TRACK, &AnswerSmartTrack},
    {BK_CFG_CMD_GB28181, &AnswerGB28181Config},
};

// Several names share one function, such as DefaultExceptionEvent for five exception names. The
// function receives only the device and channel, so these names get the same table.
const DEFAULT_ROW DEFAULT_ROWS[] = {
    {"Record", &DefaultRecordTable},
    // Network and ports.
    {"VSP_ONVIF", &DefaultOnvifTable},
    {"AuthDigestPolicy", &DefaultAuthDigestTable},
    {"RTMP_NVR", &DefaultRtmpTable},
    {"Wireless", &DefaultWirelessTable},
    {"WLan", &DefaultWlanTable},
    // GB28181.
    {"VSP_GAYS", &DefaultGaysTable},
    // System settings (device-wide).
    {"Language", &DefaultLanguageTable},
    {"RemoteDeviceTimeSynchronization", &DefaultTimeSyncTable},
    {"AutoMaintain", &DefaultAutoMaintainTable},
    {"Locales", &DefaultLocalesTable},
    {"NTP", &DefaultNtpTable},
    // Camera families.
    {"Encode", &DefaultEncodeTable},
    {"ChannelTitle", &DefaultChannelTitle},
    {"VideoWidget", &DefaultVideoWidget},
    {"VideoInSharpness", &DefaultSharpness},
    {"VideoColor", &DefaultVideoColor},
    {"VideoInExposure", &DefaultVideoExposure},
    {"Lighting", &DefaultLighting},
    {"Lighting_V2", &DefaultLightingV2},
    {"RecordMode", &DefaultRecordMode},
    {"DeviceAbility", &DefaultDeviceAbility},
    {"MotionDetect", &DefaultMotionDetect},
    {"SmartMotionDetect", &DefaultSmartMotionDetect},
    {"LightGlobal", &DefaultLightGlobal},
    {"VideoInOptions", &DefaultVideoInOptions},
    // Events and exceptions.
    {"General", &DefaultGeneralTable},
    {"StorageNotExist", &DefaultExceptionEvent},
    {"StorageFailure", &DefaultExceptionEvent},
    {"IPConflict", &DefaultExceptionEvent},
    {"MacConflict", &DefaultExceptionEvent},
    {"NetAbort", &DefaultExceptionEvent},
    {"NetMonitorAbort", &DefaultNetMonitorAbort},
    {"IntelligentHumanDetect", &DefaultDetectEvent},
    {"IntelligentVehicleDetect", &DefaultDetectEvent},
    // Batch families.
    {"AccessFilter", &DefaultAccessFilterTable},
    {"SmartEncode", &DefaultSmartEncodeTable},
};

// Kept per thread, so a delay set while answering on one thread is seen only by a take on that
// same thread.
thread_local int t_nAnswerDelayMs = 0;

bool EndsWith(const std::string& strText, const char* szSuffix)
{
    const size_t nLen = std::strlen(szSuffix);
    // The text must be strictly longer than the suffix, so a method equal to ".factory.instance"
    // alone does not match and the module prefix is never empty.
    return strText.size() > nLen && strText.compare(strText.size() - nLen, nLen, szSuffix) == 0;
}

} // namespace

SIM_RPC_ANSWER FindRpcAnswer(const std::string& strMethod)
{
    for (const RPC_ROW& stRow : RPC_ROWS) {
        // Rows are tried in order and the first match is returned.
        if (stRow.szMethod[0] == '.' ? EndsWith(strMethod, stRow.szMethod) : strMethod == stRow.szMethod)
            return stRow.fnAnswer;
    }
    return nullptr;
}

SIM_QUERY_ANSWER FindQueryAnswer(int nType)
{
    for (const QUERY_ROW& stRow : QUERY_ROWS) {
        if (stRow.nType == nType)
            return stRow.fnAnswer;
    }
    return nullptr;
}

SIM_DEFAULT_TABLE FindDefaultTable(const std::string& strName)
{
    for (const DEFAULT_ROW& stRow : DEFAULT_ROWS) {
        if (strName == stRow.szName)
            return stRow.fnTable;
    }
    return nullptr;
}

void SimDelayAnswer(int nMs)
{
    // A later call overwrites a delay that has not yet been taken.
    t_nAnswerDelayMs = nMs;
}

int SimTakeAnswerDelay()
{
    const int nMs = t_nAnswerDelayMs;
    // The delay is read and reset in one step: a second call without a new SimDelayAnswer returns
    // 0.
    t_nAnswerDelayMs = 0;
    return nMs;
}

SIM_NUMBERED_ANSWER FindNumberedAnswer(int nNumber)
{
    for (const NUMBERED_ROW& stRow : NUMBERED_ROWS) {
        if (stRow.nNumber == nNumber)
            return stRow.fnAnswer;
    }
    return nullptr;
}

SIM_SYSINFO_ANSWER FindSystemInfoAnswer(int nType)
{
    for (const QUERY_ROW& stRow : SYSINFO_ROWS) {
        if (stRow.nType == nType)
            return stRow.fnAnswer;
    }
    return nullptr;
}
