#pragma once

#include <json/json.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An address of the farm: absolute IPv4, relative to the searching local subnet ("local+N"), or a raw text that
// is only ever shown (IPv6 addresses, deliberately broken texts).
struct SIM_ADDRESS
{
    enum KIND { ABSOLUTE, RELATIVE, RAW };
    KIND eKind = ABSOLUTE;
    uint32_t nValue = 0; // host-order IPv4, or the offset from the local /24 subnet base
    std::string strRaw;
};

struct SIM_ACCOUNT
{
    std::string strUser;
    std::string strPassword;
    int nFailedTries = 0;
    std::chrono::steady_clock::time_point tpLockedUntil{};
};

// A further network interface of a device besides its primary one.
struct SIM_INTERFACE
{
    std::string strName;
    SIM_ADDRESS stAddress;
    std::string strMask;
    std::string strMac;
};

// System settings and operations of a device (SimSystem.cpp): farm knobs and what the operations left behind.
struct SIM_SYSTEM_STATE
{
    std::vector<std::string> vecLanguages{"English", "SimpChinese"}; // offered languages; may be empty
    std::string strLanguage = "English";
    int nStandards = 3;            // bit 0 PAL, bit 1 NTSC
    int nRuleMin = 8;
    int nRuleMax = 32;
    std::string strRuleKinds = "Lower Upper Digit";
    int nRebootMs = 0;             // a reboot keeps the device away this long
    std::chrono::steady_clock::time_point tpBackOnline{};
    int nReboots = 0;
    std::vector<std::string> vecRestores; // restores in order ("default", "restoreExcept:<names>", ...)
    std::string strLastTime;       // last device time written, "YYYY-MM-DD HH:MM:SS"
};

// One simulated device with its behaviour knobs and its state; guarded by the network's lock.
struct SIM_DEVICE
{
    // Identity.
    std::string strSerial;
    std::string strMac;
    std::string strKind;          // "IPC", "NVR", ...: the detail type (device class)
    std::string strModel;         // search record's device type
    std::string strDetailTypeEx;  // long type text, also the device-class record's type text
    std::string strVersion;
    int32_t nBuildDate = 0;
    std::string strVendor;
    std::string strName;

    // Network.
    int nIPVersion = 4;
    SIM_ADDRESS stAddress;
    SIM_ADDRESS stGateway;
    std::string strMask = "255.255.255.0";
    bool bDhcp = false;
    std::vector<SIM_INTERFACE> vecExtraInterfaces;
    int nPortMapping = 0;         // DVRIP per-interface value
    std::string strAnswerMode;    // "Multicast": answers broadcasts from every subnet of the link, by multicast
    int nRepeatAnswers = 1;       // answers per broadcast search (duplicates)
    bool bBehindRecorder = false; // never answers a search on the LAN

    // Ports.
    int nPort = 37777;
    int nUdpPort = 37778;
    int nWebPort = 80;
    int nRtspPort = 554;
    int nHttpsPort = 443;
    bool bHttpsEnable = true;
    int nTlsPort = 0;
    int nLoginMethod = 0;
    bool bAolEnable = false;
    int nAolPort = 37776;
    int nMaxConnections = 10;

    // Accounts and login.
    bool bInitialized = true;
    int nResetWay = 1;
    int nInitCapability = 0;
    // What the last access initialisation asked for, as sent (cloud and auto-check 1 off, 2 on); -1 = none.
    int nAccessCloud = -1;
    int nAccessAutoCheck = -1;
    int nAccessStandard = -1;
    std::vector<SIM_ACCOUNT> vecAccounts;
    int nLockThreshold = 5;
    int nLockSeconds = 1800;
    int nMaxSessions = 20;
    std::string strSecureLogin = "both"; // "both", "only" (plain refused), "refuse" (secure refused)

    // Capabilities.
    int nChannels = 1;
    int nAlarmIn = 0;
    int nAlarmOut = 0;
    int nVideoStandard = 0;       // 0 PAL, 1 NTSC

    // Behaviour.
    int nLatencyMs = 0;
    int nStreamIntervalMs = 40;   // live view: statistics and data every interval
    bool bOnline = true;
    bool bDropsOnIpChange = false; // an IP change is made but its answer is lost
    uint32_t nIpChangeError = 0x80000002u; // the error the caller sees when the answer is lost
    bool bLostOnIpChange = false;  // after an IP change the device never answers again (it went elsewhere)
    bool bP2PRegistered = true;
    bool bP2POnline = true;
    std::map<std::string, uint32_t> mapFail;
    std::map<std::string, std::string> mapRawReplies;
    Json::Value jsUpgrade; // upgrade script (SimUpgrade.cpp)

    // Configuration tables written through the SDK or given by the farm: name -> channel -> table.
    std::map<std::string, std::map<int, Json::Value>> mapConfigs;
    Json::Value jsRemoteCameras;
    Json::Value jsRemoteNetwork; // knobs of the recorder's network (SimRemote.cpp)
    Json::Value jsRemoteState;   // its channel list as written, initialisation runs
    // Configuration access: the interface-level text (query type 1) and the object instances handed out.
    std::string strLevelText = "V3";
    std::map<std::string, uint32_t> mapInstances;
    // Storage family (SimStorage.cpp): the farm's "storage" object, filled with the kind's defaults on first use.
    Json::Value jsStorage;

    // Network and ports family: switches the device keeps, the wireless interface ("" none, else the key its
    // "WLan" entry uses for connecting: "ConnectEnable" or "Linkable"), the DNS servers per interface, the
    // restart a "DVRIP" change causes, and the error a port change is answered with while services restart.
    bool bRtspEnable = true;
    int nTcpMode = 0;
    bool bOnvifUpgradeKey = true;
    std::string strWireless;
    std::map<std::string, Json::Value> mapDns;
    bool bServiceRestart = false;
    bool bPortsChanged = false;
    uint32_t nRestartAnswer = 0;
    // GB28181: servers a 9001 device returns (1 or 2).
    int nGbServers = 2;
    // Live view and PTZ (SimLiveView.cpp): focus values sent per channel, PTZ commands as received.
    std::map<int, uint32_t> mapFocusSent;
    Json::Value jsPtzCommands{Json::arrayValue};

    SIM_SYSTEM_STATE stSystem;
    // Numbered configuration records as the device keeps them: "<number>@<channel>[#<profile>]" -> bytes.
    std::map<std::string, std::string> mapRecords;

    // Sessions counted on the device (the SDK's open handles plus those abandoned without logout).
    int nSessions = 0;
};

using SIM_DEVICE_PTR = std::shared_ptr<SIM_DEVICE>;
