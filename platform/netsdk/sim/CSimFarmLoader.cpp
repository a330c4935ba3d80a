/*
 * Turns farm JSON text into a SIM_FARM of shared device records, rejecting the whole farm on the
 * first bad value. LoadFile reads the file and hands the text to LoadText. LoadText parses it,
 * checks the top-level keys, reads defaultAccounts and the farm-wide failures, then builds one
 * device per array entry through ReadDevice. The getters and checkers below throw FARM_ERROR with
 * a location such as device 2 ("CAM1") and the problem; LoadText catches it, empties the farm and
 * returns the text as its error. An absent field takes a default, but a present field of the wrong
 * type or range fails.
 */
#include "CSimFarmLoader.h"

#include "SimAddress.h"
#include "SimRemote.h"
#include "SimSystem.h"
#include "SimUpgrade.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Thrown inside the loader only, with the text of the problem; never leaves LoadText.
struct FARM_ERROR
{
    std::string strText;
};

// Joins the location and the problem as "<where>: <what>", e.g. "farm.json: device 0: field "port"
// must be ...". It never returns, so callers use it in place of an else branch.
[[noreturn]] void Fail(const std::string& strWhere, const std::string& strWhat)
{
    throw FARM_ERROR{strWhere + ": " + strWhat};
}

// Rejects any member not in setKnown, so a misspelt field fails the load instead of silently
// taking its default. Only the object's own keys are checked; each nested object needs its own
// call.
void CheckKeys(const Json::Value& jsObject, const std::set<std::string>& setKnown, const std::string& strWhere)
{
    for (const std::string& strKey : jsObject.getMemberNames()) {
        if (setKnown.count(strKey) == 0)
            Fail(strWhere, "unknown field \"" + strKey + "\"");
    }
}

// An absent key gives strDefault unless bRequired, in which case the load fails. A present key of
// any non-string type fails even when a default exists, e.g. "name": 5.
std::string GetString(const Json::Value& js, const char* szKey, const std::string& strDefault,
                      const std::string& strWhere, bool bRequired = false)
{
    if (!js.isMember(szKey)) {
        if (bRequired)
            Fail(strWhere, std::string("field \"") + szKey + "\" is missing");
        return strDefault;
    }
    if (!js[szKey].isString())
        Fail(strWhere, std::string("field \"") + szKey + "\" must be a string");
    return js[szKey].asString();
}

// The range is inclusive, and a value such as 3.5, "80" or one outside nMin..nMax fails with the
// allowed range in the message. Example: port 70000 against 1..65535 fails. An absent key yields
// nDefault, which is not range-checked.
int GetInt(const Json::Value& js, const char* szKey, int nDefault, int nMin, int nMax, const std::string& strWhere)
{
    if (!js.isMember(szKey))
        return nDefault;
    const Json::Value& jsValue = js[szKey];
    if (!jsValue.isInt() || jsValue.asInt() < nMin || jsValue.asInt() > nMax) {
        Fail(strWhere, std::string("field \"") + szKey + "\" must be an integer from " + std::to_string(nMin) +
                           " to " + std::to_string(nMax));
    }
    return jsValue.asInt();
}

// Only JSON true and false count; 0, 1 or "true" fail.
bool GetBool(const Json::Value& js, const char* szKey, bool bDefault, const std::string& strWhere)
{
    if (!js.isMember(szKey))
        return bDefault;
    if (!js[szKey].isBool())
        Fail(strWhere, std::string("field \"") + szKey + "\" must be true or false");
    return js[szKey].asBool();
}

// Packs the date with the year in the high 16 bits and the month and day in the next two bytes, so
// a later date compares greater. Example: "2025-03-18" gives (2025 << 16) | (3 << 8) | 18 =
// 132711186. Requiring exactly three matched fields rejects trailing text, since %c would then
// match a fourth. Days up to 31 pass for every month.
int32_t ParseBuildDate(const std::string& strText, const std::string& strWhere)
{
    int nYear = 0, nMonth = 0, nDay = 0;
    char chEnd = 0;
    if (std::sscanf(strText.c_str(), "%4d-%2d-%2d%c", &nYear, &nMonth, &nDay, &chEnd) != 3 || nYear < 1970 ||
        nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31) {
        Fail(strWhere, "field \"buildDate\" must be a date \"YYYY-MM-DD\"");
    }
    return (nYear << 16) | (nMonth << 8) | nDay;
}

// Replaces vecAccounts with the array's entries in order; user is required and password defaults
// to empty. Error locations name the entry index, e.g. ", account 1". An empty array is accepted
// here and yields no accounts.
void ReadAccounts(const Json::Value& jsAccounts, std::vector<SIM_ACCOUNT>& vecAccounts, const std::string& strWhere)
{
    if (!jsAccounts.isArray())
        Fail(strWhere, "field \"accounts\" must be an array of {\"user\", \"password\"}");
    vecAccounts.clear();
    for (Json::ArrayIndex i = 0; i < jsAccounts.size(); ++i) {
        const std::string strAt = strWhere + ", account " + std::to_string(i);
        const Json::Value& js = jsAccounts[i];
        if (!js.isObject())
            Fail(strAt, "must be an object");
        CheckKeys(js, {"user", "password"}, strAt);
        SIM_ACCOUNT stAccount;
        stAccount.strUser = GetString(js, "user", "", strAt, true);
        stAccount.strPassword = GetString(js, "password", "", strAt);
        vecAccounts.push_back(stAccount);
    }
}

// Keys are stored as written, e.g. "Login" or "GetNamedConfig:Network", alongside any entries
// already in mapFail. Values go through ParseErrorCode and must be non-zero, because SetFailure
// treats zero as removing a key.
void ReadFailures(const Json::Value& jsFail, std::map<std::string, uint32_t>& mapFail, const std::string& strWhere)
{
    if (!jsFail.isObject())
        Fail(strWhere, "field \"fail\" must be an object {\"<operation>[:<name>]\": <error code>}");
    for (const std::string& strKey : jsFail.getMemberNames()) {
        uint32_t nCode = 0;
        if (!CSimFarmLoader::ParseErrorCode(jsFail[strKey], nCode) || nCode == 0)
            Fail(strWhere, "failure \"" + strKey + "\" needs a non-zero error code (number or \"0x...\")");
        mapFail[strKey] = nCode;
    }
}

// Every field ReadDevice accepts at device level. A key missing here fails CheckKeys even if
// ReadDevice reads it, so both must change together.
const std::set<std::string> DEVICE_KEYS = {
    "comment", "serial", "mac", "address", "rawAddress", "ipVersion", "mask", "gateway", "dhcp", "kind", "model",
    "detailTypeEx", "version", "buildDate", "vendor", "name", "interfaces", "portMapping", "answerMode",
    "repeatAnswers", "port", "udpPort", "webPort", "rtspPort", "httpsPort", "httpsEnable", "tlsPort", "loginMethod",
    "aol", "maxConnections", "initialized", "resetWay", "initCapability", "accounts", "lockThreshold",
    "lockSeconds", "maxSessions", "secureLogin", "channels", "alarmIn", "alarmOut", "videoStandard", "latencyMs",
    "streamIntervalMs", "online", "dropsOnIpChange", "lostOnIpChange", "p2p", "fail", "rawReplies", "configs", "remoteCameras", "remoteNetwork",
    "levelText", "upgrade", "storage", "rtspEnable", "tcpMode", "onvifUpgrade", "wireless", "restartAnswer",
    "gb28181Servers", "system"};

// Builds one device from its JSON object, reading fields in an order where later defaults depend
// on earlier values: gateway on address and mask, model on kind, loginMethod on tlsPort, and
// accounts on initialized. The length limits keep text within the fields of the search record.
// Larger sections (upgrade, storage, remote cameras, configs) are stored as JSON for other parts
// of the simulator to interpret.
SIM_DEVICE_PTR ReadDevice(const Json::Value& js, const std::string& strWhereIn,
                          const std::vector<SIM_ACCOUNT>& vecDefaultAccounts)
{
    std::string strWhere = strWhereIn;
    if (!js.isObject())
        Fail(strWhere, "must be an object");
    // The serial is added to the location before any check, so even its own errors name the
    // device. A non-string serial is left out here and fails in GetString below.
    if (js.isMember("serial") && js["serial"].isString())
        strWhere += " (\"" + js["serial"].asString() + "\")";
    CheckKeys(js, DEVICE_KEYS, strWhere);

    auto pDevice = std::make_shared<SIM_DEVICE>();
    SIM_DEVICE& d = *pDevice;
    d.strSerial = GetString(js, "serial", "", strWhere, true);
    if (d.strSerial.empty() || d.strSerial.size() > 47)
        Fail(strWhere, "field \"serial\" must hold 1 to 47 characters");
    d.strMac = GetString(js, "mac", "", strWhere, true);
    if (d.strMac.size() > 39)
        Fail(strWhere, "field \"mac\" is longer than 39 characters");

    // The range 4..6 lets GetInt report type errors; the 5 in between is then refused separately.
    d.nIPVersion = GetInt(js, "ipVersion", 4, 4, 6, strWhere);
    if (d.nIPVersion == 5)
        Fail(strWhere, "field \"ipVersion\" must be 4 or 6");
    // IPv6 devices always take the raw address form.
    const bool bRaw = GetBool(js, "rawAddress", false, strWhere) || d.nIPVersion == 6;
    std::string strError;
    if (!ParseSimAddress(GetString(js, "address", "", strWhere, true), bRaw, d.stAddress, strError))
        Fail(strWhere, "field \"address\": " + strError);
    if (d.stAddress.strRaw.size() > 63)
        Fail(strWhere, "field \"address\" is longer than 63 characters");
    d.strMask = GetString(js, "mask", "255.255.255.0", strWhere);
    uint32_t nMask = 0;
    if (!ParseIPv4(d.strMask, nMask))
        Fail(strWhere, "field \"mask\" must be a dotted IPv4 mask");
    std::string strGatewayDefault = "local+1";
    if (d.stAddress.eKind == SIM_ADDRESS::ABSOLUTE)
        strGatewayDefault = FormatIPv4((d.stAddress.nValue & nMask) + 1);
    if (!ParseSimAddress(GetString(js, "gateway", strGatewayDefault, strWhere), false, d.stGateway, strError))
        Fail(strWhere, "field \"gateway\": " + strError);
    d.bDhcp = GetBool(js, "dhcp", false, strWhere);

    d.strKind = GetString(js, "kind", "IPC", strWhere);
    // An NVR gets a fixed default model, and other kinds get one that embeds the kind text.
    // detailTypeEx then defaults to the model, and name to kind-serial, e.g. "IPC-CAM1".
    const std::string strDefaultModel = d.strKind == "NVR" ? "VX-NVR-4108" : "VX-" + d.strKind + "-B2431";
    d.strModel = GetString(js, "model", strDefaultModel, strWhere);
    d.strDetailTypeEx = GetString(js, "detailTypeEx", d.strModel, strWhere);
    d.strVersion = GetString(js, "version", "2.840.0000000.7.R", strWhere);
    d.nBuildDate = ParseBuildDate(GetString(js, "buildDate", "2025-03-18", strWhere), strWhere);
    d.strVendor = GetString(js, "vendor", "Tavrin", strWhere);
    d.strName = GetString(js, "name", d.strKind + "-" + d.strSerial, strWhere);
    // Checked after the defaults are applied. A 23-character kind passes its own limit, but the
    // default model built from it is 3 + 23 + 6 = 32 characters long and fails.
    if (d.strKind.size() > 31 || d.strModel.size() > 31 || d.strDetailTypeEx.size() > 63 || d.strVersion.size() > 127)
        Fail(strWhere, "a type or version text is too long for the search record");

    // Each extra interface needs an address. Its name defaults to eth1, eth2, ... by index + 1,
    // and its mac to the device's own.
    if (js.isMember("interfaces")) {
        const Json::Value& jsInterfaces = js["interfaces"];
        if (!jsInterfaces.isArray())
            Fail(strWhere, "field \"interfaces\" must be an array");
        for (Json::ArrayIndex i = 0; i < jsInterfaces.size(); ++i) {
            const std::string strAt = strWhere + ", interface " + std::to_string(i);
            const Json::Value& jsIf = jsInterfaces[i];
            if (!jsIf.isObject())
                Fail(strAt, "must be an object");
            CheckKeys(jsIf, {"name", "address", "mask", "mac"}, strAt);
            SIM_INTERFACE stIf;
            stIf.strName = GetString(jsIf, "name", "eth" + std::to_string(i + 1), strAt);
            if (!ParseSimAddress(GetString(jsIf, "address", "", strAt, true), false, stIf.stAddress, strError))
                Fail(strAt, "field \"address\": " + strError);
            stIf.strMask = GetString(jsIf, "mask", "255.255.255.0", strAt);
            stIf.strMac = GetString(jsIf, "mac", d.strMac, strAt);
            d.vecExtraInterfaces.push_back(stIf);
        }
    }
    // Port mapping also allows -1; repeatAnswers lies in 1..16.
    d.nPortMapping = GetInt(js, "portMapping", 0, -1, 65535, strWhere);
    d.strAnswerMode = GetString(js, "answerMode", "", strWhere);
    d.nRepeatAnswers = GetInt(js, "repeatAnswers", 1, 1, 16, strWhere);

    // The login and UDP ports must be real ports (1..65535); the web, RTSP and HTTPS ports also
    // allow 0.
    d.nPort = GetInt(js, "port", 37777, 1, 65535, strWhere);
    d.nUdpPort = GetInt(js, "udpPort", 37778, 1, 65535, strWhere);
    d.nWebPort = GetInt(js, "webPort", 80, 0, 65535, strWhere);
    d.nRtspPort = GetInt(js, "rtspPort", 554, 0, 65535, strWhere);
    d.nHttpsPort = GetInt(js, "httpsPort", 443, 0, 65535, strWhere);
    d.bHttpsEnable = GetBool(js, "httpsEnable", true, strWhere);
    d.nTlsPort = GetInt(js, "tlsPort", 0, 0, 65535, strWhere);
    // Read after tlsPort because its default is 4 when a TLS port is set and 0 otherwise.
    d.nLoginMethod = GetInt(js, "loginMethod", d.nTlsPort > 0 ? 4 : 0, 0, 255, strWhere);
    d.nMaxConnections = GetInt(js, "maxConnections", 10, 1, 1024, strWhere);
    if (js.isMember("aol")) {
        const Json::Value& jsAol = js["aol"];
        const std::string strAt = strWhere + ", aol";
        if (!jsAol.isObject())
            Fail(strAt, "must be an object {\"Enable\", \"TCPPort\"}");
        CheckKeys(jsAol, {"Enable", "TCPPort"}, strAt);
        d.bAolEnable = GetBool(jsAol, "Enable", false, strAt);
        // The AOL port range reaches 1 << 20 (1048576), wider than a TCP port.
        d.nAolPort = GetInt(jsAol, "TCPPort", 37776, 0, 1 << 20, strAt);
    }

    d.bInitialized = GetBool(js, "initialized", true, strWhere);
    d.nResetWay = GetInt(js, "resetWay", 1, 0, 255, strWhere);
    d.nInitCapability = GetInt(js, "initCapability", 0, 0, 255, strWhere);
    // Accounts come from the device's own list first. Without one, an initialised device copies
    // the farm's defaultAccounts, and an uninitialised one gets a single admin with an empty
    // password, which InitAccount later replaces.
    if (js.isMember("accounts"))
        ReadAccounts(js["accounts"], d.vecAccounts, strWhere);
    else if (d.bInitialized)
        d.vecAccounts = vecDefaultAccounts;
    else
        d.vecAccounts = {SIM_ACCOUNT{"admin", "", 0, {}}};
    // An explicit empty "accounts" list on an initialised device fails here as well.
    if (d.bInitialized && d.vecAccounts.empty())
        Fail(strWhere, "an initialised device needs \"accounts\" (or the farm's \"defaultAccounts\")");
    d.nLockThreshold = GetInt(js, "lockThreshold", 5, 0, 1000, strWhere);
    // Lock time runs up to one year in seconds (31536000).
    d.nLockSeconds = GetInt(js, "lockSeconds", 1800, 0, 86400 * 365, strWhere);
    d.nMaxSessions = GetInt(js, "maxSessions", 20, 1, 100000, strWhere);
    d.strSecureLogin = GetString(js, "secureLogin", "both", strWhere);
    if (d.strSecureLogin != "both" && d.strSecureLogin != "only" && d.strSecureLogin != "refuse")
        Fail(strWhere, "field \"secureLogin\" must be \"both\", \"only\" or \"refuse\"");

    // The channel default follows kind: 8 for an NVR, 1 otherwise; 0 is allowed.
    d.nChannels = GetInt(js, "channels", d.strKind == "NVR" ? 8 : 1, 0, 4096, strWhere);
    d.nAlarmIn = GetInt(js, "alarmIn", 0, 0, 255, strWhere);
    d.nAlarmOut = GetInt(js, "alarmOut", 0, 0, 255, strWhere);
    const std::string strStandard = GetString(js, "videoStandard", "PAL", strWhere);
    if (strStandard != "PAL" && strStandard != "NTSC")
        Fail(strWhere, "field \"videoStandard\" must be \"PAL\" or \"NTSC\"");
    d.nVideoStandard = strStandard == "NTSC" ? 1 : 0;

    d.nLatencyMs = GetInt(js, "latencyMs", 0, 0, 600000, strWhere);
    d.nStreamIntervalMs = GetInt(js, "streamIntervalMs", 40, 1, 60000, strWhere);
    d.bOnline = GetBool(js, "online", true, strWhere);
    // true loses the answer with a network error; an error code loses it with that error.
    if (js.isMember("dropsOnIpChange") && !js["dropsOnIpChange"].isBool()) {
        // Only a non-boolean value comes here. It must parse as a non-zero error code, e.g. "0x10"
        // gives 16, and that code becomes the error of the dropped answer.
        if (!CSimFarmLoader::ParseErrorCode(js["dropsOnIpChange"], d.nIpChangeError) || d.nIpChangeError == 0)
            Fail(strWhere, "field \"dropsOnIpChange\" must be true, false or a non-zero error code");
        d.bDropsOnIpChange = true;
    } else {
        d.bDropsOnIpChange = GetBool(js, "dropsOnIpChange", false, strWhere);
    }
    d.bLostOnIpChange = GetBool(js, "lostOnIpChange", false, strWhere);
    d.strLevelText = GetString(js, "levelText", "V3", strWhere);
    d.bRtspEnable = GetBool(js, "rtspEnable", true, strWhere);
    d.nTcpMode = GetInt(js, "tcpMode", 0, 0, 16, strWhere);
    d.bOnvifUpgradeKey = GetBool(js, "onvifUpgrade", true, strWhere);
    d.strWireless = GetString(js, "wireless", "", strWhere);
    // An empty wireless text means none; otherwise only the two listed modes pass.
    if (!d.strWireless.empty() && d.strWireless != "ConnectEnable" && d.strWireless != "Linkable")
        Fail(strWhere, "field \"wireless\" must be \"ConnectEnable\" or \"Linkable\"");
    // When absent, a port change answers normally; when present, the value must be a non-zero
    // code.
    if (js.isMember("restartAnswer") && (!CSimFarmLoader::ParseErrorCode(js["restartAnswer"], d.nRestartAnswer) ||
                                         d.nRestartAnswer == 0))
        Fail(strWhere, "field \"restartAnswer\" must be a non-zero error code");
    d.nGbServers = GetInt(js, "gb28181Servers", 2, 1, 2, strWhere);
    if (js.isMember("p2p")) {
        const Json::Value& jsP2P = js["p2p"];
        const std::string strAt = strWhere + ", p2p";
        if (!jsP2P.isObject())
            Fail(strAt, "must be an object {\"registered\", \"online\"}");
        CheckKeys(jsP2P, {"registered", "online"}, strAt);
        d.bP2PRegistered = GetBool(jsP2P, "registered", true, strAt);
        d.bP2POnline = GetBool(jsP2P, "online", true, strAt);
    }
    if (js.isMember("fail"))
        ReadFailures(js["fail"], d.mapFail, strWhere);
    // The upgrade script is validated by SimCheckUpgradeScript, whose empty result means no
    // problem, and is then kept as JSON.
    if (js.isMember("upgrade")) {
        const std::string strProblem = SimCheckUpgradeScript(js["upgrade"]);
        if (!strProblem.empty())
            Fail(strWhere + ", upgrade", strProblem);
        d.jsUpgrade = js["upgrade"];
    }
    // Raw replies replace a call's generated answer. Keys use the same "<operation>[:<name>]" form
    // as failures, and values must be text.
    if (js.isMember("rawReplies")) {
        const Json::Value& jsRaw = js["rawReplies"];
        if (!jsRaw.isObject())
            Fail(strWhere, "field \"rawReplies\" must be an object {\"<operation>[:<name>]\": \"<reply text>\"}");
        for (const std::string& strKey : jsRaw.getMemberNames()) {
            if (!jsRaw[strKey].isString())
                Fail(strWhere, "raw reply \"" + strKey + "\" must be a string");
            d.mapRawReplies[strKey] = jsRaw[strKey].asString();
        }
    }
    if (js.isMember("configs")) {
        // "Name" is device-wide (channel -1), "Name@N" belongs to channel N.
        const Json::Value& jsConfigs = js["configs"];
        if (!jsConfigs.isObject())
            Fail(strWhere, "field \"configs\" must be an object {\"<name>[@<channel>]\": {table}}");
        // Example: "Encode@2" is stored under name Encode, channel 2, and "Network" under channel
        // -1. Text after '@' that std::stoi cannot read as a number fails the load.
        for (const std::string& strKey : jsConfigs.getMemberNames()) {
            std::string strName = strKey;
            int nChannel = -1;
            const size_t nAt = strKey.find('@');
            if (nAt != std::string::npos) {
                strName = strKey.substr(0, nAt);
                try {
                    nChannel = std::stoi(strKey.substr(nAt + 1));
                } catch (...) {
                    Fail(strWhere, "configuration \"" + strKey + "\" has no channel number after '@'");
                }
            }
            d.mapConfigs[strName][nChannel] = jsConfigs[strKey];
        }
    }
    // Only the storage keys are checked here; their values are kept as given.
    if (js.isMember("storage")) {
        if (!js["storage"].isObject())
            Fail(strWhere, "field \"storage\" must be an object {\"disks\", \"diskCount\", \"formatMs\"}");
        CheckKeys(js["storage"], {"disks", "diskCount", "formatMs"}, strWhere + ", storage");
        d.jsStorage = js["storage"];
    }
    if (js.isMember("system")) {
        std::string strSystemError;
        if (!ReadSimSystemKnobs(js["system"], d.stSystem, strSystemError))
            Fail(strWhere, strSystemError);
    }
    // Only the array type is checked; entries are kept as given.
    if (js.isMember("remoteCameras")) {
        if (!js["remoteCameras"].isArray())
            Fail(strWhere, "field \"remoteCameras\" must be an array");
        d.jsRemoteCameras = js["remoteCameras"];
    }
    if (js.isMember("remoteNetwork")) {
        const std::string strProblem = SimCheckRemoteNetwork(js["remoteNetwork"]);
        if (!strProblem.empty())
            Fail(strWhere, "field \"remoteNetwork\" " + strProblem);
        d.jsRemoteNetwork = js["remoteNetwork"];
    }
    return pDevice;
}

} // namespace

// Accepts a JSON integer, cast to 32 bits so that -1 becomes 0xFFFFFFFF, or an unsigned number
// above the int range. It also accepts text parsed by std::stoull with base 0: "0x1A" gives 26,
// "010" is octal 8 and "16" is decimal. The whole text must be consumed and fit in 32 bits.
// Anything else returns false with nCode unchanged.
bool CSimFarmLoader::ParseErrorCode(const Json::Value& jsValue, uint32_t& nCode)
{
    if (jsValue.isInt()) {
        nCode = static_cast<uint32_t>(jsValue.asInt());
        return true;
    }
    if (jsValue.isUInt()) {
        nCode = jsValue.asUInt();
        return true;
    }
    if (!jsValue.isString())
        return false;
    const std::string strText = jsValue.asString();
    try {
        size_t nUsed = 0;
        const unsigned long long nValue = std::stoull(strText, &nUsed, 0);
        if (nUsed != strText.size() || nValue > 0xFFFFFFFFull)
            return false;
        nCode = static_cast<uint32_t>(nValue);
        return true;
    } catch (...) {
        return false;
    }
}

bool CSimFarmLoader::LoadText(const std::string& strText, const std::string& strOrigin, SIM_FARM& stFarm,
                              std::string& strError)
{
    // The output is cleared first, so every failure path leaves the caller with an empty farm.
    stFarm = SIM_FARM();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    Json::Value jsRoot;
    std::string strParseError;
    if (!pReader->parse(strText.data(), strText.data() + strText.size(), &jsRoot, &strParseError)) {
        strError = strOrigin + ": not valid JSON: " + strParseError;
        // Trailing newlines and spaces from the reader's message are cut, so the error fits on one
        // line.
        while (!strError.empty() && (strError.back() == '\n' || strError.back() == ' '))
            strError.pop_back();
        return false;
    }
    try {
        if (!jsRoot.isObject())
            Fail(strOrigin, "the farm must be a JSON object with a \"devices\" array");
        CheckKeys(jsRoot, {"comment", "devices", "fail", "defaultAccounts"}, strOrigin);
        if (!jsRoot.isMember("devices") || !jsRoot["devices"].isArray())
            Fail(strOrigin, "field \"devices\" must be an array");
        // Default accounts are read before any device because ReadDevice copies them into
        // initialised devices that have no accounts of their own.
        std::vector<SIM_ACCOUNT> vecDefaultAccounts;
        if (jsRoot.isMember("defaultAccounts"))
            ReadAccounts(jsRoot["defaultAccounts"], vecDefaultAccounts, strOrigin + ", defaultAccounts");
        if (jsRoot.isMember("fail"))
            ReadFailures(jsRoot["fail"], stFarm.mapFail, strOrigin);

        // Serials must be unique across the farm, since the network indexes devices by serial. The
        // second use fails, naming the later device's index.
        std::set<std::string> setSerials;
        const Json::Value& jsDevices = jsRoot["devices"];
        for (Json::ArrayIndex i = 0; i < jsDevices.size(); ++i) {
            SIM_DEVICE_PTR pDevice =
                ReadDevice(jsDevices[i], strOrigin + ": device " + std::to_string(i), vecDefaultAccounts);
            if (!setSerials.insert(pDevice->strSerial).second)
                Fail(strOrigin + ": device " + std::to_string(i), "serial \"" + pDevice->strSerial + "\" is used twice");
            stFarm.vecDevices.push_back(pDevice);
        }
    } catch (const FARM_ERROR& e) {
        // A failure part way through discards the devices already built rather than returning a
        // partial farm.
        stFarm = SIM_FARM();
        strError = e.strText;
        return false;
    }
    return true;
}

// Reads the whole file as bytes and lets LoadText check it, with the path naming the source in
// errors. A file that cannot be opened also clears stFarm.
bool CSimFarmLoader::LoadFile(const std::string& strPath, SIM_FARM& stFarm, std::string& strError)
{
    std::ifstream file(strPath, std::ios::binary);
    if (!file) {
        stFarm = SIM_FARM();
        strError = strPath + ": cannot open the farm file";
        return false;
    }
    std::ostringstream ss;
    ss << file.rdbuf();
    return LoadText(ss.str(), strPath, stFarm, strError);
}
