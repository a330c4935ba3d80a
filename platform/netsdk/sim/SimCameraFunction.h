#pragma once

#include "SimRecords.h"

#include <json/json.h>

#include <cstdint>
#include <ctime>

// Profile and function family of the simulated cameras: the day/night profile record, smart tracking, the
// lighting capabilities and light mode, the IOT property "17400", the record mode and the function documents.
// Farm knobs are tables under "configs": "LightingCaps" {"Selector"}, "IOT" {"17400": integer or text, or
// absent}, "DeviceTime" {"Time": "hh:mm:ss"}.

bool AnswerConfigProfile(SIM_DEVICE& stDevice, int nNumber, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                         uint32_t& nError);
bool AnswerLightMode(SIM_DEVICE& stDevice, int nNumber, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                     uint32_t& nError);
bool AnswerSmartTrack(SIM_DEVICE& stDevice, int nNumber, bool bSet, int nChannel, void* pBuffer, uint32_t nSize,
                      uint32_t& nError);
bool AnswerLightCaps(SIM_DEVICE& stDevice, const void* pIn, void* pOut, uint32_t& nError);
void AnswerIotGet(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerIotSet(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);

bool DefaultLighting(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultLightingV2(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultRecordMode(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultDeviceAbility(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultMotionDetect(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultSmartMotionDetect(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultLightGlobal(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);

// The device's clock knob: replaces the time of day in stTm when the farm fixes it.
void SimFixedTimeOfDay(const SIM_DEVICE& stDevice, std::tm& stTm);
