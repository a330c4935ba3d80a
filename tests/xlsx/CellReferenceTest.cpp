/*
 * Checks QXlsx cell references and ranges. Each reference case either parses to a row and column
 * inside the sheet's limits or is rejected. A valid reference must also print back in upper case
 * without dollar signs, and a range must report its bounds and counts.
 */
#include "xlsx/CellRange.h"
#include "xlsx/CellReference.h"

#include <gtest/gtest.h>

namespace {

struct CELL_REF_CASE
{
    const char* szName;
    const char* szText;
    int nRow;    // -1: invalid
    int nColumn;
};

const CELL_REF_CASE CELL_REF_CASES[] = {
    {"first cell", "A1", 1, 1},
    {"absolute", "$B$7", 7, 2},
    {"lower case", "ab12", 12, 28},
    {"last cell", "XFD1048576", 1048576, 16384},
    {"column past the last", "XFE1", -1, -1},
    {"row past the last", "A1048577", -1, -1},
    {"four letters", "AAAA1", -1, -1},
    {"row zero", "A0", -1, -1},
    {"no row", "A", -1, -1},
    {"no column", "12", -1, -1},
    {"long digit run", "A99999999999999999999", -1, -1},
    {"trailing text", "A1x", -1, -1},
    {"empty", "", -1, -1},
};

} // namespace

TEST(CellReferenceTest, ParsesOnlyAddressesInsideASheet)
{
    for (const CELL_REF_CASE& c : CELL_REF_CASES) {
        SCOPED_TRACE(c.szName);
        const QXlsx::CellReference ref(c.szText);
        EXPECT_EQ(ref.isValid(), c.nRow > 0);
        if (c.nRow > 0) {
            EXPECT_EQ(ref.row(), c.nRow);
            EXPECT_EQ(ref.column(), c.nColumn);
            // Round trip: "$B$7" prints as "B7" and "ab12" as "AB12", where column AB is 1 * 26 +
            // 2 = 28.
            EXPECT_EQ(QXlsx::CellReference(c.nRow, c.nColumn).toString(), QString::fromLatin1(c.szText).toUpper().remove('$'));
        }
    }
}

TEST(CellReferenceTest, RangesCountRowsAndColumns)
{
    const QXlsx::CellRange range("B2:D10");
    ASSERT_TRUE(range.isValid());
    EXPECT_EQ(range.firstRow(), 2);
    EXPECT_EQ(range.lastColumn(), 4);
    // Rows 2 to 10 give 10 - 2 + 1 = 9; columns B to D give 3.
    EXPECT_EQ(range.rowCount(), 9);
    EXPECT_EQ(range.columnCount(), 3);
    EXPECT_EQ(range.toString(), QStringLiteral("B2:D10"));

    // An empty sheet's range counts nothing, so "last - first + 1" gives 0 columns to the callers.
    const QXlsx::CellRange empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.columnCount(), 0);
    EXPECT_EQ(empty.rowCount(), 0);
    // A range whose end comes before its start is invalid.
    EXPECT_FALSE(QXlsx::CellRange("D10:B2").isValid());
}
