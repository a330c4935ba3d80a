#include "TableRowOrder.h"

#include "DeviceTableSort.h"

#include "device/IDevice.h"
#include "foundation/AddressHelpers.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

// What one comparison of two found devices needs, worked out once per device.
struct INSERT_KEY
{
    IDevice* pDevice = nullptr;
    int nTypeRank = 0;
    bool bIPv4 = false;
    int64_t nIP = 0;
    std::optional<QCollatorSortKey> optIPKey;
};

// The address part of the device's key, as the table's address cell shows it.
QString KeyAddress(const IDevice* pDevice)
{
    const QString strKey = QString::fromStdString(pDevice->m_strKey);
    if (pDevice->m_bP2P)
        return strKey;
    const int nPos = strKey.lastIndexOf(':');
    return nPos < 1 ? strKey : strKey.left(nPos);
}

// The number IPToSortKey gives a dotted quad, without splitting the text.
int64_t DottedQuadKey(const QString& strIP)
{
    int64_t nKey = 0;
    int nPart = 0;
    for (const QChar c : strIP)
    {
        if (c == QLatin1Char('.'))
        {
            nKey = nKey * 256 + nPart;
            nPart = 0;
        }
        else
        {
            nPart = nPart * 10 + (c.unicode() - '0');
        }
    }
    return nKey * 256 + nPart;
}

} // namespace

std::vector<IDevice*> TableRowOrder(const std::vector<IDevice*>& vecDevices)
{
    std::vector<IDevice*> vecOrdered;
    vecOrdered.reserve(vecDevices.size());
    std::vector<INSERT_KEY> vecFound;
    vecFound.reserve(vecDevices.size());
    // Types are few: rank them once by collation instead of collating them in every comparison.
    std::map<std::string, int> mapTypes;
    for (IDevice* pDevice : vecDevices)
    {
        if (!pDevice)
            continue;
        if (pDevice->m_bManualAdd)
        {
            vecOrdered.push_back(pDevice);
            continue;
        }
        INSERT_KEY stKey;
        stKey.pDevice = pDevice;
        mapTypes.emplace(pDevice->m_strDevType, 0);
        vecFound.push_back(std::move(stKey));
    }
    std::vector<std::pair<QString, std::string>> vecTypes;
    for (const auto& entry : mapTypes)
        vecTypes.emplace_back(QString::fromStdString(entry.first), entry.first);
    std::stable_sort(vecTypes.begin(), vecTypes.end(),
                     [](const auto& a, const auto& b) { return CollateLessThan(a.first, b.first); });
    int nRank = 0;
    for (size_t i = 0; i < vecTypes.size(); ++i)
    {
        // Types that collate equal share a rank, as they compare equal in the table.
        if (i > 0 && CollateLessThan(vecTypes[i - 1].first, vecTypes[i].first))
            nRank = static_cast<int>(i);
        mapTypes[vecTypes[i].second] = nRank;
    }
    bool bAllIPv4 = true;
    for (INSERT_KEY& stKey : vecFound)
    {
        stKey.nTypeRank = mapTypes[stKey.pDevice->m_strDevType];
        const QString strIP = KeyAddress(stKey.pDevice);
        stKey.bIPv4 = IsValidIPv4(strIP.toLatin1().constData());
        if (stKey.bIPv4)
            stKey.nIP = DottedQuadKey(strIP);
        else
            bAllIPv4 = false;
    }
    // Addresses that are not dotted quads compare by collation, also against dotted quads.
    if (!bAllIPv4)
    {
        for (INSERT_KEY& stKey : vecFound)
            stKey.optIPKey = NumericCollator().sortKey(KeyAddress(stKey.pDevice));
    }
    std::stable_sort(vecFound.begin(), vecFound.end(), [](const INSERT_KEY& a, const INSERT_KEY& b) {
        if (a.nTypeRank != b.nTypeRank)
            return a.nTypeRank < b.nTypeRank;
        if (a.bIPv4 && b.bIPv4)
            return a.nIP < b.nIP;
        return a.optIPKey->compare(*b.optIPKey) < 0;
    });
    // Each device added by hand goes to the top, above those added before it.
    std::reverse(vecOrdered.begin(), vecOrdered.end());
    for (const INSERT_KEY& stKey : vecFound)
        vecOrdered.push_back(stKey.pDevice);
    return vecOrdered;
}
