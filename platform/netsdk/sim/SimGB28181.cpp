/*
 * Answers GB28181 configuration in two forms: a device-wide default table for the table path, and
 * numbered command records exchanged through caller buffers. Server state lives in the device's
 * mapConfigs under "GB28181" at channel -1 and is created on first use with two default servers.
 * AnswerGB28181Config checks support, record size and every server's arrays before touching state.
 * It then copies each server either into the caller's record or from it into the stored JSON.
 * Stored lists keep their length, so a set can change entry values but never add or drop entries.
 */
#include "SimGB28181.h"

#include "SimDocuments.h"

#include "bknetsdk.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const char STATE_NAME[] = "GB28181";
const int DEFAULT_ALARMS = 1;
const int DEFAULT_AUDIO_OUTS = 1;

int LevelDigit(const SIM_DEVICE& d)
{
    const std::string& s = d.strLevelText;
    // Reads the second character of strLevelText as a digit. Text shorter than two characters, or
    // a non-digit in that place, gives 0, so "L4" gives 4 and "L" gives 0.
    return s.size() > 1 && s[1] >= '0' && s[1] <= '9' ? s[1] - '0' : 0;
}

// Makes nCount entries with empty IDs, plus Level 0 when bLevel is set; a count of zero or less
// gives an empty array.
Json::Value IdList(int nCount, bool bLevel)
{
    Json::Value js(Json::arrayValue);
    for (int n = 0; n < nCount; ++n) {
        Json::Value jsEntry(Json::objectValue);
        jsEntry["ID"] = "";
        if (bLevel)
            jsEntry["Level"] = 0;
        js.append(jsEntry);
    }
    return js;
}

Json::Value DefaultServer(const SIM_DEVICE& d)
{
    Json::Value js(Json::objectValue);
    js["Mode"] = 1;
    for (const char* szKey : {"SipServerID", "Domain", "SipServerIP", "DeviceID", "Password", "CivilCode",
                              "IntervideoID"})
        js[szKey] = "";
    js["LocalSipPort"] = 5060;
    js["SipServerPort"] = 5060;
    js["RegExpires"] = 3600;
    js["RegInterval"] = 60;
    js["KeepAliveCircle"] = 60;
    js["MaxTimeoutTimes"] = 3;
    // Channels follow the device's channel count; alarms and audio outputs hold one entry each.
    js["Channels"] = IdList(d.nChannels, true);
    js["Alarms"] = IdList(DEFAULT_ALARMS, true);
    js["AudioOuts"] = IdList(DEFAULT_AUDIO_OUTS, false);
    return js;
}

Json::Value& ServerState(SIM_DEVICE& d)
{
    Json::Value& js = d.mapConfigs[STATE_NAME][-1];
    // The state is rebuilt when it is missing, not an object, or has no Servers array, so any
    // other shape stored there is replaced by two default servers. The returned reference points
    // into d.mapConfigs.
    if (!js.isObject() || !js["Servers"].isArray()) {
        js = Json::Value(Json::objectValue);
        js["Servers"].append(DefaultServer(d));
        js["Servers"].append(DefaultServer(d));
    }
    return js["Servers"];
}

template <typename ENTRY>
bool ArrayUsable(const ENTRY* pEntries, int32_t nOffered)
{
    // An array is usable when its offered count is not negative and its pointer is set whenever
    // that count is above zero; zero entries with a null pointer pass.
    return nOffered >= 0 && (nOffered == 0 || pEntries != nullptr);
}

void FillEntries(const Json::Value& jsList, BK_GB28181_CHANNEL_INFO* pEntries, int32_t nOffered, int32_t& nReturned)
{
    // Copies the smaller of the offered and stored counts: offering 8 against 4 stored channels
    // fills 4 and sets nReturned to 4.
    nReturned = std::min<int32_t>(nOffered, static_cast<int32_t>(jsList.size()));
    for (int32_t n = 0; n < nReturned; ++n) {
        CopyField(pEntries[n].szId, jsList[n]["ID"].asString());
        pEntries[n].nLevel = jsList[n]["Level"].asInt();
    }
}

void TakeEntries(Json::Value& jsList, const BK_GB28181_CHANNEL_INFO* pEntries, int32_t nCount)
{
    // Overwrites existing entries only; entries beyond the stored list's length are ignored, so
    // the list never grows.
    for (int32_t n = 0; n < nCount && n < static_cast<int32_t>(jsList.size()); ++n) {
        jsList[n]["ID"] = FieldText(pEntries[n].szId);
        jsList[n]["Level"] = pEntries[n].nLevel;
    }
}

void FillServer(const Json::Value& js, BK_GB28181_SERVER_INFO& s)
{
    s.nMode = js["Mode"].asInt();
    CopyField(s.szSipSvrId, js["SipServerID"].asString());
    CopyField(s.szDomain, js["Domain"].asString());
    CopyField(s.szSipSvrIp, js["SipServerIP"].asString());
    CopyField(s.szDeviceId, js["DeviceID"].asString());
    CopyField(s.szPassword, js["Password"].asString());
    s.wLocalSipPort = static_cast<uint16_t>(js["LocalSipPort"].asInt());
    s.wSipSvrPort = static_cast<uint16_t>(js["SipServerPort"].asInt());
    s.nRegExpires = js["RegExpires"].asInt();
    s.nRegInterval = js["RegInterval"].asInt();
    s.nKeepAliveCircle = js["KeepAliveCircle"].asInt();
    s.nMaxTimeoutTimes = js["MaxTimeoutTimes"].asInt();
    CopyField(s.szCivilCode, js["CivilCode"].asString());
    CopyField(s.szIntervideoID, js["IntervideoID"].asString());
    FillEntries(js["Channels"], s.pChannels, s.nChannelOffered, s.nChannelReturned);
    FillEntries(js["Alarms"], s.pAlarms, s.nAlarmOffered, s.nAlarmReturned);
    const Json::Value& jsAudio = js["AudioOuts"];
    // Audio outputs carry only an ID, so they are copied here rather than through FillEntries.
    s.nAudioOutReturned = std::min<int32_t>(s.nAudioOutOffered, static_cast<int32_t>(jsAudio.size()));
    for (int32_t n = 0; n < s.nAudioOutReturned; ++n)
        CopyField(s.pAudioOuts[n].szId, jsAudio[n]["ID"].asString());
}

void TakeServer(Json::Value& js, const BK_GB28181_SERVER_INFO& s)
{
    js["Mode"] = s.nMode;
    js["SipServerID"] = FieldText(s.szSipSvrId);
    js["Domain"] = FieldText(s.szDomain);
    js["SipServerIP"] = FieldText(s.szSipSvrIp);
    js["DeviceID"] = FieldText(s.szDeviceId);
    js["Password"] = FieldText(s.szPassword);
    js["LocalSipPort"] = s.wLocalSipPort;
    js["SipServerPort"] = s.wSipSvrPort;
    js["RegExpires"] = s.nRegExpires;
    js["RegInterval"] = s.nRegInterval;
    js["KeepAliveCircle"] = s.nKeepAliveCircle;
    js["MaxTimeoutTimes"] = s.nMaxTimeoutTimes;
    js["CivilCode"] = FieldText(s.szCivilCode);
    js["IntervideoID"] = FieldText(s.szIntervideoID);
    // The count taken is the smaller of the caller's offered and returned values, so entries are
    // written back only when the caller sets a returned count.
    TakeEntries(js["Channels"], s.pChannels, std::min(s.nChannelOffered, s.nChannelReturned));
    TakeEntries(js["Alarms"], s.pAlarms, std::min(s.nAlarmOffered, s.nAlarmReturned));
    Json::Value& jsAudio = js["AudioOuts"];
    for (int32_t n = 0; n < std::min(s.nAudioOutOffered, s.nAudioOutReturned) &&
                        n < static_cast<int32_t>(jsAudio.size());
         ++n)
        jsAudio[n]["ID"] = FieldText(s.pAudioOuts[n].szId);
}

} // namespace

bool DefaultGaysTable(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    // Device-wide only. This table has Enable instead of Mode, and it has no RegInterval and no
    // AudioOuts list.
    if (nChannel != -1)
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["Enable"] = false;
    for (const char* szKey : {"SipServerID", "Domain", "SipServerIP", "DeviceID", "Password", "CivilCode",
                              "IntervideoID"})
        jsTable[szKey] = "";
    jsTable["LocalSipPort"] = 5060;
    jsTable["SipServerPort"] = 5060;
    jsTable["RegExpires"] = 3600;
    jsTable["KeepAliveCircle"] = 60;
    jsTable["MaxTimeoutTimes"] = 3;
    jsTable["Channels"] = IdList(d.nChannels, true);
    jsTable["Alarms"] = IdList(DEFAULT_ALARMS, true);
    return true;
}

bool AnswerGB28181Config(SIM_DEVICE& d, int /*nNumber*/, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                         uint32_t& nError)
{
    // A device whose level digit is below 3, including one with no readable digit, refuses the
    // command as unsupported.
    if (LevelDigit(d) < 3) {
        nError = BK_ERR_NOT_SUPPORTED;
        return false;
    }
    auto* pRecord = static_cast<BK_CFG_GB28181_INFO*>(pBuffer);
    // The buffer must hold exactly one record with a matching dwSize and at least one server
    // offered, and the channel must be -1.
    if (nChannel != -1 || nSize != sizeof(BK_CFG_GB28181_INFO) ||
        pRecord->dwSize != static_cast<int32_t>(sizeof(BK_CFG_GB28181_INFO)) || pRecord->nServerOffered < 1) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    // At most two servers, limited further by the caller's offer and d.nGbServers: offering 3 to a
    // device with nGbServers 1 handles one.
    const int nServers = std::min({pRecord->nServerOffered, 2, d.nGbServers});
    // All servers are checked before any is read or written, so a refused request leaves both the
    // record and the stored state unchanged.
    for (int n = 0; n < nServers; ++n) {
        const BK_GB28181_SERVER_INFO& s = pRecord->stuServers[n];
        if (!ArrayUsable(s.pChannels, s.nChannelOffered) || !ArrayUsable(s.pAlarms, s.nAlarmOffered) ||
            !ArrayUsable(s.pAudioOuts, s.nAudioOutOffered)) {
            nError = BK_ERR_ILLEGAL_PARAM;
            return false;
        }
    }
    Json::Value& jsServers = ServerState(d);
    for (int n = 0; n < nServers; ++n) {
        if (bSet)
            TakeServer(jsServers[n], pRecord->stuServers[n]);
        else
            FillServer(jsServers[n], pRecord->stuServers[n]);
    }
    // nServerReturned is written only on a get; a set leaves it as the caller gave it.
    if (!bSet)
        pRecord->nServerReturned = nServers;
    return true;
}
