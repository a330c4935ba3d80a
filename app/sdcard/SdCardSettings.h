#pragma once

// Values of the product line for the card verdicts.

// Tag of a card read through the supported reader.
constexpr const char* SD_TAG_SUPPORTED_READER = "TWSC";

// Product names of the brand's cards start with one of these.
constexpr const char* SD_BRAND_PREFIXES[] = {"TVX", "TVR", "TQ"};

// Tags of other reader kinds and the CIDs of damaged cards they are known to report.
struct SD_KNOWN_CIDS
{
    const char* szTag;
    const char* arrCids[4];
};
constexpr SD_KNOWN_CIDS SD_OTHER_READER_TAGS[] = {
    {"RKA",
     {"00000000000000000000000000000001", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "0100000000000000000000000000000F",
      "7E7E7E7E7E7E7E7E7E7E7E7E7E7E7E7F"}},
    {"RKB", {"0303030303030303030303030303030B", nullptr, nullptr, nullptr}},
    {"RKC", {"0303030303030303030303030303030B", nullptr, nullptr, nullptr}},
};

// First year a genuine card can carry.
constexpr int SD_FIRST_MANUFACTURE_YEAR = 2019;
