/*
 * Reads and writes the Wi-Fi client settings of a device through JSON-RPC calls on its login
 * handle. GetWirelessInterfaceName finds the first interface whose Type contains "Wireless" and
 * caches its name in m_strWlanIfName under m_mtxNetwork. The connection status query and the
 * configuration write both start from that name. SetWLanConfig reads the "WLan" table, edits that
 * interface's entry in place and writes the whole table back. Every entry point returns false when
 * there is no login handle.
 */
#include "CDevice.h"

#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "bknetsdk.h"

#include <QtGlobal>

#include <string>
#include <vector>

// The Wi-Fi client of a device's wireless interface. The key travels only inside the "WLan" request; it is never
// logged (ConfigJsonCall logs method names only).

namespace {

// These request texts are sent byte for byte, with no JSON writer involved.
const char NET_INTERFACES_REQUEST[] = "{\"method\" : \"netApp.getNetInterfaces\", \"params\" : null}";
const char CLEAR_WLAN_STATE_REQUEST[] = "{\"method\" : \"netApp.clearWlanConnState\", \"params\" : null}";
const int WLAN_TIMEOUT_MS = 20000;
// Written into BSSID on every set where the entry has that member.
const char ZERO_BSSID[] = "00:00:00:00:00:00";

// The interface list of a valid reply, or nullptr.
const Json::Value* InterfaceList(const Json::Value& jsReply)
{
    // A reply counts only when its "result" is true and params.netInterface is an array.
    if (!JsonIsTrue(JsonPath(jsReply, {"result"})))
        return nullptr;
    const Json::Value* pList = JsonPath(jsReply, {"params", "netInterface"});
    return pList && pList->isArray() ? pList : nullptr;
}

// Fails, leaving strText untouched, when the entry is not an object or the member is missing or
// not a string.
bool TextMember(const Json::Value& jsEntry, const char* szKey, std::string& strText)
{
    if (!jsEntry.isObject() || !jsEntry.isMember(szKey) || !jsEntry[szKey].isString())
        return false;
    strText = jsEntry[szKey].asString();
    return true;
}

// The fixed request texts go out as they stand, so they bypass the styled writer of ConfigJsonCall.
bool SendFixedRequest(CDevice& stDevice, const char* szRequest, int nReplySize, int nTimeoutMs, Json::Value& jsReply)
{
    std::vector<char> vecReply;
    if (!stDevice.SendJsonRpc(szRequest, nReplySize, nTimeoutMs, vecReply)) {
        qDebug("CDevice: fixed request failed, error 0x%x", BK_GetLastError());
        return false;
    }
    // The reply buffer is handed to ParseJson as it was received. Parse failure returns false.
    return ParseJson(vecReply.data(), jsReply);
}

} // namespace

// Once a name is cached it is returned without asking the device again. Only an empty cache leads
// to a query.
bool CDevice::GetWirelessInterfaceName(std::string& strName)
{
    {
        std::lock_guard<std::mutex> lock(m_mtxNetwork);
        if (!m_strWlanIfName.empty()) {
            strName = m_strWlanIfName;
            return true;
        }
    }
    strName.clear();
    if (GetLoginHandle() == 0)
        return false;
    Json::Value jsReply;
    // The first matching interface wins. A matched entry with an empty name is cached as empty and
    // returns false.
    if (!SendFixedRequest(*this, NET_INTERFACES_REQUEST, DevConst::CONFIG_LARGE_REPLY_BUFFER,
                          DevConst::CONFIG_TIMEOUT_MS, jsReply))
        return false;
    const Json::Value* pList = InterfaceList(jsReply);
    if (!pList)
        return false;
    for (const Json::Value& jsEntry : *pList) {
        std::string strIfName;
        std::string strType;
        if (TextMember(jsEntry, "Name", strIfName) && TextMember(jsEntry, "Type", strType) &&
            strType.find("Wireless") != std::string::npos) {
            std::lock_guard<std::mutex> lock(m_mtxNetwork);
            m_strWlanIfName = strIfName;
            strName = strIfName;
            return !strName.empty();
        }
    }
    return false;
}

// Returns true with an empty strStatus when no entry matches or the match has no ConnStatus, so
// callers must check the text as well as the result.
bool CDevice::GetWlanConnStatus(std::string& strStatus)
{
    strStatus.clear();
    if (GetLoginHandle() == 0)
        return false;
    std::string strIfName;
    if (!GetWirelessInterfaceName(strIfName))
        return false;
    Json::Value jsReply;
    if (!SendFixedRequest(*this, NET_INTERFACES_REQUEST, DevConst::JSON_REPLY_BUFFER,
                          DevConst::CONFIG_TIMEOUT_MS, jsReply))
        return false;
    const Json::Value* pList = InterfaceList(jsReply);
    if (!pList)
        return false;
    for (const Json::Value& jsEntry : *pList) {
        std::string strEntryName;
        std::string strConn;
        if (TextMember(jsEntry, "Name", strEntryName) && TextMember(jsEntry, "ConnStatus", strConn) &&
            strEntryName.find(strIfName) != std::string::npos) {
            strStatus = strConn;
            break;
        }
    }
    return true;
}

bool CDevice::ClearWlanConnState()
{
    if (GetLoginHandle() == 0)
        return false;
    Json::Value jsReply;
    if (!SendFixedRequest(*this, CLEAR_WLAN_STATE_REQUEST, DevConst::JSON_REPLY_BUFFER,
                          DevConst::CONFIG_TIMEOUT_MS, jsReply))
        return false;
    // Success requires the device's "result" to be true, not just a reply.
    return JsonIsTrue(JsonPath(jsReply, {"result"}));
}

// Read-modify-write. The current WLan table is fetched, only the entry of the wireless interface
// is changed, and the full table is sent back.
bool CDevice::SetWLanConfig(bool bEnable, const std::string& strSsid, const std::string& strKey, bool bConnect)
{
    std::string strIfName;
    if (GetLoginHandle() == 0 || !GetWirelessInterfaceName(strIfName) || strIfName.empty())
        return false;
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.getConfig";
    jsRequest["params"]["name"] = "WLan";
    Json::Value jsReply;
    if (!ConfigJsonCall(jsRequest, DevConst::CONFIG_LARGE_REPLY_BUFFER, WLAN_TIMEOUT_MS, RULE_P, jsReply))
        return false;
    const Json::Value* pParams = JsonPath(jsReply, {"params"});
    // A missing or null table, or no object entry for the interface, ends with false before
    // anything is written.
    if (!pParams || !pParams->isObject() || !pParams->isMember("table") || (*pParams)["table"].isNull())
        return false;
    Json::Value jsTable = (*pParams)["table"];
    if (!jsTable.isObject() || !jsTable.isMember(strIfName) || !jsTable[strIfName].isObject())
        return false;
    // Only members the entry already has are changed; the device rejects unknown ones.
    Json::Value& jsEntry = jsTable[strIfName];
    if (jsEntry.isMember("Enable"))
        jsEntry["Enable"] = bEnable;
    // LinkEnable is only ever set to true, when connecting. It is never cleared here.
    if (jsEntry.isMember("LinkEnable") && bConnect)
        jsEntry["LinkEnable"] = true;
    // ConnectEnable takes precedence. Linkable is used only when ConnectEnable is absent.
    if (jsEntry.isMember("ConnectEnable"))
        jsEntry["ConnectEnable"] = bConnect;
    else if (jsEntry.isMember("Linkable"))
        jsEntry["Linkable"] = bConnect;
    if (jsEntry.isMember("BSSID"))
        jsEntry["BSSID"] = ZERO_BSSID;
    // An empty SSID or key leaves the device's current value.
    if (jsEntry.isMember("SSID") && !strSsid.empty())
        jsEntry["SSID"] = strSsid;
    // Keys becomes four entries: the key followed by three empty strings.
    if (jsEntry.isMember("Keys") && !strKey.empty()) {
        Json::Value jsKeys(Json::arrayValue);
        jsKeys.append(strKey);
        for (int n = 0; n < 3; ++n)
            jsKeys.append("");
        jsEntry["Keys"] = jsKeys;
    }
    // The request object is reused, so params.name stays "WLan" next to the new table.
    jsRequest["method"] = "configManager.setConfig";
    jsRequest["params"]["table"] = jsTable;
    Json::Value jsSetReply;
    // The set reply is not inspected. The result is whatever ConfigJsonCall reports.
    return ConfigJsonCall(jsRequest, DevConst::CONFIG_LARGE_REPLY_BUFFER, WLAN_TIMEOUT_MS, RULE_R, jsSetReply);
}
