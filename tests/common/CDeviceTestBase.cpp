/*
 * Shared fixture for device tests. It points the code at a simulated SDK and fake local addresses,
 * creates the device manager on first use, and records what the manager signals. SetUp and
 * TearDown both reset the init configuration, and TearDown undoes the address fakes and checks for
 * open sessions before it releases the manager. Device adds a searched device for a local address
 * when none is listed, fills in its credentials, logs in when asked and then settles. Messages,
 * HasMessage and OneMessage read the recorded messages after processing queued events.
 */
#include "CDeviceTestBase.h"

#include "SessionCheck.h"
#include "WaitUntil.h"

#include "device/CDevice.h"
#include "foundation/CInitInfoCfg.h"
#include "os/LocalAddresses.h"

#include "bksim.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

void CDeviceTestBase::SetUp()
{
    CVdTestBase::SetUp();
    // Starting from the defaults keeps values set by an earlier test out of this one.
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    // The address provider and the sim are given the same address, so both sides agree on the
    // local host.
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");
    CDeviceManager::AllowCreation();
}

void CDeviceTestBase::TearDown()
{
    if (m_bManagerMade) {
        // Checked before the release: the SDK's clean-up would hide a leak.
        CDeviceManager::GetInstance()->WaitWorkersIdle(30000);
        QCoreApplication::processEvents();
        ExpectNoSessionLeftOpen(CDeviceManager::GetInstance());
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
    // The request log is cleared after loading, so a test sees only its own requests.
    ASSERT_TRUE(BK_SimLoadFarm(strPath.c_str(), szError, sizeof(szError))) << szError;
    BK_SimClearRequestLog();
}

CDeviceManager* CDeviceTestBase::Manager()
{
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    // Signals are connected once per manager instance. ReleaseManager resets m_bManagerMade, so
    // the next manager gets connected again.
    if (pManager && !m_bManagerMade) {
        m_bManagerMade = true;
        QThread* pGui = QCoreApplication::instance()->thread();
        // Clears m_bAllOnGuiThread when any handler runs off the application's main thread.
        auto fnOnGui = [this, pGui]() {
            if (QThread::currentThread() != pGui)
                m_bAllOnGuiThread = false;
        };
        // Queued connections to m_receiver hold every handler until events are processed, which
        // Messages and Settle do.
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
    CDeviceManager::ReleaseInstance();
    m_bManagerMade = false;
}

std::string CDeviceTestBase::RequestLog()
{
    // Asks for the size first, then fills a buffer of at least one byte and trims at the first
    // NUL, so a size of zero gives an empty string.
    const int nSize = BK_SimRequestLog(nullptr, 0);
    std::string strLog(static_cast<size_t>(std::max(nSize, 1)), '\0');
    BK_SimRequestLog(&strLog[0], static_cast<int32_t>(strLog.size()));
    strLog.resize(std::strlen(strLog.c_str()));
    return strLog;
}

std::string CDeviceTestBase::RequestParams()
{
    const int nSize = BK_SimRequestParams(nullptr, 0);
    std::string strText(static_cast<size_t>(std::max(nSize, 1)), '\0');
    BK_SimRequestParams(&strText[0], static_cast<int32_t>(strText.size()));
    strText.resize(std::strlen(strText.c_str()));
    return strText;
}

int CDeviceTestBase::Sessions(const char* szSerial)
{
    return BK_SimGetSessionCount(szSerial);
}

IDevice* CDeviceTestBase::Listed(const std::string& strIP)
{
    for (IDevice* pDevice : Manager()->GetDeviceList()) {
        // Devices are matched by their search IP string.
        if (strIP == pDevice->m_stSearchInfo.szIP)
            return pDevice;
    }
    return nullptr;
}

CDevice* CDeviceTestBase::Device(int nOffset, const char* szKind, const TEST_DEVICE& stDevice)
{
    // A device is added only when none is listed at that address, so repeat calls reuse it and
    // only refresh its fields.
    if (!Listed(Local(nOffset))) {
        DEVICE_SEARCH_RECORD stRecord = {};
        stRecord.nIPVersion = 4;
        std::snprintf(stRecord.szIP, sizeof(stRecord.szIP), "%s", Local(nOffset).c_str());
        // The MAC is the prefix plus the offset as two hex digits, and the serial is LIST plus the
        // offset: offset 10 gives prefix:0a and LIST10.
        std::snprintf(stRecord.szMac, sizeof(stRecord.szMac), "%s:%02x", stDevice.strMacPrefix.c_str(), nOffset);
        std::snprintf(stRecord.szDetailType, sizeof(stRecord.szDetailType), "%s", szKind);
        std::string strType = stDevice.strType;
        // The first "<kind>" in the type template is replaced by the kind, so template "A<kind>"
        // with kind "B" gives "AB".
        const size_t nKindAt = strType.find("<kind>");
        if (nKindAt != std::string::npos)
            strType.replace(nKindAt, std::strlen("<kind>"), szKind);
        std::snprintf(stRecord.szDevType, sizeof(stRecord.szDevType), "%s", strType.c_str());
        std::snprintf(stRecord.szVersion, sizeof(stRecord.szVersion), "%s", stDevice.strVersion.c_str());
        std::snprintf(stRecord.szSerialNo, sizeof(stRecord.szSerialNo), "LIST%d", nOffset);
        stRecord.byInitState = 2;
        stRecord.nPort = 37777;
        EXPECT_TRUE(Manager()->AddSearchedDevice(&stRecord, nullptr));
    }
    auto* pDevice = static_cast<CDevice*>(Listed(Local(nOffset)));
    if (!pDevice)
        return nullptr;
    pDevice->m_strDevType = szKind;
    // A negative channel count keeps the device's own value.
    if (stDevice.nChannels >= 0)
        pDevice->m_nChannelNum = stDevice.nChannels;
    std::snprintf(pDevice->m_szUserName, sizeof(pDevice->m_szUserName), "admin");
    std::snprintf(pDevice->m_szPassword, sizeof(pDevice->m_szPassword), "%s", stDevice.strPassword.c_str());
    if (stDevice.bLogin && !pDevice->IsLoggedIn()) {
        int nErr = 0;
        // ReLogin is expected to return nonzero, and the error code is printed in hex when it does
        // not.
        EXPECT_NE(pDevice->ReLogin(&nErr), 0) << std::hex << nErr;
    }
    // Settle drops the requests and messages caused by this setup.
    Settle();
    return pDevice;
}

void CDeviceTestBase::Settle()
{
    QCoreApplication::processEvents();
    BK_SimClearRequestLog();
    m_vecMessages.clear();
}

CDevice* CDeviceTestBase::Device(int nOffset, const char* szKind, bool bLogin)
{
    TEST_DEVICE stDevice = m_stTestDevice;
    stDevice.bLogin = bLogin;
    return Device(nOffset, szKind, stDevice);
}

CDeviceTestBase::TEST_DEVICE CDeviceTestBase::WithPassword(const char* szPassword, bool bLogin) const
{
    TEST_DEVICE stDevice = m_stTestDevice;
    stDevice.strPassword = szPassword;
    stDevice.bLogin = bLogin;
    return stDevice;
}

CDeviceTestBase::TEST_DEVICE CDeviceTestBase::WithChannels(int nChannels) const
{
    TEST_DEVICE stDevice = m_stTestDevice;
    stDevice.nChannels = nChannels;
    return stDevice;
}

std::vector<STMESSAGE> CDeviceTestBase::Messages(int nType, int nOperate)
{
    // Queued handlers run first, so messages signalled before the call are included. ANY matches
    // every operation.
    QCoreApplication::processEvents();
    std::vector<STMESSAGE> vecFound;
    for (const STMESSAGE& stMsg : m_vecMessages) {
        if (stMsg.nMsgType == nType && (nOperate == ANY || stMsg.emOperate == nOperate))
            vecFound.push_back(stMsg);
    }
    return vecFound;
}

bool CDeviceTestBase::HasMessage(int nOperate, int nStatus, int nErrCode, int nType)
{
    // Polls for up to 30 s for a message with the given status and, unless ANY is passed, the
    // given error code.
    return WaitUntil(
        [&] {
            for (const STMESSAGE& stMsg : Messages(nType, nOperate)) {
                if (stMsg.nStatus == nStatus && (nErrCode == ANY || stMsg.nErrCode == nErrCode))
                    return true;
            }
            return false;
        },
        30000);
}

STMESSAGE CDeviceTestBase::OneMessage(int nOperate, int nType)
{
    // Waits up to 30 s, then expects exactly one match, and returns a default STMESSAGE when there
    // is none.
    EXPECT_TRUE(WaitUntil([&] { return !Messages(nType, nOperate).empty(); }, 30000));
    const std::vector<STMESSAGE> vecFound = Messages(nType, nOperate);
    EXPECT_EQ(vecFound.size(), 1u);
    return vecFound.empty() ? STMESSAGE() : vecFound.front();
}
