#pragma once

#include "SimRecords.h"

#include <json/json.h>

#include <cstdint>

// Encode family of the simulated cameras: the "Encode" table, its capabilities (which follow the sent "config")
// and the encode-capability record of system-information query 15.

bool DefaultEncodeTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
void AnswerEncodeCaps(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
bool AnswerEncodeCapsRecord(SIM_DEVICE& stDevice, const void* pIn, void* pOut, uint32_t& nError);
