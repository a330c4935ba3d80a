/*
 * Keeps three hash maps from MAC, IP and serial text to buckets of (order, device) pairs sorted by
 * ascending order, plus a map from each device to the values and order it was filed under. Add
 * takes a fresh order from a counter that starts at 1, so 0 can mean "not indexed". Update
 * re-reads the three values and moves the device between buckets under its old order. Remove and
 * Update erase by the stored values, so a device whose fields changed since filing still leaves
 * the right buckets.
 */
#include "CDeviceIndex.h"

#include "FieldText.h"
#include "IDevice.h"

#include <algorithm>
#include <cstring>

namespace {

} // namespace

const CDeviceIndex::BUCKET& CDeviceIndex::Find(const INDEX& mapIndex, const std::string& strValue)
{
    // Returned for a missing value, so callers always get a reference.
    static const BUCKET s_empty;
    auto it = mapIndex.find(strValue);
    return it == mapIndex.end() ? s_empty : it->second;
}

void CDeviceIndex::Insert(INDEX& mapIndex, const std::string& strValue, uint64_t nOrder, IDevice* pDevice)
{
    // operator[] creates the bucket on first use, even for an empty value. Example: a bucket with
    // orders 2 and 9 that receives 5 becomes 2, 5, 9.
    BUCKET& vecBucket = mapIndex[strValue];
    // Appended devices have the highest place; a device whose values changed keeps its earlier one.
    auto it = std::upper_bound(vecBucket.begin(), vecBucket.end(), nOrder,
                               [](uint64_t nValue, const BUCKET::value_type& entry) { return nValue < entry.first; });
    vecBucket.emplace(it, nOrder, pDevice);
}

void CDeviceIndex::Erase(INDEX& mapIndex, const std::string& strValue, uint64_t nOrder)
{
    auto it = mapIndex.find(strValue);
    if (it == mapIndex.end())
        return;
    BUCKET& vecBucket = it->second;
    // Only the pair with exactly this order is removed. An empty bucket is dropped, so bucket
    // sizes and lookups never see a stale value.
    auto itEntry = std::lower_bound(vecBucket.begin(), vecBucket.end(), nOrder,
                                    [](const BUCKET::value_type& entry, uint64_t nValue) { return entry.first < nValue; });
    if (itEntry != vecBucket.end() && itEntry->first == nOrder)
        vecBucket.erase(itEntry);
    if (vecBucket.empty())
        mapIndex.erase(it);
}

CDeviceIndex::ENTRY CDeviceIndex::ReadEntry(const IDevice* pDevice)
{
    const DEVICE_SEARCH_RECORD& stRecord = pDevice->m_stSearchInfo;
    ENTRY stEntry;
    stEntry.strMac = FieldText(stRecord.szMac);
    stEntry.strIP = FieldText(stRecord.szIP);
    stEntry.strSerial = FieldText(stRecord.szSerialNo);
    return stEntry;
}

void CDeviceIndex::InsertEntry(const ENTRY& stEntry, IDevice* pDevice)
{
    Insert(m_mapByMac, stEntry.strMac, stEntry.nOrder, pDevice);
    Insert(m_mapByIP, stEntry.strIP, stEntry.nOrder, pDevice);
    Insert(m_mapBySerial, stEntry.strSerial, stEntry.nOrder, pDevice);
}

void CDeviceIndex::EraseEntry(const ENTRY& stEntry)
{
    Erase(m_mapByMac, stEntry.strMac, stEntry.nOrder);
    Erase(m_mapByIP, stEntry.strIP, stEntry.nOrder);
    Erase(m_mapBySerial, stEntry.strSerial, stEntry.nOrder);
}

void CDeviceIndex::Add(IDevice* pDevice)
{
    if (!pDevice)
        return;
    // Removing first means a second Add of the same device moves it to the end of the order
    // instead of leaving it filed twice.
    Remove(pDevice);
    ENTRY stEntry = ReadEntry(pDevice);
    stEntry.nOrder = m_nNextOrder++;
    InsertEntry(stEntry, pDevice);
    m_mapEntries.emplace(pDevice, std::move(stEntry));
}

void CDeviceIndex::Remove(const IDevice* pDevice)
{
    auto it = m_mapEntries.find(pDevice);
    if (it == m_mapEntries.end())
        return;
    EraseEntry(it->second);
    m_mapEntries.erase(it);
}

void CDeviceIndex::Update(IDevice* pDevice)
{
    auto it = m_mapEntries.find(pDevice);
    if (it == m_mapEntries.end())
        return;
    ENTRY stEntry = ReadEntry(pDevice);
    stEntry.nOrder = it->second.nOrder;
    // With all three values unchanged the buckets already hold the device correctly.
    if (stEntry.strMac == it->second.strMac && stEntry.strIP == it->second.strIP &&
        stEntry.strSerial == it->second.strSerial)
        return;
    EraseEntry(it->second);
    InsertEntry(stEntry, pDevice);
    it->second = std::move(stEntry);
}

void CDeviceIndex::Clear()
{
    m_mapEntries.clear();
    m_mapByMac.clear();
    m_mapByIP.clear();
    m_mapBySerial.clear();
}

uint64_t CDeviceIndex::Order(const IDevice* pDevice) const
{
    auto it = m_mapEntries.find(pDevice);
    return it == m_mapEntries.end() ? 0 : it->second.nOrder;
}
