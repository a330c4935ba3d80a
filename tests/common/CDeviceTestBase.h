#pragma once

#include "CVdTestBase.h"

#include "device/CDeviceManager.h"
#include "device/DeviceRecords.h"

#include <QObject>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

class CDevice;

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
    // The parameters of every JSON request since the log was cleared, one "<method>|<params>" line each.
    static std::string RequestParams();
    static int Sessions(const char* szSerial);
    static std::string Local(int nOffset) { return "192.168.7." + std::to_string(nOffset); }
    IDevice* Listed(const std::string& strIP);

    // How Device() lists a device of the farm at local+offset: the search record's MAC (the offset is its last
    // byte), type and version, the channel count set on the device, the account's password, and the log-in.
    struct TEST_DEVICE
    {
        std::string strMacPrefix = "02:21:00:00:01";
        std::string strType = "VX-<kind>-B1"; // "<kind>" stands for the device's kind
        std::string strVersion;
        int nChannels = -1; // -1 keeps the device's own
        std::string strPassword;
        bool bLogin = true;
    };
    // The fixture's own values, set in its SetUp.
    TEST_DEVICE m_stTestDevice;
    // Lists the device at local+nOffset (once; later calls find it), names its kind, gives it the admin account
    // and logs it in unless it is; then lets queued messages arrive and forgets them and the request log.
    CDevice* Device(int nOffset, const char* szKind, const TEST_DEVICE& stDevice);
    CDevice* Device(int nOffset, const char* szKind, bool bLogin = true);
    // Lets queued messages arrive, then forgets them and the request log.
    void Settle();
    // The fixture's values with another password, channel count or log-in.
    TEST_DEVICE WithPassword(const char* szPassword, bool bLogin = true) const;
    TEST_DEVICE WithChannels(int nChannels) const;

    // Matches any operation or result code.
    static constexpr int ANY = -1;
    // The messages of this class and operation that have arrived.
    std::vector<STMESSAGE> Messages(int nType, int nOperate);
    // Waits until a message of the class and operation arrives with this status and code.
    bool HasMessage(int nOperate, int nStatus, int nErrCode = ANY, int nType = MSG_CONFIG);
    // Waits for a message of the class and operation; fails the test unless exactly one has arrived.
    STMESSAGE OneMessage(int nOperate, int nType = MSG_CONFIG);

    QObject m_receiver;
    std::vector<IDevice*> m_vecInserted;
    std::vector<IDevice*> m_vecUpdated;
    std::vector<bool> m_vecFinished;
    std::vector<STMESSAGE> m_vecMessages;
    // Whether every recorded signal arrived on the GUI thread.
    bool m_bAllOnGuiThread = true;
    bool m_bManagerMade = false;
};
