#pragma once

#include "device/GB28181Records.h"

#include <QString>

#include <map>
#include <string>

// The GB28181 workbook: row 1 headers, one device per row from row 2, 40 columns read by position (address,
// AllEnable, then 19 columns per SIP server). GUI thread or any one thread at a time.

constexpr int GB28181_BOOK_COLUMNS = 40;

// Reads the current sheet of the workbook at strPath into mapOut, one record per address (a later row of an
// address replaces an earlier one). mapOut is emptied once the sheet's size passes. False with the text to
// show in strError: an empty path, a sheet under 4 columns or 2 rows, or no usable row. Rows without both
// servers' IDs, with a port outside 0..65535 or with an address over 15 bytes are skipped and logged by row
// number and reason.
bool ReadGB28181Workbook(const QString& strPath, std::map<std::string, GB28181_DEVICE_CONFIG>& mapOut,
                         QString& strError);

// Writes the template (headers and the example row) to strPath, replacing a file there. False when the
// file could not be replaced or saved.
bool WriteGB28181Template(const QString& strPath);

// The example SIP password of the template, from the installation settings (empty when not set).
QString GB28181TemplatePassword();
