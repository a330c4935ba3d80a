#include "CDevice.h"

#include "DeviceConstants.h"

#include <QtGlobal>

// PTZ: start and stop commands on the device's one "ptz" object instance. Runs on the page's thread; checks no
// login and posts no message.

namespace {

const int PTZ_COMMAND_TIMEOUT_MS = 10000;

} // namespace

uint32_t CDevice::GetPtzInstance(int nChannel)
{
    std::lock_guard<std::mutex> lock(m_mtxPtzInstance);
    // A failed creation leaves 0, so the next command asks again.
    if (m_nPtzInstance == 0)
        m_nPtzInstance = GetObjectInstance("ptz", nChannel, std::string());
    return m_nPtzInstance;
}

bool CDevice::ControlPTZ(bool bStart, std::string strCode, int nValue1, int nValue2, int nValue3, int nChannel)
{
    // The instance is always made for channel 0; the command's channel travels in its params.
    const uint32_t nInstance = GetPtzInstance(0);
    Json::Value jsRequest;
    jsRequest["object"] = nInstance;
    jsRequest["method"] = bStart ? "ptz.start" : "ptz.stop";
    Json::Value& jsParams = jsRequest["params"];
    jsParams["channel"] = nChannel;
    jsParams["code"] = strCode;
    jsParams["arg1"] = nValue1;
    jsParams["arg2"] = nValue2;
    jsParams["arg3"] = nValue3;
    Json::Value jsReply;
    return ConfigJsonCall(jsRequest, DevConst::CONFIG_LARGE_REPLY_BUFFER, PTZ_COMMAND_TIMEOUT_MS, RULE_T, jsReply);
}
