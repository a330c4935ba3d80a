#pragma once

#include <QString>

// What the format check of a chosen firmware file found. The check looks at the file's first bytes only: the
// device verifies what it installs.
enum FIRMWARE_CHECK
{
    FIRMWARE_ACCEPTED,
    FIRMWARE_PATH_TOO_LONG, // 260 characters or more
    FIRMWARE_CANNOT_OPEN,
    FIRMWARE_NOT_FIRMWARE,  // under 8 bytes, or no known signature
};

// Longest firmware path the upgrade takes (the Windows path limit less its terminator).
constexpr int FIRMWARE_PATH_MAX = 259;

// Checks the file at strPath; the file is closed again in every case.
FIRMWARE_CHECK CheckFirmwareBytes(const QString& strPath);
