/*
 * Parse and pack for the General record; both refuse any other name, or a size other than
 * BK_GENERAL_CFG. Parse fills a zeroed local record and copies it out whole. Texts are cut to
 * their fields, and numbers go through PackIntOf, with missing values read as 0.
 */
#include "PackFamilies.h"

#include "bkcamera.h"

#include <cstring>

// The device-wide "General" configuration: name, number and the login-failure lock.

bool ParseGeneralRecord(const std::string& strName, const Json::Value& js, void* pRecord, uint32_t nSize)
{
    if (strName != "General" || nSize != sizeof(BK_GENERAL_CFG))
        return false;
    BK_GENERAL_CFG r = {};
    CopyText(r.szMachineName, js["MachineName"]);
    CopyText(r.szMachineAddress, js["MachineAddress"]);
    CopyText(r.szMachineGroup, js["MachineGroup"]);
    r.nLocalNo = PackIntOf(js["LocalNo"]);
    r.nLockLoginEnable = PackIntOf(js["LockLoginEnable"]);
    r.nLockLoginTimes = PackIntOf(js["LockLoginTimes"]);
    r.nLoginFailLockTime = PackIntOf(js["LoginFailLockTime"]);
    std::memcpy(pRecord, &r, sizeof(r));
    return true;
}

bool PackGeneralRecord(const std::string& strName, const void* pRecord, uint32_t nSize, Json::Value& js)
{
    if (strName != "General" || nSize != sizeof(BK_GENERAL_CFG))
        return false;
    // Unlike the camera family, js is replaced only after the match, so on false it keeps what the
    // caller passed.
    const auto& r = *static_cast<const BK_GENERAL_CFG*>(pRecord);
    js = Json::Value(Json::objectValue);
    js["MachineName"] = FieldText(r.szMachineName);
    js["MachineAddress"] = FieldText(r.szMachineAddress);
    js["MachineGroup"] = FieldText(r.szMachineGroup);
    js["LocalNo"] = r.nLocalNo;
    // Written as a boolean, so a stored 2 packs as true and parses back as 1.
    js["LockLoginEnable"] = r.nLockLoginEnable != 0;
    js["LockLoginTimes"] = r.nLockLoginTimes;
    js["LoginFailLockTime"] = r.nLoginFailLockTime;
    return true;
}
