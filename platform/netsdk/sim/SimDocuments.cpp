/*
 * Builds what a simulated device reports and keeps its configuration. Search, information and
 * attribute records are zeroed, then filled from SIM_DEVICE fields, with addresses rendered as
 * seen from nAnchor. Configuration tables come from three sources in order: a table stored in
 * mapConfigs for the exact name and channel, then the six builtin names, whose tables are rebuilt
 * from device fields on each read, then a family default found through the dispatch table. A write
 * to a builtin name changes device fields and drops any stored copy, while other names are stored
 * as given. JsonText and ParseJson are the compact JSON writer and reader for these tables.
 */
#include "SimDocuments.h"

#include "SimAddress.h"
#include "SimDispatchTable.h"

#include <cstring>
#include <memory>

namespace {

const char NETWORK_DOMAIN[] = "sim.invalid";
const char PRIMARY_INTERFACE[] = "eth0";

// Table of one interface. The DNS servers are always two empty strings and the MTU is always 1500,
// whatever the device holds.
Json::Value InterfaceTable(const std::string& strIP, const std::string& strMask, const std::string& strGateway,
                           bool bDhcp, const std::string& strMac)
{
    Json::Value js(Json::objectValue);
    js["IPAddress"] = strIP;
    js["SubnetMask"] = strMask;
    js["DefaultGateway"] = strGateway;
    js["DhcpEnable"] = bDhcp;
    js["PhysicalAddress"] = strMac;
    js["MTU"] = 1500;
    js["Enable"] = true;
    Json::Value jsDns(Json::arrayValue);
    jsDns.append("");
    jsDns.append("");
    js["DnsServers"] = jsDns;
    return js;
}

// Rebuilds a builtin table from device fields on every call, so it reflects the latest write. js
// is reset to an empty object first, and the result is false for any name outside the six builtin
// ones.
bool BuiltinTable(const SIM_DEVICE& d, uint32_t nAnchor, const std::string& strName, Json::Value& js)
{
    js = Json::Value(Json::objectValue);
    if (strName == "Network") {
        js["Hostname"] = d.strName;
        js["Domain"] = NETWORK_DOMAIN;
        js["DefaultInterface"] = PRIMARY_INTERFACE;
        js[PRIMARY_INTERFACE] = InterfaceTable(AddressText(d.stAddress, nAnchor), d.strMask,
                                               AddressText(d.stGateway, nAnchor), d.bDhcp, d.strMac);
        // Each extra interface reports the device's main gateway and DHCP off, whatever its own
        // settings.
        for (const SIM_INTERFACE& stIf : d.vecExtraInterfaces) {
            js[stIf.strName] = InterfaceTable(AddressText(stIf.stAddress, nAnchor), stIf.strMask,
                                              AddressText(d.stGateway, nAnchor), false, stIf.strMac);
        }
        return true;
    }
    if (strName == "DVRIP") {
        js["TCPPort"] = d.nPort;
        js["SSLPort"] = d.nTlsPort;
        js["UDPPort"] = d.nUdpPort;
        js["MaxConnections"] = d.nMaxConnections;
        js["MCASTEnable"] = false;
        js["MCASTPort"] = 37778;
        js["MCASTAddress"] = "239.255.42.42";
        js["TCPMode"] = 0;
        Json::Value jsIfs(Json::arrayValue);
        Json::Value jsIf(Json::objectValue);
        jsIf["Name"] = PRIMARY_INTERFACE;
        jsIf["PortMapping"] = d.nPortMapping;
        jsIfs.append(jsIf);
        // jsIf is reused, and each extra interface overwrites Name and PortMapping. Extras
        // therefore always report mapping 0, while the primary reports d.nPortMapping.
        for (const SIM_INTERFACE& stIf : d.vecExtraInterfaces) {
            jsIf["Name"] = stIf.strName;
            jsIf["PortMapping"] = 0;
            jsIfs.append(jsIf);
        }
        js["Interfaces"] = jsIfs;
        return true;
    }
    if (strName == "AOL") {
        js["Enable"] = d.bAolEnable;
        js["TCPPort"] = d.nAolPort;
        return true;
    }
    if (strName == "Https") {
        js["Enable"] = d.bHttpsEnable;
        js["Port"] = d.nHttpsPort;
        return true;
    }
    if (strName == "Web") {
        js["Enable"] = true;
        js["Port"] = d.nWebPort;
        return true;
    }
    if (strName == "RTSP") {
        js["Enable"] = true;
        js["Port"] = d.nRtspPort;
        return true;
    }
    return false;
}

// When the key is absent, nPort is left untouched and the call succeeds. A present value must be a
// JSON integer from 0 to 65535, so 70000 or the text "80" refuses the whole table.
bool ReadPort(const Json::Value& js, const char* szKey, int& nPort)
{
    if (!js.isMember(szKey))
        return true;
    if (!js[szKey].isInt() || js[szKey].asInt() < 0 || js[szKey].asInt() > 65535)
        return false;
    nPort = js[szKey].asInt();
    return true;
}

// Same rule as ReadPort, for booleans: an absent key is accepted unchanged, and a non-boolean such
// as 1 is refused.
bool ReadBool(const Json::Value& js, const char* szKey, bool& bValue)
{
    if (!js.isMember(szKey))
        return true;
    if (!js[szKey].isBool())
        return false;
    bValue = js[szKey].asBool();
    return true;
}

// Applies the fields of a builtin table to the device; false when a field has the wrong type.
bool ApplyBuiltin(SIM_DEVICE& d, uint32_t nAnchor, const std::string& strName, const Json::Value& js,
                  bool& bAddressChanged)
{
    if (strName == "Network") {
        // A Network table without the primary interface is accepted and changes nothing; extra
        // interfaces in it are never read.
        if (!js.isMember(PRIMARY_INTERFACE))
            return true;
        const Json::Value& jsIf = js[PRIMARY_INTERFACE];
        if (!jsIf.isObject())
            return false;
        // Each field starts from its current value, so an absent key keeps it. All three addresses
        // are validated together before any device field changes.
        bool bDhcp = d.bDhcp;
        if (!ReadBool(jsIf, "DhcpEnable", bDhcp))
            return false;
        std::string strIP = AddressText(d.stAddress, nAnchor);
        std::string strMask = d.strMask;
        std::string strGateway = AddressText(d.stGateway, nAnchor);
        for (auto pair : {std::make_pair("IPAddress", &strIP), std::make_pair("SubnetMask", &strMask),
                          std::make_pair("DefaultGateway", &strGateway)}) {
            if (jsIf.isMember(pair.first)) {
                if (!jsIf[pair.first].isString())
                    return false;
                *pair.second = jsIf[pair.first].asString();
            }
        }
        uint32_t nIP = 0, nMask = 0, nGateway = 0;
        if (!ParseIPv4(strIP, nIP) || !ParseIPv4(strMask, nMask) || !ParseIPv4(strGateway, nGateway))
            return false;
        // A relative address that still resolves to the written value keeps its relative form, so
        // writing back a table just read neither pins the address nor reports a change. A RAW
        // address is always replaced.
        if (d.stAddress.eKind == SIM_ADDRESS::RAW || nIP != ResolveAddress(d.stAddress, nAnchor)) {
            // A new address is absolute from now on, whatever subnet searches later.
            d.stAddress = SIM_ADDRESS{SIM_ADDRESS::ABSOLUTE, nIP, {}};
            bAddressChanged = true;
        }
        // A changed gateway is stored as absolute but leaves bAddressChanged alone; only the
        // address and the TCP port set it.
        if (nGateway != ResolveAddress(d.stGateway, nAnchor))
            d.stGateway = SIM_ADDRESS{SIM_ADDRESS::ABSOLUTE, nGateway, {}};
        // The mask is kept as its text once ParseIPv4 has accepted it.
        d.strMask = strMask;
        d.bDhcp = bDhcp;
        return true;
    }
    if (strName == "DVRIP") {
        // The TCP port is read into a local so it can be compared with the old value, while UDP
        // and SSL ports go straight into the device.
        int nPort = d.nPort;
        if (!ReadPort(js, "TCPPort", nPort) || !ReadPort(js, "UDPPort", d.nUdpPort) ||
            !ReadPort(js, "SSLPort", d.nTlsPort))
            return false;
        if (js.isMember("MaxConnections")) {
            if (!js["MaxConnections"].isInt())
                return false;
            d.nMaxConnections = js["MaxConnections"].asInt();
        }
        // Or-ed so a flag already set by the caller is never cleared.
        bAddressChanged = bAddressChanged || nPort != d.nPort;
        d.nPort = nPort;
        return true;
    }
    if (strName == "AOL")
        return ReadBool(js, "Enable", d.bAolEnable) && ReadPort(js, "TCPPort", d.nAolPort);
    if (strName == "Https")
        return ReadBool(js, "Enable", d.bHttpsEnable) && ReadPort(js, "Port", d.nHttpsPort);
    if (strName == "Web")
        return ReadPort(js, "Port", d.nWebPort);
    if (strName == "RTSP")
        return ReadPort(js, "Port", d.nRtspPort);
    // A name outside the builtin six changes nothing here.
    return true;
}

bool IsBuiltinName(const std::string& strName)
{
    return strName == "Network" || strName == "DVRIP" || strName == "AOL" || strName == "Https" ||
           strName == "Web" || strName == "RTSP";
}

} // namespace

void FillSearchRecord(const SIM_DEVICE& d, uint32_t nAnchor, const std::string& strLocalIP,
                      DEVICE_SEARCH_RECORD& r)
{
    // Zeroing first leaves every field not set below empty, including mask and gateway for a
    // device whose nIPVersion is not 4.
    std::memset(&r, 0, sizeof(r));
    r.nIPVersion = d.nIPVersion;
    CopyField(r.szIP, AddressText(d.stAddress, nAnchor));
    r.nPort = d.nPort;
    if (d.nIPVersion == 4) {
        CopyField(r.szMask, d.strMask);
        CopyField(r.szGateway, AddressText(d.stGateway, nAnchor));
    }
    CopyField(r.szMac, d.strMac);
    CopyField(r.szDevType, d.strModel);
    r.bDhcpEnable = d.bDhcp ? 1 : 0;
    CopyField(r.szAnswerMode, d.strAnswerMode);
    CopyField(r.szSerialNo, d.strSerial);
    CopyField(r.szVersion, d.strVersion);
    CopyField(r.szDetailType, d.strKind);
    CopyField(r.szVendor, d.strVendor);
    CopyField(r.szDevName, d.strName);
    // Only the first account's user name is reported, and none when the device has no accounts.
    if (!d.vecAccounts.empty())
        CopyField(r.szSearchUser, d.vecAccounts.front().strUser);
    // The search never hands out a password, whatever the device holds.
    r.wWebPort = static_cast<uint16_t>(d.nWebPort);
    r.wVideoInCount = static_cast<uint16_t>(d.nChannels);
    r.wAlarmInCount = static_cast<uint16_t>(d.nAlarmIn);
    r.wAlarmOutCount = static_cast<uint16_t>(d.nAlarmOut);
    // Only two values are produced: 2 when bInitialized is set, 1 otherwise, never 0.
    r.byInitState = d.bInitialized ? 2 : 1;
    r.byResetWay = static_cast<uint8_t>(d.nResetWay);
    r.byInitCapability = static_cast<uint8_t>(d.nInitCapability);
    CopyField(r.szDetailTypeEx, d.strDetailTypeEx);
    r.byLoginMethod = static_cast<uint8_t>(d.nLoginMethod);
    r.wTlsPort = static_cast<uint16_t>(d.nTlsPort);
    CopyField(r.szLocalIP, strLocalIP);
}

void FillDeviceInfo(const SIM_DEVICE& d, int nLeftTries, BK_DEVICE_INFO& stInfo)
{
    std::memset(&stInfo, 0, sizeof(stInfo));
    CopyField(stInfo.szSerialNumber, d.strSerial);
    stInfo.byAlarmInCount = static_cast<uint8_t>(d.nAlarmIn);
    stInfo.byAlarmOutCount = static_cast<uint8_t>(d.nAlarmOut);
    // Only the kind text "NVR" gives 2; every other kind, empty included, gives 1.
    stInfo.byDeviceKind = d.strKind == "NVR" ? 2 : 1;
    stInfo.nChannelCount = d.nChannels;
    // A negative nLeftTries is reported as 0xFF; any other value is cast to a byte.
    stInfo.byLeftLoginTries = static_cast<uint8_t>(nLeftTries < 0 ? 0xFF : nLeftTries);
}

void FillDeviceClass(const SIM_DEVICE& d, BK_DEVICE_CLASS_INFO& stInfo)
{
    std::memset(&stInfo, 0, sizeof(stInfo));
    CopyField(stInfo.szSerialNo, d.strSerial);
    CopyField(stInfo.szVersion, d.strVersion);
    stInfo.nBuildDate = d.nBuildDate;
    CopyField(stInfo.szDevType, d.strDetailTypeEx);
}

void FillAttribute(const SIM_DEVICE& d, BK_DEV_ATTRIBUTE_RECORD& r)
{
    std::memset(&r, 0, sizeof(r));
    r.dwSize = sizeof(r);
    CopyField(r.szDevType, d.strModel);
    CopyField(r.szSerialNo, d.strSerial);
    CopyField(r.szVersion, d.strVersion);
    r.nBuildDate = d.nBuildDate;
    // Clamped to a byte, so 300 channels report 255.
    r.byVideoInCount = static_cast<uint8_t>(d.nChannels > 255 ? 255 : d.nChannels);
    r.byAlarmInCount = static_cast<uint8_t>(d.nAlarmIn);
    r.byAlarmOutCount = static_cast<uint8_t>(d.nAlarmOut);
    // The primary interface plus the extras, so two extra interfaces give 3.
    r.byNetCount = static_cast<uint8_t>(1 + d.vecExtraInterfaces.size());
    r.byVideoStandard = static_cast<uint8_t>(d.nVideoStandard);
}

bool GetConfigTable(const SIM_DEVICE& d, uint32_t nAnchor, const std::string& strName, int nChannel,
                    Json::Value& jsTable)
{
    // A stored table for the exact name and channel wins over everything. A builtin name reaches
    // BuiltinTable only when nothing is stored for that channel, and builtin names never fall
    // through to a family default.
    auto itName = d.mapConfigs.find(strName);
    if (itName != d.mapConfigs.end()) {
        auto itChannel = itName->second.find(nChannel);
        if (itChannel != itName->second.end()) {
            jsTable = itChannel->second;
            return true;
        }
    }
    if (IsBuiltinName(strName))
        return BuiltinTable(d, nAnchor, strName, jsTable);
    if (nChannel == -1 && BuiltinTable(d, nAnchor, strName, jsTable))
        return true;
    // A channel table never written holds the family's default.
    const SIM_DEFAULT_TABLE fnDefault = FindDefaultTable(strName);
    // Without a registered default, the name is unknown and false is returned.
    return fnDefault != nullptr && fnDefault(d, nChannel, jsTable);
}

bool SetConfigTable(SIM_DEVICE& d, uint32_t nAnchor, const std::string& strName, int nChannel,
                    const Json::Value& jsTable, uint32_t& nError, bool& bAddressChanged)
{
    // Cleared first, so it is true only when this write moves the device. Any non-object table, an
    // array included, is refused with BK_ERR_ILLEGAL_PARAM.
    bAddressChanged = false;
    if (!jsTable.isObject()) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    if (IsBuiltinName(strName)) {
        // Checked on a copy first, so that a refused table changes nothing.
        SIM_DEVICE stCopy = d;
        bool bChanged = false;
        if (!ApplyBuiltin(stCopy, nAnchor, strName, jsTable, bChanged)) {
            nError = BK_ERR_ILLEGAL_PARAM;
            return false;
        }
        // The device keeps what it understood; its own fields answer later reads.
        ApplyBuiltin(d, nAnchor, strName, jsTable, bAddressChanged);
        // Dropping any stored copy for this channel makes later reads rebuild the table from
        // device fields, so keys the device ignores are not kept.
        d.mapConfigs[strName].erase(nChannel);
        return true;
    }
    // Stored names accept -1 or a channel below nChannels; a channel equal to nChannels or above
    // is refused and nothing is stored.
    if (nChannel >= d.nChannels && nChannel != -1) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    // The table is stored whole, replacing any earlier one for this name and channel, and none of
    // its fields is checked.
    d.mapConfigs[strName][nChannel] = jsTable;
    return true;
}

std::string JsonText(const Json::Value& jsValue)
{
    Json::StreamWriterBuilder builder;
    // Empty indentation gives single-line JSON.
    builder["indentation"] = "";
    return Json::writeString(builder, jsValue);
}

bool ParseJson(const std::string& strText, Json::Value& jsValue)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    std::string strError;
    // The parser's error text is dropped; only success or failure reaches the caller.
    return pReader->parse(strText.data(), strText.data() + strText.size(), &jsValue, &strError);
}
