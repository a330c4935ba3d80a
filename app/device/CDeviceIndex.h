#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class IDevice;

// The device list looked up by MAC text, IP text and serial number instead of walked (a device's address and
// port are found among the few devices on its address): admission
// checks every answer against the list, which a walk makes quadratic. Each lookup gives the matching devices
// in list order, so a rule that takes the first (or last) match in the list finds the same device. Owned by
// CDeviceManager; every call is made under the global device-list lock, also every Update after a change of a
// listed device's IP, MAC, serial number, port or key.
class CDeviceIndex final
{
public:
    // Matching devices with their place in the list, earliest first (lower is earlier). Mostly one device.
    using BUCKET = std::vector<std::pair<uint64_t, IDevice*>>;

    CDeviceIndex() = default;
    CDeviceIndex(const CDeviceIndex&) = delete;
    CDeviceIndex& operator=(const CDeviceIndex&) = delete;

    // The device was appended to the list.
    void Add(IDevice* pDevice);
    void Remove(const IDevice* pDevice);
    // Reads the device's values again; its place in the list stays.
    void Update(IDevice* pDevice);
    void Clear();
    bool Contains(const IDevice* pDevice) const { return m_mapEntries.count(pDevice) != 0; }
    // Place in the list order; 0 for a device that is not indexed.
    uint64_t Order(const IDevice* pDevice) const;

    const BUCKET& ByMac(const std::string& strMac) const { return Find(m_mapByMac, strMac); }
    const BUCKET& ByIP(const std::string& strIP) const { return Find(m_mapByIP, strIP); }
    const BUCKET& BySerial(const std::string& strSerial) const { return Find(m_mapBySerial, strSerial); }

private:
    struct ENTRY
    {
        uint64_t nOrder = 0;
        std::string strMac;
        std::string strIP;
        std::string strSerial;
    };
    using INDEX = std::unordered_map<std::string, BUCKET>;

    static const BUCKET& Find(const INDEX& mapIndex, const std::string& strValue);
    static void Insert(INDEX& mapIndex, const std::string& strValue, uint64_t nOrder, IDevice* pDevice);
    static void Erase(INDEX& mapIndex, const std::string& strValue, uint64_t nOrder);
    static ENTRY ReadEntry(const IDevice* pDevice);
    void InsertEntry(const ENTRY& stEntry, IDevice* pDevice);
    void EraseEntry(const ENTRY& stEntry);

    uint64_t m_nNextOrder = 1;
    std::unordered_map<const IDevice*, ENTRY> m_mapEntries;
    INDEX m_mapByMac;
    INDEX m_mapByIP;
    INDEX m_mapBySerial;
};
