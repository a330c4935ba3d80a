#pragma once

// Packer families beside "Network" and "DVRIP": each parses a configuration table into its record and packs a
// record back into a table. A family answers false for a name or record size it does not own.

#include <json/json.h>

#include <cstdint>
#include <cstring>
#include <string>

// "ChannelTitle", "Lighting", "Lighting_V2", "RecordMode".
bool ParseCameraRecord(const std::string& strName, const Json::Value& jsTable, void* pRecord, uint32_t nSize);
bool PackCameraRecord(const std::string& strName, const void* pRecord, uint32_t nSize, Json::Value& jsTable);
// "General".
bool ParseGeneralRecord(const std::string& strName, const Json::Value& jsTable, void* pRecord, uint32_t nSize);
bool PackGeneralRecord(const std::string& strName, const void* pRecord, uint32_t nSize, Json::Value& jsTable);

// Helpers shared by the families.
int32_t PackIntOf(const Json::Value& jsValue, int32_t nDefault = 0);

// Copies a JSON text into a fixed char field, zero-filled and cut to fit; a non-text leaves it empty.
template <size_t N>
void CopyText(char (&szField)[N], const Json::Value& jsValue)
{
    std::memset(szField, 0, N);
    if (!jsValue.isString())
        return;
    const std::string strText = jsValue.asString();
    strText.copy(szField, strText.size() < N - 1 ? strText.size() : N - 1);
}

// The text of a fixed char field, which need not be NUL-terminated.
template <size_t N>
std::string FieldText(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}
