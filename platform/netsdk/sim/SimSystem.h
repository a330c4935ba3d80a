#pragma once

#include "SimRecords.h"

#include "bknetsdk.h"

#include <json/json.h>

#include <cstdint>
#include <string>

// System settings and operations of the simulated devices: name, languages, time synchronisation, standards,
// reboot, resets, password rules, users and configuration files. Every function runs with the network's lock
// held (dispatch-table rows and CSimNetwork::DeviceCall answers).

// Configuration defaults (channel -1).
bool DefaultLanguageTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultTimeSyncTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultAutoMaintainTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultLocalesTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultNtpTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);

// RPC answers.
void AnswerProductDefinition(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerRestoreExcept(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerCheckRestoreModule(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerRestoreModule(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerTrafficResetSystem(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);

// Query by type 9: the password rules.
bool AnswerPasswordRules(SIM_DEVICE& stDevice, const void* pIn, void* pOut, uint32_t& nError);

// SDK calls answered through CSimNetwork::DeviceCall.
bool SimRebootDevice(SIM_DEVICE& stDevice, uint32_t& nError, bool& bDropSessions);
bool SimControlDevice(SIM_DEVICE& stDevice, int nType, const void* pParam, uint32_t& nError, bool& bDropSessions);
bool SimResetToFactory(SIM_DEVICE& stDevice, uint32_t& nError, bool& bDropSessions);
bool SimResetToDefault(SIM_DEVICE& stDevice, const BK_IN_RESET_DEFAULT* pIn, uint32_t& nError);
bool SimQueryCapability(const SIM_DEVICE& stDevice, void* pRecord, uint32_t& nError);
bool SimSetDeviceTime(SIM_DEVICE& stDevice, const BK_DEVICE_TIME& stTime);
bool SimQueryUsers(const SIM_DEVICE& stDevice, void* pUserInfo, uint32_t& nError);
bool SimOperateUser(SIM_DEVICE& stDevice, int nOperation, const void* pNew, const void* pOld, uint32_t& nError);
// Configuration files: "VDPXCFG1\n" followed by the device's name and written tables as JSON; at most 1 MiB.
bool SimExportConfig(const SIM_DEVICE& stDevice, char* pBuffer, int32_t nBufferSize, int32_t* pRetLen,
                     uint32_t& nError);
bool SimImportConfig(SIM_DEVICE& stDevice, const char* pBuffer, int32_t nLength, uint32_t& nError);

// What the system operations left on the device (for BK_SimGetDeviceJson).
Json::Value SimSystemStateJson(const SIM_DEVICE& stDevice);

// A rebooting device answers no login until its farm delay has passed.
bool SimIsRebooting(const SIM_DEVICE& stDevice);

// Farm knob "system": {"languages": [...], "language", "standards": ["PAL", "NTSC"], "passwordRules":
// {"min", "max", "kinds"}, "rebootMs"}; false with strError naming the field.
bool ReadSimSystemKnobs(const Json::Value& jsSystem, SIM_SYSTEM_STATE& stState, std::string& strError);
