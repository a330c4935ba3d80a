#pragma once

#include "SimRecords.h"

#include <json/json.h>

#include <cstdint>

// Image family of the simulated cameras: the colour, backlight, day/night and exposure records (kept per
// profile and stamped with it), the flip record, and the image documents with their defaults.

bool AnswerImageRecord(SIM_DEVICE& stDevice, int nNumber, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                       uint32_t& nError);
bool DefaultChannelTitle(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultVideoWidget(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultSharpness(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultVideoColor(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultVideoExposure(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);

// Shared by the camera families: a numbered record kept by the device, read or written by size. fnDefault
// fills a record that was never written.
bool SimNumberedRecord(SIM_DEVICE& stDevice, bool bSet, int nNumber, int nChannel, int nProfile, void* pBuffer,
                       uint32_t nSize, uint32_t nExpectedSize, void (*fnDefault)(const SIM_DEVICE&, void*),
                       uint32_t& nError);
