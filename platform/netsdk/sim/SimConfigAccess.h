#pragma once

#include "SimRecords.h"

#include <json/json.h>

#include <cstdint>
#include <string>

// Configuration access family of the simulated devices: object instances, configuration defaults, the
// interface-level text, the per-channel "Record" default, and the test-only record of request parameters.

void AnswerFactoryInstance(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerGetDefault(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
bool AnswerLevelDigit(SIM_DEVICE& stDevice, const void* pIn, void* pOut, uint32_t& nError);
bool DefaultRecordTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);

// Request parameters as the devices received them, one line "<method>|<params>" per JSON request, with every
// secret masked. Own lock (a leaf).
void SimRecordRequestParams(const Json::Value& jsRequest);
std::string SimRequestParamsText();
void SimClearRequestParams();
// The request with password, pwd, Password, Keys and authN values replaced by "******", at any depth.
Json::Value SimMaskSecrets(const Json::Value& jsValue);
