/*
 * Tests device initialisation and multicast IP change against the simulated SDK. The first test
 * takes a factory-new device through account setup and then access setup by IP, each with failing
 * attempts first. It then checks the result through a fresh search, a login and a read of the
 * attribute config. The second test moves two farm devices to new addresses by multicast, and one
 * of them loses its reply. It checks both through a unicast search and through the disconnect of a
 * session left at an old address.
 */
#include "CSimTestBase.h"

#include "WaitUntil.h"

#include <cstring>
#include <memory>

namespace {

// Builds a zeroed account request with dwSize set, as the SDK request structs require. strcpy
// needs each argument to fit its fixed-size field.
tagNET_IN_INIT_DEVICE_ACCOUNT Account(const char* szMac, const char* szPassword)
{
    tagNET_IN_INIT_DEVICE_ACCOUNT st;
    std::memset(&st, 0, sizeof(st));
    st.dwSize = sizeof(st);
    std::strcpy(st.szMac, szMac);
    std::strcpy(st.szUserName, "admin");
    std::strcpy(st.szPassword, szPassword);
    st.byResetWay = 1;
    return st;
}

// Same pattern for the access request. The video standard comes from the caller, and the test
// later reads the stored value back through the attribute config.
BK_IN_INIT_DEVICE_ACCESS Access(const char* szMac, const char* szPassword, int nStandard)
{
    BK_IN_INIT_DEVICE_ACCESS st;
    std::memset(&st, 0, sizeof(st));
    st.dwSize = sizeof(st);
    std::strcpy(st.szMac, szMac);
    std::strcpy(st.szUserName, "admin");
    std::strcpy(st.szPassword, szPassword);
    st.byCloudRegister = 1;
    st.byAutoCheckUpdate = 2;
    st.nVideoStandard = nStandard;
    return st;
}

} // namespace

class CSimInitTest : public CSimTestBase
{
protected:
    void SetUp() override
    {
        CSimTestBase::SetUp();
        // Sets the simulated host's local address. The init calls also name this address as the
        // interface they send from.
        BK_SimSetLocalAddresses("192.168.50.10");
    }
};

TEST_F(CSimInitTest, FactoryNewDeviceTakesItsAccountAndAccess)
{
    const char* szMac = "02:5a:10:00:10:03"; // SIMC1003A0003, factory-new at local+23
    BK_OUT_INIT_DEVICE_ACCOUNT stAccountOut{sizeof(BK_OUT_INIT_DEVICE_ACCOUNT)};
    BK_OUT_INIT_DEVICE_ACCESS stAccessOut{sizeof(BK_OUT_INIT_DEVICE_ACCESS)};

    // A too-short password is refused for strength before anything is stored, so the real setup
    // below still sees a factory-new device.
    tagNET_IN_INIT_DEVICE_ACCOUNT stWeak = Account(szMac, "short");
    EXPECT_FALSE(BK_InitDevAccount(&stWeak, &stAccountOut, 10000, "192.168.50.10"));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_PASSWORD_STRENGTH);

    // The MAC is written in upper case here and lower case above. The setup must still succeed, so
    // the device is matched regardless of MAC case.
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account("02:5A:10:00:10:03", "Init-Pass-99");
    ASSERT_TRUE(BK_InitDevAccount(&stAccount, &stAccountOut, 10000, "192.168.50.10"));
    // Repeating the same setup fails with already-initialised, so an account can be set only once.
    EXPECT_FALSE(BK_InitDevAccount(&stAccount, &stAccountOut, 10000, "192.168.50.10"));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_ALREADY_INITIALIZED);

    BK_IN_INIT_DEVICE_ACCESS stWrong = Access(szMac, "Other-Pass-1", EM_VIDEO_STANDARD_NTSC);
    // The access password must match the account just set, so a different one fails with a
    // credentials error.
    EXPECT_FALSE(BK_InitDevAccessByIP(&stWrong, &stAccessOut, 10000, "192.168.50.10", "192.168.50.23"));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_ACCOUNT_OR_PASSWORD);
    BK_IN_INIT_DEVICE_ACCESS stRight = Access(szMac, "Init-Pass-99", EM_VIDEO_STANDARD_NTSC);
    // Right password but an address with no such device, so the failure is a network error, not a
    // credentials error.
    EXPECT_FALSE(BK_InitDevAccessByIP(&stRight, &stAccessOut, 10000, "192.168.50.10", "192.168.50.24"));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NETWORK);
    ASSERT_TRUE(BK_InitDevAccessByIP(&stRight, &stAccessOut, 10000, "192.168.50.10", "192.168.50.23"));

    // The change holds: the next search shows the device initialised, and the new account logs in.
    std::vector<DEVICE_SEARCH_RECORD> vecRecords;
    ASSERT_TRUE(Unicast({"192.168.50.23"}, vecRecords));
    ASSERT_EQ(vecRecords.size(), 1u);
    // Only the low two bits are compared. After initialisation they must read 2.
    EXPECT_EQ(vecRecords[0].byInitState & 3, 2);
    const BK_HANDLE lHandle = LoginSafe("192.168.50.23", 37777, "admin", "Init-Pass-99", false);
    ASSERT_NE(lHandle, 0);
    BK_DEV_ATTRIBUTE_RECORD stAttr;
    std::memset(&stAttr, 0, sizeof(stAttr));
    stAttr.dwSize = sizeof(stAttr);
    ASSERT_TRUE(BK_GetDevConfig(lHandle, BK_DEV_ATTRIBUTE_CFG, 0, &stAttr, sizeof(stAttr), nullptr, 5000));
    // The NTSC standard sent in the access request is read back as 1.
    EXPECT_EQ(stAttr.byVideoStandard, 1);
    EXPECT_TRUE(BK_Logout(lHandle));
    // The new password must not appear anywhere in the recorded request log.
    EXPECT_EQ(RequestLog().find("Init-Pass-99"), std::string::npos);
}

TEST_F(CSimInitTest, MulticastIpChangeMovesTheDevice)
{
    // M2 is flagged to drop its answer to an IP change, so that device moves but the caller sees a
    // failure.
    LoadFarm(FarmOf({R"({"serial": "M1", "mac": "02:00:00:00:00:01", "address": "local+5"})",
                     R"({"serial": "M2", "mac": "02:00:00:00:00:02", "address": "local+6", "dropsOnIpChange": true})"}));
    // A session at M1's old address, whose disconnect event is checked at the end.
    const BK_HANDLE lHandle = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234");
    ASSERT_NE(lHandle, 0);
    const std::vector<DEVICE_SEARCH_RECORD> vecFound = Broadcast("192.168.50.10");
    ASSERT_EQ(vecFound.size(), 2u);

    // One request block is reused by the lambda. Each call zeroes it first, so nothing from the
    // previous request carries over.
    auto pIn = std::make_unique<BK_IN_MODIFY_IP_BY_MULTICAST>();
    auto request = [&](const DEVICE_SEARCH_RECORD& stDevice, const char* szIP, const char* szPassword) {
        std::memset(pIn.get(), 0, sizeof(*pIn));
        pIn->dwSize = sizeof(*pIn);
        pIn->stDevice = stDevice;
        std::strcpy(pIn->stDevice.szIP, szIP);
        std::strcpy(pIn->stDevice.szAnswerMode, "Multicast");
        pIn->stDevice.bNewPasswordValid = 1;
        std::strcpy(pIn->stDevice.szNewPassword, szPassword);
        pIn->stDevice.bUserNameValid = 1;
        std::strcpy(pIn->stDevice.szUserName, "admin");
        BK_OUT_MODIFY_IP_BY_MULTICAST stOut{sizeof(stOut)};
        return BK_ModifyDevIPByMulticast(nullptr, pIn.get(), &stOut, 10000);
    };
    // A wrong password is refused with a credentials error. The search below finds M1 only at its
    // new address.
    EXPECT_FALSE(request(vecFound[0], "192.168.50.200", "wrong"));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_ACCOUNT_OR_PASSWORD);
    ASSERT_TRUE(request(vecFound[0], "192.168.50.200", "Pass-1234"));
    // The second device moves too, but its answer is lost on the way.
    EXPECT_FALSE(request(vecFound[1], "192.168.50.201", "Pass-1234"));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NETWORK);

    std::vector<DEVICE_SEARCH_RECORD> vecRecords;
    // Searches both old and new addresses. Exactly two records come back, at the new addresses, so
    // both devices moved and neither still answers at its old one.
    ASSERT_TRUE(Unicast({"192.168.50.5", "192.168.50.6", "192.168.50.200", "192.168.50.201"}, vecRecords));
    ASSERT_EQ(vecRecords.size(), 2u);
    EXPECT_STREQ(vecRecords[0].szSerialNo, "M1");
    EXPECT_STREQ(vecRecords[0].szIP, "192.168.50.200");
    EXPECT_STREQ(vecRecords[1].szIP, "192.168.50.201");
    // The session at the old address got its disconnect and stays broken.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(m_stEvents.mutex);
        return m_stEvents.vecEvents.size() == 1;
    }));
    EXPECT_TRUE(BK_Logout(lHandle));
    // Logout still releases the broken session, leaving no session on any device.
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 0);
}
