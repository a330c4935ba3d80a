#pragma once

#include "SimRecords.h"

#include "bknetsdk.h"

#include <json/json.h>

// The remote-camera family of a simulated recorder: its channel list, its own search for the cameras on its
// network (bursts on the stand-in's threads), the initialisation of cameras through it and their re-addressing.
// The recorder's network is its "remoteCameras" with the "remoteNetwork" knobs (FARM.md).

void AnswerGetCameraAll(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerGetCameraState(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerSetCamera(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerInitAccount(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerGetInitProgress(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerDiscoverySetConfig(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);

BK_HANDLE SimStartRemoteSearch(BK_HANDLE lLoginID, const BK_IN_START_REMOTE_SEARCH* pIn);
bool SimTriggerRemoteSearch(BK_HANDLE lLoginID, const BK_IN_TRIGGER_REMOTE_SEARCH* pIn);
// No callback of the search runs once this returns (unless called from inside one).
bool SimStopRemoteSearch(BK_HANDLE lSearchHandle);
// Ends every remote search without further callbacks (SDK clean-up, a new farm).
void SimStopAllRemoteSearches();
// Checks a device's "remoteNetwork" knobs; an empty text when they are good, else what is wrong.
std::string SimCheckRemoteNetwork(const Json::Value& jsKnobs);
