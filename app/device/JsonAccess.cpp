/*
 * Wraps jsoncpp so that device replies are parsed and read without throwing. ParseJson yields a
 * null value on a parse exception, and JsonPath stops at the first missing or non-object step.
 * JsonUInt and JsonIsTrue turn wrong types into 0 or false. The writers use jsoncpp's stream
 * builder, and the styled one sets three-space indentation.
 */
#include "JsonAccess.h"

#include <cstring>
#include <memory>

bool ParseJson(const char* szText, Json::Value& jsValue)
{
    // Cleared first, so a null text leaves a null value.
    jsValue = Json::Value();
    if (!szText)
        return false;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    std::string strErrors;
    try {
        return pReader->parse(szText, szText + std::strlen(szText), &jsValue, &strErrors);
    } catch (const std::exception&) {
        jsValue = Json::Value();
        return false;
    }
}

const Json::Value* JsonPath(const Json::Value& jsRoot, std::initializer_list<const char*> lstPath)
{
    const Json::Value* pNode = &jsRoot;
    for (const char* szKey : lstPath) {
        // find is only called on objects.
        if (!pNode->isObject())
            return nullptr;
        pNode = pNode->find(szKey, szKey + std::strlen(szKey));
        if (!pNode)
            return nullptr;
    }
    return pNode;
}

std::string WriteJson(const Json::Value& jsValue)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, jsValue);
}

std::string WriteStyledJson(const Json::Value& jsValue)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    return Json::writeString(builder, jsValue);
}

uint32_t JsonUInt(const Json::Value& jsValue)
{
    if (jsValue.isBool())
        return jsValue.asBool() ? 1u : 0u;
    if (jsValue.isUInt())
        return jsValue.asUInt();
    // An in-range number is truncated, so 3.9 gives 3. A negative one such as -1 is out of range
    // and gives 0.
    if (jsValue.isDouble() && jsValue.asDouble() >= 0.0 && jsValue.asDouble() <= 4294967295.0)
        return static_cast<uint32_t>(jsValue.asDouble());
    return 0u;
}

bool JsonIsTrue(const Json::Value* pValue)
{
    return pValue && pValue->isBool() && pValue->asBool();
}

bool JsonHoldsTable(const Json::Value& jsReply)
{
    const Json::Value* pTable = JsonPath(jsReply, {"params", "table"});
    return pTable && !pTable->isNull();
}
