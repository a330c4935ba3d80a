/*
 * Converts the Encode and SmartEncode records between JSON tables and fixed structs. ParseEncode
 * reads the first MainFormat element into a temporary stream, copies it into the record's own flat
 * fields and derives emCompression from the text. It then reads the first ExtraFormat element into
 * stExtra. PackEncode rebuilds a stream from the flat fields and writes MainFormat, plus
 * ExtraFormat when stExtra has compression text. SmartEncode carries only its enable flag.
 */
#include "ConfigBatchEncode.h"

#include "PackFamilies.h"

#include <cstring>
#include <string>

namespace {

int32_t ProfileOf(const Json::Value& js)
{
    const std::string strProfile = js.isString() ? js.asString() : std::string();
    // Unknown or non-text profiles map to 0, which PackStream leaves out of the table.
    return strProfile == "Baseline" ? 1 : strProfile == "Main" ? 2 : strProfile == "High" ? 3 : 0;
}

const char* ProfileText(int32_t nProfile)
{
    return nProfile == 1 ? "Baseline" : nProfile == 2 ? "Main" : nProfile == 3 ? "High" : "";
}

void ParseStream(const Json::Value& jsEntry, BK_ENCODE_STREAM& s)
{
    const Json::Value& jsVideo = jsEntry["Video"];
    const std::string strCompression = jsVideo["Compression"].isString() ? jsVideo["Compression"].asString() : "";
    // string::copy writes no terminator, so the field must arrive zeroed. ParseEncode passes a
    // zeroed stMain, and BK_ParseConfig zeroes the record holding stExtra. A longer name keeps its
    // first 15 characters.
    strCompression.copy(s.szCompression, strCompression.size() < 15 ? strCompression.size() : 15);
    s.nWidth = PackIntOf(jsVideo["Width"]);
    s.nHeight = PackIntOf(jsVideo["Height"]);
    s.nFrameRate = PackIntOf(jsVideo["FPS"]);
    s.nBitRate = PackIntOf(jsVideo["BitRate"]);
    // Only VBR gives 1; anything else, including a missing value, gives 0 and packs back as CBR.
    s.emBitRateControl = jsVideo["BitRateControl"].isString() && jsVideo["BitRateControl"].asString() == "VBR" ? 1 : 0;
    s.nGOP = PackIntOf(jsVideo["GOP"]);
    s.nQuality = PackIntOf(jsVideo["Quality"]);
    s.bAudioEnable = PackIntOf(jsEntry["AudioEnable"]);
    s.emProfile = ProfileOf(jsVideo["Profile"]);
}

Json::Value PackStream(const BK_ENCODE_STREAM& s)
{
    Json::Value jsVideo(Json::objectValue);
    jsVideo["Compression"] = std::string(s.szCompression, strnlen(s.szCompression, sizeof(s.szCompression)));
    jsVideo["Width"] = s.nWidth;
    jsVideo["Height"] = s.nHeight;
    jsVideo["FPS"] = s.nFrameRate;
    jsVideo["BitRate"] = s.nBitRate;
    jsVideo["BitRateControl"] = s.emBitRateControl == 1 ? "VBR" : "CBR";
    jsVideo["GOP"] = s.nGOP;
    jsVideo["Quality"] = s.nQuality;
    if (s.emProfile != 0)
        jsVideo["Profile"] = ProfileText(s.emProfile);
    Json::Value jsEntry(Json::objectValue);
    jsEntry["Video"] = jsVideo;
    jsEntry["AudioEnable"] = s.bAudioEnable != 0;
    return jsEntry;
}

} // namespace

bool ParseEncode(const Json::Value& jsTable, BK_CFG_ENCODE_INFO& r)
{
    const Json::Value& jsMain = jsTable["MainFormat"];
    // Without an object as the first MainFormat element, nothing is written to r and the parse
    // fails.
    if (!jsMain.isArray() || jsMain.empty() || !jsMain[0].isObject())
        return false;
    r.dwSize = sizeof(r);
    BK_ENCODE_STREAM stMain = {};
    ParseStream(jsMain[0], stMain);
    const std::string strCompression = stMain.szCompression;
    // Only the exact texts H.264 and H.265 set a known code. Others, such as MJPG, give 0 while
    // the text itself is still kept in szCompression.
    r.emCompression = strCompression == "H.264" ? BK_ENCODE_H264 : strCompression == "H.265" ? BK_ENCODE_H265 : 0;
    std::memcpy(r.szCompression, stMain.szCompression, sizeof(r.szCompression));
    r.nWidth = stMain.nWidth;
    r.nHeight = stMain.nHeight;
    r.nFrameRate = stMain.nFrameRate;
    r.nBitRate = stMain.nBitRate;
    r.emBitRateControl = stMain.emBitRateControl;
    r.nGOP = stMain.nGOP;
    r.nQuality = stMain.nQuality;
    r.bAudioEnable = stMain.bAudioEnable;
    r.emProfile = stMain.emProfile;
    const Json::Value& jsExtra = jsTable["ExtraFormat"];
    if (jsExtra.isArray() && !jsExtra.empty() && jsExtra[0].isObject())
        ParseStream(jsExtra[0], r.stExtra);
    return true;
}

Json::Value PackEncode(const BK_CFG_ENCODE_INFO& r)
{
    BK_ENCODE_STREAM stMain = {};
    const char* szCompression = r.emCompression == BK_ENCODE_H264 ? "H.264"
                                : r.emCompression == BK_ENCODE_H265 ? "H.265"
                                                                    : nullptr;
    // A known code overrides the stored text, so code H.265 with text H.264 packs as H.265.
    // Otherwise the stored text is copied less one byte, leaving the zeroed last byte as the
    // terminator.
    if (szCompression)
        std::strncpy(stMain.szCompression, szCompression, sizeof(stMain.szCompression) - 1);
    else
        std::memcpy(stMain.szCompression, r.szCompression, sizeof(stMain.szCompression) - 1);
    stMain.nWidth = r.nWidth;
    stMain.nHeight = r.nHeight;
    stMain.nFrameRate = r.nFrameRate;
    stMain.nBitRate = r.nBitRate;
    stMain.emBitRateControl = r.emBitRateControl;
    stMain.nGOP = r.nGOP;
    stMain.nQuality = r.nQuality;
    stMain.bAudioEnable = r.bAudioEnable;
    // H.265 carries no H.264 profile.
    stMain.emProfile = r.emCompression == BK_ENCODE_H265 ? 0 : r.emProfile;
    Json::Value js(Json::objectValue);
    js["MainFormat"].append(PackStream(stMain));
    // The extra stream is written only when its compression text is non-empty, so one holding only
    // numbers is not packed.
    if (r.stExtra.szCompression[0] != '\0')
        js["ExtraFormat"].append(PackStream(r.stExtra));
    return js;
}

bool ParseSmartEncode(const Json::Value& jsTable, BK_CFG_SMART_ENCODE_INFO& r)
{
    // Enable must be present. true or any nonzero integer gives 1, and a present but non-numeric
    // value gives 0.
    if (!jsTable.isObject() || !jsTable.isMember("Enable"))
        return false;
    r.bEnable = PackIntOf(jsTable["Enable"]) != 0 ? 1 : 0;
    return true;
}

Json::Value PackSmartEncode(const BK_CFG_SMART_ENCODE_INFO& r)
{
    Json::Value js(Json::objectValue);
    js["Enable"] = r.bEnable != 0;
    return js;
}
