/*
 * Gives the event family's default tables. Each entry is an Enable flag plus TipEnable and
 * BeepEnable under EventHandler, and only a device whose kind is "NVR" counts as a recorder.
 */
#include "SimEvents.h"

#include "SimAnswerHelpers.h"

namespace {

Json::Value EventTable(bool bEnable, bool bTip, bool bBeep)
{
    Json::Value js(Json::objectValue);
    js["Enable"] = bEnable;
    js["EventHandler"]["TipEnable"] = bTip;
    js["EventHandler"]["BeepEnable"] = bBeep;
    return js;
}

bool IsRecorder(const SIM_DEVICE& d)
{
    return d.strKind == "NVR";
}

} // namespace

bool DefaultExceptionEvent(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    // Device-wide and recorders only; any other device or channel has no such table.
    if (!IsRecorder(d) || nChannel != -1)
        return false;
    jsTable = EventTable(true, true, false);
    return true;
}

bool DefaultNetMonitorAbort(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel))
        return false;
    jsTable = EventTable(false, true, false);
    return true;
}

bool DefaultDetectEvent(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (!SimChannelOk(d, nChannel))
        return false;
    if (!IsRecorder(d)) {
        jsTable = EventTable(false, false, false);
        return true;
    }
    // A recorder gets an array with one table per channel, whatever channel was asked; a
    // non-recorder gets a single object.
    jsTable = Json::Value(Json::arrayValue);
    for (int n = 0; n < d.nChannels; ++n)
        jsTable.append(EventTable(false, false, false));
    return true;
}
