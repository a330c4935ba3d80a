/*
 * Each Parse returns false for a table it cannot use; each Pack returns a fresh JSON object.
 */
#pragma once

#include "bkconfigsdk.h"

#include <json/json.h>

// The packer's "Encode" and "SmartEncode" records.
bool ParseEncode(const Json::Value& jsTable, BK_CFG_ENCODE_INFO& r);
Json::Value PackEncode(const BK_CFG_ENCODE_INFO& r);
bool ParseSmartEncode(const Json::Value& jsTable, BK_CFG_SMART_ENCODE_INFO& r);
Json::Value PackSmartEncode(const BK_CFG_SMART_ENCODE_INFO& r);
