/*
 * Holds PackIntOf and the camera-record family. Each Parse branch matches the name together with
 * the exact record size, fills a zeroed local record and copies it whole into the caller's buffer.
 * An unmatched name or size therefore leaves that buffer untouched. Each Pack branch reads the
 * caller's buffer through a cast into a fresh JSON object.
 */
#include "PackFamilies.h"

#include "bkcamera.h"

#include <cstring>

// Only integers and booleans count, true as 1 and false as 0; a string such as "5", a null or a
// missing member returns nDefault.
int32_t PackIntOf(const Json::Value& jsValue, int32_t nDefault)
{
    if (jsValue.isInt())
        return jsValue.asInt();
    if (jsValue.isBool())
        return jsValue.asBool() ? 1 : 0;
    return nDefault;
}

bool ParseCameraRecord(const std::string& strName, const Json::Value& js, void* pRecord, uint32_t nSize)
{
    if (strName == "ChannelTitle" && nSize == sizeof(BK_CHANNEL_TITLE_CFG)) {
        BK_CHANNEL_TITLE_CFG r = {};
        // Only the ChannelTitle and RecordMode branches set a size field.
        r.dwSize = sizeof(r);
        CopyText(r.szName, js["Name"]);
        std::memcpy(pRecord, &r, sizeof(r));
        return true;
    }
    if (strName == "VideoInOptions" && nSize == sizeof(BK_VIDEOIN_OPTIONS_CFG)) {
        BK_VIDEOIN_OPTIONS_CFG r = {};
        r.nFocusAssist = PackIntOf(js["FocusAssist"]);
        std::memcpy(pRecord, &r, sizeof(r));
        return true;
    }
    if (strName == "Lighting" && nSize == sizeof(BK_LIGHTING_CFG)) {
        BK_LIGHTING_CFG r = {};
        r.nMode = PackIntOf(js["Mode"]);
        r.nCorrection = PackIntOf(js["Correction"]);
        r.nSensitive = PackIntOf(js["Sensitive"]);
        r.nBrightness = PackIntOf(js["Brightness"]);
        std::memcpy(pRecord, &r, sizeof(r));
        return true;
    }
    if (strName == "Lighting_V2" && nSize == sizeof(BK_LIGHTING_V2_CFG)) {
        BK_LIGHTING_V2_CFG r = {};
        r.nMode = PackIntOf(js["Mode"]);
        r.nWhiteLight = PackIntOf(js["WhiteLight"]);
        r.nInfrared = PackIntOf(js["Infrared"]);
        r.nBrightness = PackIntOf(js["Brightness"]);
        std::memcpy(pRecord, &r, sizeof(r));
        return true;
    }
    if (strName == "RecordMode" && nSize == sizeof(BK_RECORD_MODE_CFG)) {
        BK_RECORD_MODE_CFG r = {};
        r.dwSize = sizeof(r);
        r.nMode = PackIntOf(js["Mode"]);
        r.nModeExtra = PackIntOf(js["ModeExtra"]);
        std::memcpy(pRecord, &r, sizeof(r));
        return true;
    }
    return false;
}

bool PackCameraRecord(const std::string& strName, const void* pRecord, uint32_t nSize, Json::Value& js)
{
    // js is reset before the match, so on false it is left as an empty object for the next family
    // to overwrite.
    js = Json::Value(Json::objectValue);
    if (strName == "ChannelTitle" && nSize == sizeof(BK_CHANNEL_TITLE_CFG)) {
        const auto& r = *static_cast<const BK_CHANNEL_TITLE_CFG*>(pRecord);
        // strnlen bounds the name by its field, so a full field without a NUL yields at most
        // sizeof(r.szName) characters.
        js["Name"] = std::string(r.szName, strnlen(r.szName, sizeof(r.szName)));
        return true;
    }
    if (strName == "VideoInOptions" && nSize == sizeof(BK_VIDEOIN_OPTIONS_CFG)) {
        js["FocusAssist"] = static_cast<const BK_VIDEOIN_OPTIONS_CFG*>(pRecord)->nFocusAssist;
        return true;
    }
    if (strName == "Lighting" && nSize == sizeof(BK_LIGHTING_CFG)) {
        const auto& r = *static_cast<const BK_LIGHTING_CFG*>(pRecord);
        js["Mode"] = r.nMode;
        js["Correction"] = r.nCorrection;
        js["Sensitive"] = r.nSensitive;
        js["Brightness"] = r.nBrightness;
        return true;
    }
    if (strName == "Lighting_V2" && nSize == sizeof(BK_LIGHTING_V2_CFG)) {
        const auto& r = *static_cast<const BK_LIGHTING_V2_CFG*>(pRecord);
        js["Mode"] = r.nMode;
        js["WhiteLight"] = r.nWhiteLight;
        js["Infrared"] = r.nInfrared;
        js["Brightness"] = r.nBrightness;
        return true;
    }
    if (strName == "RecordMode" && nSize == sizeof(BK_RECORD_MODE_CFG)) {
        const auto& r = *static_cast<const BK_RECORD_MODE_CFG*>(pRecord);
        js["Mode"] = r.nMode;
        js["ModeExtra"] = r.nModeExtra;
        return true;
    }
    return false;
}
