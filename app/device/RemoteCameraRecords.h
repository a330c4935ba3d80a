#pragma once

#include <cstdint>
#include <string>

// Limits of a recorder's remote tables.
namespace RemoteConst {
constexpr int MAX_REMOTE_CAMERAS = 1024;
constexpr int MAX_REMOTE_SEARCH_RESULTS = 1024;
constexpr int DEFAULT_CAMERA_PORT = 37777;
constexpr int DEFAULT_HTTP_PORT = 80;
constexpr int DEFAULT_HTTPS_PORT = 443;
// Highest input count the device documents accept; "VideoInputs" itself stops one below.
constexpr int MAX_VIDEO_INPUT_CHANNELS = 2048;
constexpr int MAX_VIDEO_INPUTS_LISTED = 2047;
// The address the recorder reports for a channel without a camera.
constexpr const char* UNCONFIGURED_ADDRESS = "192.168.0.0";
} // namespace RemoteConst

// One remote channel of a recorder (one local channel, enabled or not).
struct REMOTE_CAMERA_INFO
{
    std::string DeviceID;
    bool Enable = false;
    int32_t UniqueChannel = 0;
    std::string Address;
    std::string SubnetMask;
    std::string Gateway;
    int32_t Port = RemoteConst::DEFAULT_CAMERA_PORT;
    int32_t Channel = 0;
    int32_t ProtocolType = 0;
    int32_t Definition = 0;
    std::string UserName;
    std::string Password;
    bool Encryption = false;
    std::string Name;
    std::string DeviceType;
    bool Online = false;
    int32_t ChannelCount = 0;
    std::string DeviceClass;
    int32_t AudioInputChannels = 0;
    int32_t RtspPort = -1;
    int32_t VideoInputChannels = 0;
    std::string MainStreamUrl;
    std::string ExtraStreamUrl;
    int32_t ServiceType = 0;
    std::string ChannelName;
    std::string SerialNo;
    std::string Mac;
    std::string Version;
};

// The input of a remote IP change made through the recorder.
struct REMOTE_MODIFY_IP_INFO
{
    std::string mac;
    int32_t Port = 0;
    std::string username;
    std::string password;
    bool DhcpEnable = false;
    std::string IPAddress;
    std::string IPAddressOld;
    std::string SubnetMask;
    std::string DefaultGateway;
};
using REMOTE_IP_MODIFY_INFO = REMOTE_MODIFY_IP_INFO;
