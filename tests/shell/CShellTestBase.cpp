/*
 * Prepares each shell test and undoes it afterwards. SetUp loads a three-camera farm into the
 * simulator, gives both the simulator and the address provider the one local address, and loads
 * settings from the test's program folder. It then resets the values to defaults plus broadcast
 * search and user "admin". TearDown destroys the main window and batch singletons, turns the debug
 * log off, restores the default address provider and resets the values again.
 */
#include "CShellTestBase.h"

#include "WaitUntil.h"

#include "device/CDeviceManager.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/DebugLogHandler.h"
#include "foundation/FoundationConstants.h"
#include "os/LocalAddresses.h"
#include "shell/StartUp.h"
#include "shell/VdProvix.h"
#include "system/CDevBatchConfig.h"

#include "bksim.h"

const char* const CShellTestBase::LOCAL_IP = "192.168.7.10";

void CShellTestBase::SetUp()
{
    CVdTestBase::SetUp();
    const std::string strFarm = std::string(VD_TEST_DATA) + "/farms/farm-three-cameras-one-ipv6.json";
    char szError[512] = {};
    // The simulator writes its reason into szError, and the assertion prints it.
    ASSERT_TRUE(BK_SimLoadFarm(strFarm.c_str(), szError, sizeof(szError))) << szError;
    BK_SimSetLocalAddresses(LOCAL_IP);
    SetLocalAddressProvider([] { return QList<LOCAL_IPV4_ADDRESS>{{LOCAL_IP, "255.255.255.0"}}; });
    CDeviceManager::AllowCreation();
    // Saves land in this test's program folder.
    g_InitInfoCfg.Load(AppDir() + VdConst::SETTINGS_FILE);
    // Values are replaced after the load, so whatever the file held cannot reach the test.
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    g_InitInfoCfg.values.SearchBoadcast = true;
    g_InitInfoCfg.values.User = "admin";
    g_strLanguage.clear();
}

void CShellTestBase::TearDown()
{
    VdProvix::DestroyInstance();
    CDevBatchConfig::DestroyInstance();
    EnableDebugLog(false);
    SetLocalAddressProvider(LOCAL_ADDRESS_PROVIDER());
    BK_SimSetLocalAddresses(nullptr);
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    CVdTestBase::TearDown();
}

VdProvix* CShellTestBase::CreateWindowAndWaitForSearch()
{
    VdProvix* pWindow = VdProvix::GetInstance();
    EXPECT_TRUE(WaitForSearchEnd(pWindow));
    return pWindow;
}

bool CShellTestBase::WaitForSearchEnd(VdProvix* pWindow)
{
    // Waits up to 10 seconds for the window to report that it is no longer searching.
    return WaitUntil([pWindow] { return !pWindow->IsSearching(); }, 10000);
}
