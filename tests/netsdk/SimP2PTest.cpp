/*
 * Drives the simulated P2P client from start to end. Any device query needs a client handle from
 * P2P_Init. A connect maps a device port onto a loopback local port, and a plain login can then
 * use that port. A disconnect tears the channel down again. The fixture keeps the handle in
 * m_lClient and releases it in TearDown however far a test got. The second test loads its own farm
 * to show that injected failures and offline devices surface as P2P error codes.
 */
#include "CSimTestBase.h"

#include "bkp2p.h"

#include <json/json.h>

#include <cstring>
#include <sstream>

class CSimP2PTest : public CSimTestBase
{
protected:
    // Uninit runs even when P2P_Init failed or never ran, since m_lClient then still holds 0. The
    // base teardown runs second.
    void TearDown() override
    {
        P2P_UnInit(0, m_lClient);
        CSimTestBase::TearDown();
    }
    int32_t m_lClient = 0;
};

TEST_F(CSimP2PTest, MappingLeadsALoopbackLoginToTheDevice)
{
    // With handle 0, before any Init, the query fails with P2P_ERR_CLIENT_REQUEST rather than an
    // answer about the serial.
    EXPECT_EQ(P2P_DeviceStatus(0, 0, "SIMC1001A0001", ""), P2P_ERR_CLIENT_REQUEST);
    ASSERT_EQ(P2P_Init(0, "p2p-a.sim.invalid", 8800, "0123456789abcdef0123456789abcdef",
                       "fedcba9876543210fedcba9876543210", &m_lClient),
              P2P_OK);
    EXPECT_EQ(P2P_DeviceStatus(0, m_lClient, "SIMC1001A0001", ""), P2P_OK);
    EXPECT_EQ(P2P_DeviceStatus(0, m_lClient, "NO-SUCH-SERIAL", ""), P2P_ERR_AUTH);
    EXPECT_EQ(P2P_DeviceStatus(0, m_lClient, "SIMC1013A0013", ""), P2P_ERR_OFFLINE);

    char szInfo[1024] = {};
    ASSERT_EQ(P2P_GetDeviceInfo(0, m_lClient, "SIMC1001A0001", sizeof(szInfo), szInfo, ""), P2P_OK);
    Json::Value jsInfo;
    std::istringstream ss(szInfo);
    ss >> jsInfo;
    EXPECT_TRUE(jsInfo["randsalt"].isString());
    EXPECT_TRUE(jsInfo["devp2pver"].isString());

    int nLocalPort = 0;
    ASSERT_EQ(P2P_Connect(0, m_lClient, "SIMC1001A0001", 37777, &nLocalPort, "admin", "Farm-Admin-01", "", "", ""),
              P2P_OK);
    EXPECT_GT(nLocalPort, 0);
    EXPECT_EQ(P2P_QueryChannelStatus(0, m_lClient, nLocalPort), P2P_OK);

    const BK_HANDLE lHandle = LoginSafe("127.0.0.1", nLocalPort, "admin", "Farm-Admin-01", false);
    ASSERT_NE(lHandle, 0);
    EXPECT_EQ(BK_SimGetSessionCount("SIMC1001A0001"), 1);
    EXPECT_TRUE(BK_Logout(lHandle));

    EXPECT_EQ(P2P_Disconnect(0, m_lClient, "SIMC1001A0001", 37777, nLocalPort, ""), P2P_OK);
    EXPECT_EQ(P2P_QueryChannelStatus(0, m_lClient, nLocalPort), P2P_ERR_NO_CHANNEL);
    int32_t nError = 0;
    // After the disconnect the same local port leads nowhere, so the login returns 0 and fills
    // nError.
    EXPECT_EQ(LoginSafe("127.0.0.1", nLocalPort, "admin", "Farm-Admin-01", false, &nError), 0);
}

TEST_F(CSimP2PTest, InjectedP2PFailure)
{
    LoadFarm(FarmOf({R"({"serial": "P1", "mac": "02:00:00:00:00:01", "address": "local+5",
                         "fail": {"P2P_DeviceStatus": 8}, "p2p": {"registered": true, "online": true}})",
                     R"({"serial": "P2", "mac": "02:00:00:00:00:02", "address": "local+6",
                         "p2p": {"registered": true, "online": false}})"}));
    ASSERT_EQ(P2P_Init(0, "p2p-b.sim.invalid", 8800, "k1", "k2", &m_lClient), P2P_OK);
    // P1 is registered and online, so only its injected value explains P2P_ERR_LOGIN_FORBIDDEN.
    EXPECT_EQ(P2P_DeviceStatus(0, m_lClient, "P1", ""), P2P_ERR_LOGIN_FORBIDDEN);
    EXPECT_EQ(P2P_DeviceStatus(0, m_lClient, "P2", ""), P2P_ERR_OFFLINE);
    int nLocalPort = 0;
    // A refused connect leaves the out port at 0.
    EXPECT_EQ(P2P_Connect(0, m_lClient, "P2", 37777, &nLocalPort, "admin", "x", "", "", ""), P2P_ERR_OFFLINE);
    EXPECT_EQ(nLocalPort, 0);
}
