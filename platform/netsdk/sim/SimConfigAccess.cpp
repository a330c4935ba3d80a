/*
 * Answers object-instance and default-config RPCs and the level-text query, builds the default
 * "Record" schedule, and keeps a process-wide log of request parameters. Instance ids come from
 * d.mapInstances. Defaults come through FindDefaultTable, and each is refused when no function
 * exists or the function declines. The parameter log is a bounded deque guarded by one static
 * mutex. SimRecordRequestParams appends to it, SimRequestParamsText returns all of it, and
 * SimClearRequestParams empties it.
 */
#include "SimConfigAccess.h"

#include "SimAnswerHelpers.h"
#include "SimDispatchTable.h"
#include "SimDocuments.h"

#include "bknetsdk.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace {

const char FACTORY_SUFFIX[] = ".factory.instance";
const uint32_t FIRST_INSTANCE_ID = 100001u;
const size_t PARAMS_RECORD_MAX_LINES = 20000;
const int DEFAULT_RECORD_DAYS = 8;
const int DEFAULT_RECORD_SECTIONS = 5;

// The device's refusal of a request it cannot serve.
bool ChannelInRange(const SIM_DEVICE& d, int nChannel)
{
    // Channel -1 stands for the whole device and is always accepted; any other value must pass
    // SimChannelOk.
    return nChannel == -1 || SimChannelOk(d, nChannel);
}

std::mutex& ParamsLock()
{
    // A function-local static, built on first use, so the lock exists before any caller takes it.
    static std::mutex s_mutex;
    return s_mutex;
}

std::deque<std::string>& ParamsLines()
{
    static std::deque<std::string> s_deqLines;
    return s_deqLines;
}

bool IsSecretKey(const std::string& strKey)
{
    // Matching is exact and case-sensitive: "Password" is masked but "PASSWORD" is not.
    return strKey == "password" || strKey == "pwd" || strKey == "Password" || strKey == "Keys" || strKey == "authN";
}

} // namespace

void AnswerFactoryInstance(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const std::string strMethod = jsRequest["method"].asString();
    // The suffix is removed by length only. FindRpcAnswer routes here only methods that end in it
    // with at least one character before it, so "ptz.factory.instance" gives "ptz".
    const std::string strModule = strMethod.substr(0, strMethod.size() - (sizeof(FACTORY_SUFFIX) - 1));
    const Json::Value& jsParams = jsRequest["params"];
    if (!jsParams.isNull() && !jsParams.isObject())
        return SimRefuse(jsReply, "Invalid params");
    const bool bHasChannel = jsParams.isObject() && jsParams.isMember("channel");
    const bool bHasName = jsParams.isObject() && jsParams.isMember("name");
    if ((bHasChannel && !jsParams["channel"].isInt()) || (bHasName && !jsParams["name"].isString()))
        return SimRefuse(jsReply, "Invalid params");
    // -2 marks a missing channel, which keeps it apart from a sent -1 in the instance key.
    const int nChannel = bHasChannel ? jsParams["channel"].asInt() : -2;
    const std::string strName = bHasName ? jsParams["name"].asString() : std::string();
    bool bKnown = false;
    // Known objects are a ptz channel from 0 to nChannels-1, any named work directory, a named
    // storage (or an unnamed one on a non-"NVR" device), and discovery on an "NVR". Every other
    // module is refused.
    if (strModule == "ptz")
        bKnown = bHasChannel && nChannel >= 0 && nChannel < d.nChannels;
    else if (strModule == "workDirectory")
        bKnown = !strName.empty();
    else if (strModule == "devStorage")
        bKnown = !strName.empty() || d.strKind != "NVR"; // a camera's one card goes without a name
    else if (strModule == "deviceDiscovery")
        bKnown = d.strKind == "NVR";
    if (!bKnown)
        return SimRefuse(jsReply, "No such object");
    // The same object asked for again keeps its id for the device's life.
    const std::string strKey = strModule + "|" + std::to_string(nChannel) + "|" + strName;
    auto it = d.mapInstances.find(strKey);
    if (it == d.mapInstances.end())
        it = d.mapInstances.emplace(strKey, FIRST_INSTANCE_ID + static_cast<uint32_t>(d.mapInstances.size())).first;
    jsReply["result"] = it->second;
    jsReply["params"] = Json::Value(Json::nullValue);
}

void AnswerGetDefault(SIM_DEVICE& d, const Json::Value& jsRequest, Json::Value& jsReply)
{
    const Json::Value& jsParams = jsRequest["params"];
    if (!jsParams.isObject() || !jsParams["name"].isString())
        return SimRefuse(jsReply, "Invalid params");
    // A missing or non-integer channel means -1, the whole device.
    const int nChannel = jsParams["channel"].isInt() ? jsParams["channel"].asInt() : -1;
    Json::Value jsTable;
    if (!ChannelInRange(d, nChannel))
        return SimRefuse(jsReply, "Invalid channel");
    // A table the device holds a default for; names without one are refused, as unknown names are.
    const SIM_DEFAULT_TABLE fnTable = FindDefaultTable(jsParams["name"].asString());
    if (fnTable == nullptr || !fnTable(d, nChannel, jsTable))
        return SimRefuse(jsReply, "Unknown config");
    jsReply["result"] = true;
    jsReply["params"]["table"] = jsTable;
}

bool AnswerLevelDigit(SIM_DEVICE& d, const void* pIn, void* pOut, uint32_t& nError)
{
    int32_t nInSize = 0;
    int32_t nOutSize = 0;
    // A null pointer leaves its size at 0, which fails the size check below.
    if (pIn != nullptr)
        std::memcpy(&nInSize, pIn, sizeof(nInSize));
    if (pOut != nullptr)
        std::memcpy(&nOutSize, pOut, sizeof(nOutSize));
    if (nInSize != static_cast<int32_t>(sizeof(BK_IN_QUERY_LEVEL)) ||
        nOutSize != static_cast<int32_t>(sizeof(BK_OUT_QUERY_LEVEL))) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    auto* pLevel = static_cast<BK_OUT_QUERY_LEVEL*>(pOut);
    // The field is cleared first, so whatever CopyField leaves unwritten stays zero.
    std::memset(pLevel->szLevel, 0, sizeof(pLevel->szLevel));
    CopyField(pLevel->szLevel, d.strLevelText);
    return true;
}

bool DefaultRecordTable(const SIM_DEVICE& d, int nChannel, Json::Value& jsTable)
{
    // A device reporting no channels still has channel 0.
    if (nChannel < 0 || nChannel >= (d.nChannels > 0 ? d.nChannels : 1))
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["HolidayEnable"] = false;
    Json::Value& jsDays = jsTable["TimeSection"];
    jsDays = Json::Value(Json::arrayValue);
    // Eight days of five sections each; only the first section of each day is enabled, and it
    // covers the whole day.
    for (int nDay = 0; nDay < DEFAULT_RECORD_DAYS; ++nDay) {
        Json::Value jsDay(Json::arrayValue);
        jsDay.append("1 00:00:00-24:00:00");
        for (int n = 1; n < DEFAULT_RECORD_SECTIONS; ++n)
            jsDay.append("0 00:00:00-24:00:00");
        jsDays.append(jsDay);
    }
    return true;
}

// Works recursively through objects and arrays. A secret key has its whole value replaced, even an
// object, and scalars are returned unchanged.
Json::Value SimMaskSecrets(const Json::Value& jsValue)
{
    if (jsValue.isObject()) {
        Json::Value jsMasked(Json::objectValue);
        for (const std::string& strKey : jsValue.getMemberNames())
            jsMasked[strKey] = IsSecretKey(strKey) ? Json::Value("******") : SimMaskSecrets(jsValue[strKey]);
        return jsMasked;
    }
    if (jsValue.isArray()) {
        Json::Value jsMasked(Json::arrayValue);
        for (const Json::Value& jsItem : jsValue)
            jsMasked.append(SimMaskSecrets(jsItem));
        return jsMasked;
    }
    return jsValue;
}

void SimRecordRequestParams(const Json::Value& jsRequest)
{
    // The line is built before the lock is taken, so masking and text conversion happen outside
    // it.
    const std::string strLine = jsRequest["method"].asString() + "|" + JsonText(SimMaskSecrets(jsRequest["params"]));
    std::lock_guard<std::mutex> lock(ParamsLock());
    std::deque<std::string>& deqLines = ParamsLines();
    deqLines.push_back(strLine);
    // Once more than 20000 lines are held, the oldest are dropped.
    while (deqLines.size() > PARAMS_RECORD_MAX_LINES)
        deqLines.pop_front();
}

std::string SimRequestParamsText()
{
    std::lock_guard<std::mutex> lock(ParamsLock());
    std::string strText;
    for (const std::string& strLine : ParamsLines())
        strText += strLine + "\n";
    return strText;
}

void SimClearRequestParams()
{
    std::lock_guard<std::mutex> lock(ParamsLock());
    ParamsLines().clear();
}
