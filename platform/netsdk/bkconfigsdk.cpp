/*
 * Implements the two exported entry points. BK_ParseConfig reads JSON text and fills the fixed
 * record chosen by name and exact buffer size. BK_PackConfig turns such a record back into compact
 * text wrapped as {"params":{"table":...}}, the shape TableOf unwraps. Names not matched earlier
 * fall through to the camera and then the general family. Parses work on a zeroed or input-seeded
 * copy and write the caller's buffer only on success, and every exception is caught and returns
 * false.
 */
#include "bkconfigsdk.h"

#include "ConfigAccessFilter.h"
#include "ConfigBatchEncode.h"
#include "PackFamilies.h"

#include <json/json.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The table of a named configuration's text; null when the text is not a configuration.
bool TableOf(const char* szText, Json::Value& jsTable)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    Json::Value jsRoot;
    std::string strError;
    const size_t nLen = std::strlen(szText);
    // szText must be NUL-terminated; the whole text must parse and its root must be an object.
    if (!pReader->parse(szText, szText + nLen, &jsRoot, &strError) || !jsRoot.isObject())
        return false;
    // A wrapped table is unwrapped and a bare one used as is. {"params":{"table":{"A":1}}} and
    // {"A":1} both give {"A":1}, while {"params":{"table":5}} fails at the object check below.
    if (jsRoot.isMember("params") && jsRoot["params"].isObject() && jsRoot["params"].isMember("table"))
        jsTable = jsRoot["params"]["table"];
    else
        jsTable = jsRoot;
    return jsTable.isObject();
}

// Interface names in natural order, so that "eth2" comes before "eth10".
bool NaturalLess(const std::string& a, const std::string& b)
{
    // nA and nB are the lengths before the trailing digits. For "eth10" the last non-digit is at
    // index 2, so nA is 3; an all-digit name gives npos + 1, which wraps to 0.
    const size_t nA = a.find_last_not_of("0123456789") + 1;
    const size_t nB = b.find_last_not_of("0123456789") + 1;
    // Different prefixes, or a name with no digits at the end, fall back to plain string order.
    if (a.compare(0, nA, b, 0, nB) != 0 || nA == a.size() || nB == b.size())
        return a < b;
    // With equal prefixes the shorter digit run sorts first, so "eth2" (one digit) precedes
    // "eth10" (two). Runs of equal length compare as strings, which matches their numeric order.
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
    // Every member whose value is an object becomes an interface, in natural name order; text
    // members such as Hostname are skipped.
    std::vector<std::string> vecNames = js.getMemberNames();
    std::stable_sort(vecNames.begin(), vecNames.end(), NaturalLess);
    for (const std::string& strName : vecNames) {
        const Json::Value& jsIf = js[strName];
        if (!jsIf.isObject())
            continue;
        // Interfaces past BK_NETWORK_INTERFACE_MAX are dropped.
        if (r.nInterfaceNum >= BK_NETWORK_INTERFACE_MAX)
            break;
        BK_NETWORK_INTERFACE& i = r.stuInterfaces[r.nInterfaceNum++];
        // The name goes through a temporary Json::Value so CopyText applies the same zero fill and
        // cut.
        CopyText(i.szName, Json::Value(strName));
        CopyText(i.szIP, jsIf["IPAddress"]);
        CopyText(i.szSubnetMask, jsIf["SubnetMask"]);
        CopyText(i.szDefGateway, jsIf["DefaultGateway"]);
        i.bDhcpEnable = PackIntOf(jsIf["DhcpEnable"]);
        i.bDnsAutoGet = PackIntOf(jsIf["DnsAutoGet"]);
        if (jsIf["DnsServers"].isArray()) {
            // At most two DNS servers are read; missing ones stay empty from the zeroed record.
            for (Json::ArrayIndex n = 0; n < 2 && n < jsIf["DnsServers"].size(); ++n)
                CopyText(i.szDnsServers[n], jsIf["DnsServers"][n]);
        }
        // MTU defaults to 1500 and Enable to 1 when missing or not an integer or boolean; other
        // numbers default to 0.
        i.nMTU = PackIntOf(jsIf["MTU"], 1500);
        CopyText(i.szMacAddress, jsIf["PhysicalAddress"]);
        i.bInterfaceEnable = PackIntOf(jsIf["Enable"], 1);
    }
    return true;
}

Json::Value PackNetwork(const BK_CFG_NETWORK_INFO& r)
{
    Json::Value js(Json::objectValue);
    js["Hostname"] = FieldText(r.szHostName);
    js["Domain"] = FieldText(r.szDomain);
    js["DefaultInterface"] = FieldText(r.szDefInterface);
    // The count is clamped to 0 through BK_NETWORK_INTERFACE_MAX before indexing stuInterfaces.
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
        // Both DNS slots are always written, empty ones as empty strings.
        jsIf["DnsServers"].append(FieldText(i.szDnsServers[0]));
        jsIf["DnsServers"].append(FieldText(i.szDnsServers[1]));
        jsIf["MTU"] = i.nMTU;
        jsIf["PhysicalAddress"] = FieldText(i.szMacAddress);
        jsIf["Enable"] = i.bInterfaceEnable != 0;
        // Each interface is keyed by its name beside Hostname, Domain and DefaultInterface, the
        // layout ParseNetwork reads.
        js[FieldText(i.szName)] = jsIf;
    }
    return js;
}

bool ParseDvrip(const Json::Value& js, BK_CFG_DVRIP_INFO& r)
{
    r.nTcpPort = PackIntOf(js["TCPPort"]);
    r.nSslPort = PackIntOf(js["SSLPort"]);
    r.nUdpPort = PackIntOf(js["UDPPort"]);
    r.nMaxConnections = PackIntOf(js["MaxConnections"]);
    r.bMcastEnable = PackIntOf(js["MCASTEnable"]);
    r.nMcastPort = PackIntOf(js["MCASTPort"]);
    CopyText(r.szMcastAddress, js["MCASTAddress"]);
    r.nTcpMode = PackIntOf(js["TCPMode"]);
    r.nInterfaceNum = 0;
    const Json::Value& jsIfs = js["Interfaces"];
    if (jsIfs.isArray()) {
        // Array elements fill slots in order up to BK_DVRIP_INTERFACE_MAX; later ones are ignored.
        for (Json::ArrayIndex n = 0; n < jsIfs.size() && r.nInterfaceNum < BK_DVRIP_INTERFACE_MAX; ++n) {
            BK_DVRIP_INTERFACE& i = r.stuInterfaces[r.nInterfaceNum++];
            i.nPortMapping = PackIntOf(jsIfs[n]["PortMapping"]);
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
    // Interfaces is set to an empty array first, so it is present even with no entries.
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

void ParseGaysEntries(const Json::Value& jsList, BK_GAYS_CHANNEL* pEntries, int nMax, uint16_t& wCount)
{
    wCount = 0;
    if (!jsList.isArray())
        return;
    // Entries fill slots in order up to nMax, counted in the record's 16-bit count.
    for (Json::ArrayIndex n = 0; n < jsList.size() && wCount < nMax; ++n) {
        BK_GAYS_CHANNEL& e = pEntries[wCount++];
        CopyText(e.szId, jsList[n]["ID"]);
        e.nLevel = PackIntOf(jsList[n]["Level"]);
    }
}

Json::Value PackGaysEntries(const BK_GAYS_CHANNEL* pEntries, int nCount)
{
    Json::Value js(Json::arrayValue);
    for (int n = 0; n < nCount; ++n) {
        Json::Value jsEntry(Json::objectValue);
        jsEntry["ID"] = FieldText(pEntries[n].szId);
        jsEntry["Level"] = pEntries[n].nLevel;
        js.append(jsEntry);
    }
    return js;
}

void ParseGays(const Json::Value& js, BK_CFG_VSP_GAYS_INFO& r)
{
    r.bEnable = PackIntOf(js["Enable"]);
    CopyText(r.szSipSvrId, js["SipServerID"]);
    CopyText(r.szDomain, js["Domain"]);
    CopyText(r.szSipSvrIp, js["SipServerIP"]);
    CopyText(r.szDeviceId, js["DeviceID"]);
    CopyText(r.szPassword, js["Password"]);
    // The cast keeps the low 16 bits, so 70000 becomes 4464.
    r.wLocalSipPort = static_cast<uint16_t>(PackIntOf(js["LocalSipPort"]));
    r.wSipSvrPort = static_cast<uint16_t>(PackIntOf(js["SipServerPort"]));
    r.nRegExpires = PackIntOf(js["RegExpires"]);
    r.nKeepAliveCircle = PackIntOf(js["KeepAliveCircle"]);
    r.nMaxTimeoutTimes = PackIntOf(js["MaxTimeoutTimes"]);
    CopyText(r.szCivilCode, js["CivilCode"]);
    CopyText(r.szIntervideoID, js["IntervideoID"]);
    ParseGaysEntries(js["Channels"], r.stuChannels, BK_GAYS_CHANNEL_MAX, r.wChannelCount);
    ParseGaysEntries(js["Alarms"], r.stuAlarms, BK_GAYS_ALARM_MAX, r.wAlarmCount);
}

Json::Value PackGays(const BK_CFG_VSP_GAYS_INFO& r)
{
    Json::Value js(Json::objectValue);
    js["Enable"] = r.bEnable != 0;
    js["SipServerID"] = FieldText(r.szSipSvrId);
    js["Domain"] = FieldText(r.szDomain);
    js["SipServerIP"] = FieldText(r.szSipSvrIp);
    js["DeviceID"] = FieldText(r.szDeviceId);
    js["Password"] = FieldText(r.szPassword);
    js["LocalSipPort"] = r.wLocalSipPort;
    js["SipServerPort"] = r.wSipSvrPort;
    js["RegExpires"] = r.nRegExpires;
    js["KeepAliveCircle"] = r.nKeepAliveCircle;
    js["MaxTimeoutTimes"] = r.nMaxTimeoutTimes;
    js["CivilCode"] = FieldText(r.szCivilCode);
    js["IntervideoID"] = FieldText(r.szIntervideoID);
    // Counts are capped at the array sizes before packing.
    js["Channels"] = PackGaysEntries(r.stuChannels, std::min<int>(r.wChannelCount, BK_GAYS_CHANNEL_MAX));
    js["Alarms"] = PackGaysEntries(r.stuAlarms, std::min<int>(r.wAlarmCount, BK_GAYS_ALARM_MAX));
    return js;
}

// The n-th key is read into and written from the n-th int32_t field counted from nAutoRebootDay,
// so key order must follow field order.
const char* const AUTO_MAINTAIN_KEYS[] = {"AutoRebootDay",   "AutoRebootHour",   "AutoRebootMinute",
                                          "AutoShutdownDay", "AutoShutdownHour", "AutoShutdownMinute",
                                          "AutoStartUpDay",  "AutoStartUpHour",  "AutoStartUpMinute"};

bool ParseAutoMaintain(const Json::Value& js, BK_CFG_AUTO_MAINTAIN& r)
{
    // Walks nine int32_t values from nAutoRebootDay on, so those fields must lie back to back in
    // the record.
    int32_t* pValues = &r.nAutoRebootDay;
    for (size_t n = 0; n < sizeof(AUTO_MAINTAIN_KEYS) / sizeof(AUTO_MAINTAIN_KEYS[0]); ++n)
        pValues[n] = PackIntOf(js[AUTO_MAINTAIN_KEYS[n]]);
    r.bEnable = PackIntOf(js["Enable"]);
    return true;
}

Json::Value PackAutoMaintain(const BK_CFG_AUTO_MAINTAIN& r)
{
    Json::Value js(Json::objectValue);
    const int32_t* pValues = &r.nAutoRebootDay;
    for (size_t n = 0; n < sizeof(AUTO_MAINTAIN_KEYS) / sizeof(AUTO_MAINTAIN_KEYS[0]); ++n)
        js[AUTO_MAINTAIN_KEYS[n]] = pValues[n];
    js["Enable"] = r.bEnable != 0;
    return js;
}

void ParseDstPoint(const Json::Value& js, BK_CFG_DST_POINT& r)
{
    r.nYear = PackIntOf(js["Year"]);
    r.nMonth = PackIntOf(js["Month"]);
    r.nWeek = PackIntOf(js["Week"]);
    r.nDay = PackIntOf(js["Day"]);
    r.nHour = PackIntOf(js["Hour"]);
    r.nMinute = PackIntOf(js["Minute"]);
}

Json::Value PackDstPoint(const BK_CFG_DST_POINT& r)
{
    Json::Value js(Json::objectValue);
    js["Year"] = r.nYear;
    js["Month"] = r.nMonth;
    js["Week"] = r.nWeek;
    js["Day"] = r.nDay;
    js["Hour"] = r.nHour;
    js["Minute"] = r.nMinute;
    return js;
}

bool ParseLocales(const Json::Value& js, BK_CFG_LOCALES& r)
{
    // The caller states the layout it expects through the size fields.
    if (r.dwSize != sizeof(BK_CFG_LOCALES) || r.stuDstStart.dwSize != sizeof(BK_CFG_DST_POINT) ||
        r.stuDstEnd.dwSize != sizeof(BK_CFG_DST_POINT))
        return false;
    // Reached only when the sizes match. Because ParseInto seeds the copy from the caller's
    // buffer, fields this code does not set keep the caller's values.
    CopyText(r.szTimeFormat, js["TimeFormat"]);
    r.bDSTEnable = PackIntOf(js["DSTEnable"]);
    ParseDstPoint(js["DSTStart"], r.stuDstStart);
    ParseDstPoint(js["DSTEnd"], r.stuDstEnd);
    return true;
}

Json::Value PackLocales(const BK_CFG_LOCALES& r)
{
    Json::Value js(Json::objectValue);
    js["TimeFormat"] = FieldText(r.szTimeFormat);
    js["DSTEnable"] = r.bDSTEnable != 0;
    js["DSTStart"] = PackDstPoint(r.stuDstStart);
    js["DSTEnd"] = PackDstPoint(r.stuDstEnd);
    return js;
}

bool ParseNtp(const Json::Value& js, BK_CFG_NTP& r)
{
    // Any nonzero Enable is stored as 1.
    r.bEnable = PackIntOf(js["Enable"]) != 0 ? 1 : 0;
    CopyText(r.szAddress, js["Address"]);
    r.nPort = PackIntOf(js["Port"]);
    r.nUpdatePeriod = PackIntOf(js["UpdatePeriod"]);
    r.nTimeZone = PackIntOf(js["TimeZone"]);
    CopyText(r.szTimeZoneDesc, js["TimeZoneDesc"]);
    return true;
}

Json::Value PackNtp(const BK_CFG_NTP& r)
{
    Json::Value js(Json::objectValue);
    js["Enable"] = r.bEnable != 0;
    js["Address"] = FieldText(r.szAddress);
    js["Port"] = r.nPort;
    js["UpdatePeriod"] = r.nUpdatePeriod;
    js["TimeZone"] = r.nTimeZone;
    js["TimeZoneDesc"] = FieldText(r.szTimeZoneDesc);
    return js;
}

// Parses into a zeroed copy of the record (the caller's size fields kept) and copies it out on success.
template <typename RECORD>
bool ParseInto(const char* szText, void* pOut, bool (*fnParse)(const Json::Value&, RECORD&), bool bKeepInput)
{
    Json::Value jsTable;
    if (!TableOf(szText, jsTable))
        return false;
    auto pRecord = std::make_unique<RECORD>();
    // With bKeepInput the caller's whole record is copied in, which is how ParseLocales sees the
    // caller's size fields; otherwise the copy starts zeroed.
    if (bKeepInput)
        std::memcpy(pRecord.get(), pOut, sizeof(RECORD));
    else
        std::memset(pRecord.get(), 0, sizeof(RECORD));
    // A failed parse returns before the copy-out, leaving the caller's buffer unchanged.
    if (!fnParse(jsTable, *pRecord))
        return false;
    std::memcpy(pOut, pRecord.get(), sizeof(RECORD));
    return true;
}

} // namespace

BK_API bool BK_ParseConfig(const char* szName, const char* szInBuffer, void* pOutBuffer, uint32_t dwOutBufferSize,
                           void* pReserved)
{
    // Any exception thrown below, for example by allocation or by JsonCpp, is caught and yields
    // false.
    try {
        if (szName == nullptr || szInBuffer == nullptr || pOutBuffer == nullptr)
            return false;
        const std::string strName = szName;
        Json::Value jsTable;
        // Each name is matched together with its exact record size, so a caller passing a struct
        // of another size gets false. Network and DVRIP are also excluded from the family fallback
        // at the end.
        if (strName == "Network" && dwOutBufferSize == sizeof(BK_CFG_NETWORK_INFO)) {
            if (!TableOf(szInBuffer, jsTable))
                return false;
            auto pRecord = std::make_unique<BK_CFG_NETWORK_INFO>();
            std::memset(pRecord.get(), 0, sizeof(BK_CFG_NETWORK_INFO));
            // ParseNetwork always returns true, so any text whose table is an object fills the
            // record.
            ParseNetwork(jsTable, *pRecord);
            std::memcpy(pOutBuffer, pRecord.get(), sizeof(BK_CFG_NETWORK_INFO));
            return true;
        }
        if (strName == "VSP_GAYS" && dwOutBufferSize == sizeof(BK_CFG_VSP_GAYS_INFO)) {
            if (!TableOf(szInBuffer, jsTable))
                return false;
            auto pRecord = std::make_unique<BK_CFG_VSP_GAYS_INFO>();
            std::memset(pRecord.get(), 0, sizeof(BK_CFG_VSP_GAYS_INFO));
            ParseGays(jsTable, *pRecord);
            std::memcpy(pOutBuffer, pRecord.get(), sizeof(BK_CFG_VSP_GAYS_INFO));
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
        if (strName == "AutoMaintain" && dwOutBufferSize == sizeof(BK_CFG_AUTO_MAINTAIN))
            return ParseInto<BK_CFG_AUTO_MAINTAIN>(szInBuffer, pOutBuffer, &ParseAutoMaintain, false);
        if (strName == "Locales" && dwOutBufferSize == sizeof(BK_CFG_LOCALES))
            return ParseInto<BK_CFG_LOCALES>(szInBuffer, pOutBuffer, &ParseLocales, true);
        if (strName == "NTP" && dwOutBufferSize == sizeof(BK_CFG_NTP))
            return ParseInto<BK_CFG_NTP>(szInBuffer, pOutBuffer, &ParseNtp, false);
        if (strName == "Encode" && dwOutBufferSize == sizeof(BK_CFG_ENCODE_INFO)) {
            BK_CFG_ENCODE_INFO stRecord;
            std::memset(&stRecord, 0, sizeof(stRecord));
            // ParseEncode fails when MainFormat has no object first element, and the caller's
            // buffer is then unchanged.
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
        // Remaining names go to the camera family, then to the general one; each rejects a name or
        // size it does not own.
        if (strName != "Network" && strName != "DVRIP" && TableOf(szInBuffer, jsTable))
            return ParseCameraRecord(strName, jsTable, pOutBuffer, dwOutBufferSize) ||
                   ParseGeneralRecord(strName, jsTable, pOutBuffer, dwOutBufferSize);
    } catch (...) {
    }
    return false;
}

BK_API bool BK_PackConfig(const char* szName, const void* pInBuffer, uint32_t dwInBufferSize, char* szOutBuffer,
                          uint32_t dwOutBufferSize)
{
    try {
        // The input size must equal the named record's size, and a zero output size is refused at
        // once.
        if (szName == nullptr || pInBuffer == nullptr || szOutBuffer == nullptr || dwOutBufferSize == 0)
            return false;
        const std::string strName = szName;
        Json::Value jsTable;
        if (strName == "Network" && dwInBufferSize == sizeof(BK_CFG_NETWORK_INFO))
            jsTable = PackNetwork(*static_cast<const BK_CFG_NETWORK_INFO*>(pInBuffer));
        else if (strName == "DVRIP" && dwInBufferSize == sizeof(BK_CFG_DVRIP_INFO))
            jsTable = PackDvrip(*static_cast<const BK_CFG_DVRIP_INFO*>(pInBuffer));
        else if (strName == "VSP_GAYS" && dwInBufferSize == sizeof(BK_CFG_VSP_GAYS_INFO))
            jsTable = PackGays(*static_cast<const BK_CFG_VSP_GAYS_INFO*>(pInBuffer));
        else if (strName == "AutoMaintain" && dwInBufferSize == sizeof(BK_CFG_AUTO_MAINTAIN))
            jsTable = PackAutoMaintain(*static_cast<const BK_CFG_AUTO_MAINTAIN*>(pInBuffer));
        else if (strName == "Locales" && dwInBufferSize == sizeof(BK_CFG_LOCALES))
            jsTable = PackLocales(*static_cast<const BK_CFG_LOCALES*>(pInBuffer));
        else if (strName == "NTP" && dwInBufferSize == sizeof(BK_CFG_NTP))
            jsTable = PackNtp(*static_cast<const BK_CFG_NTP*>(pInBuffer));
        else if (strName == "Encode" && dwInBufferSize == sizeof(BK_CFG_ENCODE_INFO))
            jsTable = PackEncode(*static_cast<const BK_CFG_ENCODE_INFO*>(pInBuffer));
        else if (strName == "SmartEncode" && dwInBufferSize == sizeof(BK_CFG_SMART_ENCODE_INFO))
            jsTable = PackSmartEncode(*static_cast<const BK_CFG_SMART_ENCODE_INFO*>(pInBuffer));
        else if (strName == "AccessFilter" && dwInBufferSize == sizeof(BK_CFG_ACCESS_FILTER_INFO))
            jsTable = PackAccessFilter(*static_cast<const BK_CFG_ACCESS_FILTER_INFO*>(pInBuffer));
        else if (!PackCameraRecord(strName, pInBuffer, dwInBufferSize, jsTable) &&
                 !PackGeneralRecord(strName, pInBuffer, dwInBufferSize, jsTable))
            return false;
        Json::Value jsRoot(Json::objectValue);
        // The table is wrapped as params.table, the shape TableOf unwraps on the parse side.
        jsRoot["params"]["table"] = jsTable;
        Json::StreamWriterBuilder builder;
        // Empty indentation gives compact text with no line breaks.
        builder["indentation"] = "";
        const std::string strText = Json::writeString(builder, jsRoot);
        // The buffer must hold the text and its NUL, so 40 characters need at least 41 bytes;
        // otherwise false is returned with the buffer unwritten.
        if (strText.size() + 1 > dwOutBufferSize)
            return false;
        std::memcpy(szOutBuffer, strText.c_str(), strText.size() + 1);
        return true;
    } catch (...) {
    }
    return false;
}
