#include "JsonAccess.h"

#include <cstring>
#include <memory>

bool ParseJson(const char* szText, Json::Value& jsValue)
{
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
