/*
 * Keeps the record plan ("Record" config) in a lazily created cache guarded by m_mtxCaches.
 * GetRecordConfig fills a copy from the device and swaps it in with a read flag. SetRecordConfig
 * sends back the cached params.table only when that flag shows a successful read.
 */
#include "CDevice.h"

#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/ResultCodes.h"

// The "Record" document of the record-plan tab, carried unchanged between the device and the page.

CDevice::RECORD_PLAN_CACHE& CDevice::RecordPlanCache()
{
    std::lock_guard<std::mutex> lock(m_mtxCaches);
    return RecordPlanCacheLocked();
}

// Caller must hold m_mtxCaches; creates the cache on first use.
CDevice::RECORD_PLAN_CACHE& CDevice::RecordPlanCacheLocked()
{
    if (!m_pRecordPlanCache)
        m_pRecordPlanCache.reset(new RECORD_PLAN_CACHE());
    return *m_pRecordPlanCache;
}

CDevice::RECORD_PLAN_CACHE CDevice::RecordPlanSnapshot()
{
    std::lock_guard<std::mutex> lock(m_mtxCaches);
    // Returns a copy made under the lock, so callers can use it while others update the cache.
    return RecordPlanCacheLocked();
}

void CDevice::UpdateRecordPlan(const std::function<void(RECORD_PLAN_CACHE&)>& fnUpdate)
{
    std::lock_guard<std::mutex> lock(m_mtxCaches);
    // fnUpdate runs under m_mtxCaches, a std::mutex, so it must not call back into the cache
    // accessors.
    fnUpdate(RecordPlanCacheLocked());
}

bool CDevice::GetRecordConfig(int nChannel, bool bNotify)
{
    if (!CheckConfigLogin(OPERATE_GET_RECORD, bNotify))
        return false;
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.getConfig";
    jsRequest["params"]["name"] = "Record";
    jsRequest["params"]["channel"] = nChannel;
    // The call fills a local document: pages read the cached one on the GUI thread meanwhile.
    Json::Value jsDocument = RecordPlanSnapshot().m_jsRecordCfg;
    const bool bOk =
        ConfigJsonCall(jsRequest, DevConst::JSON_REPLY_BUFFER, DevConst::CONFIG_TIMEOUT_MS, RULE_P, jsDocument);
    UpdateRecordPlan([&](RECORD_PLAN_CACHE& stCache) {
        stCache.m_jsRecordCfg = std::move(jsDocument);
        // The read flag is true only after a successful call that left a table in the document; a
        // failed read clears it.
        stCache.m_bRecordCfgRead = bOk && JsonHoldsTable(stCache.m_jsRecordCfg);
    });
    if (bNotify)
        PostConfigMessage(OPERATE_GET_RECORD, bOk, bOk ? BK_GetLastError() : ConfigFailureCode());
    return bOk;
}

bool CDevice::SetRecordConfig(int nChannel, bool bNotify)
{
    const RECORD_PLAN_CACHE stCache = RecordPlanSnapshot();
    const Json::Value* pTable = JsonPath(stCache.m_jsRecordCfg, {"params", "table"});
    // Refuses unless a successful read left params.table in the cache.
    if (!CheckConfigRead(stCache.m_bRecordCfgRead && pTable, OPERATE_SET_RECORD, bNotify))
        return false;
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.setConfig";
    jsRequest["params"]["name"] = "Record";
    jsRequest["params"]["channel"] = nChannel;
    jsRequest["params"]["table"] = *pTable;
    Json::Value jsReply;
    const bool bOk =
        ConfigJsonCall(jsRequest, DevConst::JSON_REPLY_BUFFER, DevConst::CONFIG_TIMEOUT_MS, RULE_T, jsReply);
    if (bNotify)
        PostConfigMessage(OPERATE_SET_RECORD, bOk, bOk ? BK_GetLastError() : ConfigFailureCode());
    return bOk;
}
