/*
 * Builds the device-wide "General" default table from device fields.
 */
#include "SimGeneral.h"

bool DefaultGeneralTable(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (nChannel != -1)
        return false;
    jsTable = Json::Value(Json::objectValue);
    // An empty name falls back to the serial, and a lock threshold of zero or less reports 5.
    jsTable["MachineName"] = d.strName.empty() ? d.strSerial : d.strName;
    jsTable["MachineAddress"] = "";
    jsTable["MachineGroup"] = "";
    jsTable["LocalNo"] = 8;
    jsTable["LockLoginEnable"] = true;
    jsTable["LockLoginTimes"] = d.nLockThreshold > 0 ? d.nLockThreshold : 5;
    jsTable["LoginFailLockTime"] = d.nLockSeconds;
    return true;
}
