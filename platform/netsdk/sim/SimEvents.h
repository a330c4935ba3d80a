#pragma once

#include "SimRecords.h"

#include <json/json.h>

// Event family of the simulated devices: a recorder's five exception events (device-wide) and the channel
// events. A recorder keeps its detection tables as arrays of channels; a farm may give any shape.

bool DefaultExceptionEvent(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultNetMonitorAbort(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultDetectEvent(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
