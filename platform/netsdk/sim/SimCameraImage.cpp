/*
 * Serves the image-related binary config records and default JSON tables of simulated devices, and
 * holds SimNumberedRecord, the byte store shared by the camera families. AnswerImageRecord looks
 * the config number up in a fixed table of record sizes and checks the device kind. For the
 * profiled kinds it also checks the profile index in bytes 4-7, then passes the call to
 * SimNumberedRecord. That function keys each record by number, channel and optional profile in
 * d.mapRecords. A read of a never-written record returns zeros, the size header and the kind's
 * defaults; the "Image" knob can hide the colour record or set the exposure mode.
 */
#include "SimCameraImage.h"

#include "SimAnswerHelpers.h"

#include "bkcamera.h"

#include <cstring>
#include <string>

namespace {

// The farm's image knob table ("configs"."Image"), or null.
const Json::Value* ImageKnob(const SIM_DEVICE& d)
{
    const Json::Value* pTable = SimStoredTable(d, "Image");
    // A knob that exists but is not an object is treated as absent.
    return pTable && pTable->isObject() ? pTable : nullptr;
}

void DefaultColor(const SIM_DEVICE&, void* p)
{
    auto* r = static_cast<BK_VIDEO_COLOR_CFG*>(p);
    r->nBrightness = 50;
    r->nContrast = 50;
    r->nSaturation = 50;
    r->nHue = 50;
    r->nGamma = 50;
    r->nColorMode = 2;
}

void DefaultBacklight(const SIM_DEVICE&, void* p)
{
    auto* r = static_cast<BK_VIDEO_BACKLIGHT_CFG*>(p);
    r->nMode = 1;
    r->nEnable = 1;
    r->byWDRLevel = 50;
    r->byHLCLevel = 50;
}

void DefaultDayNight(const SIM_DEVICE&, void* p)
{
    auto* r = static_cast<BK_VIDEO_DAYNIGHT_CFG*>(p);
    r->nMode = 1;
    r->nDelay = 6;
    r->nSensitivity = 2;
}

void DefaultExposure(const SIM_DEVICE& d, void* p)
{
    auto* r = static_cast<BK_VIDEO_EXPOSURE_CFG*>(p);
    const Json::Value* pKnob = ImageKnob(d);
    // Only an integer "ExposureMode" in the knob is used; otherwise the mode is 0.
    r->nMode = pKnob && (*pKnob)["ExposureMode"].isInt() ? (*pKnob)["ExposureMode"].asInt() : 0;
    r->nAntiFlicker = 0;
    r->nCompensation = 50;
    r->nGain = 50;
    r->nGainMin = 0;
    r->nGainMax = 50;
    r->nIris = 50;
    r->dbShutterMin = 0.0;
    r->dbShutterMax = 40.0;
    r->bIrisAuto = 1;
}

// Flip has no non-zero defaults, so an unwritten flip record reads back as zeros with its size
// header.
void DefaultFlip(const SIM_DEVICE&, void*) {}

// "Image" {"Color": false}: the device has no colour record at all.
bool HasColor(const SIM_DEVICE& d)
{
    const Json::Value* pKnob = ImageKnob(d);
    // True unless the knob holds the boolean false; a missing knob, a missing key or a non-boolean
    // value all keep the colour record.
    return !pKnob || !(*pKnob)["Color"].isBool() || (*pKnob)["Color"].asBool();
}

bool ImageOnly(const SIM_DEVICE& d)
{
    // Only "IPC" devices serve image records other than colour and the camera-only image tables.
    return d.strKind == "IPC";
}

} // namespace

bool SimNumberedRecord(SIM_DEVICE& d, bool bSet, int nNumber, int nChannel, int nProfile, void* pBuffer,
                       uint32_t nSize, uint32_t nExpectedSize, void (*fnDefault)(const SIM_DEVICE&, void*),
                       uint32_t& nError)
{
    int32_t nDeclared = 0;
    // The first four bytes are read before any check, so the buffer must hold at least four bytes.
    // Both nSize and this declared size must equal nExpectedSize.
    std::memcpy(&nDeclared, pBuffer, sizeof(nDeclared));
    if (nSize != nExpectedSize || nDeclared != static_cast<int32_t>(nExpectedSize) || !SimChannelOk(d, nChannel)) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    // Example: number 3, channel 1, profile 2 gives the key "3@1#2"; with profile -1 the key is
    // "3@1".
    const std::string strKey = std::to_string(nNumber) + "@" + std::to_string(nChannel) +
                               (nProfile >= 0 ? "#" + std::to_string(nProfile) : std::string());
    if (bSet) {
        // A write stores the raw bytes as sent, size header included, and replaces any earlier
        // record under the key.
        d.mapRecords[strKey].assign(static_cast<const char*>(pBuffer), nSize);
        return true;
    }
    auto it = d.mapRecords.find(strKey);
    // A stored record is used only if its length still matches; otherwise the read falls through
    // to the defaults.
    if (it != d.mapRecords.end() && it->second.size() == nSize) {
        std::memcpy(pBuffer, it->second.data(), nSize);
        return true;
    }
    // For a never-written record the whole buffer is zeroed, the caller's size header is put back,
    // and then fnDefault sets any non-zero fields. The read still succeeds.
    std::memset(pBuffer, 0, nSize);
    std::memcpy(pBuffer, &nDeclared, sizeof(nDeclared));
    if (fnDefault)
        fnDefault(d, pBuffer);
    return true;
}

bool AnswerImageRecord(SIM_DEVICE& d, int nNumber, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                       uint32_t& nError)
{
    struct KIND
    {
        int nNumber;
        uint32_t nSize;
        bool bProfile;
        void (*fnDefault)(const SIM_DEVICE&, void*);
    };
    static const KIND KINDS[] = {
        {BK_CFG_VIDEO_COLOR, sizeof(BK_VIDEO_COLOR_CFG), true, &DefaultColor},
        {BK_CFG_VIDEO_BACKLIGHT, sizeof(BK_VIDEO_BACKLIGHT_CFG), true, &DefaultBacklight},
        {BK_CFG_VIDEO_DAYNIGHT, sizeof(BK_VIDEO_DAYNIGHT_CFG), true, &DefaultDayNight},
        {BK_CFG_VIDEO_EXPOSURE, sizeof(BK_VIDEO_EXPOSURE_CFG), true, &DefaultExposure},
        {BK_CFG_VIDEO_FLIP, sizeof(BK_VIDEO_FLIP_CFG), false, &DefaultFlip},
    };
    // A recorder has colour only.
    if ((!ImageOnly(d) && nNumber != BK_CFG_VIDEO_COLOR) || (nNumber == BK_CFG_VIDEO_COLOR && !HasColor(d))) {
        nError = BK_ERR_NOT_SUPPORTED;
        return false;
    }
    // Only numbers listed in KINDS are served. A recorder reaches this loop only for colour.
    for (const KIND& k : KINDS) {
        if (k.nNumber != nNumber)
            continue;
        // Eight bytes cover the size header and the profile index, which is read before
        // SimNumberedRecord checks the full size.
        if (nSize < 8) {
            nError = BK_ERR_ILLEGAL_PARAM;
            return false;
        }
        // Kept per profile; the record a reader gets back carries the profile it asked for.
        int32_t nProfile = -1;
        if (k.bProfile) {
            std::memcpy(&nProfile, static_cast<const char*>(pBuffer) + 4, sizeof(nProfile));
            // The profile index must be 0, 1 or 2. Flip skips this check and is stored under
            // profile -1, with no profile suffix in its key.
            if (nProfile < 0 || nProfile > 2) {
                nError = BK_ERR_ILLEGAL_PARAM;
                return false;
            }
        }
        if (!SimNumberedRecord(d, bSet, nNumber, nChannel, nProfile, pBuffer, nSize, k.nSize, k.fnDefault, nError))
            return false;
        // A default read has zeroed bytes 4-7, so the requested profile is written back into them.
        // For a stored record it writes the same value again, because the key already includes the
        // profile.
        if (k.bProfile && !bSet)
            std::memcpy(static_cast<char*>(pBuffer) + 4, &nProfile, sizeof(nProfile));
        return true;
    }
    nError = BK_ERR_NOT_SUPPORTED;
    return false;
}

bool DefaultChannelTitle(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    // Names are 1-based, so channel 0 is "Channel 1".
    jsTable["Name"] = "Channel " + std::to_string(nChannel + 1);
    return true;
}

bool DefaultVideoWidget(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["CommonOsdEnable"] = true;
    jsTable["ChannelTitle"]["EncodeBlend"] = true;
    jsTable["ChannelTitle"]["Rect"] = Json::Value(Json::arrayValue);
    for (int n : {0, 0, 2048, 512})
        jsTable["ChannelTitle"]["Rect"].append(n);
    jsTable["TimeTitle"]["EncodeBlend"] = true;
    jsTable["TimeTitle"]["ShowWeek"] = false;
    return true;
}

bool DefaultSharpness(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel) || !ImageOnly(d))
        return false;
    // Three identical entries, offered only to cameras.
    jsTable = Json::Value(Json::arrayValue);
    for (int n = 0; n < 3; ++n) {
        Json::Value jsEntry(Json::objectValue);
        jsEntry["Mode"] = 0;
        jsEntry["Sharpness"] = 50;
        jsEntry["Level"] = 0;
        jsTable.append(jsEntry);
    }
    return true;
}

bool DefaultVideoColor(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel))
        return false;
    // Unlike sharpness and exposure, the colour table is also given to recorders.
    jsTable = Json::Value(Json::arrayValue);
    for (int n = 0; n < 3; ++n) {
        Json::Value jsEntry(Json::objectValue);
        for (const char* szKey : {"Brightness", "Contrast", "Saturation", "Hue", "Gamma"})
            jsEntry[szKey] = 50;
        jsTable.append(jsEntry);
    }
    return true;
}

bool DefaultVideoExposure(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel) || !ImageOnly(d))
        return false;
    jsTable = Json::Value(Json::arrayValue);
    for (int n = 0; n < 3; ++n) {
        Json::Value jsEntry(Json::objectValue);
        jsEntry["Mode"] = 0;
        jsEntry["AntiFlicker"] = 0;
        jsEntry["Compensation"] = 50;
        jsEntry["Gain"] = 50;
        jsEntry["GainMin"] = 0;
        jsEntry["GainMax"] = 50;
        jsEntry["Iris"] = 50;
        jsEntry["Value1"] = 0.0;
        jsEntry["Value2"] = 40.0;
        jsEntry["IrisAuto"] = true;
        jsTable.append(jsEntry);
    }
    return true;
}
