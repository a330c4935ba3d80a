#pragma once

#include <QtGlobal>

// Limits of the workbook format and of what a reader accepts from a file.
namespace QXlsx {

constexpr int XLSX_MAX_ROWS = 1048576;
constexpr int XLSX_MAX_COLUMNS = 16384;
constexpr int XLSX_MAX_SHEET_NAME = 31;
// The longest text a cell can hold, in characters.
constexpr int XLSX_MAX_CELL_TEXT = 32767;

// A workbook part bigger than this is refused; it guards against zip bombs.
constexpr qint64 XLSX_MAX_PART_BYTES = 256LL * 1024 * 1024;
constexpr qint64 XLSX_MAX_PACKAGE_BYTES = 1024LL * 1024 * 1024;
constexpr int XLSX_MAX_PARTS = 10000;
constexpr int XLSX_MAX_SHEETS = 1000;

} // namespace QXlsx
