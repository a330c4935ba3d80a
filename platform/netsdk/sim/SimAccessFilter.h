#pragma once

#include "SimRecords.h"

#include <json/json.h>

// IP access-filter family of the simulated devices: "AccessFilter" (device-wide) starts switched off with both
// lists empty; a write replaces it as a whole.
bool DefaultAccessFilterTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
