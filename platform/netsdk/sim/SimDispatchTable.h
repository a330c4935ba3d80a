#pragma once

#include "SimRecords.h"

#include <json/json.h>

#include <cstdint>
#include <string>

// The one table of device answers by family: RPC methods, query-by-type numbers and default configuration
// tables. CSimNetwork consults it before its own built-in answers; each family file adds rows here.
// Every handler runs with the network's lock held and must not call back into the network.

// An RPC answer fills jsReply (its "id" is already set) from the request.
using SIM_RPC_ANSWER = void (*)(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
// A query-by-type answer fills pOut from pIn; false with nError set when the device refuses.
using SIM_QUERY_ANSWER = bool (*)(SIM_DEVICE& stDevice, const void* pIn, void* pOut, uint32_t& nError);
// A default table of a configuration name for a channel (-1 device-wide); false when the device has none.
using SIM_DEFAULT_TABLE = bool (*)(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);

// Answer of an RPC method; a method "<module>.factory.instance" is matched by its suffix. nullptr: none.
SIM_RPC_ANSWER FindRpcAnswer(const std::string& strMethod);
SIM_QUERY_ANSWER FindQueryAnswer(int nType);
SIM_DEFAULT_TABLE FindDefaultTable(const std::string& strName);
// Answer of a system-information query type (BK_QuerySystemInfo); nullptr: none.
SIM_QUERY_ANSWER FindSystemInfoAnswer(int nType);
// Answer of a device operation without records (e.g. "RebootDev"); nullptr: none.
SIM_QUERY_ANSWER FindDeviceOperation(const std::string& strOperation);
