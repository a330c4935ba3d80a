#include "CShellTestBase.h"

#include "shell/VdProvix.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/CDevManagerUI.h"
#include "foundation/CInitInfoCfg.h"

#include "WaitUntil.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>

namespace {

IDevice* ListedDevice(const char* szSerial)
{
    for (IDevice* pDevice : CDeviceManager::GetInstance()->GetDeviceList()) {
        if (std::strcmp(pDevice->m_stSearchInfo.szSerialNo, szSerial) == 0)
            return pDevice;
    }
    return nullptr;
}

QString ModelCell(CDevManagerUI* pTable, IDevice* pDevice)
{
    const int nRow = pTable->FindDeviceRow(pDevice);
    return nRow >= 0 ? pTable->Table()->item(nRow, CDevManagerUI::COL_MODEL)->text() : QString();
}

} // namespace

using VdProvixModelNameTest = CShellTestBase;

TEST_F(VdProvixModelNameTest, DeviceAnsweringTwiceKeepsItsDisplayModelAndTheFilterFindsIt)
{
    g_InitInfoCfg.values.SearchTipOff = true;
    VdProvix* pWindow = CreateWindowAndWaitForSearch();
    CDevManagerUI* pTable = pWindow->GetDevManagerUI();

    // Broadcast and an address range over the cameras: each answers twice in one search.
    g_InitInfoCfg.values.SearchByIp = true;
    g_InitInfoCfg.values.SearchIpS = "192.168.7.20";
    g_InitInfoCfg.values.SearchIpE = "192.168.7.25";
    pWindow->RefreshButton()->click();
    // The repeated answers reach the GUI thread before the search's end does.
    ASSERT_TRUE(WaitForSearchEnd(pWindow));

    struct MODEL_CASE
    {
        const char* szSerial;
        const char* szShown;
    };
    const MODEL_CASE cases[] = {
        {"SHEL0001", "VX-B2431 Bullet"},
        {"SHEL0002", "VX-T5442 Turret"},
        {"SHEL0003", "VX-D1220 Dome"},
    };
    for (const MODEL_CASE& c : cases) {
        SCOPED_TRACE(c.szSerial);
        IDevice* pDevice = ListedDevice(c.szSerial);
        ASSERT_NE(pDevice, nullptr);
        EXPECT_STREQ(pDevice->m_stSearchInfo.szDetailTypeEx, c.szShown);
        EXPECT_EQ(ModelCell(pTable, pDevice), c.szShown);
    }

    // The filter finds a device by the model text the table shows, and the rebuilt row still shows it.
    pTable->SearchEdit()->setText("turret");
    pTable->FilterButton()->click();
    const QVector<IDevice*> vecShown = pTable->Devices();
    ASSERT_EQ(vecShown.size(), 1);
    EXPECT_STREQ(vecShown.front()->m_stSearchInfo.szSerialNo, "SHEL0002");
    EXPECT_EQ(ModelCell(pTable, vecShown.front()), "VX-T5442 Turret");
}
