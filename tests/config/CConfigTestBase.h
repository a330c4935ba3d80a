#pragma once

#include "CDeviceTestBase.h"

#include "config/CDeviceConfigUI.h"

#include <QLocale>
#include <QWidget>

#include <memory>
#include <string>

class QTreeWidgetItem;

// Fixture of the configuration frame tests: the device fixture's farm and manager, and the frame shown in a
// window, fed by the manager the way the main window feeds it. Found devices take the farm's account.
class CConfigTestBase : public CDeviceTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads tests/data/farms/<szFarm>, lists what a broadcast search finds and fills the frame's tree.
    void SearchFarm(const char* szFarm);
    IDevice* DeviceAt(int nOffset) const;
    QTreeWidgetItem* ItemAt(int nOffset) const;
    // Double-clicks the device's item and waits until the frame's login has reported.
    bool OpenDevice(int nOffset);
    QStringList TreeTexts() const;

    static constexpr const char* PASSWORD = "Cfg-Admin-01";
    std::unique_ptr<QWidget> m_pWindow;
    CDeviceConfigUI* m_pFrame = nullptr;
    QLocale m_localeBefore;
};
