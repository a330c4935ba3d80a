#pragma once

#include "SimRecords.h"

#include <json/json.h>

#include <cstdint>

// GB28181 family of the simulated devices: the one-server "VSP_GAYS" table of devices whose interface level is
// below 3, and numbered command 9001 (two servers, caller-provided channel, alarm and audio-output arrays) of the
// others.

bool DefaultGaysTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool AnswerGB28181Config(SIM_DEVICE& stDevice, int nNumber, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                         uint32_t& nError);
