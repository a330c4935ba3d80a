#pragma once

#include <QString>

#include <cstdint>
#include <string>

// Size of the 8-bit address buffers that GetNextIPStr and FindLocalIPInSubnet fill.
constexpr int IP_TEXT_BUFFER_SIZE = 64;
// What IPToNumber and IPToNumberStr give for a text they cannot read.
constexpr uint32_t INVALID_IP_NUMBER = 0xFFFFFFFFu;

// Strict dotted quad: four decimal numbers of one to three digits, each at most 255, nothing else.
bool IsValidIPv4(const char* szIP);

// The whole text is a dotted quad of the input fields' pattern (parts 0 to 255, no sign, at most three digits).
bool MatchesWholeIPv4(const QString& strIP);

// First part in the high byte; INVALID_IP_NUMBER when a part is missing or for 255.255.255.255.
uint32_t IPToNumber(const QString& strIP);
uint32_t IPToNumberStr(const std::string& strIP);

// Numeric sort key of the IP columns, so that 10.0.0.9 sorts before 10.0.0.10.
int64_t IPToSortKey(const QString& strIP);

// The address n places after strIP (strIP itself when bSameIP is set); the first part stops at 255.
bool GetNextIP(const QString& strIP, int n, QString& strNextIP, bool bSameIP);
// As GetNextIP into a buffer of IP_TEXT_BUFFER_SIZE bytes; false (buffer untouched) past 255.255.255.255.
bool GetNextIPStr(const char* szIP, int n, char* szNextIP);

// Whether the gateway (second address) lies in the subnet of the address under the mask.
bool IsSameSubnet(const QString& strIP, const QString& strMask, const QString& strGateway);
bool IsSameSubnetStr(const std::string& strIP, const std::string& strMask, const std::string& strOtherIP);

// Whether a device may take strIP in the subnet that strMask gives it: a dotted quad that is neither the
// subnet's network nor its broadcast address (a /31 or /32 subnet has neither, so every address counts).
bool IsUsableHostAddress(const QString& strIP, const QString& strMask);

// Copies the first local IPv4 address in the device's subnet into szLocalIP (IP_TEXT_BUFFER_SIZE bytes);
// leaves the buffer as given when none matches.
void FindLocalIPInSubnet(const char* szDeviceIP, const char* szMask, char* szLocalIP);

// Six groups of two hexadecimal digits joined by ":".
bool IsValidMac(const char* szMac);
