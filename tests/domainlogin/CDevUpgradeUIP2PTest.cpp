/*
 * Tests that the upgrade page lists P2P devices only after a login through its domain login
 * dialog. SetUp turns P2P on, loads a simulated farm and adds one device by serial number, so the
 * manager holds a P2P device. It then starts the directory server and writes the login settings
 * before the page is created. The login dialog runs modally inside SlotBtnShowP2PDevClicked, so
 * each test queues its answers with zero-delay timers that fire within that loop.
 */
#include "CDomainLoginTestBase.h"
#include "WaitUntil.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/CDevUpgradeUI.h"
#include "devlist/CDominLoginDlg.h"
#include "foundation/CInitInfoCfg.h"
#include "os/LocalAddresses.h"
#include "widgets/QPasswordEdit.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

// The upgrade page's P2P listing behind the domain login, with the P2P switch on, a device added by serial
// number and a real directory server.
class CDevUpgradeUIP2PTest : public CDomainLoginTestBase
{
protected:
    void SetUp() override
    {
        CDomainLoginTestBase::SetUp();
        // Settings are reset first so a change left by an earlier test cannot leak in, and
        // TearDown resets them again.
        g_InitInfoCfg.values = g_InitInfoCfg.defaults;
        g_InitInfoCfg.values.P2PEnabled = true;
        SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
        BK_SimSetLocalAddresses("192.168.7.5");
        // Needed before GetInstance can create the manager.
        CDeviceManager::AllowCreation();
        const std::string strFarm = std::string(VD_TEST_DATA) + "/farms/farm-three-cameras-one-recorder.json";
        char szError[512] = {};
        ASSERT_TRUE(BK_SimLoadFarm(strFarm.c_str(), szError, sizeof(szError))) << szError;
        m_pManager = CDeviceManager::GetInstance();
        ASSERT_NE(m_pManager, nullptr);
        int nErr = 0;
        // The login by serial number adds the P2P device that P2PDevice() looks for, and nErr is
        // printed on failure.
        ASSERT_TRUE(m_pManager->LoginDeviceBySN("PID-T", "SIMT0001", "admin", "Adm1n-pass", 37777, &nErr)) << nErr;

        StartServer();
        WriteSettingsFile(5000, 4000);
        // The page is built after the server and the settings file exist; it has no parent and
        // m_pPage owns it.
        m_pPage = std::make_unique<CDevUpgradeUI>(nullptr);
        m_pPage->show();
    }

    void TearDown() override
    {
        // The page goes first, then the manager's workers get up to 30 seconds to finish and their
        // posted events run before the instance is released.
        m_pPage.reset();
        if (m_pManager)
        {
            m_pManager->WaitWorkersIdle(30000);
            QCoreApplication::processEvents();
            CDeviceManager::ReleaseInstance();
        }
        BK_SimSetLocalAddresses(nullptr);
        SetLocalAddressProvider(nullptr);
        g_InitInfoCfg.values = g_InitInfoCfg.defaults;
        CDomainLoginTestBase::TearDown();
    }

    // Types the account into the page's login dialog from inside its modal loop, as a user would.
    void AnswerLogin(const char* szPassword)
    {
        // The dialog already exists as a child of the page before the button is clicked.
        CDominLoginDlg* pDlg = m_pPage->findChild<CDominLoginDlg*>();
        ASSERT_NE(pDlg, nullptr);
        // A zero-delay timer fires only once an event loop runs, here the dialog's modal loop
        // after the slot opens it.
        QTimer::singleShot(0, pDlg, [pDlg, szPassword]() {
            pDlg->UserEdit()->setText("alice");
            pDlg->PasswordEdit()->setText(szPassword);
            pDlg->LoginButton()->click();
        });
    }

    IDevice* P2PDevice() const
    {
        // Returns the first device with m_bP2P set, or nullptr when none is listed.
        for (IDevice* pDevice : m_pManager->GetDeviceList())
            if (pDevice->m_bP2P.load())
                return pDevice;
        return nullptr;
    }

    CDeviceManager* m_pManager = nullptr;
    std::unique_ptr<CDevUpgradeUI> m_pPage;
};

TEST_F(CDevUpgradeUIP2PTest, LoginListsTheP2PDevicesAndHidesTheButton)
{
    IDevice* pDevice = P2PDevice();
    ASSERT_NE(pDevice, nullptr);
    EXPECT_TRUE(m_pPage->P2PButton()->isVisibleTo(m_pPage.get()));
    EXPECT_EQ(m_pPage->FindRow(pDevice), -1);

    AnswerLogin(ALICE_PASSWORD);
    // The dialog closes itself on the login; a hung loop ends with the guard.
    QTimer::singleShot(10000, m_pPage.get(), [this]() {
        if (CDominLoginDlg* pDlg = m_pPage->findChild<CDominLoginDlg*>())
            pDlg->reject();
    });
    // Blocks in the dialog's modal loop until one of the timers above closes it.
    m_pPage->SlotBtnShowP2PDevClicked();

    EXPECT_GE(m_pPage->FindRow(pDevice), 0);
    EXPECT_FALSE(m_pPage->P2PButton()->isVisibleTo(m_pPage.get()));
}

TEST_F(CDevUpgradeUIP2PTest, RefusedLoginListsNothing)
{
    IDevice* pDevice = P2PDevice();
    ASSERT_NE(pDevice, nullptr);
    CDominLoginDlg* pDlg = m_pPage->findChild<CDominLoginDlg*>();
    ASSERT_NE(pDlg, nullptr);
    AnswerLogin("Wrong-Secret-77");
    // After the refusal the user gives up and closes the dialog.
    QTimer::singleShot(0, pDlg, [pDlg]() {
        // Zero-delay timers fire in the order they were queued, so this one starts after the wrong
        // password was sent. It waits for the login button to be enabled again after the refusal,
        // then closes the dialog.
        WaitUntil([pDlg]() { return pDlg->LoginButton()->isEnabled(); });
        pDlg->reject();
    });
    m_pPage->SlotBtnShowP2PDevClicked();

    // After the refused login the device stays unlisted and the P2P button stays visible.
    EXPECT_EQ(m_pPage->FindRow(pDevice), -1);
    EXPECT_TRUE(m_pPage->P2PButton()->isVisibleTo(m_pPage.get()));
}
