/*
 * Keeps per-channel encode state in an ENCODE_CACHE made on first use: the read text with a mark
 * of whether it held a table, the capabilities text, the default text, the SDK capability record
 * and the video standard. GetEncodeConfig reads the text, asks for capabilities against that
 * text's table and refreshes the record. SetEncodeConfig sends back only the table of a read that
 * held one, and UseDefaultEncodeText can put a fetched default in the text's place. Getters copy
 * out under LockCameraCfg, and the SDK calls made here directly run under CallLock, never while
 * the camera lock is held.
 */
#include "CDevice.h"

#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/ResultCodes.h"

#include "bknetsdk.h"

#include <QtGlobal>

#include <cstring>
#include <vector>

// The "Encode" document of a channel with its capabilities, its default and the encode-capability record.

namespace {

// Buffer size in bytes for the Encode read, the capabilities request and the write.
constexpr int ENCODE_BUFFER = 10240;
constexpr int ENCODE_READ_TIMEOUT_MS = 3000;
constexpr int ENCODE_CAPS_TIMEOUT_MS = 5000;
constexpr int ENCODE_WRITE_TIMEOUT_MS = 7000;

// Kept whatever it holds (the read still succeeds), marked for the writer.
CDevice::READ_TEXT MarkedRead(const std::string& strText)
{
    Json::Value jsRead;
    CDevice::READ_TEXT stRead;
    stRead.strText = strText;
    // The mark is true only when the text parses and JsonHoldsTable accepts it; an unparsable text
    // is still stored, marked false.
    stRead.bTable = ParseJson(strText.c_str(), jsRead) && JsonHoldsTable(jsRead);
    return stRead;
}

} // namespace

CDevice::ENCODE_CACHE& CDevice::EncodeCache()
{
    // Every caller in this file reaches the cache while holding LockCameraCfg.
    if (!m_pEncodeCache)
        m_pEncodeCache.reset(new ENCODE_CACHE());
    return *m_pEncodeCache;
}

bool CDevice::GetEncodeText(int nChannel, std::string& strText)
{
    auto lock = LockCameraCfg();
    const auto& mapText = EncodeCache().m_mapEncodeCfg;
    auto it = mapText.find(nChannel);
    // An entry with empty text counts as absent; the text is copied out so the caller does not
    // keep the lock.
    if (it == mapText.end() || it->second.strText.empty())
        return false;
    strText = it->second.strText;
    return true;
}

bool CDevice::GetEncodeCapsText(int nChannel, std::string& strText)
{
    auto lock = LockCameraCfg();
    const auto& mapText = EncodeCache().m_mapEncodeCaps;
    auto it = mapText.find(nChannel);
    if (it == mapText.end() || it->second.empty())
        return false;
    strText = it->second;
    return true;
}

bool CDevice::GetDefaultEncodeText(int nChannel, std::string& strText)
{
    auto lock = LockCameraCfg();
    const auto& mapText = EncodeCache().m_mapDefaultEncodeCfg;
    auto it = mapText.find(nChannel);
    if (it == mapText.end() || it->second.strText.empty())
        return false;
    strText = it->second.strText;
    return true;
}

bool CDevice::GetEncodeCapsRecord(int nChannel, BK_OUT_ENCODE_CAPS& stRecord)
{
    auto lock = LockCameraCfg();
    const auto& mapRecord = EncodeCache().m_mapEncodeCapsRecord;
    auto it = mapRecord.find(nChannel);
    if (it == mapRecord.end())
        return false;
    stRecord = it->second;
    return true;
}

int CDevice::GetVideoStandard(int nChannel)
{
    auto lock = LockCameraCfg();
    const auto& mapStandard = EncodeCache().m_mapVideoStandard;
    auto it = mapStandard.find(nChannel);
    // A channel whose attribute was never read gives 0, the same value a zeroed attribute record
    // stores.
    return it == mapStandard.end() ? 0 : it->second;
}

void CDevice::SetEncodeText(int nChannel, const std::string& strText)
{
    // Only the text changes; the entry keeps the mark of its read, and SetEncodeConfig re-checks
    // the text itself before sending.
    auto lock = LockCameraCfg();
    // A page may have built a table into an edit of a read that had none; the mark keeps that from being sent.
    EncodeCache().m_mapEncodeCfg[nChannel].strText = strText;
}

bool CDevice::UseDefaultEncodeText(int nChannel)
{
    bool bTable = false;
    {
        auto lock = LockCameraCfg();
        ENCODE_CACHE& stCache = EncodeCache();
        auto it = stCache.m_mapDefaultEncodeCfg.find(nChannel);
        if (it == stCache.m_mapDefaultEncodeCfg.end() || it->second.strText.empty())
            return false;
        bTable = it->second.bTable;
        // A default without a table would replace a good read with a text the writer refuses.
        if (bTable)
            stCache.m_mapEncodeCfg[nChannel] = it->second;
    }
    // No default at all returns false with no message; a default without a table is refused by
    // CheckConfigRead, which posts the OPERATE_SET_ENCODE failure.
    return CheckConfigRead(bTable, OPERATE_SET_ENCODE, true);
}

void CDevice::RemoveEncodeText(int nChannel)
{
    auto lock = LockCameraCfg();
    // With the entry gone, SetEncodeConfig reports the text as missing.
    EncodeCache().m_mapEncodeCfg.erase(nChannel);
}

bool CDevice::GetEncodeConfig(bool bRefresh, int nChannel, bool bNotify)
{
    if (!CheckConfigLogin(OPERATE_GET_ENCODE, bNotify))
        return false;
    if (bRefresh) {
        {
            auto lock = LockCameraCfg();
            // Every channel's text is blanked, not only nChannel's, and the video standard is read
            // again.
            for (auto& stEntry : EncodeCache().m_mapEncodeCfg)
                stEntry.second = READ_TEXT();
        }
        BK_DEV_ATTRIBUTE_RECORD stAttr = {};
        uint32_t nReturned = 0;
        {
            std::lock_guard<std::mutex> lock(CallLock());
            // Its result is not checked: a zeroed record reads as PAL.
            BK_GetDevConfig(GetLoginHandle(), DevConst::CONFIG_COMMAND_ATTRIBUTE, nChannel, &stAttr, sizeof(stAttr),
                            &nReturned, ENCODE_READ_TIMEOUT_MS);
        }
        auto lock = LockCameraCfg();
        EncodeCache().m_mapVideoStandard[nChannel] = stAttr.byVideoStandard;
    }
    std::string strText;
    bool bOk = false;
    // A text emptied by a refresh of another channel counts as missing, so it is read again.
    if (!bRefresh && GetEncodeText(nChannel, strText)) {
        bOk = true;
    } else {
        // One zero byte past ENCODE_BUFFER keeps a full reply terminated.
        std::vector<char> vecBuffer(ENCODE_BUFFER + 1, '\0');
        int32_t nError = 0;
        {
            std::lock_guard<std::mutex> lock(CallLock());
            bOk = BK_GetNamedConfig(GetLoginHandle(), "Encode", nChannel, vecBuffer.data(), ENCODE_BUFFER, &nError,
                                    ENCODE_READ_TIMEOUT_MS);
        }
        if (bOk) {
            strText = vecBuffer.data();
            // The mark is computed before the camera lock is taken, so parsing never runs under
            // it.
            const READ_TEXT stRead = MarkedRead(strText);
            auto lock = LockCameraCfg();
            EncodeCache().m_mapEncodeCfg[nChannel] = stRead;
        } else {
            qDebug("CDevice: read of Encode failed, error 0x%x", BK_GetLastError());
        }
    }
    std::string strCaps;
    if (bOk) {
        Json::Value jsRequest;
        jsRequest["method"] = "encode.getConfigCaps";
        jsRequest["params"]["channel"] = nChannel;
        jsRequest["params"]["stream"] = "Main";
        Json::Value jsEncode;
        // When the read holds a table it goes along as a one-element "config" array; otherwise the
        // capabilities request carries no config.
        const Json::Value* pTable = ParseJson(strText.c_str(), jsEncode) ? JsonPath(jsEncode, {"params", "table"})
                                                                         : nullptr;
        if (pTable && !pTable->isNull()) {
            Json::Value jsConfig(Json::arrayValue);
            jsConfig.append(*pTable);
            jsRequest["params"]["config"] = jsConfig;
        }
        bOk = ConfigJsonText(jsRequest, ENCODE_BUFFER, ENCODE_CAPS_TIMEOUT_MS, strCaps);
        if (!bOk)
            strCaps.clear();
    }
    bool bNeedRecord = bRefresh;
    {
        auto lock = LockCameraCfg();
        ENCODE_CACHE& stCache = EncodeCache();
        // The capabilities text is stored even when empty, so after a failed request
        // GetEncodeCapsText returns false instead of an older text.
        stCache.m_mapEncodeCaps[nChannel] = strCaps;
        // Example: without a refresh, a channel whose record was erased by a failed GetEncodeCaps
        // has none, so the record is asked for again.
        bNeedRecord = bNeedRecord || stCache.m_mapEncodeCapsRecord.count(nChannel) == 0;
    }
    // The code is taken before GetEncodeCaps, whose own SDK call could replace the last error; the
    // record's result does not change bOk.
    const uint32_t nCode = bOk ? BK_GetLastError() : ConfigFailureCode();
    if (bNeedRecord)
        GetEncodeCaps(nChannel, 0);
    if (bNotify)
        PostConfigMessage(OPERATE_GET_ENCODE, bOk, nCode);
    return bOk;
}

bool CDevice::GetEncodeCaps(int nChannel, int nStream)
{
    BK_IN_ENCODE_CAPS stIn = {};
    stIn.dwSize = sizeof(stIn);
    stIn.nChannel = nChannel;
    stIn.nStream = nStream;
    BK_OUT_ENCODE_CAPS stOut = {};
    stOut.dwSize = sizeof(stOut);
    bool bOk = false;
    {
        std::lock_guard<std::mutex> lock(CallLock());
        bOk = BK_QuerySystemInfo(GetLoginHandle(), BK_SYSINFO_ENCODE_CAPS, &stIn, &stOut, ENCODE_CAPS_TIMEOUT_MS);
    }
    auto lock = LockCameraCfg();
    if (bOk)
        EncodeCache().m_mapEncodeCapsRecord[nChannel] = stOut;
    else
        EncodeCache().m_mapEncodeCapsRecord.erase(nChannel);
    return bOk;
}

bool CDevice::GetDefaultEncodeConfig(int nChannel)
{
    std::string strText;
    // The default is read once per device object.
    if (GetDefaultEncodeText(nChannel, strText))
        return true;
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.getDefault";
    jsRequest["params"]["channel"] = nChannel;
    jsRequest["params"]["name"] = "Encode";
    // This method always posts a failure, while success posts nothing.
    if (!ConfigJsonText(jsRequest, ENCODE_BUFFER, ENCODE_CAPS_TIMEOUT_MS, strText)) {
        PostConfigMessage(OPERATE_GET_DEFAULT_ENCODE, false, ConfigFailureCode());
        return false;
    }
    const READ_TEXT stRead = MarkedRead(strText);
    auto lock = LockCameraCfg();
    EncodeCache().m_mapDefaultEncodeCfg[nChannel] = stRead;
    return true;
}

bool CDevice::SetEncodeConfig(int nChannel)
{
    READ_TEXT stText;
    {
        auto lock = LockCameraCfg();
        const auto& mapText = EncodeCache().m_mapEncodeCfg;
        auto it = mapText.find(nChannel);
        if (it != mapText.end())
            stText = it->second;
    }
    // Nothing at all to send: the send failure the page's own check reports too.
    if (stText.strText.empty()) {
        qDebug("CDevice: Encode of channel %d is missing", nChannel);
        PostConfigMessage(OPERATE_SET_ENCODE, false, BK_ERR_SEND_DATA);
        return false;
    }
    // A text whose read brought no table (or that lost it since) is refused: the device would get "table": null.
    Json::Value jsEncode;
    // The text is parsed again here, since an edit through SetEncodeText may have changed it after
    // the mark was set.
    const bool bTable = stText.bTable && ParseJson(stText.strText.c_str(), jsEncode) && JsonHoldsTable(jsEncode);
    if (!CheckConfigRead(bTable, OPERATE_SET_ENCODE, true))
        return false;
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.setConfig";
    jsRequest["params"]["channel"] = nChannel;
    jsRequest["params"]["name"] = "Encode";
    // Only the table is sent; the rest of the stored document is replaced by a fresh setConfig
    // request.
    jsRequest["params"]["table"] = *JsonPath(jsEncode, {"params", "table"});
    std::string strReply;
    const bool bOk = ConfigJsonText(jsRequest, ENCODE_BUFFER, ENCODE_WRITE_TIMEOUT_MS, strReply);
    // The SDK's own error, else the send failure it stands for.
    const uint32_t nCode = BK_GetLastError() != 0 ? BK_GetLastError() : static_cast<uint32_t>(BK_ERR_SEND_DATA);
    PostConfigMessage(OPERATE_SET_ENCODE, bOk, bOk ? 0 : nCode);
    return bOk;
}
