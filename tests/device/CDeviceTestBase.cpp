/*
 * Implements the device fixture. SetUp restores the default configuration, gives the application
 * and the simulation one local address, and allows a manager to be created. Manager() fetches the
 * instance and, the first time it sees one, connects the manager's four signals to recorders over
 * queued connections that also note any delivery off the GUI thread. TearDown compares the open
 * sessions with the listed logged-in devices, then releases the manager and undoes SetUp. The
 * remaining helpers read the simulation's request log, session counts and listed devices.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "foundation/CInitInfoCfg.h"
#include "os/LocalAddresses.h"

#include "bksim.h"

#include <QCoreApplication>

#include <cstring>

void CDeviceTestBase::SetUp()
{
    CVdTestBase::SetUp();
    // Restoring the defaults stops a switch set by an earlier test from carrying over.
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");
    // Permits GetInstance to build a new manager, which it will not do after an earlier release
    // until this is called.
    CDeviceManager::AllowCreation();
}

void CDeviceTestBase::TearDown()
{
    if (m_bManagerMade) {
        // Every open session must belong to a listed device (the SDK's clean-up would hide a leak).
        CDeviceManager::GetInstance()->WaitWorkersIdle(5000);
        QCoreApplication::processEvents();
        // Each listed device with a non-zero handle accounts for one session; any extra session
        // counted by the simulation was left open.
        int nHeld = 0;
        for (IDevice* pDevice : CDeviceManager::GetInstance()->GetDeviceList())
            nHeld += pDevice->GetLoginHandle() != 0 ? 1 : 0;
        EXPECT_EQ(BK_SimGetTotalSessionCount(), nHeld) << "a login session was left open on the simulated devices";
    }
    ReleaseManager();
    BK_SimSetLocalAddresses(nullptr);
    SetLocalAddressProvider(nullptr);
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    CVdTestBase::TearDown();
}

void CDeviceTestBase::LoadFarm(const char* szName)
{
    const std::string strPath = std::string(VD_TEST_DATA) + "/farms/" + szName;
    char szError[512] = {};
    ASSERT_TRUE(BK_SimLoadFarm(strPath.c_str(), szError, sizeof(szError))) << szError;
    // Clears the log so that it starts with the test's own requests and not those made while
    // loading.
    BK_SimClearRequestLog();
}

CDeviceManager* CDeviceTestBase::Manager()
{
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    // Connections are made only once per manager. m_bManagerMade also tells TearDown and
    // ReleaseManager that there is a manager to check and release.
    if (pManager && !m_bManagerMade) {
        m_bManagerMade = true;
        QThread* pGui = QCoreApplication::instance()->thread();
        // Sets m_bAllOnGuiThread to false if any slot runs on a thread other than the
        // application's.
        auto fnOnGui = [this, pGui]() {
            if (QThread::currentThread() != pGui)
                m_bAllOnGuiThread = false;
        };
        // With m_receiver as context and a queued connection, each slot runs from the event loop
        // of m_receiver's thread, whatever thread emitted the signal.
        QObject::connect(pManager, &CDeviceManager::SigInsertDevice, &m_receiver,
                         [this, fnOnGui](IDevice* pDevice) { fnOnGui(); m_vecInserted.push_back(pDevice); },
                         Qt::QueuedConnection);
        QObject::connect(pManager, &CDeviceManager::SigUpdateDevice, &m_receiver,
                         [this, fnOnGui](IDevice* pDevice) { fnOnGui(); m_vecUpdated.push_back(pDevice); },
                         Qt::QueuedConnection);
        QObject::connect(pManager, &CDeviceManager::SigSearchFinished, &m_receiver,
                         [this, fnOnGui](bool bOk) { fnOnGui(); m_vecFinished.push_back(bOk); },
                         Qt::QueuedConnection);
        QObject::connect(pManager, &CDeviceManager::SigHandleDeviceMessage, &m_receiver,
                         [this, fnOnGui](STMESSAGE stMsg) { fnOnGui(); m_vecMessages.push_back(stMsg); },
                         Qt::QueuedConnection);
    }
    return pManager;
}

void CDeviceTestBase::ReleaseManager()
{
    if (!m_bManagerMade)
        return;
    // Deliver what is queued while the devices still exist, then release.
    QCoreApplication::processEvents();
    // The flag is reset after the release, so a later Manager() call reconnects the signals to
    // whatever instance it gets next.
    CDeviceManager::ReleaseInstance();
    m_bManagerMade = false;
}

std::string CDeviceTestBase::RequestLog()
{
    // The first call, with no buffer, is used only to get the size to allocate.
    const int nSize = BK_SimRequestLog(nullptr, 0);
    // At least one byte is allocated, so &strLog[0] is valid even for an empty log.
    std::string strLog(static_cast<size_t>(std::max(nSize, 1)), '\0');
    BK_SimRequestLog(&strLog[0], static_cast<int32_t>(strLog.size()));
    // Cuts the string at the first terminator, dropping unused buffer bytes.
    strLog.resize(std::strlen(strLog.c_str()));
    return strLog;
}

int CDeviceTestBase::Sessions(const char* szSerial)
{
    return BK_SimGetSessionCount(szSerial);
}

IDevice* CDeviceTestBase::Listed(const std::string& strIP)
{
    for (IDevice* pDevice : Manager()->GetDeviceList()) {
        // Matches the search record's IP, and the first listed device at that address wins.
        if (strIP == pDevice->m_stSearchInfo.szIP)
            return pDevice;
    }
    return nullptr;
}
