/*
 * Reads and writes the GB28181 platform settings and maps them onto GB28181_DEVICE_CONFIG,
 * choosing the device format from the interface level that QueryLevelDigit reports. The older
 * format is a single named VSP_GAYS record. The newer one is numbered command BK_CFG_CMD_GB28181,
 * whose record points into vectors that PrepareRecord allocates for it. Both writers first read
 * the device's current record and overwrite only the mapped fields. The reader stores the server
 * count in m_nGB28181Servers, and every call returns 0 for success or an error code.
 */
#include "CDevice.h"

#include "DeviceConstants.h"

#include "foundation/ResultCodes.h"

#include "bkconfigsdk.h"
#include "bknetsdk.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// GB28181 platform access. Devices below interface level 3 speak the one-server "VSP_GAYS" configuration, the
// others numbered command 9001 with two servers and caller-provided arrays. The register password is copied
// between records only, never logged.

namespace {

// Text buffer for the named VSP_GAYS read and write.
const int GAYS_TEXT_BUFFER = 32768;
// Entries offered per server for alarms and audio outputs; only entry 0 of each is mapped.
const int GB28181_ALARM_ENTRIES = 4;
const int GB28181_AUDIO_OUT_ENTRIES = 2;
// Interface level from which the two-server numbered command is used.
const int GB28181_LEVEL_9001 = 3;

// A failed step never reports 0.
int32_t FailureCode()
{
    const uint32_t nError = BK_GetLastError();
    // The unsigned SDK error is returned as int32_t bits, so a value above INT32_MAX comes out
    // negative.
    return static_cast<int32_t>(nError != 0 ? nError : static_cast<uint32_t>(ERR_FAILED));
}

// Copies at most nMax characters of a NUL-terminated field into another and zero-fills the rest.
template <size_t N, size_t M>
void CopyText(char (&szTo)[N], const char (&szFrom)[M], size_t nMax)
{
    // The length is the smallest of the source text (bounded by M), nMax and the target's room
    // before a terminator. For example, a 30-character ID with nMax 23 copied into char[24] gives
    // 23 characters and a NUL; strnlen keeps an unterminated source within its array.
    const size_t nLen = std::min({strnlen(szFrom, M), nMax, N - 1});
    // Zero-filling the whole target first guarantees termination and leaves no old bytes after the
    // text.
    std::memset(szTo, 0, N);
    std::memcpy(szTo, szFrom, nLen);
}

// The caller-provided arrays of command 9001, one set per server.
struct GB28181_ARRAYS
{
    // Two elements each, one per server slot. The record holds raw pointers into these vectors, so
    // they must outlive every SDK call on it and must not be resized after PrepareRecord.
    std::vector<BK_GB28181_CHANNEL_INFO> vecChannels[2];
    std::vector<BK_GB28181_CHANNEL_INFO> vecAlarms[2];
    std::vector<BK_GB28181_AUDIO_OUT_INFO> vecAudioOuts[2];
};

// Allocates and zeroes the arrays and prepares the record; false when memory runs out.
bool PrepareRecord(int nChannels, GB28181_ARRAYS& stArrays, BK_CFG_GB28181_INFO& stRecord)
{
    // Zeroed so the n*Returned counts and nServerReturned start at 0 before the device read fills
    // them.
    std::memset(&stRecord, 0, sizeof(stRecord));
    stRecord.dwSize = sizeof(stRecord);
    stRecord.nServerOffered = 2;
    try {
        for (int n = 0; n < 2; ++n) {
            // At least one channel entry is offered even for a channel count of 0 or below; for
            // example, nChannels 0 gives 1 entry.
            stArrays.vecChannels[n].assign(static_cast<size_t>(std::max(nChannels, 1)), BK_GB28181_CHANNEL_INFO{});
            stArrays.vecAlarms[n].assign(GB28181_ALARM_ENTRIES, BK_GB28181_CHANNEL_INFO{});
            stArrays.vecAudioOuts[n].assign(GB28181_AUDIO_OUT_ENTRIES, BK_GB28181_AUDIO_OUT_INFO{});
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int n = 0; n < 2; ++n) {
        BK_GB28181_SERVER_INFO& s = stRecord.stuServers[n];
        // The pointers are taken after all the assigns, so no later reallocation moves them.
        s.pChannels = stArrays.vecChannels[n].data();
        s.nChannelOffered = static_cast<int32_t>(stArrays.vecChannels[n].size());
        s.pAlarms = stArrays.vecAlarms[n].data();
        s.nAlarmOffered = GB28181_ALARM_ENTRIES;
        s.pAudioOuts = stArrays.vecAudioOuts[n].data();
        s.nAudioOutOffered = GB28181_AUDIO_OUT_ENTRIES;
    }
    return true;
}

void ServerFromEntry(const BK_GB28181_SERVER_INFO& e, GB28181_SERVER_CONFIG& s)
{
    // Device mode 2 maps to Enable 1, mode 3 to Enable 2 and any other mode to 0; EntryFromServer
    // maps back the other way.
    s.Enable = e.nMode == 2 ? 1 : (e.nMode == 3 ? 2 : 0);
    CopyText(s.SipSvrId, e.szSipSvrId, 23);
    CopyText(s.Domain, e.szDomain, 127);
    CopyText(s.SipSvrIp, e.szSipSvrIp, 15);
    CopyText(s.DeviceId, e.szDeviceId, 23);
    CopyText(s.Password, e.szPassword, 23);
    s.LocalSipPort = e.wLocalSipPort;
    s.SipSvrPort = e.wSipSvrPort;
    s.SipRegExpires = e.nRegExpires;
    s.RegInterval = e.nRegInterval;
    s.KeepAliveCircle = e.nKeepAliveCircle;
    s.MaxTimeoutTimes = e.nMaxTimeoutTimes;
    CopyText(s.CivilCode, e.szCivilCode, 23);
    CopyText(s.IntervideoID, e.szIntervideoID, 23);
    // Only the first returned channel, alarm and audio-out entry is mapped. With none returned,
    // the target fields keep the zeros from the caller's memset.
    if (e.pChannels && e.nChannelReturned > 0) {
        CopyText(s.ChannelId, e.pChannels[0].szId, 23);
        s.ChannelAlarmLevel = e.pChannels[0].nLevel;
    }
    if (e.pAlarms && e.nAlarmReturned > 0) {
        CopyText(s.AlarmChannelId, e.pAlarms[0].szId, 23);
        s.AlarmLevel = e.pAlarms[0].nLevel;
    }
    if (e.pAudioOuts && e.nAudioOutReturned > 0)
        CopyText(s.AudioOutPutChnId, e.pAudioOuts[0].szId, 23);
}

void EntryFromServer(const GB28181_SERVER_CONFIG& s, BK_GB28181_SERVER_INFO& e)
{
    // Enable 0 becomes mode 1, 1 becomes 2, 2 becomes 3 and any other value 0, so a disabled
    // server is written as mode 1.
    e.nMode = s.Enable == 0 ? 1 : (s.Enable == 1 ? 2 : (s.Enable == 2 ? 3 : 0));
    CopyText(e.szSipSvrId, s.SipSvrId, 23);
    CopyText(e.szDomain, s.Domain, 127);
    CopyText(e.szSipSvrIp, s.SipSvrIp, 127);
    CopyText(e.szDeviceId, s.DeviceId, 23);
    CopyText(e.szPassword, s.Password, 23);
    e.wLocalSipPort = s.LocalSipPort;
    e.wSipSvrPort = s.SipSvrPort;
    e.nRegExpires = s.SipRegExpires;
    e.nRegInterval = s.RegInterval;
    e.nKeepAliveCircle = s.KeepAliveCircle;
    e.nMaxTimeoutTimes = s.MaxTimeoutTimes;
    CopyText(e.szCivilCode, s.CivilCode, 23);
    CopyText(e.szIntervideoID, s.IntervideoID, 23);
    // Entry 0 is written only when the record offers one; later entries keep what the read brought
    // back.
    if (e.pChannels && e.nChannelOffered > 0) {
        CopyText(e.pChannels[0].szId, s.ChannelId, 23);
        e.pChannels[0].nLevel = s.ChannelAlarmLevel;
    }
    if (e.pAlarms && e.nAlarmOffered > 0) {
        CopyText(e.pAlarms[0].szId, s.AlarmChannelId, 23);
        e.pAlarms[0].nLevel = s.AlarmLevel;
    }
    if (e.pAudioOuts && e.nAudioOutOffered > 0)
        CopyText(e.pAudioOuts[0].szId, s.AudioOutPutChnId, 23);
}

} // namespace

int32_t CDevice::GetGB28181Config(GB28181_DEVICE_CONFIG& stConfig)
{
    // Zeroed first, so every field a format does not carry, such as the second server or
    // RegInterval in the older form, reads as 0.
    std::memset(&stConfig, 0, sizeof(stConfig));
    int nErr = 0;
    // A failed level query selects the older form.
    if (QueryLevelDigit(GetLoginHandle(), &nErr) < GB28181_LEVEL_9001) {
        // The nothrow allocation turns a failed allocation into ERR_ALLOC_MEMORY instead of an
        // exception.
        std::unique_ptr<BK_CFG_VSP_GAYS_INFO> pGays(new (std::nothrow) BK_CFG_VSP_GAYS_INFO());
        if (!pGays)
            return static_cast<int32_t>(ERR_ALLOC_MEMORY);
        if (!ConfigNamedRead("VSP_GAYS", -1, GAYS_TEXT_BUFFER, DevConst::CONFIG_TIMEOUT_MS, pGays.get(),
                             sizeof(BK_CFG_VSP_GAYS_INFO)))
            return FailureCode();
        // Records how many server slots the device format holds: 1 here, 2 for the numbered
        // command.
        m_nGB28181Servers = 1;
        GB28181_SERVER_CONFIG& s = stConfig.Server[0];
        // Any non-zero bEnable gives 1, and AllEnable mirrors the single server's flag.
        stConfig.AllEnable = pGays->bEnable != 0 ? 1 : 0;
        s.Enable = pGays->bEnable != 0 ? 1 : 0;
        CopyText(s.SipSvrId, pGays->szSipSvrId, 23);
        CopyText(s.Domain, pGays->szDomain, 127);
        CopyText(s.SipSvrIp, pGays->szSipSvrIp, 15);
        CopyText(s.DeviceId, pGays->szDeviceId, 23);
        CopyText(s.Password, pGays->szPassword, 23);
        s.LocalSipPort = pGays->wLocalSipPort;
        s.SipSvrPort = pGays->wSipSvrPort;
        s.SipRegExpires = pGays->nRegExpires;
        s.KeepAliveCircle = pGays->nKeepAliveCircle;
        s.MaxTimeoutTimes = pGays->nMaxTimeoutTimes;
        CopyText(s.CivilCode, pGays->szCivilCode, 23);
        CopyText(s.IntervideoID, pGays->szIntervideoID, 23);
        // Only entry 0 of the channel and alarm lists is taken, and only when the device counts at
        // least one.
        if (pGays->wChannelCount > 0) {
            CopyText(s.ChannelId, pGays->stuChannels[0].szId, 23);
            s.ChannelAlarmLevel = pGays->stuChannels[0].nLevel;
        }
        if (pGays->wAlarmCount > 0) {
            CopyText(s.AlarmChannelId, pGays->stuAlarms[0].szId, 23);
            s.AlarmLevel = pGays->stuAlarms[0].nLevel;
        }
        return 0;
    }
    GB28181_ARRAYS stArrays;
    BK_CFG_GB28181_INFO stRecord;
    // The current channel count sizes the channel arrays.
    if (!PrepareRecord(m_nChannelNum.load(), stArrays, stRecord))
        return static_cast<int32_t>(ERR_ALLOC_MEMORY);
    if (!ConfigNumberedRead(BK_CFG_CMD_GB28181, -1, &stRecord, sizeof(stRecord), DevConst::CONFIG_TIMEOUT_MS))
        return FailureCode();
    m_nGB28181Servers = 2;
    ServerFromEntry(stRecord.stuServers[0], stConfig.Server[0]);
    // The second server is mapped only when the device returned it; otherwise Server[1] stays
    // zero.
    if (stRecord.nServerReturned > 1)
        ServerFromEntry(stRecord.stuServers[1], stConfig.Server[1]);
    // 1 when either server has a non-zero Enable; for example, Server[0] 0 and Server[1] 2 give 1.
    stConfig.AllEnable = stConfig.Server[0].Enable != 0 || stConfig.Server[1].Enable != 0 ? 1 : 0;
    return 0;
}

int32_t CDevice::SetGB28181Config(GB28181_DEVICE_CONFIG& stConfig)
{
    int nErr = 0;
    // Uses the same level test as GetGB28181Config to pick the format.
    if (QueryLevelDigit(GetLoginHandle(), &nErr) < GB28181_LEVEL_9001) {
        // Starts from the device's current record, so fields this record does not carry keep their values.
        std::unique_ptr<BK_CFG_VSP_GAYS_INFO> pGays(new (std::nothrow) BK_CFG_VSP_GAYS_INFO());
        if (!pGays)
            return static_cast<int32_t>(ERR_ALLOC_MEMORY);
        if (!ConfigNamedRead("VSP_GAYS", -1, GAYS_TEXT_BUFFER, DevConst::CONFIG_TIMEOUT_MS, pGays.get(),
                             sizeof(BK_CFG_VSP_GAYS_INFO)))
            return FailureCode();
        const GB28181_SERVER_CONFIG& s = stConfig.Server[0];
        // Only the low byte of AllEnable is kept: 1 stays 1, while 256 becomes 0.
        pGays->bEnable = stConfig.AllEnable & 0xFF;
        // These limits are one more than in the reader, but CopyText still stops at the target's
        // size minus one, so each field stays terminated.
        CopyText(pGays->szSipSvrIp, s.SipSvrIp, 16);
        CopyText(pGays->szSipSvrId, s.SipSvrId, 24);
        CopyText(pGays->szDomain, s.Domain, 128);
        CopyText(pGays->szDeviceId, s.DeviceId, 24);
        CopyText(pGays->szPassword, s.Password, 24);
        pGays->wLocalSipPort = s.LocalSipPort;
        pGays->wSipSvrPort = s.SipSvrPort;
        pGays->nRegExpires = s.SipRegExpires;
        pGays->nKeepAliveCircle = s.KeepAliveCircle;
        pGays->nMaxTimeoutTimes = s.MaxTimeoutTimes;
        CopyText(pGays->szCivilCode, s.CivilCode, 24);
        CopyText(pGays->szIntervideoID, s.IntervideoID, 24);
        // Entry 0 of the channel and alarm lists is overwritten whatever counts the read returned.
        CopyText(pGays->stuChannels[0].szId, s.ChannelId, 24);
        pGays->stuChannels[0].nLevel = s.ChannelAlarmLevel;
        CopyText(pGays->stuAlarms[0].szId, s.AlarmChannelId, 24);
        pGays->stuAlarms[0].nLevel = s.AlarmLevel;
        if (!ConfigNamedWrite("VSP_GAYS", -1, GAYS_TEXT_BUFFER, DevConst::CONFIG_TIMEOUT_MS, pGays.get(),
                              sizeof(BK_CFG_VSP_GAYS_INFO)))
            return FailureCode();
        return 0;
    }
    // A fresh set of arrays receives the current record, so fields not mapped from stConfig go
    // back as the device had them.
    GB28181_ARRAYS stArrays;
    BK_CFG_GB28181_INFO stRecord;
    if (!PrepareRecord(m_nChannelNum.load(), stArrays, stRecord))
        return static_cast<int32_t>(ERR_ALLOC_MEMORY);
    if (!ConfigNumberedRead(BK_CFG_CMD_GB28181, -1, &stRecord, sizeof(stRecord), DevConst::CONFIG_TIMEOUT_MS))
        return FailureCode();
    // Both server slots are written from stConfig, even when the device returned only one.
    for (int n = 0; n < 2; ++n)
        EntryFromServer(stConfig.Server[n], stRecord.stuServers[n]);
    // stArrays is still in scope, so the pointers sent with the write remain valid.
    if (!ConfigNumberedWrite(BK_CFG_CMD_GB28181, -1, &stRecord, sizeof(stRecord), DevConst::CONFIG_TIMEOUT_MS))
        return FailureCode();
    return 0;
}
