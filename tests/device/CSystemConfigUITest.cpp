/*
 * Tests the device tree of the system configuration page. Inserted devices are grouped under their
 * type, groups appear in type order, and a device inserted twice is added once. An update rewrites
 * the device's own item in place. After Filter or Refresh empties the tree, updating a device that
 * was there before does nothing, and inserting it adds a new item. MakeDevice builds unlisted
 * devices that carry only a key and a type. TreeTexts flattens the tree into bracketed group
 * names, each followed by its members' keys.
 */
#include "CVdTestBase.h"

#include "device/CDevice.h"
#include "system/CSystemConfigUI.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CDevice> MakeDevice(const std::string& strKey, const std::string& strType)
{
    auto pDevice = std::make_unique<CDevice>();
    pDevice->m_strKey = strKey;
    pDevice->m_strDevType = strType;
    return pDevice;
}

// Keys of the tree's devices, group by group.
std::vector<std::string> TreeTexts(const QTreeWidget* pTree)
{
    std::vector<std::string> vecTexts;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
        vecTexts.push_back("[" + pGroup->text(0).toStdString() + "]");
        for (int j = 0; j < pGroup->childCount(); ++j)
            vecTexts.push_back(pGroup->child(j)->text(0).toStdString());
    }
    return vecTexts;
}

} // namespace

class CSystemConfigUITest : public CVdTestBase
{
};

TEST_F(CSystemConfigUITest, DevicesAreFoundInTheTreeByTheirOwnItemAcrossClears)
{
    QWidget parent;
    // The page is owned by parent through Qt's parent-child ownership, so it is deleted together
    // with parent.
    auto* pPage = new CSystemConfigUI(&parent);
    auto pCam1 = MakeDevice("192.168.7.21:37777", "IPC");
    auto pNvr = MakeDevice("192.168.7.30:37777", "NVR");
    auto pCam2 = MakeDevice("192.168.7.22:37777", "IPC");
    // pCam1 is inserted twice; the second insert must add nothing.
    for (CDevice* pDevice : {pCam1.get(), pNvr.get(), pCam2.get(), pCam1.get()})
        pPage->InsertDevice(pDevice);
    // Both cameras share the IPC group in arrival order, and that group comes ahead of the NVR
    // group.
    EXPECT_EQ(TreeTexts(pPage->DeviceTree()),
              (std::vector<std::string>{"[IPC]", "192.168.7.21:37777", "192.168.7.22:37777", "[NVR]",
                                        "192.168.7.30:37777"}));
    EXPECT_EQ(pPage->DeviceCount(), 3) << "a second insert of a listed device adds nothing";

    pCam2->m_strKey = "192.168.7.122:37777";
    // The update finds the second camera's own item by the device, not by its old key, and
    // rewrites its text in place.
    pPage->UpdateDevice(pCam2.get());
    EXPECT_EQ(pPage->DeviceTree()->topLevelItem(0)->child(1)->text(0).toStdString(), "192.168.7.122:37777");

    // After the tree is emptied, nothing of it is found any more: the devices go in again as new items.
    for (const char* szCommand : {"Filter", "Refresh"}) {
        SCOPED_TRACE(szCommand);
        pPage->DoCommand(szCommand, QVariant(QString()));
        EXPECT_EQ(pPage->DeviceCount(), 0);
        // The NVR's old item went with the cleared tree, so this update must find nothing to
        // change; the insert then adds the NVR as a new item.
        pPage->UpdateDevice(pNvr.get());
        pPage->InsertDevice(pNvr.get());
        pPage->InsertDevice(pCam1.get());
        // Groups are in type order whatever the order of arrival.
        EXPECT_EQ(TreeTexts(pPage->DeviceTree()),
                  (std::vector<std::string>{"[IPC]", "192.168.7.21:37777", "[NVR]", "192.168.7.30:37777"}));
    }
    // A null device is ignored, so the count stays at the two devices inserted again.
    pPage->InsertDevice(nullptr);
    EXPECT_EQ(pPage->DeviceCount(), 2);
}
