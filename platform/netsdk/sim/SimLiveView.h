#pragma once

#include "SimRecords.h"

#include <json/json.h>

#include <cstdint>
#include <string>

// Live view and PTZ answers of a simulated camera. The device-wide knob table "LiveView" (under "configs") holds
// "FirstDataMs" (the stream starts this long after the view, -1 never), "Width"/"Height" of the test picture and
// "AutofocusPeak" (values sent in turn in the data text while the channel's focus assistant is on).

// Whether the device sends its stream nElapsedMs after the view started.
bool SimLiveViewSends(const SIM_DEVICE& d, int64_t nElapsedMs);
// The synthetic stream packet of a frame (the player stand-in draws the moving test picture from it).
std::string SimLiveViewPacket(SIM_DEVICE& d, int nChannel, uint32_t nFrame);
// "VideoInOptions": the focus assistant is off.
bool DefaultVideoInOptions(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable);
// "ptz.start" / "ptz.stop": kept as received (object, method, params), answered true.
void AnswerPtzCommand(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply);
