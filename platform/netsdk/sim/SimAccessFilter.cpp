/*
 * Builds the device-wide access-filter table; any channel other than -1 gets no table (false), and
 * the device itself does not shape it.
 */
#include "SimAccessFilter.h"

bool DefaultAccessFilterTable(const SIM_DEVICE& stDevice, int nChannel, Json::Value& jsTable)
{
    (void)stDevice;
    if (nChannel != -1)
        return false;
    jsTable = Json::Value(Json::objectValue);
    jsTable["Enable"] = false;
    jsTable["Type"] = "Block";
    jsTable["AllowList"] = Json::Value(Json::arrayValue);
    jsTable["BlockList"] = Json::Value(Json::arrayValue);
    return true;
}
