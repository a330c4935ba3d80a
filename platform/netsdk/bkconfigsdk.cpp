#include "bkconfigsdk.h"

#include "ConfigAccessFilter.h"
#include "ConfigBatchEncode.h"

#include <json/json.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

template <size_t N>
void CopyText(char (&szField)[N], const Json::Value& jsValue)
{
    std::memset(szField, 0, N);
    if (!jsValue.isString())
        return;
    const std::string strText = jsValue.asString();
    strText.copy(szField, strText.size() < N - 1 ? strText.size() : N - 1);
}

template <size_t N>
std::string FieldText(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}

int32_t IntOf(const Json::Value& jsValue, int32_t nDefault = 0)
{
    if (jsValue.isInt())
        return jsValue.asInt();
    if (jsValue.isBool())
        return jsValue.asBool() ? 1 : 0;
    return nDefault;
}

// The table of a named configuration's text; null when the text is not a configuration.
bool TableOf(const char* szText, Json::Value& jsTable)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    Json::Value jsRoot;
    std::string strError;
    const size_t nLen = std::strlen(szText);
    if (!pReader->parse(szText, szText + nLen, &jsRoot, &strError) || !jsRoot.isObject())
        return false;
    if (jsRoot.isMember("params") && jsRoot["params"].isObject() && jsRoot["params"].isMember("table"))
        jsTable = jsRoot["params"]["table"];
    else
        jsTable = jsRoot;
    return jsTable.isObject();
}

// Interface names in natural order, so that "eth2" comes before "eth10".
bool NaturalLess(const std::string& a, const std::string& b)
{
    const size_t nA = a.find_last_not_of("0123456789") + 1;
    const size_t nB = b.find_last_not_of("0123456789") + 1;
    if (a.compare(0, nA, b, 0, nB) != 0 || nA == a.size() || nB == b.size())
        return a < b;
    if (a.size() - nA != b.size() - nB)
        return a.size() - nA < b.size() - nB;
    return a < b;
}

bool ParseNetwork(const Json::Value& js, BK_CFG_NETWORK_INFO& r)
{
    CopyText(r.szHostName, js["Hostname"]);
    CopyText(r.szDomain, js["Domain"]);
    CopyText(r.szDefInterface, js["DefaultInterface"]);
    r.nInterfaceNum = 0;
    std::vector<std::string> vecNames = js.getMemberNames();
    std::stable_sort(vecNames.begin(), vecNames.end(), NaturalLess);
    for (const std::string& strName : vecNames) {
        const Json::Value& jsIf = js[strName];
        if (!jsIf.isObject())
            continue;
        if (r.nInterfaceNum >= BK_NETWORK_INTERFACE_MAX)
            break;
        BK_NETWORK_INTERFACE& i = r.stuInterfaces[r.nInterfaceNum++];
        CopyText(i.szName, Json::Value(strName));
        CopyText(i.szIP, jsIf["IPAddress"]);
        CopyText(i.szSubnetMask, jsIf["SubnetMask"]);
        CopyText(i.szDefGateway, jsIf["DefaultGateway"]);
        i.bDhcpEnable = IntOf(jsIf["DhcpEnable"]);
        i.bDnsAutoGet = IntOf(jsIf["DnsAutoGet"]);
        if (jsIf["DnsServers"].isArray()) {
            for (Json::ArrayIndex n = 0; n < 2 && n < jsIf["DnsServers"].size(); ++n)
                CopyText(i.szDnsServers[n], jsIf["DnsServers"][n]);
        }
        i.nMTU = IntOf(jsIf["MTU"], 1500);
        CopyText(i.szMacAddress, jsIf["PhysicalAddress"]);
        i.bInterfaceEnable = IntOf(jsIf["Enable"], 1);
    }
    return true;
}

Json::Value PackNetwork(const BK_CFG_NETWORK_INFO& r)
{
    Json::Value js(Json::objectValue);
    js["Hostname"] = FieldText(r.szHostName);
    js["Domain"] = FieldText(r.szDomain);
    js["DefaultInterface"] = FieldText(r.szDefInterface);
    const int nCount = r.nInterfaceNum < 0 ? 0 : (r.nInterfaceNum > BK_NETWORK_INTERFACE_MAX ? BK_NETWORK_INTERFACE_MAX
                                                                                          : r.nInterfaceNum);
    for (int n = 0; n < nCount; ++n) {
        const BK_NETWORK_INTERFACE& i = r.stuInterfaces[n];
        Json::Value jsIf(Json::objectValue);
        jsIf["IPAddress"] = FieldText(i.szIP);
        jsIf["SubnetMask"] = FieldText(i.szSubnetMask);
        jsIf["DefaultGateway"] = FieldText(i.szDefGateway);
        jsIf["DhcpEnable"] = i.bDhcpEnable != 0;
        jsIf["DnsAutoGet"] = i.bDnsAutoGet != 0;
        jsIf["DnsServers"].append(FieldText(i.szDnsServers[0]));
        jsIf["DnsServers"].append(FieldText(i.szDnsServers[1]));
        jsIf["MTU"] = i.nMTU;
        jsIf["PhysicalAddress"] = FieldText(i.szMacAddress);
        jsIf["Enable"] = i.bInterfaceEnable != 0;
        js[FieldText(i.szName)] = jsIf;
    }
    return js;
}

bool ParseDvrip(const Json::Value& js, BK_CFG_DVRIP_INFO& r)
{
    r.nTcpPort = IntOf(js["TCPPort"]);
    r.nSslPort = IntOf(js["SSLPort"]);
    r.nUdpPort = IntOf(js["UDPPort"]);
    r.nMaxConnections = IntOf(js["MaxConnections"]);
    r.bMcastEnable = IntOf(js["MCASTEnable"]);
    r.nMcastPort = IntOf(js["MCASTPort"]);
    CopyText(r.szMcastAddress, js["MCASTAddress"]);
    r.nTcpMode = IntOf(js["TCPMode"]);
    r.nInterfaceNum = 0;
    const Json::Value& jsIfs = js["Interfaces"];
    if (jsIfs.isArray()) {
        for (Json::ArrayIndex n = 0; n < jsIfs.size() && r.nInterfaceNum < BK_DVRIP_INTERFACE_MAX; ++n) {
            BK_DVRIP_INTERFACE& i = r.stuInterfaces[r.nInterfaceNum++];
            i.nPortMapping = IntOf(jsIfs[n]["PortMapping"]);
            CopyText(i.szInterface, jsIfs[n]["Name"]);
        }
    }
    return true;
}

Json::Value PackDvrip(const BK_CFG_DVRIP_INFO& r)
{
    Json::Value js(Json::objectValue);
    js["TCPPort"] = r.nTcpPort;
    js["SSLPort"] = r.nSslPort;
    js["UDPPort"] = r.nUdpPort;
    js["MaxConnections"] = r.nMaxConnections;
    js["MCASTEnable"] = r.bMcastEnable != 0;
    js["MCASTPort"] = r.nMcastPort;
    js["MCASTAddress"] = FieldText(r.szMcastAddress);
    js["TCPMode"] = r.nTcpMode;
    js["Interfaces"] = Json::Value(Json::arrayValue);
    const int nCount = r.nInterfaceNum < 0 ? 0 : (r.nInterfaceNum > BK_DVRIP_INTERFACE_MAX ? BK_DVRIP_INTERFACE_MAX
                                                                                        : r.nInterfaceNum);
    for (int n = 0; n < nCount; ++n) {
        Json::Value jsIf(Json::objectValue);
        jsIf["Name"] = FieldText(r.stuInterfaces[n].szInterface);
        jsIf["PortMapping"] = r.stuInterfaces[n].nPortMapping;
        js["Interfaces"].append(jsIf);
    }
    return js;
}

} // namespace

BK_API bool BK_ParseConfig(const char* szName, const char* szInBuffer, void* pOutBuffer, uint32_t dwOutBufferSize,
                           void* pReserved)
{
    try {
        if (szName == nullptr || szInBuffer == nullptr || pOutBuffer == nullptr)
            return false;
        const std::string strName = szName;
        Json::Value jsTable;
        if (strName == "Network" && dwOutBufferSize == sizeof(BK_CFG_NETWORK_INFO)) {
            if (!TableOf(szInBuffer, jsTable))
                return false;
            auto pRecord = std::make_unique<BK_CFG_NETWORK_INFO>();
            std::memset(pRecord.get(), 0, sizeof(BK_CFG_NETWORK_INFO));
            ParseNetwork(jsTable, *pRecord);
            std::memcpy(pOutBuffer, pRecord.get(), sizeof(BK_CFG_NETWORK_INFO));
            return true;
        }
        if (strName == "DVRIP" && dwOutBufferSize == sizeof(BK_CFG_DVRIP_INFO)) {
            if (!TableOf(szInBuffer, jsTable))
                return false;
            auto pRecord = std::make_unique<BK_CFG_DVRIP_INFO>();
            std::memset(pRecord.get(), 0, sizeof(BK_CFG_DVRIP_INFO));
            ParseDvrip(jsTable, *pRecord);
            std::memcpy(pOutBuffer, pRecord.get(), sizeof(BK_CFG_DVRIP_INFO));
            return true;
        }
        if (strName == "Encode" && dwOutBufferSize == sizeof(BK_CFG_ENCODE_INFO)) {
            BK_CFG_ENCODE_INFO stRecord;
            std::memset(&stRecord, 0, sizeof(stRecord));
            if (!TableOf(szInBuffer, jsTable) || !ParseEncode(jsTable, stRecord))
                return false;
            std::memcpy(pOutBuffer, &stRecord, sizeof(stRecord));
            return true;
        }
        if (strName == "SmartEncode" && dwOutBufferSize == sizeof(BK_CFG_SMART_ENCODE_INFO)) {
            BK_CFG_SMART_ENCODE_INFO stRecord;
            std::memset(&stRecord, 0, sizeof(stRecord));
            if (!TableOf(szInBuffer, jsTable) || !ParseSmartEncode(jsTable, stRecord))
                return false;
            std::memcpy(pOutBuffer, &stRecord, sizeof(stRecord));
            return true;
        }
        if (strName == "AccessFilter" && dwOutBufferSize == sizeof(BK_CFG_ACCESS_FILTER_INFO)) {
            auto pRecord = std::make_unique<BK_CFG_ACCESS_FILTER_INFO>();
            std::memset(pRecord.get(), 0, sizeof(BK_CFG_ACCESS_FILTER_INFO));
            if (!TableOf(szInBuffer, jsTable) || !ParseAccessFilter(jsTable, *pRecord))
                return false;
            std::memcpy(pOutBuffer, pRecord.get(), sizeof(BK_CFG_ACCESS_FILTER_INFO));
            return true;
        }
    } catch (...) {
    }
    return false;
}

BK_API bool BK_PackConfig(const char* szName, const void* pInBuffer, uint32_t dwInBufferSize, char* szOutBuffer,
                          uint32_t dwOutBufferSize)
{
    try {
        if (szName == nullptr || pInBuffer == nullptr || szOutBuffer == nullptr || dwOutBufferSize == 0)
            return false;
        const std::string strName = szName;
        Json::Value jsTable;
        if (strName == "Network" && dwInBufferSize == sizeof(BK_CFG_NETWORK_INFO))
            jsTable = PackNetwork(*static_cast<const BK_CFG_NETWORK_INFO*>(pInBuffer));
        else if (strName == "DVRIP" && dwInBufferSize == sizeof(BK_CFG_DVRIP_INFO))
            jsTable = PackDvrip(*static_cast<const BK_CFG_DVRIP_INFO*>(pInBuffer));
        else if (strName == "Encode" && dwInBufferSize == sizeof(BK_CFG_ENCODE_INFO))
            jsTable = PackEncode(*static_cast<const BK_CFG_ENCODE_INFO*>(pInBuffer));
        else if (strName == "SmartEncode" && dwInBufferSize == sizeof(BK_CFG_SMART_ENCODE_INFO))
            jsTable = PackSmartEncode(*static_cast<const BK_CFG_SMART_ENCODE_INFO*>(pInBuffer));
        else if (strName == "AccessFilter" && dwInBufferSize == sizeof(BK_CFG_ACCESS_FILTER_INFO))
            jsTable = PackAccessFilter(*static_cast<const BK_CFG_ACCESS_FILTER_INFO*>(pInBuffer));
        else
            return false;
        Json::Value jsRoot(Json::objectValue);
        jsRoot["params"]["table"] = jsTable;
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        const std::string strText = Json::writeString(builder, jsRoot);
        if (strText.size() + 1 > dwOutBufferSize)
            return false;
        std::memcpy(szOutBuffer, strText.c_str(), strText.size() + 1);
        return true;
    } catch (...) {
    }
    return false;
}
