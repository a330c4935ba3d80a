#pragma once

#include "CVdTestBase.h"

#include "device/CDeviceManager.h"
#include "device/DeviceRecords.h"

#include <QObject>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

// Base fixture of the device tests: a farm of the simulated network, a local address of 192.168.7.5/24, a fresh
// device manager whose signals are recorded on the GUI thread, and a check that no login session is left at the end.
class CDeviceTestBase : public CVdTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads tests/data/farms/<szName> into the simulation.
    void LoadFarm(const char* szName);
    CDeviceManager* Manager();
    void ReleaseManager();

    static std::string RequestLog();
    static int Sessions(const char* szSerial);
    static std::string Local(int nOffset) { return "192.168.7." + std::to_string(nOffset); }
    IDevice* Listed(const std::string& strIP);

    QObject m_receiver;
    std::vector<IDevice*> m_vecInserted;
    std::vector<IDevice*> m_vecUpdated;
    std::vector<bool> m_vecFinished;
    std::vector<STMESSAGE> m_vecMessages;
    // Whether every recorded signal arrived on the GUI thread.
    bool m_bAllOnGuiThread = true;
    bool m_bManagerMade = false;
};
