#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

// The CID register's fields, packed (multi-byte fields in the machine's order).
#pragma pack(push, 1)
struct SD_CID_RECORD
{
    uint8_t MID = 0;
    uint16_t OID = 0;
    char PNM[5] = {};
    uint8_t PRV = 0;
    uint32_t PSN = 0;
    uint16_t MDT = 0;  // year offset in bits 8-15, month in bits 4-7
    uint8_t CRC = 0;   // CRC7 in bits 0-6, the final bit in bit 7
};
#pragma pack(pop)
static_assert(sizeof(SD_CID_RECORD) == 16, "the packed CID record is 16 bytes");

// One card reading, copied by value from a drive monitor to the page and on to the details dialog.
struct SD_CARD_INFO
{
    qintptr handle = 0;
    int status = 0;  // 0 read, 1 no card
    QString tag;     // "TWSC" when read through the supported reader
    QString cid;     // 32 upper-case hex digits, standard order
    SD_CID_RECORD record;
    QStringList fields;  // nine display texts
    QString smartVersion;
};
Q_DECLARE_METATYPE(SD_CARD_INFO)

// Report types of a drive monitor.
enum ENUM_MONITOR_REPORT
{
    MONITOR_STARTED = 0,
    MONITOR_NOT_READER = 1,
    MONITOR_READER_FOUND = 2,
    MONITOR_POLLED = 3,
    MONITOR_ENDED = 4,
};
