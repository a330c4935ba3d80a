#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One system operation or the result of a settings read, passed from the system page to a device. The page
// owns it; a device only reads it, except for the fields a read fills.
struct SystemSettings
{
    std::string strDeviceName;
    std::vector<std::string> vecLanguages;
    std::string strLanguage;
    int32_t nVideoStandard = 0;
    bool bTimeSyncEnable = false;
    int32_t nTimeSyncPeriod = 0;
    uint8_t stTime[24] = {};
    uint8_t stAutoMaintain[44] = {};
    uint8_t stDST[104] = {};
    uint8_t stNTP[1464] = {};
    // Not owned: the caller's 284-byte password-rules record.
    void* pPasswordRules = nullptr;
    std::string strUserName;
    std::string strPassword;
    std::string strNewPassword;
    std::string strExportDir;
    std::map<std::string, std::string> mapConfigFiles;
    // GB28181 record per device IP text; its layout comes with the GB28181 pages.
    std::map<std::string, std::vector<uint8_t>> mapGB28181;
};
