#pragma once

#include "CVdTestBase.h"

#include "devlist/CDevManagerUI.h"
#include "devlist/IDevManagerHost.h"

#include <QLocale>
#include <QObject>
#include <QStringList>

#include <memory>
#include <set>
#include <string>

class CDeviceManager;
class IDevice;
class QPushButton;
class QToolButton;
class QWidget;

// Busy states of the other pages as a test sets them; records the devices the configuration page lets go.
class CTestDevManagerHost final : public IDevManagerHost
{
public:
    bool IsBusy(DEVLIST_BUSY_STATE eState) override { return m_setBusy.count(eState) > 0; }
    void ReleaseConfigDevice(IDevice* pDevice) override { ++m_nReleased; m_pLastReleased = pDevice; }

    std::set<int> m_setBusy;
    int m_nReleased = 0;
    IDevice* m_pLastReleased = nullptr;
};

// Base fixture of the device table tests: a farm of the simulated network seen from 192.168.7.5/24, a fresh
// device manager, and the page shown in a window and fed by the manager the way the main window feeds it.
// English collation, and a check that no login session is left at the end.
class CDevListTestBase : public CVdTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads tests/data/farms/<szFarm>, builds the page and lists what a broadcast search finds.
    void SearchFarm(const char* szFarm);
    // The same with the farm's JSON text.
    void SearchFarmText(const std::string& strFarm);
    // Rebuilds the table from the manager's list, as the main window does after a deletion.
    void RebuildTable();

    QStringList ColumnTexts(int nColumn) const;
    int RowOfSerial(const char* szSerial) const;
    IDevice* DeviceOfSerial(const char* szSerial) const;
    QPushButton* RowButton(int nRow, const QString& strText) const;
    QToolButton* ResultButton(int nRow) const;
    void CheckRow(int nRow);

    static int Sessions(const char* szSerial);
    void ShowPageAndSearch();
    static std::string Local(int nOffset) { return "192.168.7." + std::to_string(nOffset); }

    CDeviceManager* m_pManager = nullptr;
    std::unique_ptr<QWidget> m_pWindow;
    CDevManagerUI* m_pPage = nullptr;
    CTestDevManagerHost m_host;
    QObject m_receiver;
    int m_nDeleteSignals = 0;
    bool m_bSearchFinished = false;
    QLocale m_localeBefore;
};
