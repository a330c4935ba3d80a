#pragma once

// Packer families beside "Network" and "DVRIP": each parses a configuration table into its record and packs a
// record back into a table. A family answers false for a name or record size it does not own.

#include <json/json.h>

#include <cstdint>
#include <string>

// "ChannelTitle", "Lighting", "Lighting_V2", "RecordMode".
bool ParseCameraRecord(const std::string& strName, const Json::Value& jsTable, void* pRecord, uint32_t nSize);
bool PackCameraRecord(const std::string& strName, const void* pRecord, uint32_t nSize, Json::Value& jsTable);
// "General".
bool ParseGeneralRecord(const std::string& strName, const Json::Value& jsTable, void* pRecord, uint32_t nSize);
bool PackGeneralRecord(const std::string& strName, const void* pRecord, uint32_t nSize, Json::Value& jsTable);

// Helpers shared by the families.
int32_t PackIntOf(const Json::Value& jsValue, int32_t nDefault = 0);
