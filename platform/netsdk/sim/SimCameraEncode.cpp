/*
 * Supplies the default encode table and answers encode-capability requests for simulated IPC and
 * NVR devices. DefaultEncodeTable fills three identical main and extra stream entries, with the
 * extra stream's height following the video standard. AnswerEncodeCaps derives capability lists
 * from stream settings, taken from the request's config when one is sent, else from the stored
 * Encode table. AnswerEncodeCapsRecord fills the SDK's binary capability structure with a fixed
 * list of audio types.
 */
#include "SimCameraEncode.h"

#include "SimAnswerHelpers.h"
#include "SimDocuments.h"

#include "bkcamera.h"

#include <cstring>

namespace {

// Every stream starts at 25 fps, GOP 50 and constant bit rate, with audio switched off.
Json::Value StreamEntry(const char* szCompression, const char* szProfile, int nWidth, int nHeight, int nBitRate,
                        const char* szName)
{
    Json::Value js(Json::objectValue);
    Json::Value& v = js["Video"];
    v["Compression"] = szCompression;
    v["Profile"] = szProfile;
    v["Width"] = nWidth;
    v["Height"] = nHeight;
    v["FPS"] = 25;
    v["GOP"] = 50;
    v["BitRate"] = nBitRate;
    v["BitRateControl"] = "CBR";
    v["CustomResolutionName"] = szName;
    js["AudioEnable"] = false;
    js["Audio"]["Compression"] = "G.711A";
    js["Audio"]["Frequency"] = 8000;
    return js;
}

Json::Value Strings(std::initializer_list<const char*> lstTexts)
{
    Json::Value js(Json::arrayValue);
    for (const char* sz : lstTexts)
        js.append(sz);
    return js;
}

// Capabilities of one stream under the stream's current settings: MJPG caps the frame rate, large pictures
// raise the bit-rate range.
Json::Value StreamCaps(const SIM_DEVICE& d, const Json::Value& jsCurrent, bool bMain)
{
    // A missing or non-integer width or height counts as 0, which selects the small bit-rate
    // range.
    const Json::Value& jsVideo = jsCurrent["Video"];
    const std::string strCompression = jsVideo["Compression"].isString() ? jsVideo["Compression"].asString() : "";
    const int nPixels = (jsVideo["Width"].isInt() ? jsVideo["Width"].asInt() : 0) *
                        (jsVideo["Height"].isInt() ? jsVideo["Height"].asInt() : 0);
    Json::Value js(Json::objectValue);
    Json::Value& v = js["Video"];
    // Only the main stream offers the empty compression "" as a choice.
    v["CompressionTypes"] = bMain ? Strings({"H.264", "H.265", "MJPG", ""}) : Strings({"H.264", "H.265", "MJPG"});
    v["H264Profile"] = Strings({"Main", "High", "Baseline"});
    const Json::Value jsLarge = bMain ? Strings({"1080P", "1_3M", "720P", "D1"}) : Strings({"D1", "CIF", "2CIF"});
    v["ResolutionTypes"] = jsLarge;
    v["IndividualResolution"]["H.264"] = jsLarge;
    v["IndividualResolution"]["H.265"] = jsLarge;
    v["IndividualResolution"]["MJPG"] = bMain ? Strings({"720P", "D1"}) : Strings({"CIF"});
    // MJPG is capped at 15 fps whatever the standard; otherwise standard 1 gives 30 and any other
    // value gives 25.
    const int nFpsMax = strCompression == "MJPG" ? 15 : (d.nVideoStandard == 1 ? 30 : 25);
    v["FPSMax"] = nFpsMax;
    Json::Value jsRange(Json::arrayValue);
    // 1920x1080, which is 2073600 pixels, or more gives a range of 1024 to 8192; 1280x720 gives
    // 128 to 4096.
    jsRange.append(nPixels >= 1920 * 1080 ? 1024 : 128);
    jsRange.append(nPixels >= 1920 * 1080 ? 8192 : 4096);
    v["BitRateOptions"] = jsRange;
    js["Audio"]["CompressionTypes"] = Strings({"G.711A", "G.711Mu", "AAC", "PCM", ""});
    return js;
}

} // namespace

bool DefaultEncodeTable(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel) || (d.strKind != "IPC" && d.strKind != "NVR"))
        return false;
    jsTable = Json::Value(Json::objectValue);
    // Three entries per stream, each main entry at 1920x1080 and 4096.
    for (int n = 0; n < 3; ++n) {
        jsTable["MainFormat"].append(StreamEntry("H.264", "Main", 1920, 1080, 4096, "1080P"));
        // nVideoStandard 1 gives 704x480 and any other value gives 704x576.
        jsTable["ExtraFormat"].append(StreamEntry("H.264", "Main", 704, d.nVideoStandard == 1 ? 480 : 576, 1024, "D1"));
    }
    return true;
}

void AnswerEncodeCaps(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const Json::Value& jsParams = jsRequest["params"];
    // A missing or non-integer channel becomes -1, which SimChannelOk refuses.
    const int nChannel = jsParams.isObject() && jsParams["channel"].isInt() ? jsParams["channel"].asInt() : -1;
    Json::Value jsCurrent;
    // The request is also refused when no Encode table can be had for the channel.
    if (!SimChannelOk(d, nChannel) || !GetConfigTable(d, 0, "Encode", nChannel, jsCurrent)) {
        SimRefuse(jsReply, "Invalid channel");
        return;
    }
    // The capabilities follow the configuration the caller sends, else what the device holds.
    const Json::Value& jsConfig = jsParams["config"];
    if (jsConfig.isArray() && jsConfig.size() > 0 && jsConfig[0].isObject())
        jsCurrent = jsConfig[0];
    Json::Value jsCaps(Json::objectValue);
    // Only the first main and extra entries shape the caps. A sent config that lacks them reads as
    // null, which gives the non-MJPG frame rate and the small bit-rate range.
    jsCaps["MainFormat"].append(StreamCaps(d, jsCurrent["MainFormat"][0], true));
    jsCaps["ExtraFormat"].append(StreamCaps(d, jsCurrent["ExtraFormat"][0], false));
    jsReply["result"] = true;
    jsReply["params"]["caps"].append(jsCaps);
}

bool AnswerEncodeCapsRecord(SIM_DEVICE& d, const void* pIn, void* pOut, uint32_t& nError)
{
    BK_IN_ENCODE_CAPS stIn;
    std::memcpy(&stIn, pIn, sizeof(stIn));
    int32_t nOutSize = 0;
    std::memcpy(&nOutSize, pOut, sizeof(nOutSize));
    // Both dwSize fields are read by memcpy from the raw pointers, and each must equal its exact
    // structure size; the channel must be one the device has.
    if (stIn.dwSize != static_cast<int32_t>(sizeof(stIn)) || nOutSize != static_cast<int32_t>(sizeof(BK_OUT_ENCODE_CAPS)) ||
        !SimChannelOk(d, stIn.nChannel)) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    BK_OUT_ENCODE_CAPS stOut = {};
    stOut.dwSize = sizeof(stOut);
    // Audio types of the SDK: 2 G.711A, 4 G.711Mu, 8 AAC, 1 PCM.
    const int32_t TYPES[][2] = {{2, 8000}, {2, 16000}, {4, 8000}, {8, 8000}, {8, 16000}, {8, 48000}, {1, 8000}};
    // Seven rows are appended in table order, so nAudioCount ends at 7, each entry at 16-bit
    // depth.
    for (const auto& stType : TYPES) {
        BK_ENCODE_AUDIO_CAPS& stAudio = stOut.stuAudio[stOut.nAudioCount++];
        stAudio.nAudioType = stType[0];
        stAudio.nBitDepth = 16;
        stAudio.nFrequency = stType[1];
    }
    // The whole structure is written back over pOut, whose size was checked to equal it above.
    std::memcpy(pOut, &stOut, sizeof(stOut));
    return true;
}
