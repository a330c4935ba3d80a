#pragma once

#include "SimRecords.h"

#include <json/json.h>

#include <cstdint>
#include <string>

// Small pieces the answer families share.

// The code a device answers an RPC call with when it refuses its parameters.
constexpr uint32_t SIM_RPC_INVALID_PARAMS = 268959743u;

// Turns an RPC reply into a refusal.
inline void SimRefuse(Json::Value& jsReply, const char* szMessage, uint32_t nCode = SIM_RPC_INVALID_PARAMS)
{
    jsReply["result"] = false;
    jsReply["error"]["code"] = nCode;
    jsReply["error"]["message"] = szMessage;
}

// A video channel the device has; a device without a channel count still has channel 0.
inline bool SimChannelOk(const SIM_DEVICE& stDevice, int nChannel)
{
    return nChannel >= 0 && nChannel < (stDevice.nChannels > 0 ? stDevice.nChannels : 1);
}

// The table stored under a configuration name for a channel (-1 device-wide), or null.
inline const Json::Value* SimStoredTable(const SIM_DEVICE& stDevice, const std::string& strName, int nChannel = -1)
{
    auto itName = stDevice.mapConfigs.find(strName);
    if (itName == stDevice.mapConfigs.end())
        return nullptr;
    auto itChannel = itName->second.find(nChannel);
    return itChannel != itName->second.end() ? &itChannel->second : nullptr;
}
