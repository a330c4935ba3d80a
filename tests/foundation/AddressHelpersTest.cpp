#include "foundation/AddressHelpers.h"
#include "foundation/ProtocolTexts.h"

#include "os/LocalAddresses.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct IP_CHECK_CASE
{
    const char* szName;
    const char* szInput;
    bool bValid;
};

const IP_CHECK_CASE IP_CASES[] = {
    {"plain", "192.168.1.10", true},
    {"all zero", "0.0.0.0", true},
    {"all 255", "255.255.255.255", true},
    {"leading zeros", "010.001.002.003", true},
    {"octet too big", "192.168.1.256", false},
    {"three parts", "192.168.1", false},
    {"five parts", "192.168.1.1.1", false},
    {"trailing dot", "10.0.0.1.", false},
    {"leading dot", ".10.0.0.1", false},
    {"empty part", "10..0.1", false},
    {"letter after last number", "192.168.1.1a", false},
    {"blank after last number", "192.168.1.1 ", false},
    {"leading blank", " 192.168.1.1", false},
    {"minus sign", "192.168.-1.1", false},
    {"plus sign", "192.168.+1.1", false},
    {"four digits", "192.168.0001.1", false},
    {"empty", "", false},
    {"IPv6", "fe80::1", false},
};

TEST(AddressHelpersTest, IsValidIPv4AcceptsOnlyStrictDottedQuads)
{
    for (const auto& c : IP_CASES)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(IsValidIPv4(c.szInput), c.bValid);
    }
    EXPECT_FALSE(IsValidIPv4(nullptr));
}

struct IP_NUMBER_CASE
{
    const char* szInput;
    uint32_t nNumber;
};

const IP_NUMBER_CASE IP_NUMBER_CASES[] = {
    {"192.168.1.10", 0xC0A8010Au},
    {"0.0.0.0", 0x00000000u},
    {"255.255.255.254", 0xFFFFFFFEu},
    {"255.255.255.255", INVALID_IP_NUMBER},
    {"192.168.1", INVALID_IP_NUMBER},
    {".1.2.3", INVALID_IP_NUMBER},
    {"1..2.3", INVALID_IP_NUMBER},
    {"1.2.3.", INVALID_IP_NUMBER},
    {"", INVALID_IP_NUMBER},
    // The fourth part runs to the end of the text and is read up to its first non-digit.
    {"1.2.3.4.5", 0x01020304u},
    // Middle parts keep their low byte only.
    {"1.300.3.4", 0x012C0304u},
    {" 10.x.3.4", 0x0A000304u},
    // Only the first nine characters of a part are read.
    {"1.2.3.0000000004", 0x01020300u},
};

TEST(AddressHelpersTest, IPToNumberReadsFourPartsHighByteFirst)
{
    for (const auto& c : IP_NUMBER_CASES)
    {
        SCOPED_TRACE(c.szInput);
        EXPECT_EQ(IPToNumber(QString::fromLatin1(c.szInput)), c.nNumber);
        EXPECT_EQ(IPToNumberStr(c.szInput), c.nNumber);
    }
}

TEST(AddressHelpersTest, IPToSortKeyOrdersNumerically)
{
    EXPECT_EQ(IPToSortKey("192.168.1.10"), 0xC0A8010A);
    EXPECT_EQ(IPToSortKey("fe80::1"), 0);
    EXPECT_EQ(IPToSortKey("1.2.3.4.512"), 0x01020304 + 2);
    QStringList lst = {"10.0.0.10", "9.255.255.255", "10.0.0.9", "10.0.1.0", "10.0.0.100"};
    std::sort(lst.begin(), lst.end(),
              [](const QString& a, const QString& b) { return IPToSortKey(a) < IPToSortKey(b); });
    EXPECT_EQ(lst, QStringList({"9.255.255.255", "10.0.0.9", "10.0.0.10", "10.0.0.100", "10.0.1.0"}));
}

struct NEXT_IP_CASE
{
    const char* szInput;
    int n;
    const char* szNext;     // GetNextIP
    const char* szNextStr;  // GetNextIPStr; nullptr when it refuses
};

const NEXT_IP_CASE NEXT_IP_CASES[] = {
    {"192.168.1.10", 0, "192.168.1.10", "192.168.1.10"},
    {"192.168.1.10", 1, "192.168.1.11", "192.168.1.11"},
    {"192.168.1.250", 10, "192.168.2.4", "192.168.2.4"},
    {"192.168.1.255", 1, "192.168.2.0", "192.168.2.0"},
    {"192.168.255.255", 1, "192.169.0.0", "192.169.0.0"},
    {"10.0.0.0", 65536, "10.1.0.0", "10.1.0.0"},
    {"255.255.255.255", 1, "255.0.0.0", nullptr},
    {"192.168.1", 5, "192.168.1.5", "192.168.1.5"},
    {"192.168.2.0", -1, "192.168.1.255", "192.168.1.255"},
    {"0.0.0.0", -1, "0.255.255.255", nullptr},
};

TEST(AddressHelpersTest, NextAddressCarriesInBase256)
{
    for (const auto& c : NEXT_IP_CASES)
    {
        SCOPED_TRACE(std::string(c.szInput) + " + " + std::to_string(c.n));
        QString strNext;
        EXPECT_TRUE(GetNextIP(c.szInput, c.n, strNext, false));
        EXPECT_EQ(strNext, QString(c.szNext));

        char szNext[IP_TEXT_BUFFER_SIZE] = "untouched";
        EXPECT_EQ(GetNextIPStr(c.szInput, c.n, szNext), c.szNextStr != nullptr);
        EXPECT_STREQ(szNext, c.szNextStr ? c.szNextStr : "untouched");
    }
}

TEST(AddressHelpersTest, NextAddressKeepsTheAddressWhenAskedForTheSame)
{
    QString strNext;
    EXPECT_TRUE(GetNextIP("fe80::1", 7, strNext, true));
    EXPECT_EQ(strNext, "fe80::1");
}

struct SUBNET_CASE
{
    const char* szName;
    const char* szIP;
    const char* szMask;
    const char* szOther;
    bool bSame;
};

const SUBNET_CASE SUBNET_CASES[] = {
    {"gateway in subnet", "192.168.1.10", "255.255.255.0", "192.168.1.1", true},
    {"gateway outside", "192.168.1.10", "255.255.255.0", "192.168.2.1", false},
    {"wider mask", "192.168.1.10", "255.255.0.0", "192.168.2.1", true},
    {"host mask converts to invalid", "192.168.1.10", "255.255.255.255", "192.168.1.10", false},
    {"zero mask", "192.168.1.10", "0.0.0.0", "10.0.0.1", true},
    {"IPv6 address", "fe80::1", "255.255.255.0", "192.168.1.1", false},
    {"IPv6 gateway", "192.168.1.10", "255.255.255.0", "fe80::1", false},
    {"malformed address", "192.168.1", "255.255.255.0", "192.168.1.1", false},
    {"empty gateway", "192.168.1.10", "255.255.255.0", "", false},
};

TEST(AddressHelpersTest, SameSubnetComparesMaskedAddresses)
{
    for (const auto& c : SUBNET_CASES)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(IsSameSubnet(c.szIP, c.szMask, c.szOther), c.bSame);
        EXPECT_EQ(IsSameSubnetStr(c.szIP, c.szMask, c.szOther), c.bSame);
    }
}

struct MAC_CASE
{
    const char* szName;
    const char* szMac;
    bool bValid;
};

const MAC_CASE MAC_CASES[] = {
    {"lower case", "02:1a:2b:3c:4d:5e", true},
    {"mixed case", "02:1A:2b:3C:4d:5E", true},
    {"digits", "00:11:22:33:44:55", true},
    {"letter beyond F", "02:1g:2b:3c:4d:5e", false},
    {"upper letter beyond F", "02:1A:2B:3C:4D:5Z", false},
    {"hyphens", "02-1a-2b-3c-4d-5e", false},
    {"16 characters", "02:1a:2b:3c:4d:5", false},
    {"18 characters", "02:1a:2b:3c:4d:5e:", false},
    {"group of three", "021:a:2b:3c:4d:5e", false},
    {"empty", "", false},
};

TEST(AddressHelpersTest, UsableHostAddressRefusesNetworkAndBroadcast)
{
    struct HOST_CASE
    {
        const char* szName;
        const char* szIP;
        const char* szMask;
        bool bUsable;
    };
    const HOST_CASE CASES[] = {
        {"host in /24", "192.168.1.10", "255.255.255.0", true},
        {"network of /24", "192.168.1.0", "255.255.255.0", false},
        {"broadcast of /24", "192.168.1.255", "255.255.255.0", false},
        {"last host of /24", "192.168.1.254", "255.255.255.0", true},
        {"broadcast of /30", "10.0.0.7", "255.255.255.252", false},
        {"network of /30", "10.0.0.4", "255.255.255.252", false},
        {"host of /30", "10.0.0.5", "255.255.255.252", true},
        {"/31 has no network address", "10.0.0.4", "255.255.255.254", true},
        {"/31 has no broadcast address", "10.0.0.5", "255.255.255.254", true},
        {"/32", "10.0.0.9", "255.255.255.255", true},
        {"x.x.x.0 inside a /16", "172.16.5.0", "255.255.0.0", true},
        {"broadcast of /16", "172.16.255.255", "255.255.0.0", false},
        {"not an address", "192.168.1.", "255.255.255.0", false},
        {"not a mask", "192.168.1.10", "255.255.255", false},
    };
    for (const HOST_CASE& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(IsUsableHostAddress(c.szIP, c.szMask), c.bUsable);
    }
}

TEST(AddressHelpersTest, IsValidMacAcceptsOnlyColonHexGroups)
{
    for (const auto& c : MAC_CASES)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(IsValidMac(c.szMac), c.bValid);
    }
    EXPECT_FALSE(IsValidMac(nullptr));
}

class CFindLocalIPTest : public ::testing::Test
{
protected:
    void UseLocalAddresses(const QList<LOCAL_IPV4_ADDRESS>& lst)
    {
        SetLocalAddressProvider([lst] { return lst; });
    }
    void TearDown() override { SetLocalAddressProvider(nullptr); }
};

TEST_F(CFindLocalIPTest, TakesTheFirstReportedAddressInTheDeviceSubnet)
{
    UseLocalAddresses({{"10.1.1.5", "255.255.255.0"},
                       {"192.168.1.20", "255.255.255.0"},
                       {"192.168.1.30", "255.255.255.0"}});
    char szLocal[IP_TEXT_BUFFER_SIZE] = {};
    FindLocalIPInSubnet("192.168.1.108", "255.255.255.0", szLocal);
    EXPECT_STREQ(szLocal, "192.168.1.20");
}

TEST_F(CFindLocalIPTest, LeavesTheBufferWhenNoAddressMatches)
{
    UseLocalAddresses({{"10.1.1.5", "255.255.255.0"}, {"0.0.0.0", "0.0.0.0"}, {"fe80::1", ""}});
    char szLocal[IP_TEXT_BUFFER_SIZE] = "as given";
    FindLocalIPInSubnet("192.168.1.108", "255.255.255.0", szLocal);
    EXPECT_STREQ(szLocal, "as given");
}

TEST_F(CFindLocalIPTest, LoopbackAnswersOnlyForDevicesOnTheLoopbackNet)
{
    UseLocalAddresses({{"127.0.0.1", "255.0.0.0"}, {"192.0.2.2", "255.255.255.0"}});
    char szLocal[IP_TEXT_BUFFER_SIZE] = {};
    // A zero mask puts every address in the subnet; loopback must not win it.
    FindLocalIPInSubnet("198.51.100.7", "0.0.0.0", szLocal);
    EXPECT_STREQ(szLocal, "192.0.2.2");

    std::memset(szLocal, 0, sizeof(szLocal));
    FindLocalIPInSubnet("127.0.0.21", "255.255.255.0", szLocal);
    EXPECT_STREQ(szLocal, "127.0.0.1");
}

TEST(ProtocolTextsTest, ProtocolNamesRoundTrip)
{
    struct PROTOCOL_CASE
    {
        int nType;
        const char* szName;
        const char* szDisplay;
        int nFromName;
    };
    const PROTOCOL_CASE CASES[] = {
        {REMOTE_PROTOCOL_ONVIF, "Onvif", "Onvif", REMOTE_PROTOCOL_ONVIF},
        {REMOTE_PROTOCOL_OTHER, "Other", "Other", REMOTE_PROTOCOL_OTHER},
        {REMOTE_PROTOCOL_PRIVATE, "Brekka2", "Private", REMOTE_PROTOCOL_PRIVATE},
        {7, "Brekka2", "Private", REMOTE_PROTOCOL_PRIVATE},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.nType);
        EXPECT_EQ(GetProtocolName(c.nType), c.szName);
        EXPECT_EQ(GetProtocolDisplayName(c.nType), c.szDisplay);
        EXPECT_EQ(ProtocolTypeFromName(c.szName), c.nFromName);
    }
    EXPECT_EQ(ProtocolTypeFromName("onvif"), REMOTE_PROTOCOL_PRIVATE);
    EXPECT_EQ(ProtocolTypeFromName(""), REMOTE_PROTOCOL_PRIVATE);
}

TEST(ProtocolTextsTest, LoginMethodTexts)
{
    EXPECT_EQ(GetLoginMethodText(true, LOGIN_MODE_TLS), "");
    EXPECT_EQ(GetLoginMethodText(false, LOGIN_MODE_TLS), "TLS");
    EXPECT_EQ(GetLoginMethodText(false, 0), "TCP");
    EXPECT_EQ(GetLoginMethodText(false, 2), "TCP");
    EXPECT_EQ(LoginMethodFromText(" tcp "), 0);
    EXPECT_EQ(LoginMethodFromText("Tls"), 1);
    EXPECT_EQ(LoginMethodFromText("UDP"), -1);
    EXPECT_EQ(LoginMethodFromText(""), -1);
}

} // namespace
