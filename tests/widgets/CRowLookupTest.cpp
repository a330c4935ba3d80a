/*
 * Checks the row lookup, which is fed the rows where keys were noted and a callback giving the key
 * now in any row. After rows are inserted, reversed, removed or duplicated, it must still return
 * the first row holding each key, and -1 for a key no longer present.
 */
#include "widgets/CRowLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Rows as a list of keys, moved the way a table's rows move.
struct ROW_MOVE_CASE
{
    const char* szName;
    // Rearranges the rows the way a table's rows can move.
    void (*fnMove)(std::vector<const void*>& vecRows);
};

// Only the addresses of these five ints serve as keys. The fifth is absent at the start, and only
// the insert case adds it.
const int KEYS[5] = {};

const ROW_MOVE_CASE MOVE_CASES[] = {
    {"nothing moved", [](std::vector<const void*>&) {}},
    {"a row inserted on top", [](std::vector<const void*>& v) { v.insert(v.begin(), &KEYS[4]); }},
    {"rows sorted the other way", [](std::vector<const void*>& v) { std::reverse(v.begin(), v.end()); }},
    {"the first row removed", [](std::vector<const void*>& v) { v.erase(v.begin()); }},
    {"a key shown twice", [](std::vector<const void*>& v) { v.push_back(v.front()); }},
};

} // namespace

TEST(CRowLookupTest, FindsTheFirstRowOfAKeyAfterTheRowsMoved)
{
    for (const ROW_MOVE_CASE& c : MOVE_CASES) {
        SCOPED_TRACE(c.szName);
        std::vector<const void*> vecRows = {&KEYS[0], &KEYS[1], &KEYS[2], &KEYS[3]};
        // The callback reads the current vector, so the lookup sees the rows after they move.
        CRowLookup lookup([&](int nRow) { return vecRows.at(static_cast<size_t>(nRow)); });
        for (int nRow = 0; nRow < static_cast<int>(vecRows.size()); ++nRow)
            lookup.Note(vecRows[static_cast<size_t>(nRow)], nRow);
        c.fnMove(vecRows);
        // Only the newly inserted key is noted; every other key must be found from rows noted
        // before the move.
        if (vecRows.front() == &KEYS[4])
            lookup.Note(&KEYS[4], 0);
        for (const int& nKey : KEYS) {
            const auto it = std::find(vecRows.begin(), vecRows.end(), &nKey);
            // The first index where the key now sits, or -1.
            const int nExpected = it == vecRows.end() ? -1 : static_cast<int>(it - vecRows.begin());
            // The lookup is given the current row count, and a failure message names the key by
            // its index.
            EXPECT_EQ(lookup.Find(&nKey, static_cast<int>(vecRows.size())), nExpected) << (&nKey - KEYS);
        }
    }
}
