/*
 * Builds the device-wide default tables for the network and ports family and answers the interface
 * list and Wi-Fi state queries. Each Default*Table fills jsTable only for channel -1 and returns
 * false for any other channel, so callers treat that channel as having no such table. The wireless
 * state in the interface list comes from the stored "WLan" table when there is one, else from the
 * same default that DefaultWlanTable builds.
 */
#include "SimNetworkPorts.h"

#include "SimAnswerHelpers.h"

namespace {

const char WIRELESS_INTERFACE[] = "wlan0";

// The wireless link is up when the client entry is enabled, names a network and is asked to connect.
bool WlanConnected(const SIM_DEVICE& d)
{
    Json::Value jsTable;
    // A stored "WLan" table wins. Without one the default is used, and its connect key is false,
    // so a device whose table was never written reports disconnected.
    const Json::Value* pTable = SimStoredTable(d, "WLan");
    if (pTable == nullptr) {
        if (!DefaultWlanTable(d, -1, jsTable))
            return false;
        pTable = &jsTable;
    }
    const Json::Value& jsEntry = (*pTable)[WIRELESS_INTERFACE];
    if (!jsEntry.isObject())
        return false;
    // The connect flag's key is the device's strWireless text, such as "ConnectEnable" or
    // "Linkable"; a value that is not a bool counts as not connected.
    const Json::Value& jsConnect = jsEntry[d.strWireless];
    return jsEntry["Enable"].asBool() && jsEntry["SSID"].isString() && !jsEntry["SSID"].asString().empty() &&
           jsConnect.isBool() && jsConnect.asBool();
}

} // namespace

bool DefaultOnvifTable(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    if (nChannel != -1)
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["ServiceStart"] = false;
    // "UpgradeEnable" is present only on devices whose bOnvifUpgradeKey is set.
    if (d.bOnvifUpgradeKey)
        jsTable["UpgradeEnable"] = false;
    return true;
}

bool DefaultAuthDigestTable(const SIM_DEVICE&, int nChannel, Json::Value& jsTable)
{
    if (nChannel != -1)
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["DigestAuthChallengeMode"] = 2;
    return true;
}

bool DefaultRtmpTable(const SIM_DEVICE&, int nChannel, Json::Value& jsTable)
{
    if (nChannel != -1)
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["Enable"] = false;
    jsTable["Address"] = "";
    Json::Value jsStream(Json::objectValue);
    jsStream["Enable"] = true;
    // "Main" and "Extra" each get one stream entry: enabled for the main stream, disabled for the
    // extra one.
    jsTable["Main"].append(jsStream);
    jsStream["Enable"] = false;
    jsTable["Extra"].append(jsStream);
    return true;
}

bool DefaultWirelessTable(const SIM_DEVICE&, int nChannel, Json::Value& jsTable)
{
    if (nChannel != -1)
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["3G"]["Enable"] = false;
    jsTable["3G"]["APN"] = "";
    return true;
}

bool DefaultWlanTable(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    // A device with an empty strWireless has no wireless interface and so no "WLan" table at all.
    if (nChannel != -1 || d.strWireless.empty())
        return false;
    Json::Value jsEntry(Json::objectValue);
    jsEntry["Enable"] = false;
    jsEntry["SSID"] = "";
    jsEntry["BSSID"] = "";
    jsEntry["LinkEnable"] = false;
    jsEntry[d.strWireless] = false;
    jsEntry["Keys"] = Json::Value(Json::arrayValue);
    for (int n = 0; n < 4; ++n)
        jsEntry["Keys"].append("");
    jsEntry["KeyID"] = 0;
    jsTable = Json::Value(Json::objectValue);
    jsTable[WIRELESS_INTERFACE] = jsEntry;
    return true;
}

void AnswerGetNetInterfaces(SIM_DEVICE& d, const Json::Value&, Json::Value& jsReply)
{
    Json::Value jsList(Json::arrayValue);
    Json::Value jsIf(Json::objectValue);
    jsIf["Name"] = "eth0";
    jsIf["Type"] = "Normal";
    jsIf["Valid"] = true;
    jsIf["ConnStatus"] = "Connected";
    jsList.append(jsIf);
    // Extra interfaces reuse eth0's entry and change only the name, so they are listed as wired,
    // valid and connected.
    for (const SIM_INTERFACE& stIf : d.vecExtraInterfaces) {
        jsIf["Name"] = stIf.strName;
        jsList.append(jsIf);
    }
    if (!d.strWireless.empty()) {
        jsIf["Name"] = WIRELESS_INTERFACE;
        jsIf["Type"] = "Wireless";
        jsIf["ConnStatus"] = WlanConnected(d) ? "Connected" : "Disconn";
        jsList.append(jsIf);
    }
    jsReply["result"] = true;
    jsReply["params"]["netInterface"] = jsList;
}

void AnswerClearWlanConnState(SIM_DEVICE& d, const Json::Value&, Json::Value& jsReply)
{
    // Nothing is cleared; the answer is true only for a device with a wireless interface.
    jsReply["result"] = !d.strWireless.empty();
    jsReply["params"] = Json::Value(Json::nullValue);
}
