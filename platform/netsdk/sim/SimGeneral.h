#pragma once

#include "SimRecords.h"

#include <json/json.h>

// The device-wide "General" configuration of every simulated device (name, number, login-failure lock); the
// packer turns it into the SDK's "General" record.
bool DefaultGeneralTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
