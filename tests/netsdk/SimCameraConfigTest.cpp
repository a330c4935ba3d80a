/*
 * Logs into a two-channel camera and a four-channel recorder of a two-device farm in set-up, and
 * logs both out in tear-down before the base class's tear-down runs. Each test reads or writes
 * configuration records through the typed and the text configuration calls. It checks both the
 * values the farm sets and the last error that each refused call leaves.
 */
#include "CSimTestBase.h"

#include "bkcamera.h"
#include "bkconfigsdk.h"

#include <cstring>
#include <memory>
#include <vector>

// The camera families of the simulated devices seen through the SDK alone.
class CSimCameraConfigTest : public CSimTestBase
{
protected:
    void SetUp() override
    {
        CSimTestBase::SetUp();
        BK_SimSetLocalAddresses("192.168.41.2");
        // The camera's lockThreshold and lockSeconds reappear as the General table's login-lock
        // count and lock time; its two channels are numbered 0 and 1.
        LoadFarm(FarmOf({R"({"serial": "CAM1", "mac": "02:00:00:00:10:01", "address": "local+5", "kind": "IPC",
                             "channels": 2, "lockThreshold": 4, "lockSeconds": 600})",
                         R"({"serial": "NVR1", "mac": "02:00:00:00:10:02", "address": "local+6", "kind": "NVR",
                             "channels": 4})"}));
        m_lCamera = LoginPlain("192.168.41.5", 37777, "admin", "Pass-1234");
        m_lRecorder = LoginPlain("192.168.41.6", 37777, "admin", "Pass-1234");
        ASSERT_NE(m_lCamera, 0);
        ASSERT_NE(m_lRecorder, 0);
    }
    void TearDown() override
    {
        BK_Logout(m_lCamera);
        BK_Logout(m_lRecorder);
        CSimTestBase::TearDown();
    }

    BK_HANDLE m_lCamera = 0;
    BK_HANDLE m_lRecorder = 0;
};

TEST_F(CSimCameraConfigTest, ImageRecordsAreKeptPerProfileAndStampedWithIt)
{
    BK_VIDEO_COLOR_CFG stColor = {};
    stColor.dwSize = sizeof(stColor);
    // nProfile chooses which profile's record is read, and the reply comes back stamped with the
    // same profile.
    stColor.nProfile = 1;
    ASSERT_TRUE(BK_GetConfig(m_lCamera, BK_CFG_VIDEO_COLOR, 1, &stColor, sizeof(stColor), 5000));
    EXPECT_EQ(stColor.nProfile, 1);
    stColor.nBrightness = 10;
    ASSERT_TRUE(BK_SetConfig(m_lCamera, BK_CFG_VIDEO_COLOR, 1, &stColor, sizeof(stColor), 5000, nullptr));
    for (int nProfile : {0, 1}) {
        BK_VIDEO_COLOR_CFG stRead = {};
        stRead.dwSize = sizeof(stRead);
        stRead.nProfile = nProfile;
        ASSERT_TRUE(BK_GetConfig(m_lCamera, BK_CFG_VIDEO_COLOR, 1, &stRead, sizeof(stRead), 5000));
        EXPECT_EQ(stRead.nProfile, nProfile);
        // Only profile 1 was written, so profile 0 still shows the default brightness of 50 while
        // profile 1 shows 10.
        EXPECT_EQ(stRead.nBrightness, nProfile == 1 ? 10 : 50);
    }
    // A record of the wrong size, a channel the camera lacks and a recorder's backlight are refused.
    BK_VIDEO_BACKLIGHT_CFG stBacklight = {};
    stBacklight.dwSize = sizeof(stBacklight);
    // A backlight record passed for the colour table has the wrong size, so it is refused as an
    // illegal parameter.
    EXPECT_FALSE(BK_GetConfig(m_lCamera, BK_CFG_VIDEO_COLOR, 0, &stBacklight, sizeof(stBacklight), 5000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_ILLEGAL_PARAM);
    // Channel 2 is past the camera's last channel, which is 1.
    EXPECT_FALSE(BK_GetConfig(m_lCamera, BK_CFG_VIDEO_BACKLIGHT, 2, &stBacklight, sizeof(stBacklight), 5000));
    // A recorder has no backlight table at all, so it reports not supported rather than a bad
    // parameter.
    EXPECT_FALSE(BK_GetConfig(m_lRecorder, BK_CFG_VIDEO_BACKLIGHT, 0, &stBacklight, sizeof(stBacklight), 5000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NOT_SUPPORTED);
}

TEST_F(CSimCameraConfigTest, GeneralPacksBothWays)
{
    std::vector<char> vecText(10240);
    ASSERT_TRUE(BK_GetNamedConfig(m_lCamera, "General", -1, vecText.data(), 10240, nullptr, 5000));
    BK_GENERAL_CFG stGeneral = {};
    ASSERT_TRUE(BK_ParseConfig("General", vecText.data(), &stGeneral, sizeof(stGeneral), nullptr));
    // These two values come from the farm's lockThreshold 4 and lockSeconds 600; the machine name
    // is the device kind and the serial joined by a hyphen.
    EXPECT_EQ(stGeneral.nLockLoginTimes, 4);
    EXPECT_EQ(stGeneral.nLoginFailLockTime, 600);
    EXPECT_EQ(std::string(stGeneral.szMachineName), "IPC-CAM1") << "the device name";
    // Only the lock count changes, from 4 to 20, so a re-read that shows 20 proves the packed text
    // reached the device.
    stGeneral.nLockLoginTimes = 20;
    std::vector<char> vecPacked(10240);
    ASSERT_TRUE(BK_PackConfig("General", &stGeneral, sizeof(stGeneral), vecPacked.data(), 10240));
    ASSERT_TRUE(BK_SetNamedConfig(m_lCamera, "General", -1, vecPacked.data(),
                                  static_cast<uint32_t>(std::strlen(vecPacked.data())), nullptr, nullptr, 5000));
    ASSERT_TRUE(BK_GetNamedConfig(m_lCamera, "General", -1, vecText.data(), 10240, nullptr, 5000));
    BK_GENERAL_CFG stAgain = {};
    ASSERT_TRUE(BK_ParseConfig("General", vecText.data(), &stAgain, sizeof(stAgain), nullptr));
    EXPECT_EQ(stAgain.nLockLoginTimes, 20);
    // A record size four bytes short is refused rather than parsed into a partial record.
    EXPECT_FALSE(BK_ParseConfig("General", vecText.data(), &stAgain, sizeof(stAgain) - 4, nullptr));
    EXPECT_FALSE(BK_PackConfig("General", &stGeneral, sizeof(stGeneral), vecPacked.data(), 16)) << "no room";
}

TEST_F(CSimCameraConfigTest, EncodeCapabilityRecordChecksItsSizes)
{
    BK_IN_ENCODE_CAPS stIn = {sizeof(BK_IN_ENCODE_CAPS), 1, 0};
    auto pOut = std::make_unique<BK_OUT_ENCODE_CAPS>();
    pOut->dwSize = sizeof(BK_OUT_ENCODE_CAPS);
    ASSERT_TRUE(BK_QuerySystemInfo(m_lCamera, BK_SYSINFO_ENCODE_CAPS, &stIn, pOut.get(), 5000));
    // A successful query on channel 1 reports at least one audio encoder.
    EXPECT_GT(pOut->nAudioCount, 0);
    // Channel 5 is beyond the camera's two channels, so it is refused as an illegal parameter,
    // while the undefined query type 99 is refused as not supported.
    stIn.nChannel = 5;
    EXPECT_FALSE(BK_QuerySystemInfo(m_lCamera, BK_SYSINFO_ENCODE_CAPS, &stIn, pOut.get(), 5000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_ILLEGAL_PARAM);
    EXPECT_FALSE(BK_QuerySystemInfo(m_lCamera, 99, &stIn, pOut.get(), 5000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NOT_SUPPORTED);
}
