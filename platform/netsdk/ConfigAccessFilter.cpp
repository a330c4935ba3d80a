/*
 * Converts the access-filter record between its JSON table and the fixed struct. ParseAccessFilter
 * sets the header, enable flag and type, then ParseList copies each address list into 96-char
 * slots with a per-entry enable. PackAccessFilter rebuilds the table through PackList, and both
 * list helpers stop at BK_ACCESS_FILTER_MAX entries.
 */
#include "ConfigAccessFilter.h"

#include "PackFamilies.h"

#include <string>

namespace {

void ParseList(const Json::Value& jsList, char (*szEntries)[96], int32_t* pEnable, int32_t& nCount)
{
    nCount = 0;
    if (!jsList.isArray())
        return;
    for (Json::ArrayIndex i = 0; i < jsList.size() && nCount < BK_ACCESS_FILTER_MAX; ++i) {
        const Json::Value& jsEntry = jsList[i];
        // Entries that are not objects, or that lack a text Address, are skipped without taking a
        // slot. A missing or non-boolean Enable counts as enabled, so [{"Address":"a"}, 5,
        // {"Address":"b","Enable":false}] gives count 2 with enables 1 and 0.
        if (!jsEntry.isObject() || !jsEntry["Address"].isString())
            continue;
        CopyText(szEntries[nCount], jsEntry["Address"]);
        pEnable[nCount] = jsEntry["Enable"].isBool() ? (jsEntry["Enable"].asBool() ? 1 : 0) : 1;
        ++nCount;
    }
}

Json::Value PackList(const char (*szEntries)[96], const int32_t* pEnable, int32_t nCount)
{
    Json::Value jsList(Json::arrayValue);
    // The caller's count is clamped to 0 through BK_ACCESS_FILTER_MAX, so a negative or oversized
    // count reads no further than the arrays.
    const int nEntries = nCount < 0 ? 0 : (nCount > BK_ACCESS_FILTER_MAX ? BK_ACCESS_FILTER_MAX : nCount);
    for (int i = 0; i < nEntries; ++i) {
        Json::Value jsEntry(Json::objectValue);
        jsEntry["Address"] = FieldText(szEntries[i]);
        jsEntry["Enable"] = pEnable[i] != 0;
        jsList.append(jsEntry);
    }
    return jsList;
}

} // namespace

bool ParseAccessFilter(const Json::Value& jsTable, BK_CFG_ACCESS_FILTER_INFO& r)
{
    if (!jsTable.isObject())
        return false;
    r.dwSize = sizeof(r);
    r.bEnable = jsTable["Enable"].isBool() && jsTable["Enable"].asBool() ? 1 : 0;
    // Only the exact text Allow gives 1; a missing or other value gives 0, which packs back as
    // Block.
    r.nType = jsTable["Type"].isString() && jsTable["Type"].asString() == "Allow" ? 1 : 0;
    ParseList(jsTable["AllowList"], r.szAllow, r.bAllowEnable, r.nAllowCount);
    ParseList(jsTable["BlockList"], r.szBlock, r.bBlockEnable, r.nBlockCount);
    return true;
}

Json::Value PackAccessFilter(const BK_CFG_ACCESS_FILTER_INFO& r)
{
    Json::Value js(Json::objectValue);
    js["Enable"] = r.bEnable != 0;
    js["Type"] = r.nType == 1 ? "Allow" : "Block";
    js["AllowList"] = PackList(r.szAllow, r.bAllowEnable, r.nAllowCount);
    js["BlockList"] = PackList(r.szBlock, r.bBlockEnable, r.nBlockCount);
    return js;
}
