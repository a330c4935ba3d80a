/*
 * Moving a record takes over its strings, list and maps and leaves them empty in the source. Plain
 * records and the three unowned password-rule pointers are copied, so both records still reach the
 * page's rule data. ResetDeviceInfo clears only what a one-device read fills. CutUtf8 trims text
 * to a byte limit on a character boundary.
 */
#include "SystemSettings.h"

#include <utility>

// The members start default-initialised, then the move assignment fills them.
SystemSettings::SystemSettings(SystemSettings&& stOther) noexcept
{
    *this = std::move(stOther);
}

SystemSettings& SystemSettings::operator=(SystemSettings&& stOther) noexcept
{
    // A self-move returns at once and leaves the record as it is.
    if (this == &stOther)
        return *this;
    // A moved-from string or map is only "valid"; the record promises empty ones.
    strDeviceName = std::exchange(stOther.strDeviceName, std::string());
    vecLanguages = std::exchange(stOther.vecLanguages, std::vector<std::string>());
    strLanguage = std::exchange(stOther.strLanguage, std::string());
    nVideoStandard = stOther.nVideoStandard;
    bRemoteTimeSync = stOther.bRemoteTimeSync;
    nRemoteTimeSyncPeriod = stOther.nRemoteTimeSyncPeriod;
    stTime = stOther.stTime;
    stAutoMaintain = stOther.stAutoMaintain;
    stLocales = stOther.stLocales;
    stNtp = stOther.stNtp;
    // The pointers are copied, not cleared, because the page still owns what they point at.
    pPasswordRule = stOther.pPasswordRule;
    pPasswordRuleLock = stOther.pPasswordRuleLock;
    pPasswordRuleFilled = stOther.pPasswordRuleFilled;
    strUser = std::exchange(stOther.strUser, std::string());
    strOldPassword = std::exchange(stOther.strOldPassword, std::string());
    strNewPassword = std::exchange(stOther.strNewPassword, std::string());
    strExportPath = std::exchange(stOther.strExportPath, std::string());
    mapBackupFiles = std::exchange(stOther.mapBackupFiles, std::map<std::string, std::string>());
    mapGB28181 = std::exchange(stOther.mapGB28181, std::map<std::string, GB28181_DEVICE_CONFIG>());
    return *this;
}

void SystemSettings::ResetDeviceInfo()
{
    strDeviceName.clear();
    strLanguage.clear();
    vecLanguages.clear();
    bRemoteTimeSync = false;
    nRemoteTimeSyncPeriod = 0;
}

std::string CutUtf8(const std::string& strText, size_t nMaxBytes)
{
    if (strText.size() <= nMaxBytes)
        return strText;
    // For example, in "héllo" the "é" takes bytes 1-2. With nMaxBytes 2, byte 2 is a continuation
    // byte, so nLen steps back to 1 and the result is "h".
    size_t nLen = nMaxBytes;
    // Step back over continuation bytes to the start of the character that would be split.
    while (nLen > 0 && (static_cast<unsigned char>(strText[nLen]) & 0xC0u) == 0x80u)
        --nLen;
    return strText.substr(0, nLen);
}
