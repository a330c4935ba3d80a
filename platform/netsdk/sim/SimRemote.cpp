/*
 * Simulates a recorder's view of its remote cameras: its channel list, the camera connection
 * states, account initialisation of uninitialised cameras, address changes through discovery, and
 * an asynchronous remote search. The Answer* functions read and write the device's jsRemoteCameras
 * and jsRemoteState and follow the jsRemoteNetwork knobs, which SimCheckRemoteNetwork validates.
 * SimStartRemoteSearch opens a search and starts a worker thread for it. Each
 * SimTriggerRemoteSearch collects results inside ChangeDevice, splits them into bursts and queues
 * them on every open search of that login and kind. The worker hands the bursts to the caller's
 * callback one at a time until SimStopRemoteSearch or SimStopAllRemoteSearches ends it.
 */
#include "SimRemote.h"

#include "CSimNetwork.h"
#include "SimAnswerHelpers.h"
#include "SimAddress.h"
#include "SimDocuments.h"
#include "SimLastError.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

const char UNCONFIGURED_ADDRESS[] = "192.168.0.0";
const int DEFAULT_BURST_SIZE = 8;
const int DEFAULT_BURST_GAP_MS = 10;
// Default number of progress polls before a camera's outcome is reported; a camera's "initPolls"
// overrides it.
const int DEFAULT_INIT_POLLS = 2;
// Default number of searches that still report a camera at its old address after a change; the
// "staleReports" knob overrides it.
const int DEFAULT_STALE_REPORTS = 1;
// Errors used in progress and discovery answers: initialisation refused, no such camera, wrong
// account.
const uint32_t ERR_INIT_REFUSED = 0x10000001u;
const uint32_t ERR_NO_SUCH_CAMERA = 0x10000002u;
const uint32_t ERR_WRONG_ACCOUNT = 0x10000003u;

// The only keys SimCheckRemoteNetwork accepts in the recorder's network knobs.
const std::set<std::string> KNOB_KEYS = {"channels", "burstSize", "burstGapMs", "fillers", "includeSelf",
                                         "selfAddress", "initStuck", "initEarlyEnd", "staleReports"};

// Used to compare MAC texts without regard to case.
std::string Upper(std::string str)
{
    for (char& c : str)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return str;
}

// A missing key yields a null value, so callers test its type before using it.
const Json::Value& Knob(const SIM_DEVICE& d, const char* szKey)
{
    return d.jsRemoteNetwork[szKey];
}

// A knob that is missing or not an integer gives nDefault.
int KnobInt(const SIM_DEVICE& d, const char* szKey, int nDefault)
{
    const Json::Value& js = Knob(d, szKey);
    return js.isInt() ? js.asInt() : nDefault;
}

// A camera without its own "password" uses the recorder's first account password, or none when the
// recorder has no accounts.
std::string CameraPassword(const SIM_DEVICE& d, const Json::Value& jsCamera)
{
    if (jsCamera["password"].isString())
        return jsCamera["password"].asString();
    return d.vecAccounts.empty() ? std::string() : d.vecAccounts.front().strPassword;
}

// A camera with no "protocols" list speaks only "Brekka2". The first entry becomes the channel's
// protocol type.
std::vector<std::string> CameraProtocols(const Json::Value& jsCamera)
{
    std::vector<std::string> vec;
    for (const Json::Value& js : jsCamera["protocols"])
        vec.push_back(js.asString());
    if (vec.empty())
        vec.push_back("Brekka2");
    return vec;
}

// Returns a pointer into jsRemoteCameras, which stays valid only while that array is unchanged.
// MACs match case-insensitively, so "aa:bb" matches "AA:BB".
Json::Value* FindCameraByMac(SIM_DEVICE& d, const std::string& strMac)
{
    for (Json::Value& jsCamera : d.jsRemoteCameras) {
        if (Upper(jsCamera["mac"].asString()) == Upper(strMac))
            return &jsCamera;
    }
    return nullptr;
}

// A disabled placeholder channel with the unconfigured address and the default port.
Json::Value EmptyChannel(int nIndex)
{
    Json::Value js;
    js["Type"] = "Remote";
    js["Enable"] = false;
    js["DeviceID"] = "";
    js["UniqueChannel"] = nIndex;
    js["Channel"] = 0;
    js["DeviceInfo"]["Address"] = UNCONFIGURED_ADDRESS;
    js["DeviceInfo"]["Port"] = 37777;
    js["DeviceInfo"]["ProtocolType"] = "Brekka2";
    return js;
}

// An enabled channel pointing at a farm camera. It gets one VideoInputs entry per "videoInputs"
// (default 1), and its name falls back to the model.
Json::Value CameraChannel(const SIM_DEVICE& d, const Json::Value& jsCamera, int nIndex)
{
    Json::Value js;
    js["Type"] = "Remote";
    js["Enable"] = true;
    js["DeviceID"] = "uuid:" + jsCamera["serial"].asString();
    js["UniqueChannel"] = nIndex;
    js["Channel"] = 0;
    Json::Value& D = js["DeviceInfo"];
    D["Address"] = jsCamera["address"].asString();
    D["Port"] = jsCamera.get("port", 37777).asInt();
    D["ProtocolType"] = CameraProtocols(jsCamera).front();
    D["UserName"] = "admin";
    D["Password"] = CameraPassword(d, jsCamera);
    D["Name"] = jsCamera.get("name", jsCamera["model"].asString()).asString();
    D["DeviceType"] = jsCamera["model"].asString();
    D["SerialNo"] = jsCamera["serial"].asString();
    D["Version"] = jsCamera.get("version", "2.800.0000000.1.R").asString();
    const int nInputs = jsCamera.get("videoInputs", 1).asInt();
    D["VideoInputChannels"] = nInputs;
    D["AudioInputChannels"] = 1;
    for (int i = 0; i < nInputs; ++i) {
        Json::Value jsInput;
        jsInput["Name"] = "Channel" + std::to_string(i + 1);
        jsInput["MainStreamUrl"] = "";
        jsInput["ExtraStreamUrl"] = "";
        jsInput["iServiceType"] = 0;
        D["VideoInputs"].append(jsInput);
    }
    return js;
}

// The recorder's channel list: as last written, else as the farm scripts it, else its bound cameras.
Json::Value& Channels(SIM_DEVICE& d)
{
    // The list is stored in jsRemoteState on first use, so later changes to the farm's cameras or
    // to the "channels" knob no longer reach it.
    Json::Value& jsChannels = d.jsRemoteState["channels"];
    if (jsChannels.isArray())
        return jsChannels;
    if (Knob(d, "channels").isArray()) {
        jsChannels = Knob(d, "channels");
        return jsChannels;
    }
    jsChannels = Json::Value(Json::arrayValue);
    // There is at least one channel. A camera whose "channel" is missing or outside 0..nChannels-1
    // gets none; with 4 channels, a camera on channel 4 is left out.
    const int nChannels = std::max(1, d.nChannels);
    for (int i = 0; i < nChannels; ++i)
        jsChannels.append(EmptyChannel(i));
    for (const Json::Value& jsCamera : d.jsRemoteCameras) {
        const int nChannel = jsCamera.get("channel", -1).asInt();
        if (nChannel >= 0 && nChannel < nChannels)
            jsChannels[nChannel] = CameraChannel(d, jsCamera, nChannel);
    }
    return jsChannels;
}

} // namespace

void AnswerGetCameraAll(SIM_DEVICE& d, const Json::Value& /*jsRequest*/, Json::Value& jsReply)
{
    jsReply["result"] = true;
    jsReply["params"]["camera"] = Channels(d);
}

void AnswerGetCameraState(SIM_DEVICE& d, const Json::Value& /*jsRequest*/, Json::Value& jsReply)
{
    Json::Value jsStates(Json::arrayValue);
    for (const Json::Value& jsChannel : Channels(d)) {
        // Only enabled object entries get a state. A channel counts as connected when any farm
        // camera at its address is online and initialised, both defaulting to true. A camera moved
        // by AnswerDiscoverySetConfig no longer matches a channel that still holds its old
        // address.
        if (!jsChannel.isObject() || !jsChannel["Enable"].asBool())
            continue;
        const std::string strAddress = jsChannel["DeviceInfo"]["Address"].asString();
        bool bConnected = false;
        for (const Json::Value& jsCamera : d.jsRemoteCameras) {
            if (jsCamera["address"].asString() == strAddress && jsCamera.get("online", true).asBool() &&
                jsCamera.get("initialized", true).asBool())
                bConnected = true;
        }
        Json::Value jsState;
        jsState["channel"] = jsChannel["UniqueChannel"];
        jsState["connectionState"] = bConnected ? "Connected" : "Unconnect";
        jsStates.append(jsState);
    }
    jsReply["result"] = true;
    jsReply["params"]["states"] = jsStates;
}

void AnswerSetCamera(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const Json::Value& jsCameras = jsRequest["params"]["cameras"];
    // A request without params has no cameras and succeeds without changing anything. Params whose
    // "cameras" is not an array are refused.
    if (!jsRequest["params"].isNull() && !jsCameras.isArray())
        return SimRefuse(jsReply, "Invalid params");
    Json::Value& jsChannels = Channels(d);
    for (const Json::Value& jsCamera : jsCameras) {
        // Every index is checked before any entry is written, so one bad entry leaves the whole
        // list unchanged.
        const int nIndex = jsCamera["UniqueChannel"].isInt() ? jsCamera["UniqueChannel"].asInt() : -1;
        if (nIndex < 0 || nIndex >= static_cast<int>(jsChannels.size()))
            return SimRefuse(jsReply, "Invalid channel");
    }
    for (const Json::Value& jsCamera : jsCameras)
        jsChannels[jsCamera["UniqueChannel"].asInt()] = jsCamera;
    jsReply["result"] = true;
}

void AnswerInitAccount(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const Json::Value& jsParams = jsRequest["params"];
    if (!jsParams["list"].isArray())
        return SimRefuse(jsReply, "Invalid params");
    // With usePreSecret the password is the recorder's first account password; otherwise "pwd"
    // must be a string.
    const bool bPreSecret = jsParams["usePreSecret"].asBool();
    if (!bPreSecret && !jsParams["pwd"].isString())
        return SimRefuse(jsReply, "Invalid params");
    // Tokens start at 7001 and rise by one per call. Each run is kept under its token text with a
    // poll count and the listed MACs.
    const uint32_t nToken = d.jsRemoteState.get("nextToken", 7001u).asUInt();
    d.jsRemoteState["nextToken"] = nToken + 1;
    Json::Value jsRun;
    jsRun["pwd"] = bPreSecret ? (d.vecAccounts.empty() ? std::string() : d.vecAccounts.front().strPassword)
                              : jsParams["pwd"].asString();
    jsRun["polls"] = 0;
    for (const Json::Value& jsItem : jsParams["list"])
        jsRun["macs"].append(jsItem["mac"].asString());
    d.jsRemoteState["inits"][std::to_string(nToken)] = jsRun;
    jsReply["result"] = true;
    jsReply["params"]["token"] = nToken;
}

void AnswerGetInitProgress(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    // The token is read as unsigned and looked up as text, so an unknown or missing token is
    // refused.
    const std::string strToken = std::to_string(jsRequest["params"]["token"].asUInt());
    Json::Value& jsRuns = d.jsRemoteState["inits"];
    if (!jsRuns.isObject() || !jsRuns.isMember(strToken))
        return SimRefuse(jsReply, "Invalid token");
    Json::Value& jsRun = jsRuns[strToken];
    // Each call advances the run's poll count. With the default of 2 polls, the first call reports
    // every camera as in progress (init 1) and the second gives the outcomes.
    const int nPoll = jsRun["polls"].asInt() + 1;
    jsRun["polls"] = nPoll;
    Json::Value jsList(Json::arrayValue);
    bool bPending = false;
    for (const Json::Value& jsMac : jsRun["macs"]) {
        Json::Value jsItem;
        jsItem["mac"] = jsMac.asString();
        Json::Value* pCamera = FindCameraByMac(d, jsMac.asString());
        const int nPolls = pCamera ? pCamera->get("initPolls", DEFAULT_INIT_POLLS).asInt() : DEFAULT_INIT_POLLS;
        // A MAC with no farm camera still waits the default number of polls before it is reported
        // as missing.
        if (nPoll < nPolls) {
            jsItem["init"] = 1;
            jsItem["error"] = 0;
            bPending = true;
        } else if (!pCamera) {
            jsItem["init"] = 2;
            jsItem["error"] = ERR_NO_SUCH_CAMERA;
        } else if (pCamera->get("initResult", 0u).asUInt() != 0u || pCamera->get("initialized", true).asBool()) {
            jsItem["init"] = 2;
            jsItem["error"] = pCamera->get("initResult", 0u).asUInt() != 0u ? pCamera->get("initResult", 0u).asUInt()
                                                                            : ERR_INIT_REFUSED;
        } else {
            (*pCamera)["initialized"] = true;
            (*pCamera)["password"] = jsRun["pwd"].asString();
            // The camera was just marked initialised with the run's password, so discovery calls
            // to it must now use that password.
            jsItem["init"] = 3;
            jsItem["error"] = 0;
        }
        jsList.append(jsItem);
    }
    // Status is 1 while any camera is pending, else 2. "initStuck" forces 1 and takes precedence
    // over "initEarlyEnd", which forces 2.
    int nStatus = bPending ? 1 : 2;
    if (Knob(d, "initStuck").asBool())
        nStatus = 1;
    else if (Knob(d, "initEarlyEnd").asBool())
        nStatus = 2;
    jsReply["result"] = true;
    jsReply["params"]["status"] = nStatus;
    jsReply["params"]["list"] = jsList;
}

void AnswerDiscoverySetConfig(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const Json::Value& jsParams = jsRequest["params"];
    Json::Value* pCamera = FindCameraByMac(d, jsParams["mac"].asString());
    if (!pCamera)
        return SimRefuse(jsReply, "No such device", ERR_NO_SUCH_CAMERA);
    // An uninitialised camera refuses every account. Otherwise the user must be "admin" with the
    // camera's password.
    if (!pCamera->get("initialized", true).asBool() || jsParams["username"].asString() != "admin" ||
        jsParams["password"].asString() != CameraPassword(d, *pCamera))
        return SimRefuse(jsReply, "Wrong account", ERR_WRONG_ACCOUNT);
    const Json::Value& jsIPv4 = jsParams["devConfig"]["Ipv4Address"];
    const std::string strOld = (*pCamera)["address"].asString();
    // With DHCP only the flag changes; the address, mask and gateway stay as they were.
    if (jsIPv4["DhcpEnable"].asBool()) {
        (*pCamera)["dhcp"] = true;
    } else {
        const std::string strNew = jsIPv4["IPAddress"].asString();
        uint32_t nValue = 0;
        // The address is checked before any field is written, so an unparsable one changes
        // nothing.
        if (!ParseIPv4(strNew, nValue))
            return SimRefuse(jsReply, "Invalid address");
        (*pCamera)["address"] = strNew;
        (*pCamera)["mask"] = jsIPv4["SubnetMask"].asString();
        (*pCamera)["gateway"] = jsIPv4["DefaultGateway"].asString();
        (*pCamera)["dhcp"] = false;
        // With staleReports 1, the next search reports the camera at both its old and its new
        // address, and later searches only at the new one.
        if (strNew != strOld) {
            // The recorder's search still hears the camera at its old address for a while.
            (*pCamera)["oldAddress"] = strOld;
            (*pCamera)["staleLeft"] = KnobInt(d, "staleReports", DEFAULT_STALE_REPORTS);
        }
    }
    jsReply["result"] = true;
}

// ---------------------------------------------------------------------------------------------------------------
// Remote search
// ---------------------------------------------------------------------------------------------------------------

namespace {

// One open remote search. The mutex guards bStop, bInCallback and deqBursts. idThread lets
// StopSearch tell whether it is running on the worker itself, inside the callback.
struct REMOTE_SEARCH
{
    BK_HANDLE lHandle = 0;
    BK_HANDLE lLoginID = 0;
    int nKind = 0;
    BK_REMOTE_SEARCH_CALLBACK cb = nullptr;
    void* pUser = nullptr;
    SIM_DEVICE_PTR pDevice;

    std::mutex mutex;
    std::condition_variable cv;
    bool bStop = false;
    bool bInCallback = false;
    // Queued bursts; each one is handed to the callback in a single call.
    std::deque<std::vector<REMOTE_SEARCH_RESULT>> deqBursts;
    int nGapMs = DEFAULT_BURST_GAP_MS;
    std::thread::id idThread;
    std::thread thread;
};
using REMOTE_SEARCH_PTR = std::shared_ptr<REMOTE_SEARCH>;

// Guards g_lNextHandle and g_mapSearches.
std::mutex g_mutex;
// Handles run upward from 0x7000 and wrap back to 0x7000 after 0x7FFFFFFF.
BK_HANDLE g_lNextHandle = 0x7000;
std::map<BK_HANDLE, REMOTE_SEARCH_PTR> g_mapSearches;

REMOTE_SEARCH_RESULT MakeResult(const std::string& strName, const std::string& strModel, const std::string& strSerial,
                                const std::string& strMac, int nInputs, int nPort, bool bInitialized,
                                const std::string& strIP, const std::string& strMask, const std::string& strGateway,
                                const std::string& strProtocol)
{
    REMOTE_SEARCH_RESULT st;
    // The record is zeroed first, so fields not set here, such as the port marker, read as zero.
    std::memset(&st, 0, sizeof(st));
    st.dwSize = sizeof(st);
    CopyField(st.szDevName, strName);
    CopyField(st.szDevType, strModel);
    CopyField(st.szSerialNo, strSerial);
    CopyField(st.szMac, strMac);
    st.nVideoInputCount = nInputs;
    st.nPort = nPort;
    // Init state is 2 for an initialised device and 1 otherwise.
    st.dwInitState = bInitialized ? 2u : 1u;
    CopyField(st.szIP, strIP);
    CopyField(st.szSubmask, strMask);
    CopyField(st.szGateway, strGateway);
    CopyField(st.szProtocol, strProtocol);
    return st;
}

// What the recorder hears for one search kind: 0 the private protocol, 1 Onvif. Called under the network lock.
std::vector<REMOTE_SEARCH_RESULT> CollectResults(SIM_DEVICE& d, int nKind)
{
    std::vector<REMOTE_SEARCH_RESULT> vec;
    // Kind 0 takes cameras listing "Brekka2" or "Other", the latter reported as "Other". Kind 1
    // takes only "Onvif", so a camera without a protocol list appears only in kind 0.
    const std::string strKindProtocol = nKind == 0 ? "Brekka2" : "Onvif";
    for (Json::Value& jsCamera : d.jsRemoteCameras) {
        if (!jsCamera.get("online", true).asBool())
            continue;
        const std::vector<std::string> vecProtocols = CameraProtocols(jsCamera);
        bool bOther = false;
        for (const std::string& str : vecProtocols)
            bOther = bOther || (nKind == 0 && str == "Other");
        if (std::find(vecProtocols.begin(), vecProtocols.end(), strKindProtocol) == vecProtocols.end() && !bOther)
            continue;
        const std::string strProtocol = bOther ? "Other" : strKindProtocol;
        // Kind 0 reports "port" (default 37777); kind 1 reports "httpPort" (default 80).
        const int nPort = nKind == 0 ? jsCamera.get("port", 37777).asInt() : jsCamera.get("httpPort", 80).asInt();
        auto fnResult = [&](const std::string& strIP) {
            REMOTE_SEARCH_RESULT st = MakeResult(
                jsCamera.get("name", jsCamera["model"].asString()).asString(), jsCamera["model"].asString(),
                jsCamera["serial"].asString(), jsCamera["mac"].asString(), jsCamera.get("videoInputs", 1).asInt(),
                nPort, jsCamera.get("initialized", true).asBool(), strIP,
                jsCamera.get("mask", "255.255.255.0").asString(), jsCamera.get("gateway", "10.1.1.1").asString(),
                strProtocol);
            // An "altPort" is reported only in kind 0, together with port marker 4.
            if (jsCamera["altPort"].isInt() && nKind == 0) {
                st.byPortMarker = 4;
                st.wAltPort = static_cast<uint16_t>(jsCamera["altPort"].asInt());
            }
            return st;
        };
        // Each search spends one stale report, which is why this function changes the camera. The
        // old address is listed before the current one.
        if (jsCamera["staleLeft"].asInt() > 0) {
            vec.push_back(fnResult(jsCamera["oldAddress"].asString()));
            jsCamera["staleLeft"] = jsCamera["staleLeft"].asInt() - 1;
        }
        vec.push_back(fnResult(jsCamera["address"].asString()));
    }
    if (nKind == 0) {
        // The recorder itself is listed at the "selfAddress" knob unless "includeSelf" is false.
        if (Knob(d, "includeSelf").isBool() ? Knob(d, "includeSelf").asBool() : true)
            vec.push_back(MakeResult(d.strName.empty() ? d.strModel : d.strName, d.strModel, d.strSerial, d.strMac,
                                     d.nChannels, d.nPort, true, Knob(d, "selfAddress").asString(), d.strMask, "",
                                     "Brekka2"));
        const int nFillers = KnobInt(d, "fillers", 0);
        for (int i = 0; i < nFillers; ++i) {
            char szIP[32];
            char szMac[32];
            char szSerial[32];
            std::snprintf(szIP, sizeof(szIP), "10.2.%d.%d", (i / 250) % 250, i % 250 + 1);
            std::snprintf(szMac, sizeof(szMac), "02:5a:3f:%02x:%02x:%02x", (i >> 16) & 0xff, (i >> 8) & 0xff, i & 0xff);
            std::snprintf(szSerial, sizeof(szSerial), "SIMRF%06d", i);
            vec.push_back(MakeResult("filler", "VX-IPC-B2431", szSerial, szMac, 1, 37777, true, szIP,
                                     "255.255.0.0", "10.2.0.1", "Brekka2"));
        }
    }
    return vec;
}

void RunRemoteSearch(const REMOTE_SEARCH_PTR& p)
{
    for (;;) {
        std::vector<REMOTE_SEARCH_RESULT> vecBurst;
        {
            std::unique_lock<std::mutex> lock(p->mutex);
            // Sleeps until a burst is queued or the search is stopped.
            p->cv.wait(lock, [&] { return p->bStop || !p->deqBursts.empty(); });
            if (p->bStop)
                return;
            // Bursts come apart in time, as a real recorder's answers do.
            if (p->cv.wait_for(lock, std::chrono::milliseconds(p->nGapMs), [&] { return p->bStop; }))
                return;
            // Reached only after the gap has passed without a stop. Every burst, the first
            // included, waits nGapMs, and a stop during the gap ends the worker with bursts still
            // queued.
            vecBurst.swap(p->deqBursts.front());
            p->deqBursts.pop_front();
            // bInCallback tells StopSearch that a callback is running. The callback runs outside
            // the mutex, so it may itself trigger or stop searches without deadlock.
            p->bInCallback = true;
        }
        p->cb(p->lHandle, vecBurst.data(), static_cast<int32_t>(vecBurst.size()), p->pUser);
        {
            std::lock_guard<std::mutex> lock(p->mutex);
            p->bInCallback = false;
        }
        // Wakes a StopSearch that is waiting for the callback to finish.
        p->cv.notify_all();
    }
}

void StopSearch(const REMOTE_SEARCH_PTR& p)
{
    {
        std::unique_lock<std::mutex> lock(p->mutex);
        p->bStop = true;
        p->cv.notify_all();
        // When called from inside the callback, joining would wait on its own thread. Detaching
        // instead lets the worker see bStop and end, while the shared pointer it captured keeps
        // the search alive.
        if (p->idThread == std::this_thread::get_id()) {
            // Stopped from its own callback: it ends after the callback returns.
            p->thread.detach();
            return;
        }
        // Otherwise it waits for any running callback to return and then joins, so no callback
        // runs after the stop returns.
        p->cv.wait(lock, [&] { return !p->bInCallback; });
    }
    if (p->thread.joinable())
        p->thread.join();
}

} // namespace

BK_HANDLE SimStartRemoteSearch(BK_HANDLE lLoginID, const BK_IN_START_REMOTE_SEARCH* pIn)
{
    // The input must carry its exact size, a callback, and kind 0 or 1.
    if (!pIn || pIn->dwSize != static_cast<int32_t>(sizeof(BK_IN_START_REMOTE_SEARCH)) || !pIn->cbSearch ||
        (pIn->nKind != 0 && pIn->nKind != 1)) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return 0;
    }
    CSimNetwork& net = CSimNetwork::Instance();
    SIM_DEVICE_PTR pDevice;
    if (!net.BeginSessionCall(lLoginID, "StartRemoteSearch", pDevice))
        return 0;
    bool bRecorder = false;
    int nGapMs = DEFAULT_BURST_GAP_MS;
    net.ChangeDevice(pDevice, [&](SIM_DEVICE& d) {
        // Only devices whose kind contains "NVR" support remote search. The burst gap is read once
        // here, so later knob changes do not affect this search.
        bRecorder = d.strKind.find("NVR") != std::string::npos;
        nGapMs = KnobInt(d, "burstGapMs", DEFAULT_BURST_GAP_MS);
    });
    if (!bRecorder) {
        SimSetLastError(BK_ERR_NOT_SUPPORTED);
        return 0;
    }
    auto p = std::make_shared<REMOTE_SEARCH>();
    p->lLoginID = lLoginID;
    p->nKind = pIn->nKind;
    p->cb = pIn->cbSearch;
    p->pUser = pIn->pUser;
    p->pDevice = pDevice;
    p->nGapMs = nGapMs;
    {
        // The search is registered before its thread starts, so a trigger right after this may
        // queue bursts at once.
        std::lock_guard<std::mutex> lock(g_mutex);
        p->lHandle = g_lNextHandle;
        g_lNextHandle = g_lNextHandle >= 0x7FFFFFFF ? 0x7000 : g_lNextHandle + 1;
        g_mapSearches[p->lHandle] = p;
    }
    // Holding the search's mutex until thread and idThread are set makes a concurrent StopSearch
    // wait for both before it checks either.
    std::lock_guard<std::mutex> lockSearch(p->mutex);
    p->thread = std::thread([p]() { RunRemoteSearch(p); });
    p->idThread = p->thread.get_id();
    net.LogRequest("StartRemoteSearch", pDevice->strSerial, "kind " + std::to_string(p->nKind));
    return p->lHandle;
}

bool SimTriggerRemoteSearch(BK_HANDLE lLoginID, const BK_IN_TRIGGER_REMOTE_SEARCH* pIn)
{
    if (!pIn || pIn->dwSize != 12 || (pIn->nKind != 0 && pIn->nKind != 1)) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    CSimNetwork& net = CSimNetwork::Instance();
    SIM_DEVICE_PTR pDevice;
    if (!net.BeginSessionCall(lLoginID, "TriggerRemoteSearch", pDevice))
        return false;
    std::vector<REMOTE_SEARCH_RESULT> vecResults;
    int nBurst = DEFAULT_BURST_SIZE;
    net.ChangeDevice(pDevice, [&](SIM_DEVICE& d) {
        // Results are collected once, and the same list goes to every open search of this login
        // and kind. With none open they are discarded, but stale reports are still spent.
        vecResults = CollectResults(d, pIn->nKind);
        // A burst size of 0 is raised to 1.
        nBurst = std::max(1, KnobInt(d, "burstSize", DEFAULT_BURST_SIZE));
    });
    std::vector<REMOTE_SEARCH_PTR> vecTargets;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (const auto& it : g_mapSearches) {
            if (it.second->lLoginID == lLoginID && it.second->nKind == pIn->nKind)
                vecTargets.push_back(it.second);
        }
    }
    for (const REMOTE_SEARCH_PTR& p : vecTargets) {
        std::lock_guard<std::mutex> lock(p->mutex);
        // For example, 20 results with burst size 8 become bursts of 8, 8 and 4; an empty result
        // list queues nothing.
        for (size_t i = 0; i < vecResults.size(); i += static_cast<size_t>(nBurst)) {
            const size_t nEnd = std::min(vecResults.size(), i + static_cast<size_t>(nBurst));
            p->deqBursts.emplace_back(vecResults.begin() + static_cast<std::ptrdiff_t>(i),
                                      vecResults.begin() + static_cast<std::ptrdiff_t>(nEnd));
        }
        p->cv.notify_all();
    }
    net.LogRequest("TriggerRemoteSearch", pDevice->strSerial,
                   "kind " + std::to_string(pIn->nKind) + ", " + std::to_string(vecResults.size()) + " results");
    return true;
}

bool SimStopRemoteSearch(BK_HANDLE lSearchHandle)
{
    REMOTE_SEARCH_PTR p;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The search is removed from the map first, so no later trigger can queue bursts on it.
        auto it = g_mapSearches.find(lSearchHandle);
        if (it != g_mapSearches.end()) {
            p = it->second;
            g_mapSearches.erase(it);
        }
    }
    if (!p) {
        SimSetLastError(BK_ERR_INVALID_HANDLE);
        return false;
    }
    CSimNetwork::Instance().LogRequest("StopRemoteSearch", p->pDevice->strSerial, "");
    // Stopping happens outside g_mutex, since it may wait for a running callback.
    StopSearch(p);
    return true;
}

void SimStopAllRemoteSearches()
{
    std::map<BK_HANDLE, REMOTE_SEARCH_PTR> mapAll;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The map is emptied at once under g_mutex, and each search is stopped afterwards, outside
        // the lock.
        mapAll.swap(g_mapSearches);
    }
    for (const auto& it : mapAll)
        StopSearch(it.second);
}

// Returns a message for the first bad field, or an empty string when all pass. Keys must belong to
// KNOB_KEYS, "channels" must be an array, the counts must be integers from 0 to 60000 and the
// switches must be booleans.
std::string SimCheckRemoteNetwork(const Json::Value& js)
{
    if (!js.isObject())
        return "must be an object";
    for (const std::string& strKey : js.getMemberNames()) {
        if (KNOB_KEYS.count(strKey) == 0)
            return "unknown field \"" + strKey + "\"";
    }
    if (js.isMember("channels") && !js["channels"].isArray())
        return "field \"channels\" must be an array";
    for (const char* szKey : {"burstSize", "burstGapMs", "fillers", "staleReports"}) {
        if (js.isMember(szKey) && (!js[szKey].isInt() || js[szKey].asInt() < 0 || js[szKey].asInt() > 60000))
            return std::string("field \"") + szKey + "\" must be an integer from 0 to 60000";
    }
    for (const char* szKey : {"includeSelf", "initStuck", "initEarlyEnd"}) {
        if (js.isMember(szKey) && !js[szKey].isBool())
            return std::string("field \"") + szKey + "\" must be true or false";
    }
    return std::string();
}
