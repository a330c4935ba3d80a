#pragma once

#include "SimRecords.h"

#include <json/json.h>

#include <cstdint>

// Batch encode family of the simulated devices: the per-channel "SmartEncode" table ({"Enable": false} until
// written), and the channel connection states of system-information type 14.
// A device's device-wide table "ChannelStates" {"Connected": [channel, ...]} names its connected channels;
// without it every channel is connected.
bool DefaultSmartEncodeTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool AnswerCameraStates(SIM_DEVICE& stDevice, const void* pIn, void* pOut, uint32_t& nError);
