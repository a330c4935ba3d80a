#pragma once

#include "CVolumeCatalog.h"
#include "SimCardReaderApi.h"

#include <gtest/gtest.h>

#include <string>

// Plugs a simulated card reader and refreshes the volume catalogue; returns the sim id.
inline int PlugSimReader(const std::string& strJson)
{
    const int nId = SimReader_Plug(strJson.c_str());
    EXPECT_GT(nId, 0) << strJson;
    CVolumeCatalog::Instance().Refresh();
    return nId;
}

// The drive letter the catalogue gave a plugged reader, 0 when it has none.
inline char SimReaderLetter(int nId)
{
    for (const auto& vol : CVolumeCatalog::Instance().Volumes())
        if (vol.disk.strId == "sim-" + std::to_string(nId))
            return vol.cLetter;
    return 0;
}
