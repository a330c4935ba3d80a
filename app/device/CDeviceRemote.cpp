#include "CDevice.h"

#include "foundation/ResultCodes.h"

#include "bknetsdk.h"

// A recorder's remote cameras. Not supported yet: the remote-camera family replaces this file, so a recorder's
// function read skips them and none of its channels counts as live.

bool CDevice::GetRemoteCameras(bool bNotify)
{
    if (bNotify)
        PostConfigMessage(OPERATE_GET_REMOTE_CAMERAS, false, BK_ERR_NOT_SUPPORTED);
    return false;
}

bool CDevice::IsRemoteChannelLive(int nChannel)
{
    (void)nChannel;
    return false;
}
