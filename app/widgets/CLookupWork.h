#pragma once

#include <QtGlobal>

// How much work the device pages' shared lookups do, so that tests and the whole-program timing can tell a
// lookup that halves or remembers from one that walks the rows for each device. Plain counters cost next to
// nothing; the lookups run on the GUI thread only.
class CLookupWork final
{
public:
    struct COUNTS
    {
        // A device's place compared with a tree child, a table row or another cell (sorts and a page's
        // ordering of its rows included).
        qint64 nComparisons = 0;
        // Rows read to find the row a device already has.
        qint64 nRowsVisited = 0;
    };

    static const COUNTS& Counts() { return s_stCounts; }
    static void Reset() { s_stCounts = COUNTS(); }
    static void AddComparisons(qint64 nCount) { s_stCounts.nComparisons += nCount; }
    static void AddRowsVisited(qint64 nCount) { s_stCounts.nRowsVisited += nCount; }

private:
    static COUNTS s_stCounts;
};
