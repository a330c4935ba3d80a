#pragma once

#include "SdCardRecords.h"

#include <cstdint>

// Turns the 16 CID bytes (standard order, most significant first) into the record, the nine display texts and
// the hex text. Pure; any thread.
class CCidDecoder
{
public:
    static void Decode(const uint8_t* pCid16, SD_CARD_INFO* pInfo);
};
