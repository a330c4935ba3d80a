#include "CDevListTestBase.h"
#include "WaitUntil.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"

#include <QBrush>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

// Recorders and cameras in an order that is not the table's, two cameras on one address, a factory-new one, and
// two devices on another subnet that are added by hand.
const char FILTER_FARM[] = R"({"defaultAccounts": [{"user": "admin", "password": "Table-Adm1n"}], "devices": [
    {"serial": "FILT0001", "mac": "02:5f:00:00:00:01", "address": "local+40", "kind": "NVR"},
    {"serial": "FILT0002", "mac": "02:5f:00:00:00:02", "address": "local+12"},
    {"serial": "FILT0003", "mac": "02:5f:00:00:00:03", "address": "local+9"},
    {"serial": "FILT0004", "mac": "02:5f:00:00:00:04", "address": "local+12", "initialized": false},
    {"serial": "FILT0005", "mac": "02:5f:00:00:00:05", "address": "local+100"},
    {"serial": "FILT0006", "mac": "02:5f:00:00:00:06", "address": "local+31", "kind": "NVR"},
    {"serial": "FILT0007", "mac": "02:5f:00:00:00:07", "address": "192.168.9.20"},
    {"serial": "FILT0008", "mac": "02:5f:00:00:00:08", "address": "192.168.9.8", "kind": "NVR"}
]})";

// Everything a row shows: each cell's text, colours and the device behind it.
std::vector<std::string> RowsShown(const QTableWidget* pTable)
{
    std::vector<std::string> vecRows;
    for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
    {
        std::string strRow;
        for (int nCol = CDevManagerUI::COL_CHECK; nCol < CDevManagerUI::COL_COUNT; ++nCol)
        {
            const QTableWidgetItem* pItem = pTable->item(nRow, nCol);
            if (!pItem)
            {
                strRow += "|-";
                continue;
            }
            strRow += "|" + pItem->text().toStdString() + "/" + pItem->foreground().color().name().toStdString() +
                      "/" + pItem->background().color().name().toStdString() + "/" +
                      std::to_string(static_cast<int>(pItem->checkState()));
        }
        const QTableWidgetItem* pIP = pTable->item(nRow, CDevManagerUI::COL_IP);
        strRow += "|" + std::to_string(reinterpret_cast<quintptr>(pIP ? pIP->data(Qt::UserRole).value<void*>() : nullptr));
        vecRows.push_back(strRow);
    }
    return vecRows;
}

} // namespace

class CDevManagerUIFilterTest : public CDevListTestBase
{
};

TEST_F(CDevManagerUIFilterTest, FilterShowsTheRowsThatAddingTheDevicesOneByOneGives)
{
    SearchFarmText(FILTER_FARM);
    for (const char* szIP : {"192.168.9.20", "192.168.9.8"})
    {
        int nErr = -1;
        ASSERT_TRUE(m_pManager->LoginDevice(szIP, 37777, "admin", "Table-Adm1n", &nErr, false)) << szIP;
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(m_pManager->GetDeviceList().size(), 8u);

    struct FILTER_CASE
    {
        const char* szName;
        const char* szText;
    };
    const FILTER_CASE CASES[] = {{"every device", ""}, {"recorders", "NVR"}, {"one subnet", "192.168.9."}};
    for (const FILTER_CASE& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        // The rows as the devices arrive one by one, each placed where it belongs.
        m_pPage->DoCommand("Refresh", QVariant(QString()));
        m_pPage->SearchEdit()->setText(c.szText);
        for (IDevice* pDevice : m_pManager->GetDeviceList())
        {
            if (m_pPage->CountShown({pDevice}) == 1)
                m_pPage->AddDevice(pDevice);
        }
        const std::vector<std::string> vecExpected = RowsShown(m_pPage->Table());
        ASSERT_FALSE(vecExpected.empty());

        m_pPage->FilterButton()->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(RowsShown(m_pPage->Table()), vecExpected);
    }
}
