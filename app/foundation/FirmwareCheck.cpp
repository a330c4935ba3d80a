#include "FirmwareCheck.h"

#include <QFile>

#include <cstring>

namespace {

constexpr int MIN_FIRMWARE_SIZE = 8;
constexpr int SIGNATURE_BYTES = 16;

} // namespace

FIRMWARE_CHECK CheckFirmwareBytes(const QString& strPath)
{
    if (strPath.size() > FIRMWARE_PATH_MAX)
        return FIRMWARE_PATH_TOO_LONG;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return FIRMWARE_CANNOT_OPEN;
    if (file.size() < MIN_FIRMWARE_SIZE)
        return FIRMWARE_NOT_FIRMWARE;
    char szHead[SIGNATURE_BYTES] = {};
    const qint64 nRead = file.read(szHead, SIGNATURE_BYTES);
    if (nRead < MIN_FIRMWARE_SIZE)
        return FIRMWARE_NOT_FIRMWARE;
    // The first bytes are taken as text: everything after the first zero byte counts as zero.
    unsigned char byBuffer[SIGNATURE_BYTES] = {};
    for (qint64 i = 0; i < nRead; ++i) {
        byBuffer[i] = static_cast<unsigned char>(szHead[i]);
        if (byBuffer[i] == 0)
            break;
    }
    // Byte 1 counts only as the second letter of a two-letter signature, or as 0x80.
    if (byBuffer[1] != 'K' && byBuffer[1] != 0x80)
        byBuffer[1] = 0;
    const bool bNative = byBuffer[0] == 'B' && byBuffer[1] == 'K';
    const bool bZip = byBuffer[0] == 'P' && byBuffer[1] == 'K';
    const bool bU = byBuffer[0] == 'U' && byBuffer[1] == 0;
    const bool bC080 = byBuffer[0] == 0xC0 && byBuffer[1] == 0x80;
    const bool bRfid = std::memcmp(byBuffer + 4, "RFID", 4) == 0;
    return bNative || bZip || bU || bC080 || bRfid ? FIRMWARE_ACCEPTED : FIRMWARE_NOT_FIRMWARE;
}
