#pragma once

#include "bknetsdk.h"

#include <json/json.h>

#include <string>

// The upgrade family of device answers: start, send, progress, stop. A started upgrade runs on its own thread,
// which reports progress through the caller's callback as the device's "upgrade" script says (see FARM.md).

BK_HANDLE SimStartUpgrade(BK_HANDLE lLoginID, bool bWide, const char* szFilePath, BK_UPGRADE_CALLBACK cbUpgrade,
                          BK_UPGRADE_CALLBACK64 cbUpgrade64, void* pUser);
bool SimSendUpgrade(BK_HANDLE lUpgradeHandle);
bool SimStopUpgrade(BK_HANDLE lUpgradeHandle);
// Ends every upgrade thread without further callbacks (SDK clean-up, a new farm).
void SimStopAllUpgrades();
// Checks a device's "upgrade" script; an empty text when it is good, else what is wrong.
std::string SimCheckUpgradeScript(const Json::Value& jsScript);
