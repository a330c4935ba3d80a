/*
 * Reads a channel's image settings into an IMAGE_CACHE created on first use and writes them back,
 * with every cache access under LockCameraCfg. GetVideoConfig first resolves a profile of -1 into
 * 0, 1 or 2 from the device's config profile. It then reads colour for every device type, and
 * backlight, day/night, exposure and flip for IPC only, followed by the title and the two JSON
 * documents, and posts OPERATE_GET_VIDEO. SetVideoConfig refuses until a read has succeeded, then
 * writes colour, backlight, day/night, flip and the widget document. The single-record setters
 * send whatever the cache holds, and GetDefaultVideoConfig stores three default documents beside
 * the read ones.
 */
#include "CDevice.h"

#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/ResultCodes.h"

#include "bknetsdk.h"

#include <cstring>

// The image records of a channel (colour, backlight, day/night, exposure, flip), its title and the
// "VideoWidget" and "VideoInSharpness" documents, carried unchanged between the device and the image page.

namespace {

// Timeout in milliseconds for every image call.
constexpr int IMAGE_TIMEOUT_MS = 5000;
// Reply buffer for the named reads and every JSON call here.
constexpr int IMAGE_REPLY_BUFFER = 10240;
// Smaller buffer used only for the ChannelTitle write.
constexpr int TITLE_PACK_BUFFER = 1024;
// SetSharpness always sends five entries, and the first three also carry a Level field.
constexpr int SHARPNESS_ENTRIES = 5;
constexpr int SHARPNESS_LEVEL_ENTRIES = 3;
constexpr int SECONDS_PER_HOUR = 3600;
constexpr int SECONDS_PER_MINUTE = 60;

// Seconds since midnight; for example, 7:30:15 gives 7*3600 + 30*60 + 15 = 27015.
int DaySeconds(int nHour, int nMinute, int nSecond)
{
    return nHour * SECONDS_PER_HOUR + nMinute * SECONDS_PER_MINUTE + nSecond;
}

// The sharpness writer builds its entries from a table that is an array.
bool SharpnessTable(const Json::Value& jsDocument)
{
    // Only an array at params.table passes; an object or a missing path fails.
    const Json::Value* pTable = JsonPath(jsDocument, {"params", "table"});
    return pTable && pTable->isArray();
}

} // namespace

// Created on first use; every call in this file runs under LockCameraCfg.
CDevice::IMAGE_CACHE& CDevice::ImageCache()
{
    if (!m_pImageCache)
        m_pImageCache.reset(new IMAGE_CACHE());
    return *m_pImageCache;
}

bool CDevice::GetVideoConfig(int nChannel, int nProfile)
{
    if (!CheckConfigLogin(OPERATE_GET_VIDEO, true))
        return false;
    bool bOk = true;
    // -1 means the profile is derived from the device's config profile mode. If that read fails,
    // profile 0 is used and the whole read counts as failed.
    if (nProfile == -1) {
        ST_CONFIG_PROFILE stProfile = {};
        stProfile.dwSize = sizeof(stProfile);
        nProfile = 0;
        if (!ConfigNumberedRead(BK_CFG_CONFIG_PROFILE, nChannel, &stProfile, sizeof(stProfile), IMAGE_TIMEOUT_MS)) {
            bOk = false;
        } else if (stProfile.nMode == 2) {
            BK_DEVICE_TIME stTime = {};
            uint32_t nReturned = 0;
            bool bTime = false;
            {
                // A raw SDK call, so it runs under CallLock.
                std::lock_guard<std::mutex> lock(CallLock());
                bTime = BK_GetDevConfig(GetLoginHandle(), BK_DEV_TIME_CFG, -1, &stTime, sizeof(stTime), &nReturned,
                                        IMAGE_TIMEOUT_MS);
            }
            // Without the device's time the schedule cannot be judged: day profile, and the read fails.
            if (!bTime) {
                bOk = false;
            } else {
                const int nNow = DaySeconds(stTime.nHour, stTime.nMinute, stTime.nSecond);
                const int nStart =
                    DaySeconds(stProfile.nDayStartHour, stProfile.nDayStartMinute, stProfile.nDayStartSecond);
                const int nEnd = DaySeconds(stProfile.nDayEndHour, stProfile.nDayEndMinute, stProfile.nDayEndSecond);
                // The day window is inclusive. For example, with start 06:00:00 (21600) and end
                // 18:00:00 (64800), a time of 18:00:00 gives profile 0 and 18:00:01 gives profile
                // 1.
                nProfile = nStart <= nNow && nNow <= nEnd ? 0 : 1;
            }
        } else if (stProfile.nMode == 3) {
            // Modes 3 and 4 force profiles 1 and 2; any other mode keeps 0.
            nProfile = 1;
        } else if (stProfile.nMode == 4) {
            nProfile = 2;
        }
    }
    IMAGE_CACHE stRead;
    stRead.m_stColorCfg.dwSize = sizeof(stRead.m_stColorCfg);
    // The resolved profile is placed in the colour record before its read, and the same value goes
    // into backlight, day/night and exposure.
    stRead.m_stColorCfg.nProfile = nProfile;
    if (!ConfigNumberedRead(BK_CFG_VIDEO_COLOR, nChannel, &stRead.m_stColorCfg, sizeof(stRead.m_stColorCfg),
                            IMAGE_TIMEOUT_MS)) {
        // After a failed colour read, dwSize 0 is what reaches the cache.
        stRead.m_stColorCfg.dwSize = 0;
        bOk = false;
    }
    stRead.m_stBacklightCfg.dwSize = sizeof(stRead.m_stBacklightCfg);
    stRead.m_stBacklightCfg.nProfile = nProfile;
    stRead.m_stDayNightCfg.dwSize = sizeof(stRead.m_stDayNightCfg);
    stRead.m_stDayNightCfg.nProfile = nProfile;
    stRead.m_stExposureCfg.dwSize = sizeof(stRead.m_stExposureCfg);
    stRead.m_stExposureCfg.nProfile = nProfile;
    stRead.m_stFlipCfg.dwSize = sizeof(stRead.m_stFlipCfg);
    // Only IPC devices read these four records; other types keep them with only size and profile
    // set.
    if (m_strDevType == "IPC") {
        // Reads one record; on failure it copies pClean back over it, so whatever the failed read
        // left is discarded.
        auto readInto = [&](int nNumber, void* pRecord, uint32_t nSize, const void* pClean) {
            if (ConfigNumberedRead(nNumber, nChannel, pRecord, nSize, IMAGE_TIMEOUT_MS))
                return true;
            // A failed read leaves the zeroed record with its size and profile.
            std::memcpy(pRecord, pClean, nSize);
            return false;
        };
        // The copy is taken after size and profile are set, so a failed read leaves exactly those.
        const BK_VIDEO_BACKLIGHT_CFG stBacklight = stRead.m_stBacklightCfg;
        bOk = readInto(BK_CFG_VIDEO_BACKLIGHT, &stRead.m_stBacklightCfg, sizeof(stBacklight), &stBacklight) && bOk;
        const BK_VIDEO_DAYNIGHT_CFG stDayNight = stRead.m_stDayNightCfg;
        bOk = readInto(BK_CFG_VIDEO_DAYNIGHT, &stRead.m_stDayNightCfg, sizeof(stDayNight), &stDayNight) && bOk;
        // Exposure is optional: a failed read zeroes the whole record, dwSize included, and does
        // not fail the read.
        if (!ConfigNumberedRead(BK_CFG_VIDEO_EXPOSURE, nChannel, &stRead.m_stExposureCfg,
                                sizeof(stRead.m_stExposureCfg), IMAGE_TIMEOUT_MS))
            std::memset(&stRead.m_stExposureCfg, 0, sizeof(stRead.m_stExposureCfg));
        const BK_VIDEO_FLIP_CFG stFlip = stRead.m_stFlipCfg;
        bOk = readInto(BK_CFG_VIDEO_FLIP, &stRead.m_stFlipCfg, sizeof(stFlip), &stFlip) && bOk;
    } else {
        // Not asked for, so not returned: the page must not offer the exposure rows.
        stRead.m_stExposureCfg.dwSize = 0;
    }
    stRead.m_stChannelTitle.dwSize = sizeof(stRead.m_stChannelTitle);
    bOk = ConfigNamedRead("ChannelTitle", nChannel, IMAGE_REPLY_BUFFER, IMAGE_TIMEOUT_MS, &stRead.m_stChannelTitle,
                          sizeof(stRead.m_stChannelTitle)) &&
          bOk;

    Json::Value jsRequest;
    jsRequest["method"] = "configManager.getConfig";
    jsRequest["params"]["name"] = "VideoWidget";
    jsRequest["params"]["channel"] = nChannel;
    jsRequest["params"]["onlyLocal"] = true;
    std::string strReply;
    // bWidget is the call result; the reply text is parsed even when the call failed.
    const bool bWidget = ConfigJsonText(jsRequest, IMAGE_REPLY_BUFFER, IMAGE_TIMEOUT_MS, strReply);
    // The parse does not count for the read; it decides whether the writer may send the document back. A reply
    // cut short leaves a half-read document, whose pieces the page must not offer as settings it cannot save.
    const bool bWidgetParsed = ParseJson(strReply.c_str(), stRead.m_jsVideoWidget);
    if (!bWidgetParsed)
        stRead.m_jsVideoWidget = Json::Value(Json::nullValue);
    // The writer may send the document only when the call succeeded, the text parsed and the
    // document holds a table.
    stRead.m_bVideoWidgetTable = bWidgetParsed && bWidget && JsonHoldsTable(stRead.m_jsVideoWidget);
    bOk = bWidget && bOk;

    // The request is reset so the widget's onlyLocal flag does not go into the sharpness request.
    jsRequest = Json::Value();
    jsRequest["method"] = "configManager.getConfig";
    jsRequest["params"]["name"] = "VideoInSharpness";
    jsRequest["params"]["channel"] = nChannel;
    // The sharpness document is optional: neither a failed call nor a bad parse changes bOk, and a
    // failed call leaves the document null.
    stRead.m_jsSharpness = Json::Value(Json::nullValue);
    if (ConfigJsonText(jsRequest, IMAGE_REPLY_BUFFER, IMAGE_TIMEOUT_MS, strReply)) {
        const bool bSharpnessParsed = ParseJson(strReply.c_str(), stRead.m_jsSharpness);
        if (!bSharpnessParsed)
            stRead.m_jsSharpness = Json::Value(Json::nullValue);
        stRead.m_bSharpnessTable = bSharpnessParsed && SharpnessTable(stRead.m_jsSharpness);
    }

    const uint32_t nCode = bOk ? BK_GetLastError() : ConfigFailureCode();
    {
        auto lock = LockCameraCfg();
        // The read fields are copied one by one under a single lock, so the default documents
        // stored by GetDefaultVideoConfig are kept.
        IMAGE_CACHE& stCache = ImageCache();
        stCache.m_stColorCfg = stRead.m_stColorCfg;
        stCache.m_stBacklightCfg = stRead.m_stBacklightCfg;
        stCache.m_stDayNightCfg = stRead.m_stDayNightCfg;
        stCache.m_stExposureCfg = stRead.m_stExposureCfg;
        stCache.m_stFlipCfg = stRead.m_stFlipCfg;
        stCache.m_stChannelTitle = stRead.m_stChannelTitle;
        stCache.m_jsVideoWidget = stRead.m_jsVideoWidget;
        stCache.m_jsSharpness = stRead.m_jsSharpness;
        stCache.m_bVideoWidgetTable = stRead.m_bVideoWidgetTable;
        stCache.m_bSharpnessTable = stRead.m_bSharpnessTable;
        // True only when every counted read succeeded; the exposure and sharpness reads do not
        // count.
        stCache.m_bVideoRead = bOk;
    }
    PostConfigMessage(OPERATE_GET_VIDEO, bOk, nCode);
    return bOk;
}

bool CDevice::SetVideoConfig(int nChannel)
{
    // Only the four records this writer sends are copied; exposure and title are not written here.
    IMAGE_CACHE stCopy;
    bool bRead = false;
    bool bWidgetRead = false;
    {
        auto lock = LockCameraCfg();
        const IMAGE_CACHE& stCache = ImageCache();
        bRead = stCache.m_bVideoRead;
        bWidgetRead = stCache.m_bVideoWidgetTable;
        stCopy.m_stColorCfg = stCache.m_stColorCfg;
        stCopy.m_stBacklightCfg = stCache.m_stBacklightCfg;
        stCopy.m_stDayNightCfg = stCache.m_stDayNightCfg;
        stCopy.m_stFlipCfg = stCache.m_stFlipCfg;
    }
    if (!CheckConfigRead(bRead, OPERATE_SET_VIDEO, true))
        return false;
    // Each write runs even after an earlier one failed; bOk gathers the results.
    bool bOk = ConfigNumberedWrite(BK_CFG_VIDEO_COLOR, nChannel, &stCopy.m_stColorCfg, sizeof(stCopy.m_stColorCfg),
                                   IMAGE_TIMEOUT_MS);
    bOk = ConfigNumberedWrite(BK_CFG_VIDEO_BACKLIGHT, nChannel, &stCopy.m_stBacklightCfg,
                              sizeof(stCopy.m_stBacklightCfg), IMAGE_TIMEOUT_MS) &&
          bOk;
    bOk = ConfigNumberedWrite(BK_CFG_VIDEO_DAYNIGHT, nChannel, &stCopy.m_stDayNightCfg, sizeof(stCopy.m_stDayNightCfg),
                              IMAGE_TIMEOUT_MS) &&
          bOk;
    bOk = ConfigNumberedWrite(BK_CFG_VIDEO_FLIP, nChannel, &stCopy.m_stFlipCfg, sizeof(stCopy.m_stFlipCfg),
                              IMAGE_TIMEOUT_MS) &&
          bOk;
    // The records go out on their own; an overlay document the read did not bring fails the whole write.
    const bool bWidget = bWidgetRead && SetVideoWidget(nChannel);
    bOk = bWidget && bOk;
    uint32_t nCode = bOk ? BK_GetLastError() : ConfigFailureCode();
    // A missing widget table posts ERR_CONFIG_NOT_READ, even when the records were written.
    if (!bWidgetRead)
        nCode = ERR_CONFIG_NOT_READ;
    PostConfigMessage(OPERATE_SET_VIDEO, bOk, nCode);
    return bOk;
}

bool CDevice::SetColorConfig(int nChannel)
{
    // Each single-record setter copies one cache record under the lock and writes it without
    // checking m_bVideoRead, so it sends whatever the last read or the page left there.
    BK_VIDEO_COLOR_CFG stRecord;
    {
        auto lock = LockCameraCfg();
        stRecord = ImageCache().m_stColorCfg;
    }
    return ConfigNumberedWrite(BK_CFG_VIDEO_COLOR, nChannel, &stRecord, sizeof(stRecord), IMAGE_TIMEOUT_MS);
}

bool CDevice::SetBacklightConfig(int nChannel)
{
    BK_VIDEO_BACKLIGHT_CFG stRecord;
    {
        auto lock = LockCameraCfg();
        stRecord = ImageCache().m_stBacklightCfg;
    }
    return ConfigNumberedWrite(BK_CFG_VIDEO_BACKLIGHT, nChannel, &stRecord, sizeof(stRecord), IMAGE_TIMEOUT_MS);
}

bool CDevice::SetDayNightConfig(int nChannel)
{
    BK_VIDEO_DAYNIGHT_CFG stRecord;
    {
        auto lock = LockCameraCfg();
        stRecord = ImageCache().m_stDayNightCfg;
    }
    return ConfigNumberedWrite(BK_CFG_VIDEO_DAYNIGHT, nChannel, &stRecord, sizeof(stRecord), IMAGE_TIMEOUT_MS);
}

bool CDevice::SetExposureConfig(int nChannel)
{
    BK_VIDEO_EXPOSURE_CFG stRecord;
    {
        auto lock = LockCameraCfg();
        stRecord = ImageCache().m_stExposureCfg;
    }
    return ConfigNumberedWrite(BK_CFG_VIDEO_EXPOSURE, nChannel, &stRecord, sizeof(stRecord), IMAGE_TIMEOUT_MS);
}

bool CDevice::SetFlipConfig(int nChannel)
{
    BK_VIDEO_FLIP_CFG stRecord;
    {
        auto lock = LockCameraCfg();
        stRecord = ImageCache().m_stFlipCfg;
    }
    return ConfigNumberedWrite(BK_CFG_VIDEO_FLIP, nChannel, &stRecord, sizeof(stRecord), IMAGE_TIMEOUT_MS);
}

bool CDevice::SetChannelTitle(int nChannel)
{
    BK_CHANNEL_TITLE_CFG stRecord;
    {
        auto lock = LockCameraCfg();
        stRecord = ImageCache().m_stChannelTitle;
    }
    // Title writes use the smaller TITLE_PACK_BUFFER.
    return ConfigNamedWrite("ChannelTitle", nChannel, TITLE_PACK_BUFFER, IMAGE_TIMEOUT_MS, &stRecord,
                            sizeof(stRecord));
}

bool CDevice::SetVideoWidget(int nChannel)
{
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.setConfig";
    jsRequest["params"]["name"] = "VideoWidget";
    jsRequest["params"]["channel"] = nChannel;
    {
        auto lock = LockCameraCfg();
        const IMAGE_CACHE& stCache = ImageCache();
        // Sending "table": null would blank the camera's overlay settings.
        if (!stCache.m_bVideoWidgetTable || !JsonHoldsTable(stCache.m_jsVideoWidget)) {
            qDebug("CDevice: VideoWidget of channel %d was not read, nothing sent", nChannel);
            return false;
        }
        // Only the params.table part of the stored getConfig reply is sent; name and channel come
        // from this call.
        jsRequest["params"]["table"] = stCache.m_jsVideoWidget["params"]["table"];
    }
    std::string strReply;
    return ConfigJsonText(jsRequest, IMAGE_REPLY_BUFFER, IMAGE_TIMEOUT_MS, strReply);
}

bool CDevice::SetSharpness(int nChannel)
{
    Json::Value jsSource;
    {
        auto lock = LockCameraCfg();
        const IMAGE_CACHE& stCache = ImageCache();
        // Without a read table every entry would be made up.
        if (!stCache.m_bSharpnessTable || !SharpnessTable(stCache.m_jsSharpness)) {
            qDebug("CDevice: VideoInSharpness of channel %d was not read, nothing sent", nChannel);
            return false;
        }
        jsSource = stCache.m_jsSharpness["params"]["table"];
    }
    Json::Value jsTable(Json::arrayValue);
    // Exactly five entries are rebuilt. Each takes Mode and Sharpness from the read entry at the
    // same index, or Mode 1 and Sharpness 0 when that entry is missing or not an object, and the
    // first three always send Level 0. For example, a two-entry table gives entries 2 to 4 as Mode
    // 1 and Sharpness 0, with Level 0 on entry 2.
    for (int n = 0; n < SHARPNESS_ENTRIES; ++n) {
        const Json::ArrayIndex nIndex = static_cast<Json::ArrayIndex>(n);
        const bool bEntry = nIndex < jsSource.size() && jsSource[nIndex].isObject();
        const Json::Value jsEntry = bEntry ? jsSource[nIndex] : Json::Value(Json::objectValue);
        Json::Value jsOut(Json::objectValue);
        jsOut["Mode"] = jsEntry.isMember("Mode") ? jsEntry["Mode"] : Json::Value(1);
        jsOut["Sharpness"] = jsEntry.isMember("Sharpness") ? jsEntry["Sharpness"] : Json::Value(0);
        if (n < SHARPNESS_LEVEL_ENTRIES)
            jsOut["Level"] = 0;
        jsTable.append(jsOut);
    }
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.setConfig";
    jsRequest["params"]["channel"] = nChannel;
    jsRequest["params"]["name"] = "VideoInSharpness";
    jsRequest["params"]["table"] = jsTable;
    std::string strReply;
    return ConfigJsonText(jsRequest, IMAGE_REPLY_BUFFER, IMAGE_TIMEOUT_MS, strReply);
}

bool CDevice::GetDefaultVideoConfig(int nChannel)
{
    Json::Value jsColor;
    Json::Value jsExposure;
    Json::Value jsSharpness;
    // Only the VideoColor default decides the result; the exposure and sharpness defaults are
    // stored whatever their calls return.
    const bool bOk = GetDefaultConfig(nChannel, "VideoColor", jsColor);
    GetDefaultConfig(nChannel, "VideoInExposure", jsExposure);
    GetDefaultConfig(nChannel, "VideoInSharpness", jsSharpness);
    // The lock is taken after all three calls, so the device calls run without it.
    auto lock = LockCameraCfg();
    IMAGE_CACHE& stCache = ImageCache();
    stCache.m_jsDefaultColor = jsColor;
    stCache.m_jsDefaultExposure = jsExposure;
    stCache.m_jsDefaultSharpness = jsSharpness;
    return bOk;
}
