#pragma once

#include <json/json.h>

#include <cstdint>
#include <initializer_list>
#include <string>

// Reading device JSON without exceptions: a malformed or oddly typed reply is a failed read, not a crash.

// Parses text into jsValue; false (jsValue null) when it is not JSON.
bool ParseJson(const char* szText, Json::Value& jsValue);
// The member at the path, or nullptr when a step is missing or not an object.
const Json::Value* JsonPath(const Json::Value& jsRoot, std::initializer_list<const char*> lstPath);
// Request text for the device (styled).
std::string WriteJson(const Json::Value& jsValue);
// Request text in the configuration transport's form: sorted keys, three-space indentation.
std::string WriteStyledJson(const Json::Value& jsValue);
// A member read as an unsigned number; 0 when it is missing, null, negative, of another type or too large.
uint32_t JsonUInt(const Json::Value& jsValue);
// True only for a boolean true.
bool JsonIsTrue(const Json::Value* pValue);
// The reply holds a "params"."table" that is not null: a configuration document a writer may send back.
bool JsonHoldsTable(const Json::Value& jsReply);
