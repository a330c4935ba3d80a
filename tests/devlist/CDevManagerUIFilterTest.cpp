#include "CDevListTestBase.h"
#include "WaitUntil.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"

#include <QBrush>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <cstring>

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

// What else the cells hold besides what RowsShown reads: the page's own data roles and the flags.
std::vector<std::string> RowsData(const QTableWidget* pTable)
{
    std::vector<std::string> vecRows;
    for (int nRow = 0; nRow < pTable->rowCount(); ++nRow)
    {
        std::string strRow;
        for (int nCol = CDevManagerUI::COL_CHECK; nCol < CDevManagerUI::COL_COUNT; ++nCol)
        {
            const QTableWidgetItem* pItem = pTable->item(nRow, nCol);
            if (!pItem)
                continue;
            strRow += "|" + std::to_string(static_cast<int>(pItem->flags()));
            for (int nRole = Qt::UserRole; nRole <= Qt::UserRole + 3; ++nRole)
            {
                const QVariant var = pItem->data(nRole);
                strRow += std::string("/") + (var.isValid() ? var.typeName() : "none") + ":" +
                          var.toString().toStdString();
            }
        }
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

// A filter reuses the cells of rows it shows again: they must look like new rows of the devices as they are now,
// whatever was set on them since and whatever changed on a device while its row was filtered out.
TEST_F(CDevManagerUIFilterTest, RowsShownAgainByAFilterAreThoseOfNewlyAddedDevices)
{
    SearchFarmText(FILTER_FARM);
    m_pPage->FilterButton()->click();
    QCoreApplication::processEvents();
    QTableWidget* pTable = m_pPage->Table();
    ASSERT_EQ(pTable->rowCount(), 6);

    // State the page and the user leave on rows: a check, a failed IP change, colours.
    const int nNewRow = RowOfSerial("FILT0004");
    ASSERT_GE(nNewRow, 0);
    CheckRow(nNewRow);
    CheckRow(RowOfSerial("FILT0005"));
    STMESSAGE stMsg;
    stMsg.pDevice = DeviceOfSerial("FILT0005");
    stMsg.nMsgType = MSG_MODIFY_IP;
    stMsg.nStatus = 1;
    stMsg.nErrCode = 1;
    m_pPage->HandleDeviceMessage(stMsg);
    pTable->item(RowOfSerial("FILT0002"), CDevManagerUI::COL_TYPE)->setBackground(QColor(1, 2, 3));
    pTable->item(nNewRow, CDevManagerUI::COL_MAC)->setForeground(QColor(4, 5, 6));
    ASSERT_EQ(m_pPage->GetCheckedCount(), 2);
    pTable->setCurrentCell(RowOfSerial("FILT0003"), CDevManagerUI::COL_TYPE);

    // Shown, then filtered out and changed, then shown again; and shown all along.
    m_pPage->SearchEdit()->setText("NVR");
    m_pPage->FilterButton()->click();
    IDevice* pChanged = DeviceOfSerial("FILT0002");
    ASSERT_NE(pChanged, nullptr);
    std::strcpy(pChanged->m_stSearchInfo.szDetailTypeEx, "VX-CHANGED");
    DeviceOfSerial("FILT0004")->m_stSearchInfo.byInitState = 2;
    m_pPage->SearchEdit()->clear();
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i == 0 ? "after a narrower filter" : "after the same filter");
        m_pPage->FilterButton()->click();
        QCoreApplication::processEvents();
        const std::vector<std::string> vecShown = RowsShown(pTable);
        const std::vector<std::string> vecData = RowsData(pTable);
        EXPECT_EQ(m_pPage->GetCheckedCount(), 0);
        EXPECT_EQ(pTable->currentRow(), -1);
        EXPECT_TRUE(pTable->selectedItems().isEmpty());
        EXPECT_NE(pTable->item(RowOfSerial("FILT0002"), CDevManagerUI::COL_MODEL), nullptr);
        EXPECT_EQ(pTable->item(RowOfSerial("FILT0002"), CDevManagerUI::COL_MODEL)->text(), "VX-CHANGED");

        m_pPage->DoCommand("Refresh", QVariant(QString()));
        for (IDevice* pDevice : m_pManager->GetDeviceList())
            m_pPage->AddDevice(pDevice);
        EXPECT_EQ(vecShown, RowsShown(pTable));
        EXPECT_EQ(vecData, RowsData(pTable));
        // Leave the same state on the rows for the second round.
        CheckRow(RowOfSerial("FILT0004"));
        stMsg.pDevice = DeviceOfSerial("FILT0004");
        m_pPage->HandleDeviceMessage(stMsg);
        pTable->item(RowOfSerial("FILT0003"), CDevManagerUI::COL_PORT)->setForeground(QColor(7, 8, 9));
        pTable->setCurrentCell(RowOfSerial("FILT0006"), CDevManagerUI::COL_IP);
        m_pPage->FilterButton()->click();
    }
}
