#include "DeviceSdkLog.h"

#include "bknetsdk.h"

bool OpenDeviceSdkLog()
{
    // Size first, everything else zero: the SDK's defaults for file and level.
    BK_LOG_SET_INFO stLog = {};
    stLog.dwSize = sizeof(stLog);
    return BK_LogOpen(&stLog);
}

void CloseDeviceSdkLog()
{
    BK_LogClose();
}
