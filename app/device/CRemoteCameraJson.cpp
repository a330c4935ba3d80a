/*
 * Converts remote-camera channels between the device's JSON and REMOTE_CAMERA_INFO records.
 * ReadCameraList fills a caller-sized vector with "Remote" entries and null slots, and ReadCamera
 * fills each one. ApplyStates then sets Online by matching UniqueChannel against a state reply.
 * WriteCamera and BuildSetRequest go the other way and build a LogicDeviceManager.setCamera
 * request. Port handling is shared: protocols 0, 1 and 5 use Port, while others use HttpsPort when
 * encrypted and HttpPort otherwise.
 */
#include "CRemoteCameraJson.h"

#include "JsonAccess.h"

#include "foundation/ProtocolTexts.h"
#include "foundation/TextChecks.h"

#include <algorithm>

namespace {

// A missing or non-string member gives an empty string.
std::string Text(const Json::Value& js, const char* szKey)
{
    const Json::Value& jsValue = js[szKey];
    return jsValue.isString() ? jsValue.asString() : std::string();
}

// Accepts signed, unsigned and bool values, so true gives 1. A string such as "5" gives nDefault.
int Int(const Json::Value& js, const char* szKey, int nDefault = 0)
{
    const Json::Value& jsValue = js[szKey];
    if (jsValue.isInt())
        return jsValue.asInt();
    if (jsValue.isUInt())
        return static_cast<int>(jsValue.asUInt());
    if (jsValue.isBool())
        return jsValue.asBool() ? 1 : 0;
    return nDefault;
}

// Integral values count as true when nonzero. Strings and other types count as false.
bool Bool(const Json::Value& js, const char* szKey)
{
    const Json::Value& jsValue = js[szKey];
    return jsValue.isBool() ? jsValue.asBool() : (jsValue.isIntegral() && jsValue.asInt64() != 0);
}

// A member holding JSON null counts as absent.
bool Has(const Json::Value& js, const char* szKey)
{
    return js.isObject() && js.isMember(szKey) && !js[szKey].isNull();
}

// Protocols that connect on the private port; all others on their HTTP or HTTPS port.
bool UsesPrivatePort(int nProtocolType)
{
    return nProtocolType == 0 || nProtocolType == 1 || nProtocolType == 5;
}

} // namespace

// Only the fields listed here are reset. String members keep whatever the record held.
void CRemoteCameraJson::ResetRecord(int nIndex, REMOTE_CAMERA_INFO& st)
{
    st.Enable = false;
    st.Encryption = false;
    st.ChannelCount = 0;
    st.AudioInputChannels = 0;
    st.UniqueChannel = nIndex;
    st.ProtocolType = 0;
    st.Port = RemoteConst::DEFAULT_CAMERA_PORT;
    st.Channel = 0;
    st.RtspPort = -1;
    st.VideoInputChannels = 0;
    st.ServiceType = 0;
}

void CRemoteCameraJson::ReadCamera(const Json::Value& jsCamera, int nIndex, REMOTE_CAMERA_INFO& st)
{
    ResetRecord(nIndex, st);
    if (!jsCamera.isObject())
        return;
    static const Json::Value s_jsEmpty(Json::objectValue);
    // A missing or non-object DeviceInfo is read as an empty object, so every lookup below falls
    // back to its default.
    const Json::Value& D = jsCamera["DeviceInfo"].isObject() ? jsCamera["DeviceInfo"] : s_jsEmpty;
    st.Enable = Bool(jsCamera, "Enable");
    st.DeviceID = Text(jsCamera, "DeviceID");
    // UniqueChannel defaults to the camera's index in the reply array.
    st.UniqueChannel = Int(jsCamera, "UniqueChannel", nIndex);
    st.Address = Text(D, "Address");
    st.Port = Int(D, "Port", RemoteConst::DEFAULT_CAMERA_PORT);
    st.Channel = Int(jsCamera, "Channel");
    st.ProtocolType = ProtocolTypeFromName(Text(D, "ProtocolType"));
    if (Has(D, "Definition"))
        st.Definition = DefinitionFromText(Text(D, "Definition"));
    st.UserName = Text(D, "UserName");
    if (Has(D, "Password"))
        st.Password = Text(D, "Password");
    if (Has(D, "Encryption"))
        st.Encryption = Bool(D, "Encryption");
    st.Name = Text(D, "Name");
    st.DeviceType = Text(D, "DeviceType");
    // Encryption must already be read here. For example, protocol 2 with Encryption and HttpsPort
    // 443 gives Port 443. Without Encryption, HttpPort is used if present, otherwise
    // DeviceInfo.Port.
    if (!UsesPrivatePort(st.ProtocolType)) {
        if (Has(D, "HttpsPort") && st.Encryption)
            st.Port = Int(D, "HttpsPort");
        else if (Has(D, "HttpPort"))
            st.Port = Int(D, "HttpPort");
    }
    // Online is left false here. ApplyStates sets it from a separate state reply.
    st.ChannelCount = 0;
    st.Online = false;
    st.DeviceClass = Text(D, "DeviceClass");
    st.AudioInputChannels = Int(D, "AudioInputChannels");
    // -1 means no RTSP port was given.
    st.RtspPort = Has(D, "RtspPort") ? Int(D, "RtspPort", -1) : -1;
    st.VideoInputChannels = Int(D, "VideoInputChannels");
    const Json::Value& jsInputs = D["VideoInputs"];
    // Only the video input at the camera's Channel index is read. An out-of-range Channel leaves
    // the URL fields untouched.
    if (jsInputs.isArray() && st.Channel >= 0 && st.Channel < static_cast<int>(jsInputs.size())) {
        const Json::Value& jsInput = jsInputs[static_cast<Json::ArrayIndex>(st.Channel)];
        if (jsInput.isObject()) {
            st.MainStreamUrl = Text(jsInput, "MainStreamUrl");
            st.ExtraStreamUrl = Text(jsInput, "ExtraStreamUrl");
            st.ServiceType = Int(jsInput, "iServiceType");
            st.ChannelName = Text(jsInput, "Name");
        }
    }
    if (Has(D, "SerialNo"))
        st.SerialNo = Text(D, "SerialNo");
    // Version is taken from the first present member in this order, otherwise cleared.
    if (Has(D, "Version"))
        st.Version = Text(D, "Version");
    else if (Has(D, "SoftwareVersion"))
        st.Version = Text(D, "SoftwareVersion");
    else if (Has(D, "DevSoftVersion"))
        st.Version = Text(D, "DevSoftVersion");
    else
        st.Version.clear();
}

// Capacity is the vector's current size and the vector is never resized. For example, with
// capacity 10, the list [Remote, matrix, null, Remote] fills records from indexes 0, 2 and 3 and
// returns 3.
int CRemoteCameraJson::ReadCameraList(const Json::Value& jsReply, std::vector<REMOTE_CAMERA_INFO>& vecRecords)
{
    int nCount = 0;
    const Json::Value* pList = JsonPath(jsReply, {"params", "camera"});
    if (!pList || !pList->isArray())
        return nCount;
    const int nSize = static_cast<int>(pList->size());
    const int nMax = static_cast<int>(vecRecords.size());
    for (int i = 0; i < nSize && nCount < nMax; ++i) {
        const Json::Value& jsCamera = (*pList)[static_cast<Json::ArrayIndex>(i)];
        REMOTE_CAMERA_INFO& st = vecRecords[static_cast<size_t>(nCount)];
        if (jsCamera.isNull()) {
            // A null entry still takes a slot, reset with its array index as UniqueChannel.
            ResetRecord(i, st);
            ++nCount;
            continue;
        }
        // Other kinds of channel (a matrix output, ...) are not remote cameras; their slot goes to the next.
        if (!jsCamera.isObject() || Text(jsCamera, "Type") != "Remote")
            continue;
        ReadCamera(jsCamera, i, st);
        ++nCount;
    }
    return nCount;
}

// A state without a channel uses -1. Each state updates only the first of the first nCount records
// with that UniqueChannel, and unmatched states are ignored.
void CRemoteCameraJson::ApplyStates(const Json::Value& jsReply, std::vector<REMOTE_CAMERA_INFO>& vecCameras,
                                    int nCount)
{
    const Json::Value* pStates = JsonPath(jsReply, {"params", "states"});
    if (!pStates || !pStates->isArray())
        return;
    for (const Json::Value& jsState : *pStates) {
        if (!jsState.isObject())
            continue;
        const int nChannel = Int(jsState, "channel", -1);
        for (int i = 0; i < nCount && i < static_cast<int>(vecCameras.size()); ++i) {
            REMOTE_CAMERA_INFO& st = vecCameras[static_cast<size_t>(i)];
            if (st.UniqueChannel == nChannel) {
                st.Online = Text(jsState, "connectionState") == "Connected";
                break;
            }
        }
    }
}

Json::Value CRemoteCameraJson::WriteCamera(const REMOTE_CAMERA_INFO& st)
{
    Json::Value js(Json::objectValue);
    js["Enable"] = st.Enable;
    js["DeviceID"] = st.DeviceID;
    js["UniqueChannel"] = st.UniqueChannel;
    js["Type"] = "Remote";
    // A negative Channel is written as 0.
    js["Channel"] = st.Channel < 0 ? 0 : st.Channel;
    Json::Value& D = js["DeviceInfo"];
    D["Address"] = st.Address;
    D["ProtocolType"] = GetProtocolName(st.ProtocolType);
    D["UserName"] = st.UserName;
    D["Password"] = st.Password;
    D["Encryption"] = st.Encryption;
    D["Name"] = st.Name;
    D["DeviceType"] = st.DeviceType;
    D["DeviceClass"] = st.DeviceClass;
    // A negative port is replaced by the protocol's default. The HttpPort default is also written
    // alongside the private port or the HTTPS port.
    if (UsesPrivatePort(st.ProtocolType)) {
        D["Port"] = st.Port < 0 ? RemoteConst::DEFAULT_CAMERA_PORT : st.Port;
        D["HttpPort"] = RemoteConst::DEFAULT_HTTP_PORT;
    } else {
        if (st.Encryption) {
            D["HttpsPort"] = st.Port < 0 ? RemoteConst::DEFAULT_HTTPS_PORT : st.Port;
            D["HttpPort"] = RemoteConst::DEFAULT_HTTP_PORT;
        } else {
            D["HttpPort"] = st.Port < 0 ? RemoteConst::DEFAULT_HTTP_PORT : st.Port;
        }
        D["Port"] = RemoteConst::DEFAULT_CAMERA_PORT;
    }
    const bool bInputsValid =
        st.VideoInputChannels >= 1 && st.VideoInputChannels <= RemoteConst::MAX_VIDEO_INPUT_CHANNELS;
    // Values outside 1..MAX_VIDEO_INPUT_CHANNELS fall back to ChannelCount.
    D["VideoInputChannels"] = bInputsValid ? st.VideoInputChannels : st.ChannelCount;
    if (st.RtspPort > 0)
        D["RtspPort"] = st.RtspPort;
    D["AudioInputChannels"] = st.AudioInputChannels < 0 ? 1 : st.AudioInputChannels;
    // The number of VideoInputs entries uses a separate bound, MAX_VIDEO_INPUTS_LISTED, again
    // falling back to ChannelCount.
    const int nInputs = st.VideoInputChannels >= 1 && st.VideoInputChannels <= RemoteConst::MAX_VIDEO_INPUTS_LISTED
                            ? st.VideoInputChannels
                            : st.ChannelCount;
    Json::Value& jsInputs = D["VideoInputs"];
    jsInputs = Json::Value(Json::arrayValue);
    for (int j = 0; j < nInputs; ++j) {
        Json::Value jsInput(Json::objectValue);
        // Only the entry at Channel is enabled and carries the URLs. For example, 4 inputs with
        // Channel 2 gives four entries, with the third enabled. If Channel is not below the entry
        // count, no entry carries URLs.
        if (j == st.Channel) {
            jsInput["Enable"] = true;
            jsInput["MainStreamUrl"] = st.MainStreamUrl;
            jsInput["ExtraStreamUrl"] = st.ExtraStreamUrl;
            jsInput["iServiceType"] = st.ServiceType;
        } else {
            jsInput["Enable"] = false;
        }
        jsInputs.append(jsInput);
    }
    return js;
}

// nCount is clamped to the vector size. A count of 0 or less gives a request with the method and
// no params.
Json::Value CRemoteCameraJson::BuildSetRequest(const std::vector<REMOTE_CAMERA_INFO>& vecCameras, int nCount)
{
    Json::Value jsRequest;
    jsRequest["method"] = "LogicDeviceManager.setCamera";
    nCount = std::min(nCount, static_cast<int>(vecCameras.size()));
    if (nCount <= 0)
        return jsRequest;
    Json::Value& jsCameras = jsRequest["params"]["cameras"];
    jsCameras = Json::Value(Json::arrayValue);
    for (int i = 0; i < nCount; ++i)
        jsCameras.append(WriteCamera(vecCameras[static_cast<size_t>(i)]));
    return jsRequest;
}
