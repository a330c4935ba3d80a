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
        // Rows read to find the row a device already has, and rows a page walks to place, number or mark its
        // rows: a walk per device shows here even where it compares nothing.
        qint64 nRowsVisited = 0;
        // The upgrade page places the rows appended since its last placing each time the event loop gets to
        // them, so how often depends on how answers and events interleave. The rows those placings reckon again
        // and the part of the work above that they did are also kept apart.
        qint64 nRowsPlaced = 0;
        qint64 nPlacingComparisons = 0;
        qint64 nPlacingRowsVisited = 0;
    };

    // Counts the work done while it lives as one placing of nRows rows. Not nested.
    class CPlacing final
    {
    public:
        explicit CPlacing(qint64 nRows)
        {
            s_stCounts.nRowsPlaced += nRows;
            s_bPlacing = true;
        }
        ~CPlacing() { s_bPlacing = false; }
        CPlacing(const CPlacing&) = delete;
        CPlacing& operator=(const CPlacing&) = delete;
    };

    static const COUNTS& Counts() { return s_stCounts; }
    static void Reset() { s_stCounts = COUNTS(); }
    static void AddComparisons(qint64 nCount)
    {
        s_stCounts.nComparisons += nCount;
        if (s_bPlacing)
            s_stCounts.nPlacingComparisons += nCount;
    }
    static void AddRowsVisited(qint64 nCount)
    {
        s_stCounts.nRowsVisited += nCount;
        if (s_bPlacing)
            s_stCounts.nPlacingRowsVisited += nCount;
    }

private:
    static COUNTS s_stCounts;
    static bool s_bPlacing;
};
