#pragma once

#include "bkconfigsdk.h"

#include <json/json.h>

// The packer's "AccessFilter" record: {"Enable", "Type" ("Allow"/"Block"), "AllowList", "BlockList"}, each list
// of {"Address": "start-end", "Enable"}.
bool ParseAccessFilter(const Json::Value& jsTable, BK_CFG_ACCESS_FILTER_INFO& r);
Json::Value PackAccessFilter(const BK_CFG_ACCESS_FILTER_INFO& r);
