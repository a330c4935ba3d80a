#pragma once

#include "SimRecords.h"

#include <json/json.h>

// Storage family of the simulated devices: a recorder's disks or a camera's memory card, their work
// directories and device-storage objects, and the format. The farm's "storage" object gives the disks
// ({"disks": [...]} or {"diskCount": N}) and how long a format takes ("formatMs"); without it a recorder has
// two disks and a camera one card.

void AnswerStorageAllInfo(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerWorkDirectoryInfo(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerDevStorageInfo(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerFormatPartition(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
