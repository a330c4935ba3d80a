#pragma once

#include "SimRecords.h"

#include "bknetsdk.h"

#include <json/json.h>

#include <cstdint>
#include <cstring>
#include <string>

// What a simulated device reports: its search record, state records and configuration tables. A device's
// addresses are shown as seen from nAnchor, the local address through which it is reached.

void FillSearchRecord(const SIM_DEVICE& stDevice, uint32_t nAnchor, const std::string& strLocalIP,
                      DEVICE_SEARCH_RECORD& stRecord);
void FillDeviceInfo(const SIM_DEVICE& stDevice, int nLeftTries, BK_DEVICE_INFO& stInfo);
void FillDeviceClass(const SIM_DEVICE& stDevice, BK_DEVICE_CLASS_INFO& stInfo);
void FillAttribute(const SIM_DEVICE& stDevice, BK_DEV_ATTRIBUTE_RECORD& stRecord);

// Configuration table of a name and channel (-1 device-wide); false for a name the device does not know.
bool GetConfigTable(const SIM_DEVICE& stDevice, uint32_t nAnchor, const std::string& strName, int nChannel,
                    Json::Value& jsTable);
// Writes a table; false with a last-error value when the device refuses it. *pbAddressChanged tells that the
// device now answers at another address (its sessions drop).
bool SetConfigTable(SIM_DEVICE& stDevice, uint32_t nAnchor, const std::string& strName, int nChannel,
                    const Json::Value& jsTable, uint32_t& nError, bool& bAddressChanged);

// Copies text into a fixed char field, always NUL-terminated and cut to fit.
template <size_t N>
void CopyField(char (&szField)[N], const std::string& strText)
{
    const size_t nLen = strText.size() < N - 1 ? strText.size() : N - 1;
    strText.copy(szField, nLen);
    szField[nLen] = '\0';
}

// The text of a fixed char field, which need not be NUL-terminated.
template <size_t N>
std::string FieldText(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}

// Compact JSON text of a value.
std::string JsonText(const Json::Value& jsValue);
// Parses JSON text; false when it does not parse.
bool ParseJson(const std::string& strText, Json::Value& jsValue);
