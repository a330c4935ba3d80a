/*
 * Implements the system family of a simulated device. It supplies default device-wide tables, JSON
 * answers for languages and restores, and the binary SDK calls for password rules, reboot, resets,
 * capabilities, time, users and config export/import. State lives in the device: mapConfigs holds
 * the stored tables by name and then channel, stSystem holds the languages, rules, reboot count,
 * back-online time, restore log and last set time, and vecAccounts holds the accounts. Each
 * restore-type operation here clears some or all of mapConfigs and appends a tag to vecRestores,
 * which SimSystemStateJson reports. ReadSimSystemKnobs fills stSystem from the farm's "system"
 * object.
 */
#include "SimSystem.h"

#include "SimAnswerHelpers.h"
#include "SimDocuments.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// Every exported file starts with this text, newline included; the import compares it without the
// terminating zero.
const char CONFIG_FILE_MAGIC[] = "VDPXCFG1\n";
// An import longer than 1048576 bytes is refused before any parsing.
const int32_t CONFIG_FILE_MAX = 1024 * 1024;
const int DEFAULT_TIME_SYNC_PERIOD = 1440;

// Builds a daylight-saving start or end point. The year is fixed at 2000 and the minute at 0,
// while the month, week, day and hour come from the caller.
Json::Value DstPointTable(int nMonth, int nWeek, int nDay, int nHour)
{
    Json::Value js(Json::objectValue);
    js["Year"] = 2000;
    js["Month"] = nMonth;
    js["Week"] = nWeek;
    js["Day"] = nDay;
    js["Hour"] = nHour;
    js["Minute"] = 0;
    return js;
}

// Reads the leading 32-bit size of an SDK record by copying bytes, so it needs neither alignment
// nor the record's type. pRecord must point at least four readable bytes, and callers compare the
// result with the expected sizeof before using the rest of the record.
int32_t SizeField(const void* pRecord)
{
    int32_t nSize = 0;
    std::memcpy(&nSize, pRecord, sizeof(nSize));
    return nSize;
}

} // namespace

// Applies to the whole device only (channel -1). The default is the bare text of the configured
// language, not an object.
bool DefaultLanguageTable(const SIM_DEVICE& d, int nChannel, Json::Value& js)
{
    if (nChannel != -1)
        return false;
    js = Json::Value(d.stSystem.strLanguage);
    return true;
}

bool DefaultTimeSyncTable(const SIM_DEVICE& d, int nChannel, Json::Value& js)
{
    // Only recorders set the time of their cameras.
    if (nChannel != -1 || d.strKind != "NVR")
        return false;
    // The Enable and Period values are fixed and do not depend on the device's settings.
    js = Json::Value(Json::objectValue);
    js["Enable"] = true;
    js["Period"] = DEFAULT_TIME_SYNC_PERIOD;
    return true;
}

// Like the locale and NTP defaults, this answers only channel -1 and gives the same fixed values
// for every device.
bool DefaultAutoMaintainTable(const SIM_DEVICE&, int nChannel, Json::Value& js)
{
    if (nChannel != -1)
        return false;
    js = Json::Value(Json::objectValue);
    js["AutoRebootDay"] = 2;
    js["AutoRebootHour"] = 2;
    js["AutoRebootMinute"] = 0;
    js["AutoShutdownDay"] = -1;
    js["AutoShutdownHour"] = 0;
    js["AutoShutdownMinute"] = 0;
    js["AutoStartUpDay"] = -1;
    js["AutoStartUpHour"] = 0;
    js["AutoStartUpMinute"] = 0;
    js["Enable"] = true;
    return true;
}

bool DefaultLocalesTable(const SIM_DEVICE&, int nChannel, Json::Value& js)
{
    if (nChannel != -1)
        return false;
    js = Json::Value(Json::objectValue);
    js["TimeFormat"] = "yyyy-MM-dd HH:mm:ss";
    js["DSTEnable"] = false;
    js["DSTStart"] = DstPointTable(3, -1, 0, 2);
    js["DSTEnd"] = DstPointTable(10, -1, 0, 3);
    return true;
}

bool DefaultNtpTable(const SIM_DEVICE&, int nChannel, Json::Value& js)
{
    if (nChannel != -1)
        return false;
    js = Json::Value(Json::objectValue);
    js["Enable"] = true;
    js["Address"] = "time.farm.invalid";
    js["Port"] = 123;
    js["UpdatePeriod"] = 60;
    js["TimeZone"] = 13;
    js["TimeZoneDesc"] = "Beijing";
    return true;
}

// Only the "Languages" definition is known. The answer is the configured list in order, and it is
// empty if the farm gave an empty array.
void AnswerProductDefinition(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const Json::Value& jsParams = jsRequest["params"];
    if (!jsParams.isObject() || jsParams["name"] != Json::Value("Languages"))
        return SimRefuse(jsReply, "Unknown definition");
    Json::Value jsList(Json::arrayValue);
    for (const std::string& strLanguage : d.stSystem.vecLanguages)
        jsList.append(strLanguage);
    jsReply["result"] = true;
    jsReply["params"]["definition"] = jsList;
}

// Keeps only the named tables, on all their channels, and drops every other stored table so it
// falls back to its default. For example, ["Locales","NTP"] keeps those two and logs
// "restoreExcept:Locales&&NTP". A non-text name refuses the request before anything changes.
void AnswerRestoreExcept(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const Json::Value& jsNames = jsRequest["params"]["names"];
    if (!jsNames.isArray())
        return SimRefuse(jsReply, "Invalid params");
    std::set<std::string> setKept;
    std::string strNames;
    for (const Json::Value& jsName : jsNames) {
        if (!jsName.isString())
            return SimRefuse(jsReply, "Invalid params");
        setKept.insert(jsName.asString());
        strNames += (strNames.empty() ? "" : "&&") + jsName.asString();
    }
    for (auto it = d.mapConfigs.begin(); it != d.mapConfigs.end();)
        it = setKept.count(it->first) != 0 ? std::next(it) : d.mapConfigs.erase(it);
    d.stSystem.vecRestores.push_back("restoreExcept:" + strNames);
    jsReply["result"] = true;
    jsReply["params"] = Json::Value(Json::nullValue);
}

// Only checks that "modules" is an array; its contents are not examined and nothing changes.
void AnswerCheckRestoreModule(SIM_DEVICE&, const Json::Value& jsRequest, Json::Value& jsReply)
{
    if (!jsRequest["params"]["modules"].isArray())
        return SimRefuse(jsReply, "Invalid params");
    jsReply["result"] = true;
    jsReply["params"] = Json::Value(Json::nullValue);
}

void AnswerRestoreModule(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    if (!jsRequest["params"]["modules"].isArray())
        return SimRefuse(jsReply, "Invalid params");
    // Every stored table is dropped, whatever modules are listed.
    d.mapConfigs.clear();
    d.stSystem.vecRestores.push_back("restoreModule");
    jsReply["result"] = true;
    jsReply["params"] = Json::Value(Json::nullValue);
}

void AnswerTrafficResetSystem(SIM_DEVICE& d, const Json::Value&, Json::Value& jsReply)
{
    d.stSystem.vecRestores.push_back("trafficReset");
    jsReply["result"] = true;
    jsReply["params"] = Json::Value(Json::nullValue);
}

bool AnswerPasswordRules(SIM_DEVICE& d, const void* pIn, void* pOut, uint32_t& nError)
{
    // Both records must hold their exact sizes in their first field. The answer is built in a
    // local record and copied whole, so every field of the caller's record that is not set here
    // becomes zero.
    if (SizeField(pIn) != static_cast<int32_t>(sizeof(BK_IN_PASSWORD_RULES)) ||
        SizeField(pOut) != static_cast<int32_t>(sizeof(BK_OUT_PASSWORD_RULES))) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    BK_OUT_PASSWORD_RULES stRules = {};
    stRules.dwSize = sizeof(stRules);
    stRules.nMaxLength = d.stSystem.nRuleMax;
    stRules.nMinLength = d.stSystem.nRuleMin;
    CopyField(stRules.szCharTypes, d.stSystem.strRuleKinds);
    std::memcpy(pOut, &stRules, sizeof(stRules));
    return true;
}

Json::Value SimSystemStateJson(const SIM_DEVICE& d)
{
    Json::Value js(Json::objectValue);
    js["reboots"] = d.stSystem.nReboots;
    js["restores"] = Json::Value(Json::arrayValue);
    for (const std::string& strRestore : d.stSystem.vecRestores)
        js["restores"].append(strRestore);
    js["lastTime"] = d.stSystem.strLastTime;
    // Only the value 1 reads as NTSC; any other value reads as PAL.
    js["videoStandard"] = d.nVideoStandard == 1 ? "NTSC" : "PAL";
    return js;
}

bool SimIsRebooting(const SIM_DEVICE& d)
{
    return std::chrono::steady_clock::now() < d.stSystem.tpBackOnline;
}

// Always succeeds and tells the caller to drop sessions. The device then reports itself as
// rebooting for rebootMs from now, so 30000 gives 30 seconds; stored tables survive.
bool SimRebootDevice(SIM_DEVICE& d, uint32_t&, bool& bDropSessions)
{
    ++d.stSystem.nReboots;
    d.stSystem.tpBackOnline = std::chrono::steady_clock::now() + std::chrono::milliseconds(d.stSystem.nRebootMs);
    bDropSessions = true;
    return true;
}

bool SimControlDevice(SIM_DEVICE& d, int nType, const void* pParam, uint32_t& nError, bool&)
{
    // Only a recorder reset with a parameter is supported. The first four bytes of pParam are read
    // as an int and logged, so 3 gives "recorderReset:3", and all stored tables are dropped.
    if (nType != BK_CTRL_RECORDER_RESET || pParam == nullptr) {
        nError = BK_ERR_NOT_SUPPORTED;
        return false;
    }
    int32_t nParam = 0;
    std::memcpy(&nParam, pParam, sizeof(nParam));
    d.mapConfigs.clear();
    d.stSystem.vecRestores.push_back("recorderReset:" + std::to_string(nParam));
    return true;
}

bool SimResetToFactory(SIM_DEVICE& d, uint32_t& nError, bool& bDropSessions)
{
    // The device forgets everything and restarts; the caller's connection drops before any answer.
    d.bInitialized = false;
    // Accounts and user names stay, but each password becomes empty text.
    for (SIM_ACCOUNT& stAccount : d.vecAccounts)
        stAccount.strPassword.clear();
    d.mapConfigs.clear();
    d.stSystem.vecRestores.push_back("factory");
    bDropSessions = true;
    // Reports a network error and returns false even though the reset has taken effect, which
    // matches a connection lost before the answer.
    nError = BK_ERR_NETWORK;
    return false;
}

bool SimResetToDefault(SIM_DEVICE& d, const BK_IN_RESET_DEFAULT* pIn, uint32_t& nError)
{
    // Unlike the factory reset, this keeps the accounts and the initialised flag; only the stored
    // tables go.
    if (pIn == nullptr || pIn->dwSize != static_cast<int32_t>(sizeof(BK_IN_RESET_DEFAULT))) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    d.mapConfigs.clear();
    d.stSystem.vecRestores.push_back("default");
    return true;
}

bool SimQueryCapability(const SIM_DEVICE& d, void* pRecord, uint32_t& nError)
{
    if (pRecord == nullptr || SizeField(pRecord) != static_cast<int32_t>(sizeof(BK_DEVICE_CAPABILITY))) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    auto* pCaps = static_cast<BK_DEVICE_CAPABILITY*>(pRecord);
    // The caller's whole record is zeroed first. The standards mask from the farm's "standards" is
    // then kept to its low eight bits, so PAL plus NTSC gives BK_CAPS_STANDARD_PAL |
    // BK_CAPS_STANDARD_NTSC.
    std::memset(pCaps, 0, sizeof(BK_DEVICE_CAPABILITY));
    pCaps->dwSize = sizeof(BK_DEVICE_CAPABILITY);
    pCaps->byVideoStandards = static_cast<uint8_t>(d.stSystem.nStandards);
    return true;
}

bool SimSetDeviceTime(SIM_DEVICE& d, const BK_DEVICE_TIME& t)
{
    char szText[64] = {};
    // Only records the time as zero-padded text, reported later as lastTime; the year takes four
    // digits and each other part takes two.
    std::snprintf(szText, sizeof(szText), "%04d-%02d-%02d %02d:%02d:%02d", t.nYear, t.nMonth, t.nDay, t.nHour,
                  t.nMinute, t.nSecond);
    d.stSystem.strLastTime = szText;
    return true;
}

bool SimQueryUsers(const SIM_DEVICE& d, void* pUserInfo, uint32_t& nError)
{
    if (pUserInfo == nullptr || SizeField(pUserInfo) != static_cast<int32_t>(sizeof(BK_USER_MANAGE_INFO))) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    auto* pInfo = static_cast<BK_USER_MANAGE_INFO*>(pUserInfo);
    // No rights or groups are reported.
    pInfo->nRightCount = 0;
    pInfo->nGroupCount = 0;
    // At most BK_USER_MAX accounts are listed, in account order with IDs 1, 2 and so on, all in
    // group 1. The name and password fields are zeroed first, so the password goes out empty.
    int nCount = 0;
    for (const SIM_ACCOUNT& stAccount : d.vecAccounts) {
        if (nCount >= BK_USER_MAX)
            break;
        BK_USER_ENTRY& stEntry = pInfo->stuUsers[nCount];
        std::memset(stEntry.szName, 0, sizeof(stEntry.szName));
        std::memset(stEntry.szPassword, 0, sizeof(stEntry.szPassword));
        stEntry.nID = nCount + 1;
        stEntry.nGroupID = 1;
        CopyField(stEntry.szName, stAccount.strUser);
        // A device never hands out a password in its user list.
        ++nCount;
    }
    pInfo->nUserCount = nCount;
    return true;
}

bool SimOperateUser(SIM_DEVICE& d, int nOperation, const void* pNew, const void* pOld, uint32_t& nError)
{
    // Only a password change is supported. The user is found by the name in the old entry, which
    // must also hold the current password; only the password of the new entry is used. The first
    // account with that name decides the result.
    if (nOperation != BK_USER_OP_MODIFY_PASSWORD || pNew == nullptr || pOld == nullptr) {
        nError = BK_ERR_NOT_SUPPORTED;
        return false;
    }
    const auto* pNewEntry = static_cast<const BK_USER_ENTRY*>(pNew);
    const auto* pOldEntry = static_cast<const BK_USER_ENTRY*>(pOld);
    const std::string strUser = FieldText(pOldEntry->szName);
    for (SIM_ACCOUNT& stAccount : d.vecAccounts) {
        if (stAccount.strUser != strUser)
            continue;
        const std::string strOld = FieldText(pOldEntry->szPassword);
        if (strOld != stAccount.strPassword) {
            nError = BK_ERR_USER_PASSWORD;
            return false;
        }
        stAccount.strPassword = FieldText(pNewEntry->szPassword);
        return true;
    }
    nError = BK_ERR_USER_NOT_EXIST;
    return false;
}

bool SimExportConfig(const SIM_DEVICE& d, char* pBuffer, int32_t nBufferSize, int32_t* pRetLen, uint32_t& nError)
{
    Json::Value jsFile(Json::objectValue);
    jsFile["serial"] = d.strSerial;
    jsFile["name"] = d.strName;
    Json::Value& jsConfigs = jsFile["configs"];
    jsConfigs = Json::Value(Json::objectValue);
    // Tables are written as configs[name][channel as text], so channel -1 of "Locales" goes under
    // "Locales" and then "-1".
    for (const auto& pairName : d.mapConfigs) {
        for (const auto& pairChannel : pairName.second)
            jsConfigs[pairName.first][std::to_string(pairChannel.first)] = pairChannel.second;
    }
    const std::string strFile = std::string(CONFIG_FILE_MAGIC) + JsonText(jsFile);
    // The whole file is built first. A null buffer or length pointer is an illegal parameter,
    // while a buffer that is too small gets nothing written, not even the length.
    if (pBuffer == nullptr || pRetLen == nullptr || nBufferSize < static_cast<int32_t>(strFile.size())) {
        nError = pBuffer == nullptr || pRetLen == nullptr ? BK_ERR_ILLEGAL_PARAM : BK_ERR_DATA_TOO_LONG;
        return false;
    }
    std::memcpy(pBuffer, strFile.data(), strFile.size());
    *pRetLen = static_cast<int32_t>(strFile.size());
    return true;
}

bool SimImportConfig(SIM_DEVICE& d, const char* pBuffer, int32_t nLength, uint32_t& nError)
{
    // sizeof counts the terminating zero, which the file does not carry.
    const size_t nMagic = sizeof(CONFIG_FILE_MAGIC) - 1;
    if (pBuffer == nullptr || nLength < 0) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    if (nLength > CONFIG_FILE_MAX) {
        nError = BK_ERR_DATA_TOO_LONG;
        return false;
    }
    Json::Value jsFile;
    // The rest of the file after the magic text must parse as a JSON object whose "configs" is an
    // object; "serial" and "name" are not read back.
    if (static_cast<size_t>(nLength) < nMagic || std::memcmp(pBuffer, CONFIG_FILE_MAGIC, nMagic) != 0 ||
        !ParseJson(std::string(pBuffer + nMagic, static_cast<size_t>(nLength) - nMagic), jsFile) ||
        !jsFile.isObject() || !jsFile["configs"].isObject()) {
        nError = BK_ERR_CHECK_DATA;
        return false;
    }
    std::map<std::string, std::map<int, Json::Value>> mapConfigs;
    const Json::Value& jsConfigs = jsFile["configs"];
    for (const std::string& strName : jsConfigs.getMemberNames()) {
        if (!jsConfigs[strName].isObject()) {
            nError = BK_ERR_CHECK_DATA;
            return false;
        }
        for (const std::string& strChannel : jsConfigs[strName].getMemberNames()) {
            try {
                // std::stoi throws on a key such as "x", which becomes a check-data error, while a
                // key such as "3abc" is taken as channel 3.
                mapConfigs[strName][std::stoi(strChannel)] = jsConfigs[strName][strChannel];
            } catch (...) {
                nError = BK_ERR_CHECK_DATA;
                return false;
            }
        }
    }
    // Tables are collected in a local map first, so a failure anywhere leaves the device
    // unchanged. On success the imported tables replace all stored ones, including names that are
    // absent from the file.
    d.mapConfigs = std::move(mapConfigs);
    d.stSystem.vecRestores.push_back("import");
    return true;
}

bool ReadSimSystemKnobs(const Json::Value& js, SIM_SYSTEM_STATE& st, std::string& strError)
{
    // Any unknown key rejects the object before any field is read. Known fields are then applied
    // one at a time, so an error in a later field comes after earlier fields are already written
    // to st. Absent keys leave st as it was.
    static const std::set<std::string> KNOWN = {"languages", "language", "standards", "passwordRules", "rebootMs"};
    if (!js.isObject()) {
        strError = "field \"system\" must be an object";
        return false;
    }
    for (const std::string& strKey : js.getMemberNames()) {
        if (KNOWN.count(strKey) == 0) {
            strError = "system: unknown field \"" + strKey + "\"";
            return false;
        }
    }
    if (js.isMember("languages")) {
        if (!js["languages"].isArray()) {
            strError = "system: \"languages\" must be an array of texts";
            return false;
        }
        // A given list replaces the old one entirely, so an empty array leaves no languages.
        st.vecLanguages.clear();
        for (const Json::Value& jsItem : js["languages"]) {
            if (!jsItem.isString()) {
                strError = "system: \"languages\" must be an array of texts";
                return false;
            }
            st.vecLanguages.push_back(jsItem.asString());
        }
    }
    if (js.isMember("language")) {
        if (!js["language"].isString()) {
            strError = "system: \"language\" must be a text";
            return false;
        }
        st.strLanguage = js["language"].asString();
    }
    if (js.isMember("standards")) {
        if (!js["standards"].isArray()) {
            strError = "system: \"standards\" must be an array of \"PAL\" / \"NTSC\"";
            return false;
        }
        // The standards are rebuilt as a bit mask: [] gives 0, and repeated entries set the same
        // bit again.
        st.nStandards = 0;
        for (const Json::Value& jsItem : js["standards"]) {
            if (jsItem == Json::Value("PAL"))
                st.nStandards |= BK_CAPS_STANDARD_PAL;
            else if (jsItem == Json::Value("NTSC"))
                st.nStandards |= BK_CAPS_STANDARD_NTSC;
            else {
                strError = "system: \"standards\" must be an array of \"PAL\" / \"NTSC\"";
                return false;
            }
        }
    }
    if (js.isMember("passwordRules")) {
        const Json::Value& jsRules = js["passwordRules"];
        if (!jsRules.isObject() || !jsRules["min"].isInt() || !jsRules["max"].isInt() ||
            (jsRules.isMember("kinds") && !jsRules["kinds"].isString())) {
            strError = "system: \"passwordRules\" must be {\"min\": n, \"max\": n, \"kinds\": \"...\"}";
            return false;
        }
        st.nRuleMin = jsRules["min"].asInt();
        st.nRuleMax = jsRules["max"].asInt();
        // "kinds" is optional and becomes an empty text when absent.
        st.strRuleKinds = jsRules.get("kinds", "").asString();
    }
    if (js.isMember("rebootMs")) {
        // The largest accepted value is 600000 ms, which is ten minutes.
        if (!js["rebootMs"].isInt() || js["rebootMs"].asInt() < 0 || js["rebootMs"].asInt() > 600000) {
            strError = "system: \"rebootMs\" must be an integer from 0 to 600000";
            return false;
        }
        st.nRebootMs = js["rebootMs"].asInt();
    }
    return true;
}
