// Builds a firmware package of the simulated devices: bkfwpack <out.bin> <model> <version> <YYYY-MM-DD> <size>
#include "SimFirmwarePackage.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: bkfwpack <out.bin> <model> <version> <YYYY-MM-DD> <payload bytes>\n");
        return 2;
    }
    int nYear = 0, nMonth = 0, nDay = 0;
    // Only checks that three numbers were read, not their ranges, so a month of 13 is accepted.
    if (std::sscanf(argv[4], "%4d-%2d-%2d", &nYear, &nMonth, &nDay) != 3) {
        std::fprintf(stderr, "bkfwpack: bad date %s\n", argv[4]);
        return 2;
    }
    // No end-pointer check: "12abc" gives 12, and text with no digits gives 0, which passes the
    // range test.
    const long nSize = std::strtol(argv[5], nullptr, 10);
    if (nSize < 0 || nSize > 64L * 1024 * 1024) {
        std::fprintf(stderr, "bkfwpack: bad payload size %s\n", argv[5]);
        return 2;
    }
    SIM_FIRMWARE_PACKAGE stPackage;
    stPackage.strModel = argv[2];
    stPackage.strVersion = argv[3];
    // The packing needs month and day below 256. For example, month 3 and day 9 fill the low 16
    // bits as 0x0309, with the year above them.
    stPackage.nBuildDate = (nYear << 16) | (nMonth << 8) | nDay;
    // A payload that differs per model and version, so each sample has its own digest.
    uint32_t nSeed = 2166136261u;
    // The seed mixes the model's bytes and then the version's, so both strings shape the payload.
    for (const char* sz : {argv[2], argv[3]})
        for (; *sz; ++sz)
            nSeed = (nSeed ^ static_cast<uint8_t>(*sz)) * 16777619u;
    stPackage.vecPayload.resize(static_cast<size_t>(nSize));
    for (uint8_t& by : stPackage.vecPayload) {
        // Each payload byte is bits 16 to 23 of a multiply-add recurrence started from the seed.
        nSeed = nSeed * 1103515245u + 12345u;
        by = static_cast<uint8_t>(nSeed >> 16);
    }
    const std::vector<uint8_t> vecBytes = BuildFirmwarePackage(stPackage);
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<std::streamsize>(vecBytes.size()));
    // A single check after the write catches both a failed open and a failed write.
    if (!file) {
        std::fprintf(stderr, "bkfwpack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
