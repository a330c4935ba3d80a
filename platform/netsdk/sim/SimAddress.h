#pragma once

#include "SimRecords.h"

#include <cstdint>
#include <string>

// Address helpers of the simulation. Relative farm addresses count from the /24 subnet base of the local
// address that searches ("local+20" next to 192.168.1.5 is 192.168.1.20; "local+276" is 192.168.2.20).

bool ParseIPv4(const std::string& strText, uint32_t& nAddress);
std::string FormatIPv4(uint32_t nAddress);
// "local+N", a dotted IPv4 address, or (bRaw) any text; false with strError naming what is wrong.
bool ParseSimAddress(const std::string& strText, bool bRaw, SIM_ADDRESS& stAddress, std::string& strError);
// The IPv4 address as seen from the local anchor address (0 for a raw address).
uint32_t ResolveAddress(const SIM_ADDRESS& stAddress, uint32_t nAnchor);
// The address text as seen from the anchor.
std::string AddressText(const SIM_ADDRESS& stAddress, uint32_t nAnchor);
uint32_t SubnetBase(uint32_t nAddress);
