/*
 * Simulates live view for a device. A stored "LiveView" object sets when data starts, the picture
 * size and a list of focus peaks, and defaults apply when it is missing. SimLiveViewSends decides
 * whether data flows yet. SimLiveViewPacket builds each packet as a 24-byte header followed by
 * optional JSON focus text. Focus text appears only while the channel's stored VideoInOptions has
 * FocusAssist on, cycling through the peaks with a per-channel counter kept in the device. PTZ
 * requests are appended to the device's command log, and the reply is always true.
 */
#include "SimLiveView.h"

#include "SimAnswerHelpers.h"

#include <cstring>

namespace {

const int DEFAULT_WIDTH = 640;
const int DEFAULT_HEIGHT = 360;
const int MAX_SIDE = 4096;

const Json::Value* LiveViewKnob(const SIM_DEVICE& d)
{
    const Json::Value* pTable = SimStoredTable(d, "LiveView");
    return pTable && pTable->isObject() ? pTable : nullptr;
}

int KnobInt(const Json::Value* pKnob, const char* szName, int nDefault)
{
    // A non-integer value, such as "640" as text, counts as absent.
    if (!pKnob || !(*pKnob)[szName].isInt())
        return nDefault;
    return (*pKnob)[szName].asInt();
}

bool FocusAssistOn(const SIM_DEVICE& d, int nChannel)
{
    const Json::Value* pTable = SimStoredTable(d, "VideoInOptions", nChannel);
    if (!pTable)
        return false;
    const Json::Value& jsSwitch = (*pTable)["FocusAssist"];
    return (jsSwitch.isInt() && jsSwitch.asInt() == 1) || (jsSwitch.isBool() && jsSwitch.asBool());
}

template <typename T>
void Put(std::string& strPacket, size_t nOffset, T value)
{
    // Writes the value's bytes in host byte order at nOffset; the packet must already be long
    // enough.
    std::memcpy(&strPacket[nOffset], &value, sizeof(value));
}

} // namespace

bool SimLiveViewSends(const SIM_DEVICE& d, int64_t nElapsedMs)
{
    const int nFirstMs = KnobInt(LiveViewKnob(d), "FirstDataMs", 0);
    // FirstDataMs defaults to 0, and a negative value means data never starts. With 500, data
    // starts once 500 ms have passed.
    return nFirstMs >= 0 && nElapsedMs >= nFirstMs;
}

std::string SimLiveViewPacket(SIM_DEVICE& d, int nChannel, uint32_t nFrame)
{
    const Json::Value* pKnob = LiveViewKnob(d);
    int nWidth = KnobInt(pKnob, "Width", DEFAULT_WIDTH);
    int nHeight = KnobInt(pKnob, "Height", DEFAULT_HEIGHT);
    // Width and height fall back together: a Width of 5000 gives 640 by 360 even when Height was
    // valid.
    if (nWidth < 1 || nWidth > MAX_SIDE || nHeight < 1 || nHeight > MAX_SIDE) {
        nWidth = DEFAULT_WIDTH;
        nHeight = DEFAULT_HEIGHT;
    }
    std::string strText;
    const Json::Value* pPeaks = pKnob ? &(*pKnob)["AutofocusPeak"] : nullptr;
    if (pPeaks && pPeaks->isArray() && !pPeaks->empty() && FocusAssistOn(d, nChannel)) {
        uint32_t& nSent = d.mapFocusSent[nChannel];
        // nSent cycles through the peaks, so with three peaks the fourth packet uses the first
        // again.
        const Json::Value& jsPeak = (*pPeaks)[static_cast<Json::ArrayIndex>(nSent % pPeaks->size())];
        ++nSent;
        Json::Value jsData;
        jsData["FocusStatus"]["AutofocusPeak"] = jsPeak;
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        strText = Json::writeString(builder, jsData);
    }
    // Header layout: the 9-byte tag, three zero bytes, the frame number at 12, width at 16, height
    // at 18 and text length at 20, then the text.
    std::string strPacket(24 + strText.size(), '\0');
    std::memcpy(&strPacket[0], "SIMSTREAM", 9);
    Put(strPacket, 12, nFrame);
    Put(strPacket, 16, static_cast<uint16_t>(nWidth));
    Put(strPacket, 18, static_cast<uint16_t>(nHeight));
    Put(strPacket, 20, static_cast<uint32_t>(strText.size()));
    if (!strText.empty())
        std::memcpy(&strPacket[24], strText.data(), strText.size());
    return strPacket;
}

bool DefaultVideoInOptions(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel))
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["FocusAssist"] = 0;
    return true;
}

void AnswerPtzCommand(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    Json::Value jsKept;
    jsKept["object"] = jsRequest["object"];
    jsKept["method"] = jsRequest["method"];
    jsKept["params"] = jsRequest["params"];
    d.jsPtzCommands.append(jsKept);
    jsReply["result"] = true;
}
