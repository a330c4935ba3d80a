#pragma once

#include "SimRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The devices and network-wide failures of one farm.
struct SIM_FARM
{
    std::vector<SIM_DEVICE_PTR> vecDevices;
    std::map<std::string, uint32_t> mapFail; // failures of operations that reach no single device
};

// Reads a farm file (JSON) into devices, checking every field; an error names the device and the field.
class CSimFarmLoader final
{
public:
    // strOrigin names the source in errors (file path or "default farm").
    static bool LoadText(const std::string& strText, const std::string& strOrigin, SIM_FARM& stFarm,
                         std::string& strError);
    static bool LoadFile(const std::string& strPath, SIM_FARM& stFarm, std::string& strError);
    // An error code of the farm: a number (login error numbers and -1 allowed) or "0x..." text.
    static bool ParseErrorCode(const Json::Value& jsValue, uint32_t& nCode);
};
