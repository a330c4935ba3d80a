/*
 * Reads and writes a device's network settings: JSON documents fetched and stored by name through
 * configManager.getConfig and setConfig, the packed "DVRIP" record, and the port summary of the
 * port page. Each read stores its reply in a per-device cache under m_mtxNetwork and marks a
 * failed reply with result false. A write sends back only a table whose last read succeeded, so a
 * read must come before its write. GetPortParameters builds the DevConnectPort summary from the
 * DVRIP, Https, RTSP and Web reads. SetPortParameters compares the summary with those reads,
 * writes each part and brings the cache up to date.
 */
#include "CDevice.h"

#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/ResultCodes.h"

#include "bkconfigsdk.h"
#include "bknetsdk.h"

#include <QtGlobal>

#include <cstring>
#include <memory>
#include <vector>

// Network documents, the "DVRIP" record and the port summary of the network and port pages.

namespace {

struct NETWORK_DOC
{
    int nRead;
    int nWrite;
    const char* szName;
};

// OPERATE_GET_PORT is not in this table. The port functions keep its "Web" document in the cache
// through NetworkDocumentLocked.
const NETWORK_DOC NETWORK_DOCS[] = {
    {OPERATE_GET_NETWORK, OPERATE_SET_NETWORK, "Network"},
    {OPERATE_GET_ONVIF, OPERATE_SET_ONVIF, "VSP_ONVIF"},
    {OPERATE_GET_RTSP, OPERATE_SET_RTSP, "RTSP"},
    {OPERATE_GET_WEAK_AUTH, OPERATE_SET_WEAK_AUTH, "AuthDigestPolicy"},
    {OPERATE_GET_RTMP, OPERATE_SET_RTMP, "RTMP_NVR"},
    {OPERATE_GET_4G, OPERATE_SET_4G, "Wireless"},
};

// Matches either the read or the write operation, so both find one entry; callers then check which
// side matched. An unknown operation gives nullptr.
const NETWORK_DOC* FindDoc(int nOperate)
{
    for (const NETWORK_DOC& stDoc : NETWORK_DOCS) {
        if (stDoc.nRead == nOperate || stDoc.nWrite == nOperate)
            return &stDoc;
    }
    return nullptr;
}

// Codes a recorder answers with while it restarts its network services for a new port: the change was made.
bool IsRestartCode(uint32_t nCode)
{
    // noteFailure uses these codes so that a changed part failing with one of them does not count
    // against a recorder.
    return nCode == 0x80000154u || nCode == 0x80000204u || nCode == 0x80000219u;
}

// A document holds what a write may send only when its last read succeeded.
const Json::Value* ReadTable(const Json::Value& jsDoc)
{
    // A document stored after a failed read has result false, so it yields nullptr and its write
    // is refused by CheckConfigRead.
    if (!JsonIsTrue(JsonPath(jsDoc, {"result"})))
        return nullptr;
    const Json::Value* pTable = JsonPath(jsDoc, {"params", "table"});
    return pTable && pTable->isObject() ? pTable : nullptr;
}

int PortOf(const Json::Value& jsDoc)
{
    // A missing port, or one that is not an int, reads as 0, the same value a failed read leaves
    // in the summary.
    const Json::Value* pPort = JsonPath(jsDoc, {"params", "table", "Port"});
    return pPort && pPort->isInt() ? pPort->asInt() : 0;
}

Json::Value GetRequest(const char* szName)
{
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.getConfig";
    jsRequest["params"]["name"] = szName;
    return jsRequest;
}

Json::Value SetRequest(const char* szName, const Json::Value& jsTable)
{
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.setConfig";
    jsRequest["params"]["name"] = szName;
    jsRequest["params"]["table"] = jsTable;
    return jsRequest;
}

} // namespace

// Created on first use; every shown caller holds m_mtxNetwork while calling it.
CDevice::NETWORK_CACHE& CDevice::NetworkCacheLocked()
{
    if (!m_pNetworkCache)
        m_pNetworkCache.reset(new NETWORK_CACHE());
    return *m_pNetworkCache;
}

// Maps a read operation to its cache slot, with OPERATE_GET_PORT going to the Web document. Write
// operations and unknown ones give nullptr.
Json::Value* CDevice::NetworkDocumentLocked(int nReadOperate)
{
    NETWORK_CACHE& c = NetworkCacheLocked();
    switch (nReadOperate) {
    case OPERATE_GET_NETWORK: return &c.m_jsNetwork;
    case OPERATE_GET_ONVIF: return &c.m_jsOnvif;
    case OPERATE_GET_RTSP: return &c.m_jsRtsp;
    case OPERATE_GET_WEAK_AUTH: return &c.m_jsAuthDigest;
    case OPERATE_GET_RTMP: return &c.m_jsRtmp;
    case OPERATE_GET_4G: return &c.m_jsWireless;
    case OPERATE_GET_PORT: return &c.m_jsWeb;
    default: return nullptr;
    }
}

// Returns a copy, so callers work on it with the lock released; an unknown operation gives a null
// value, which ReadTable rejects.
Json::Value CDevice::GetNetworkDocument(int nReadOperate)
{
    std::lock_guard<std::mutex> lock(m_mtxNetwork);
    const Json::Value* pDoc = NetworkDocumentLocked(nReadOperate);
    return pDoc ? *pDoc : Json::Value();
}

// fnUpdate runs with m_mtxNetwork held, so it must not take that non-recursive mutex again; an
// unknown operation skips fnUpdate.
void CDevice::UpdateNetworkDocument(int nReadOperate, const std::function<void(Json::Value&)>& fnUpdate)
{
    std::lock_guard<std::mutex> lock(m_mtxNetwork);
    if (Json::Value* pDoc = NetworkDocumentLocked(nReadOperate))
        fnUpdate(*pDoc);
}

// The whole record is copied under m_mtxNetwork and returned with m_bDVRIPRead, so a caller can
// refuse to write back a record that was never read.
bool CDevice::GetDVRIPSnapshot(BK_CFG_DVRIP_INFO& stRecord)
{
    BK_CFG_DVRIP_INFO& stDVRIP = DVRIPCfg();
    std::lock_guard<std::mutex> lock(m_mtxNetwork);
    std::memcpy(&stRecord, &stDVRIP, sizeof(stRecord));
    return m_bDVRIPRead;
}

void CDevice::UpdateDVRIPRecord(const std::function<void(BK_CFG_DVRIP_INFO&)>& fnUpdate)
{
    BK_CFG_DVRIP_INFO& stDVRIP = DVRIPCfg();
    std::lock_guard<std::mutex> lock(m_mtxNetwork);
    fnUpdate(stDVRIP);
}

DevConnectPort CDevice::GetConnectPort()
{
    std::lock_guard<std::mutex> lock(m_mtxNetwork);
    return m_stConnectPort;
}

void CDevice::SetConnectPort(const DevConnectPort& stPort)
{
    std::lock_guard<std::mutex> lock(m_mtxNetwork);
    m_stConnectPort = stPort;
}

// An operation that matches neither branch makes no device call and still posts a success message.
bool CDevice::GetNetworkParameters(EMUN_OPERATE_TYPE emOperate)
{
    if (!CheckConfigLogin(emOperate, true))
        return false;
    bool bOk = true;
    const NETWORK_DOC* pDoc = FindDoc(emOperate);
    if (emOperate == OPERATE_GET_DVRIP) {
        bOk = GetDVRIPConfig();
    } else if (pDoc && pDoc->nRead == emOperate) {
        Json::Value jsReply;
        bOk = ConfigJsonCall(GetRequest(pDoc->szName), DevConst::CONFIG_LARGE_REPLY_BUFFER,
                             DevConst::CONFIG_TIMEOUT_MS, emOperate == OPERATE_GET_4G ? RULE_R : RULE_P, jsReply);
        // A failed read marks its document, so the page empties its group and no write sends stale values.
        if (!bOk) {
            // A reply that is not an object, such as an empty one, is replaced so that result can
            // be set on it.
            if (!jsReply.isObject())
                jsReply = Json::Value(Json::objectValue);
            jsReply["result"] = false;
        }
        // The stored document is replaced on failure too, so an earlier good read can no longer
        // feed a write.
        std::lock_guard<std::mutex> lock(m_mtxNetwork);
        *NetworkDocumentLocked(emOperate) = jsReply;
    }
    PostConfigMessage(emOperate, bOk, bOk ? BK_GetLastError() : ConfigFailureCode());
    return bOk;
}

bool CDevice::SetNetworkParameters(EMUN_OPERATE_TYPE emOperate)
{
    if (!CheckConfigLogin(emOperate, true))
        return false;
    bool bOk = true;
    const NETWORK_DOC* pDoc = FindDoc(emOperate);
    if (emOperate == OPERATE_SET_DVRIP) {
        auto pRecord = std::make_unique<BK_CFG_DVRIP_INFO>();
        // Writing stops here, with a failure message, when the DVRIP record has not been read.
        if (!CheckConfigRead(GetDVRIPSnapshot(*pRecord), emOperate, true))
            return false;
        bool bRestart = false;
        bOk = WriteDVRIPRecord(*pRecord, bRestart);
    } else if (pDoc && pDoc->nWrite == emOperate) {
        // The table is sent exactly as it stands in the cache when the write starts.
        const Json::Value jsDoc = GetNetworkDocument(pDoc->nRead);
        const Json::Value* pTable = ReadTable(jsDoc);
        if (!CheckConfigRead(pTable != nullptr, emOperate, true))
            return false;
        Json::Value jsReply;
        bOk = ConfigJsonCall(SetRequest(pDoc->szName, *pTable), DevConst::JSON_REPLY_BUFFER,
                             DevConst::CONFIG_TIMEOUT_MS, emOperate == OPERATE_SET_4G ? RULE_R : RULE_T, jsReply);
    }
    PostConfigMessage(emOperate, bOk, bOk ? BK_GetLastError() : ConfigFailureCode());
    return bOk;
}

bool CDevice::WriteDVRIPRecord(const BK_CFG_DVRIP_INFO& stRecord, bool& bRestart)
{
    bRestart = false;
    // Packed into a buffer as large as the one the record was read from, so a long record is never cut.
    std::vector<char> vecBuffer(static_cast<size_t>(DevConst::DVRIP_CONFIG_BUFFER), '\0');
    if (!BK_PackConfig("DVRIP", &stRecord, sizeof(stRecord), vecBuffer.data(),
                       static_cast<uint32_t>(vecBuffer.size()))) {
        qDebug("CDevice: pack of DVRIP failed");
        return false;
    }
    int32_t nError = 0;
    int32_t nRestart = 0;
    // The SDK call runs under the device's call lock. The length is measured with strlen on the
    // zero-filled buffer.
    std::lock_guard<std::mutex> lock(m_mtxCall);
    const bool bOk = BK_SetNamedConfig(GetLoginHandle(), "DVRIP", -1, vecBuffer.data(),
                                       static_cast<uint32_t>(std::strlen(vecBuffer.data())), &nError, &nRestart,
                                       DevConst::CONFIG_TIMEOUT_MS);
    // The device's restart flag reaches SetPortParameters, where it lets a DVRIP failure pass for
    // a recorder.
    bRestart = nRestart != 0;
    if (!bOk)
        qDebug("CDevice: write of DVRIP failed, error 0x%x", BK_GetLastError());
    return bOk;
}

bool CDevice::GetPortParameters(bool bNotify)
{
    DevConnectPort stPort;
    stPort.Reset();
    // The summary is cleared first, so a failed read leaves zeros in it, not the previous values.
    SetConnectPort(stPort);
    bool bOk = GetDVRIPConfig();
    if (bOk) {
        BK_CFG_DVRIP_INFO& stDVRIP = DVRIPCfg();
        std::lock_guard<std::mutex> lock(m_mtxNetwork);
        stPort.nMaxConnections = stDVRIP.nMaxConnections;
        stPort.nTcpPort = stDVRIP.nTcpPort;
        stPort.nUdpPort = stDVRIP.nUdpPort;
    }
    // The Https port is optional: a failed read leaves bHttpsValid false and does not change the
    // result.
    if (GetHttpsPort()) {
        stPort.bHttpsValid = true;
        stPort.nHttpsPort = m_nHttpsPort;
    }
    // "RTSP" and "Web": the reply becomes the document; a failed read marks it so the save skips it.
    const std::pair<const char*, int> DOCS[] = {{"RTSP", OPERATE_GET_RTSP}, {"Web", OPERATE_GET_PORT}};
    for (const auto& stDoc : DOCS) {
        Json::Value jsReply;
        const bool bRead = ConfigJsonCall(GetRequest(stDoc.first), DevConst::JSON_REPLY_BUFFER,
                                          DevConst::CONFIG_TIMEOUT_MS, RULE_P, jsReply);
        if (!bRead) {
            if (!jsReply.isObject())
                jsReply = Json::Value(Json::objectValue);
            jsReply["result"] = false;
        }
        (stDoc.second == OPERATE_GET_RTSP ? stPort.nRtspPort : stPort.nHttpPort) = bRead ? PortOf(jsReply) : 0;
        std::lock_guard<std::mutex> lock(m_mtxNetwork);
        *NetworkDocumentLocked(stDoc.second) = jsReply;
        // The result is true only when the DVRIP read and both JSON reads succeeded.
        bOk = bOk && bRead;
    }
    SetConnectPort(stPort);
    if (bNotify)
        PostConfigMessage(OPERATE_GET_PORT, bOk, bOk ? BK_GetLastError() : ConfigFailureCode());
    return bOk;
}

bool CDevice::SetPortParameters()
{
    auto pDVRIP = std::make_unique<BK_CFG_DVRIP_INFO>();
    const bool bDVRIPRead = GetDVRIPSnapshot(*pDVRIP);
    const DevConnectPort stPort = GetConnectPort();
    Json::Value jsRtsp = GetNetworkDocument(OPERATE_GET_RTSP);
    Json::Value jsWeb = GetNetworkDocument(OPERATE_GET_PORT);
    // A document is written back only when its read succeeded and holds a Port field.
    const bool bRtspRead = ReadTable(jsRtsp) && JsonPath(jsRtsp, {"params", "table", "Port"});
    const bool bWebRead = ReadTable(jsWeb) && JsonPath(jsWeb, {"params", "table", "Port"});

    // These flags compare the values read with the summary the page edited; only a changed part's
    // failure can fail a recorder.
    const bool bDVRIPChanged = pDVRIP->nMaxConnections != stPort.nMaxConnections ||
                               pDVRIP->nTcpPort != stPort.nTcpPort || pDVRIP->nUdpPort != stPort.nUdpPort;
    const bool bHttpsChanged = stPort.bHttpsValid && m_nHttpsPort != stPort.nHttpsPort;
    const bool bRtspChanged = PortOf(jsRtsp) != stPort.nRtspPort;
    const bool bWebChanged = PortOf(jsWeb) != stPort.nHttpPort;
    // A device whose type is "NVR" fails only when a changed part failed without a restart code or
    // flag; any other device fails on any failed write.
    const bool bRecorder = m_strDevType == "NVR";

    bool bAllOk = true;
    bool bSentAny = false;
    bool bFailed = false; // the recorder's rule
    uint32_t nLastError = 0;
    // Each failure keeps its code and clears bAllOk; it sets bFailed only when the part changed
    // and the failure is neither tolerated nor a restart code.
    auto noteFailure = [&](bool bChanged, bool bTolerated) {
        nLastError = ConfigFailureCode();
        bAllOk = false;
        if (bChanged && !bTolerated && !IsRestartCode(nLastError))
            bFailed = true;
    };

    // Https is written whenever its read succeeded, even when the port is unchanged; m_nHttpsPort
    // takes the new port only on success.
    if (stPort.bHttpsValid) {
        bSentAny = true;
        m_jsHttps["params"]["table"]["Port"] = stPort.nHttpsPort;
        Json::Value jsReply;
        if (ConfigJsonCall(SetRequest("Https", m_jsHttps["params"]["table"]), DevConst::JSON_REPLY_BUFFER,
                           DevConst::CONFIG_TIMEOUT_MS, RULE_T, jsReply))
            m_nHttpsPort = stPort.nHttpsPort;
        else
            noteFailure(bHttpsChanged, false);
    }
    // Only what was read is written back: a failed read would otherwise send port 0.
    const struct
    {
        const char* szName;
        int nOperate;
        bool bRead;
        bool bChanged;
        int nPort;
        Json::Value* pDoc;
    } DOCS[] = {{"RTSP", OPERATE_GET_RTSP, bRtspRead, bRtspChanged, stPort.nRtspPort, &jsRtsp},
                {"Web", OPERATE_GET_PORT, bWebRead, bWebChanged, stPort.nHttpPort, &jsWeb}};
    for (const auto& stDoc : DOCS) {
        if (!stDoc.bRead)
            continue;
        bSentAny = true;
        (*stDoc.pDoc)["params"]["table"]["Port"] = stDoc.nPort;
        Json::Value jsReply;
        const bool bOk = ConfigJsonCall(SetRequest(stDoc.szName, (*stDoc.pDoc)["params"]["table"]),
                                        DevConst::JSON_REPLY_BUFFER, DevConst::CONFIG_TIMEOUT_MS, RULE_T, jsReply);
        // The device holds the new port even when its answer was lost to the restart.
        UpdateNetworkDocument(stDoc.nOperate, [&](Json::Value& jsDoc) { jsDoc = *stDoc.pDoc; });
        if (!bOk)
            noteFailure(stDoc.bChanged, false);
    }
    if (bDVRIPRead) {
        bSentAny = true;
        pDVRIP->nMaxConnections = stPort.nMaxConnections;
        pDVRIP->nTcpPort = stPort.nTcpPort;
        pDVRIP->nUdpPort = stPort.nUdpPort;
        bool bRestart = false;
        const bool bOk = WriteDVRIPRecord(*pDVRIP, bRestart);
        // The cached DVRIP record likewise takes the new values whatever the write returned.
        UpdateDVRIPRecord([&](BK_CFG_DVRIP_INFO& stDVRIP) {
            stDVRIP.nMaxConnections = stPort.nMaxConnections;
            stDVRIP.nTcpPort = stPort.nTcpPort;
            stDVRIP.nUdpPort = stPort.nUdpPort;
        });
        if (!bOk)
            noteFailure(bDVRIPChanged, bRestart);
    }
    // For example, a recorder whose unchanged RTSP write fails has bAllOk false and bFailed false,
    // so it succeeds with code 0; any other device fails with that write's code.
    bool bOk = bRecorder ? !bFailed : bAllOk;
    uint32_t nCode = bOk && bRecorder ? 0 : (bOk ? BK_GetLastError() : nLastError);
    // When no part had been read, nothing was sent, and the result is a failure with
    // ERR_CONFIG_NOT_READ.
    if (!bSentAny) {
        // Nothing was read, so nothing may be written.
        bOk = false;
        nCode = ERR_CONFIG_NOT_READ;
    }
    // A failure never goes out with code 0; ERR_FAILED takes its place.
    if (!bOk && nCode == 0)
        nCode = ERR_FAILED;
    PostConfigMessage(OPERATE_SET_PORT, bOk, nCode);
    return bOk;
}
