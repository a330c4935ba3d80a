/*
 * Checks the table rules that work on a copy of the channel table: address allocation around
 * addresses in use, presence by address, port, serial and channel, and channel-count updates. Two
 * helpers build the copy and its records, keeping the copy's count equal to its record vector's
 * size.
 */
#include "remote/RemoteTableRules.h"

#include <gtest/gtest.h>

namespace {

REMOTE_TABLE_COPY Table(std::initializer_list<REMOTE_CAMERA_INFO> lst)
{
    REMOTE_TABLE_COPY st;
    st.vecRecords = lst;
    st.nCount = static_cast<int>(st.vecRecords.size());
    return st;
}

REMOTE_CAMERA_INFO Record(bool bEnable, const char* szAddress, int nPort, int nChannel = 0, const char* szSerial = "")
{
    REMOTE_CAMERA_INFO r;
    r.Enable = bEnable;
    r.Address = szAddress;
    r.Port = nPort;
    r.Channel = nChannel;
    r.SerialNo = szSerial;
    return r;
}

} // namespace

TEST(RemoteTableRulesTest, AllocationSkipsAddressesInUse)
{
    struct CASE
    {
        int nStep;
        QStringList lstExpected;
    };
    // A step of 0 (an emptied field) moves on as a step of 1 would.
    const CASE CASES[] = {{1, {"192.168.1.100", "192.168.1.102", "192.168.1.103"}},
                          {0, {"192.168.1.100", "192.168.1.102", "192.168.1.103"}},
                          {2, {"192.168.1.100", "192.168.1.102", "192.168.1.104"}}};
    // Worked through with start .100 and .101 in use. Step 1 gives .100, skips .101, then gives
    // .102 and .103. Step 2 never reaches .101 and gives .100, .102 and .104.
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.nStep);
        EXPECT_EQ(RemoteTableRules::AllocateAddresses("192.168.1.100", 3, c.nStep, {"192.168.1.101"}),
                  c.lstExpected);
    }
}

TEST(RemoteTableRulesTest, PresenceIgnoresDisabledAndUnconfiguredChannels)
{
    const REMOTE_TABLE_COPY st = Table({Record(true, "10.0.0.5", 37777, 1, "SN5"), Record(false, "10.0.0.6", 37777),
                                        Record(true, "192.168.0.0", 37777, 0, "SN0")});
    EXPECT_TRUE(RemoteTableRules::IsAddressRegistered(st, "10.0.0.5"));
    EXPECT_FALSE(RemoteTableRules::IsAddressRegistered(st, "10.0.0.6"));
    EXPECT_FALSE(RemoteTableRules::IsAddressRegistered(st, "192.168.0.0"));
    EXPECT_TRUE(RemoteTableRules::IsAddressPortRegistered(st, "10.0.0.5", 37777));
    EXPECT_FALSE(RemoteTableRules::IsAddressPortRegistered(st, "10.0.0.5", 80));
    EXPECT_TRUE(RemoteTableRules::IsSerialRegistered(st, "SN5"));
    EXPECT_TRUE(RemoteTableRules::IsSerialRegistered(st, ""));
    EXPECT_FALSE(RemoteTableRules::IsSerialRegistered(st, "SN0"));
    // Onvif compares the camera's channel too; other protocols do not.
    EXPECT_TRUE(RemoteTableRules::IsChannelAdded(st, "10.0.0.5", 37777, 22, 1));
    // The same protocol value with channel 0 misses, since the only record at this address and
    // port is on channel 1.
    EXPECT_FALSE(RemoteTableRules::IsChannelAdded(st, "10.0.0.5", 37777, 22, 0));
    EXPECT_TRUE(RemoteTableRules::IsChannelAdded(st, "10.0.0.5", 37777, 0, 0));
}

TEST(RemoteTableRulesTest, ChannelCountGoesToEveryChannelOfTheCamera)
{
    REMOTE_TABLE_COPY st = Table({Record(true, "10.0.0.5", 80, 0), Record(true, "10.0.0.5", 80, 1),
                                  Record(true, "10.0.0.5", 81, 0), Record(false, "10.0.0.5", 80, 2)});
    st.vecRecords[0].VideoInputChannels = 8;
    RemoteTableRules::SetChannelCount(st, "10.0.0.5", 80, 0);
    EXPECT_EQ(st.vecRecords[0].ChannelCount, 1);
    EXPECT_EQ(st.vecRecords[0].VideoInputChannels, 0);
    EXPECT_EQ(st.vecRecords[1].ChannelCount, 1);
    EXPECT_EQ(st.vecRecords[2].ChannelCount, 0);
    EXPECT_EQ(st.vecRecords[3].ChannelCount, 0);
    // The disabled record is the only one reported free.
    EXPECT_EQ(RemoteTableRules::FreeRecords(st), std::vector<int>{3});
}
