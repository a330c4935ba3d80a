#include "CRowLookup.h"

#include "CLookupWork.h"

#include <utility>

CRowLookup::CRowLookup(std::function<const void*(int)> fnRowKey)
    : m_fnRowKey(std::move(fnRowKey))
{
}

int CRowLookup::Find(const void* pKey, int nRowCount) const
{
    if (!pKey)
        return -1;
    // A key never noted has no row.
    const auto it = m_mapRows.find(pKey);
    if (it == m_mapRows.end())
        return -1;
    CLookupWork::AddRowsVisited(1);
    if (it->second < nRowCount && m_fnRowKey(it->second) == pKey)
        return it->second;
    m_mapRows.clear();
    CLookupWork::AddRowsVisited(nRowCount);
    // Bottom up, so that the first row of a key wins.
    for (int nRow = nRowCount - 1; nRow >= 0; --nRow) {
        if (const void* pRowKey = m_fnRowKey(nRow))
            m_mapRows[pRowKey] = nRow;
    }
    const auto itNow = m_mapRows.find(pKey);
    return itNow == m_mapRows.end() ? -1 : itNow->second;
}
