#pragma once

#include "SimRecords.h"

#include <json/json.h>

// Network and ports family of the simulated devices: the access-control documents ("VSP_ONVIF", "RTSP" lives with
// the built-in ports, "AuthDigestPolicy"), "RTMP_NVR", the 4G switch ("Wireless"), the Wi-Fi client ("WLan") and
// the interface list with its wireless connection state.

bool DefaultOnvifTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultAuthDigestTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultRtmpTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
bool DefaultWirelessTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);
// Only devices with a wireless interface have a "WLan" table.
bool DefaultWlanTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable);

void AnswerGetNetInterfaces(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
void AnswerClearWlanConnState(SIM_DEVICE& stDevice, const Json::Value& jsRequest, Json::Value& jsReply);
