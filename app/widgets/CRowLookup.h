#pragma once

#include <functional>
#include <unordered_map>

// Finds the row of a table that holds a key (a device) without walking the table for each key. Rows move
// (inserts above, sorts, removals), so the row noted for a key counts only while that row still holds the key;
// otherwise one walk notes every row again. Every row that gets a key must be noted. The rows it reads count in
// CLookupWork. GUI thread only.
class CRowLookup final
{
public:
    // fnRowKey gives the key a row holds (nullptr for none).
    explicit CRowLookup(std::function<const void*(int)> fnRowKey);

    void Note(const void* pKey, int nRow) { m_mapRows[pKey] = nRow; }
    // The first row that holds the key among nRowCount rows, or -1.
    int Find(const void* pKey, int nRowCount) const;
    void Clear() { m_mapRows.clear(); }

private:
    std::function<const void*(int)> m_fnRowKey;
    mutable std::unordered_map<const void*, int> m_mapRows;
};
