#pragma once

#include "DeviceRecords.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The byte layouts below travel through the configuration packer by name ("AutoMaintain", "Locales", "NTP") and
// through the password-rule query, so they are fixed and checked at compile time.

// "AutoMaintain" (44 bytes).
struct AutoMaintainRecord
{
    int32_t nSize;            // 0: left 0 by the page; the device layer overlays the device's own record
    int32_t nRebootDay;       // 4: 0 Sunday .. 6 Saturday, 7 every day; -1 sent when disabled
    int32_t nRebootHour;      // 8
    int32_t nRebootMinute;    // 12
    int32_t nReserved[6];     // 16: not set by the page
    int32_t nEnable;          // 40
};
static_assert(sizeof(AutoMaintainRecord) == 44, "AutoMaintain record");
static_assert(offsetof(AutoMaintainRecord, nRebootDay) == 4, "AutoMaintain day");
static_assert(offsetof(AutoMaintainRecord, nRebootMinute) == 12, "AutoMaintain minute");
static_assert(offsetof(AutoMaintainRecord, nEnable) == 40, "AutoMaintain enable");

// One end of the daylight saving time (28 bytes).
struct DstPoint
{
    int32_t nSize;   // 0: 28
    int32_t nYear;   // 4: the device keeps its own
    int32_t nMonth;  // 8: 1-12
    int32_t nWeek;   // 12: 0 date rule, 1-4 week of month, -1 last week
    int32_t nDay;    // 16: day of month (date rule) or weekday 0 Sunday .. 6
    int32_t nHour;   // 20
    int32_t nMinute; // 24
};
static_assert(sizeof(DstPoint) == 28, "DST point");

// "Locales" (104 bytes).
struct LocalesRecord
{
    int32_t nSize;           // 0: 104
    char szTimeFormat[32];   // 4
    int32_t nDstEnable;      // 36
    DstPoint stDstStart;     // 40
    DstPoint stDstEnd;       // 68
    uint8_t byReserved[8];   // 96
};
static_assert(sizeof(LocalesRecord) == 104, "Locales record");
static_assert(offsetof(LocalesRecord, nDstEnable) == 36, "Locales DST enable");
static_assert(offsetof(LocalesRecord, stDstStart) == 40, "Locales DST start");
static_assert(offsetof(LocalesRecord, stDstEnd) == 68, "Locales DST end");
static_assert(offsetof(LocalesRecord, byReserved) == 96, "Locales tail");

// "NTP" (1464 bytes).
struct NtpRecord
{
    uint8_t bEnable;             // 0
    uint8_t byPad[3];            // 1
    char szAddress[256];         // 4
    int32_t nPort;               // 260
    int32_t nUpdatePeriod;       // 264: minutes
    int32_t nTimeZone;           // 268: device time-zone code
    char szTimeZoneDesc[128];    // 272: compact zone key
    uint8_t byReserved[1064];    // 400: no stand-by servers
};
static_assert(sizeof(NtpRecord) == 1464, "NTP record");
static_assert(offsetof(NtpRecord, szAddress) == 4, "NTP address");
static_assert(offsetof(NtpRecord, nPort) == 260, "NTP port");
static_assert(offsetof(NtpRecord, nTimeZone) == 268, "NTP zone code");
static_assert(offsetof(NtpRecord, szTimeZoneDesc) == 272, "NTP zone key");
static_assert(offsetof(NtpRecord, byReserved) == 400, "NTP tail");

// The device's password rules (284 bytes), filled by the password-rule query.
struct PasswordRuleRecord
{
    int32_t nSize;           // 0: 284, set before the query
    int32_t nReserved[3];    // 4
    int32_t nMaxLength;      // 16
    int32_t nMinLength;      // 20
    char szCharTypes[260];   // 24: zero-terminated, e.g. "Lower Upper Digit"
};
static_assert(sizeof(PasswordRuleRecord) == 284, "password-rule record");
static_assert(offsetof(PasswordRuleRecord, nMaxLength) == 16, "password-rule maximum");
static_assert(offsetof(PasswordRuleRecord, szCharTypes) == 24, "password-rule text");

// The device time of operations 50 and 51 (24 bytes).
struct SystemTimeRecord
{
    int32_t nYear;
    int32_t nMonth;  // 1-12
    int32_t nDay;
    int32_t nHour;
    int32_t nMinute;
    int32_t nSecond;
};
static_assert(sizeof(SystemTimeRecord) == 24, "time record");

// One system operation or the result of a settings read, passed between the system page and a device. The page
// owns one; a read fills it in place, an operation works on a worker's own copy. Texts are UTF-8.
struct SystemSettings
{
    SystemSettings() = default;
    SystemSettings(const SystemSettings&) = default;
    SystemSettings& operator=(const SystemSettings&) = default;
    // Strings, lists and maps are taken over and left empty; everything else is copied.
    SystemSettings(SystemSettings&& stOther) noexcept;
    SystemSettings& operator=(SystemSettings&& stOther) noexcept;
    virtual ~SystemSettings() = default;

    // Clears what a read of one device fills; nothing else changes.
    virtual void ResetDeviceInfo();

    std::string strDeviceName;
    std::vector<std::string> vecLanguages;
    std::string strLanguage;
    int32_t nVideoStandard = 0; // 1 PAL, 2 NTSC
    bool bRemoteTimeSync = false;
    int32_t nRemoteTimeSyncPeriod = 0; // minutes
    SystemTimeRecord stTime = {};
    AutoMaintainRecord stAutoMaintain = {};
    LocalesRecord stLocales = {};
    NtpRecord stNtp = {};
    // Not owned: the page's one rule record, and the lock that guards it (operation 58 fills it from several
    // workers at once).
    PasswordRuleRecord* pPasswordRule = nullptr;
    std::mutex* pPasswordRuleLock = nullptr;
    // Not owned: set under the rule lock when a query filled the rule record; the page clears it at a press.
    bool* pPasswordRuleFilled = nullptr;
    std::string strUser;
    std::string strOldPassword;
    std::string strNewPassword;
    std::string strExportPath;
    // "<type>:<model>:<version>" -> configuration file.
    std::map<std::string, std::string> mapBackupFiles;
    // Device IPv4 text -> its GB28181 access record.
    std::map<std::string, GB28181_DEVICE_CONFIG> mapGB28181;
};

// The longest prefix of strText that fits nMaxBytes without splitting a UTF-8 character.
std::string CutUtf8(const std::string& strText, size_t nMaxBytes);
