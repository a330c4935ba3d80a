/*
 * Checks how the simulator builds its device farm. It covers the built-in farm answering
 * broadcasts from several local addresses, a farm file named by an environment variable, and farm
 * text or files that must be refused with an error naming the fault. Searches go through the base
 * class's Broadcast helper, and BySerial indexes the answers so checks can pick devices out by
 * serial. A refused load leaves no devices, and BK_SimReset loads whatever file the environment
 * variable names at that moment.
 */
#include "CSimTestBase.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The map's values point into vecRecords, so they are valid only while that vector lives
// unchanged. A serial that answers twice keeps its later record, since each insertion overwrites
// the earlier one.
std::map<std::string, const DEVICE_SEARCH_RECORD*> BySerial(const std::vector<DEVICE_SEARCH_RECORD>& vecRecords)
{
    std::map<std::string, const DEVICE_SEARCH_RECORD*> map;
    for (const DEVICE_SEARCH_RECORD& r : vecRecords)
        map[r.szSerialNo] = &r;
    return map;
}

} // namespace

class CSimFarmTest : public CSimTestBase
{
};

TEST_F(CSimFarmTest, DefaultFarmAnswersBroadcastRelativeToTheSearchingAddress)
{
    // The searching address decides the subnet that every relative device answers on.
    const std::vector<DEVICE_SEARCH_RECORD> vecRecords = Broadcast("192.168.77.5");
    auto map = BySerial(vecRecords);

    // 17 devices, one switched off, one answering twice.
    EXPECT_EQ(BK_SimGetDeviceCount(), 17);
    // Seventeen devices, less the one switched off, plus the second answer of the one that answers
    // twice, gives seventeen records.
    EXPECT_EQ(vecRecords.size(), 17u);
    EXPECT_EQ(map.count("SIMC1013A0013"), 0u);
    EXPECT_EQ(std::count_if(vecRecords.begin(), vecRecords.end(),
                            [](const DEVICE_SEARCH_RECORD& r) { return std::strcmp(r.szSerialNo, "SIMC1009A0009") == 0; }),
              2);

    // at throws when a serial is missing, which fails the test instead of dereferencing a null
    // pointer.
    const DEVICE_SEARCH_RECORD& cam = *map.at("SIMC1001A0001");
    EXPECT_EQ(cam.nIPVersion, 4);
    // The camera is host 21 of the searching subnet, with host 1 as its gateway and a /24 mask.
    EXPECT_STREQ(cam.szIP, "192.168.77.21");
    EXPECT_STREQ(cam.szGateway, "192.168.77.1");
    EXPECT_STREQ(cam.szMask, "255.255.255.0");
    EXPECT_EQ(cam.nPort, 37777);
    EXPECT_STREQ(cam.szDetailType, "IPC");
    // Only the low two bits of byInitState are compared, here and for the third camera below.
    EXPECT_EQ(cam.byInitState & 3, 2);
    EXPECT_STREQ(cam.szLocalIP, "192.168.77.5");
    EXPECT_STREQ(cam.szAnswerMode, "");
    EXPECT_STREQ(cam.szSearchUser, "admin");
    EXPECT_STREQ(cam.szSearchPassword, "");

    EXPECT_EQ(map.at("SIMC1003A0003")->byInitState & 3, 1);
    EXPECT_EQ(map.at("SIMC1004A0004")->byInitCapability & 2, 2);
    EXPECT_EQ(map.at("SIMC1002A0002")->byLoginMethod, BK_LOGIN_METHOD_TLS);
    EXPECT_EQ(map.at("SIMC1002A0002")->wTlsPort, 443);
    EXPECT_EQ(map.at("SIMC1008A0008")->nIPVersion, 6);
    EXPECT_STREQ(map.at("SIMC1008A0008")->szIP, "fd00:5a::28");
    // These two devices share an address but not a MAC.
    EXPECT_STREQ(map.at("SIMC1010A0010")->szIP, map.at("SIMC1011A0011")->szIP);
    EXPECT_STRNE(map.at("SIMC1010A0010")->szMac, map.at("SIMC1011A0011")->szMac);
    // This device answers from a neighbouring subnet and marks its answer as multicast.
    EXPECT_STREQ(map.at("SIMC1012A0012")->szIP, "192.168.78.20");
    EXPECT_STREQ(map.at("SIMC1012A0012")->szAnswerMode, "Multicast");
    // Only the first strlen(prefix) characters of the MAC are compared, so any suffix passes.
    EXPECT_EQ(std::strncmp(map.at("SIMF5001A0001")->szMac, BK_SIM_FOREIGN_MAC_PREFIX,
                           std::strlen(BK_SIM_FOREIGN_MAC_PREFIX)),
              0);
    EXPECT_STREQ(map.at("SIMN2001A0001")->szDetailType, "NVR");
    EXPECT_EQ(map.at("SIMN2001A0001")->wVideoInCount, 16);
    EXPECT_STREQ(map.at("SIMP4001A0001")->szDevType, "PC-NVR");
}

TEST_F(CSimFarmTest, RelativeAddressesFollowEachLocalAddress)
{
    const std::vector<DEVICE_SEARCH_RECORD> vecA = Broadcast("10.0.5.77");
    const std::vector<DEVICE_SEARCH_RECORD> vecB = Broadcast("127.0.0.1");
    auto mapA = BySerial(vecA);
    auto mapB = BySerial(vecB);
    // The same relative device takes host 21 of each local subnet, and its record names the local
    // address that searched.
    EXPECT_STREQ(mapA.at("SIMC1001A0001")->szIP, "10.0.5.21");
    EXPECT_STREQ(mapA.at("SIMC1001A0001")->szGateway, "10.0.5.1");
    EXPECT_STREQ(mapB.at("SIMC1001A0001")->szIP, "127.0.0.21");
    EXPECT_STREQ(mapB.at("SIMC1001A0001")->szLocalIP, "127.0.0.1");
}

TEST_F(CSimFarmTest, FarmFileChosenByEnvironment)
{
    // The variable is set before BK_SimReset, which loads the file it names; BK_SimGetFarmError
    // must then return 0, and its text is shown if it does not.
    qputenv(BK_SIM_FARM_ENV, VD_TEST_DATA "/farms/farm-two-cameras.json");
    BK_SimReset();
    char szError[256] = {};
    EXPECT_EQ(BK_SimGetFarmError(szError, sizeof(szError)), 0) << szError;
    EXPECT_EQ(BK_SimGetDeviceCount(), 2);
    const std::vector<DEVICE_SEARCH_RECORD> vecRecords = Broadcast("172.16.9.3");
    auto map = BySerial(vecRecords);
    // The recorder lives on another network: only its own subnet's broadcast finds it.
    ASSERT_EQ(map.size(), 1u);
    // The camera is host 101 of the searching subnet.
    EXPECT_STREQ(map.at("FILEC0001")->szIP, "172.16.9.101");
    // From the recorder's own subnet the search returns two records, and one of them is the
    // recorder at its fixed address.
    const std::vector<DEVICE_SEARCH_RECORD> vecOther = Broadcast("10.20.30.1");
    ASSERT_EQ(vecOther.size(), 2u);
    EXPECT_STREQ(BySerial(vecOther).at("FILEC0002")->szIP, "10.20.30.40");
    // The password is the one the farm file gives this camera.
    const BK_HANDLE lHandle = LoginPlain("172.16.9.101", 37777, "admin", "File-Pass-1");
    EXPECT_NE(lHandle, 0);
    EXPECT_TRUE(BK_Logout(lHandle));
}

// One refused farm text: a label, the JSON, and a fragment that the error text must contain.
struct MALFORMED_FARM_CASE
{
    const char* szName;
    const char* szJson;
    const char* szExpected; // part of the error text
};

// Cases with an otherwise complete device set initialized to false, because the last case shows
// that an initialised device without accounts is refused.
const MALFORMED_FARM_CASE MALFORMED_FARMS[] = {
    {"not JSON", "{\"devices\": [", "not valid JSON"},
    {"no device list", "{\"cameras\": []}", "unknown field \"cameras\""},
    {"devices not an array", "{\"devices\": {}}", "field \"devices\" must be an array"},
    {"missing serial", "{\"devices\": [{\"mac\": \"02:00:00:00:00:01\", \"address\": \"local+2\"}]}",
     "device 0: field \"serial\" is missing"},
    {"bad address",
     "{\"devices\": [{\"serial\": \"S1\", \"mac\": \"m\", \"address\": \"local+x\", \"initialized\": false}]}",
     "device 0 (\"S1\"): field \"address\": \"local+x\" is not \"local+N\""},
    {"misspelt knob",
     "{\"devices\": [{\"serial\": \"S1\", \"mac\": \"m\", \"address\": \"local+2\", \"latency\": 5, "
     "\"initialized\": false}]}",
     "device 0 (\"S1\"): unknown field \"latency\""},
    {"wrong type",
     "{\"devices\": [{\"serial\": \"S1\", \"mac\": \"m\", \"address\": \"local+2\", \"online\": \"yes\", "
     "\"initialized\": false}]}",
     "field \"online\" must be true or false"},
    {"port out of range",
     "{\"devices\": [{\"serial\": \"S1\", \"mac\": \"m\", \"address\": \"local+2\", \"port\": 70000, "
     "\"initialized\": false}]}",
     "field \"port\" must be an integer from 1 to 65535"},
    {"duplicate serial",
     "{\"devices\": [{\"serial\": \"S1\", \"mac\": \"a\", \"address\": \"local+2\", \"initialized\": false},"
     "{\"serial\": \"S1\", \"mac\": \"b\", \"address\": \"local+3\", \"initialized\": false}]}",
     "device 1: serial \"S1\" is used twice"},
    {"bad failure code",
     "{\"devices\": [{\"serial\": \"S1\", \"mac\": \"m\", \"address\": \"local+2\", \"initialized\": false, "
     "\"fail\": {\"Login\": \"oops\"}}]}",
     "failure \"Login\" needs a non-zero error code"},
    {"misspelt system knob",
     "{\"devices\": [{\"serial\": \"S1\", \"mac\": \"m\", \"address\": \"local+2\", \"initialized\": false, "
     "\"system\": {\"language\": \"English\", \"standard\": [\"PAL\"]}}]}",
     "system: unknown field \"standard\""},
    {"unknown video standard",
     "{\"devices\": [{\"serial\": \"S1\", \"mac\": \"m\", \"address\": \"local+2\", \"initialized\": false, "
     "\"system\": {\"standards\": [\"SECAM\"]}}]}",
     "\"standards\" must be an array"},
    {"initialised without accounts",
     "{\"devices\": [{\"serial\": \"S1\", \"mac\": \"m\", \"address\": \"local+2\"}]}",
     "an initialised device needs \"accounts\""},
};

TEST_F(CSimFarmTest, MalformedFarmNamesTheProblem)
{
    for (const MALFORMED_FARM_CASE& c : MALFORMED_FARMS) {
        SCOPED_TRACE(c.szName);
        char szError[512] = {};
        // After every refused load the device count is 0, including on the first pass, when the
        // fixture's farm was loaded.
        EXPECT_FALSE(BK_SimLoadFarmText(c.szJson, szError, sizeof(szError)));
        EXPECT_NE(std::string(szError).find(c.szExpected), std::string::npos) << szError;
        EXPECT_EQ(BK_SimGetDeviceCount(), 0);
    }
}

TEST_F(CSimFarmTest, MalformedFarmFileMakesInitFailWithItsReason)
{
    // BK_Cleanup runs first so that BK_Init below starts the SDK again and loads the farm the
    // variable names.
    BK_Cleanup();
    qputenv(BK_SIM_FARM_ENV, VD_TEST_DATA "/farms/farm-malformed-address.json");
    BK_SimReset();
    EXPECT_FALSE(BK_Init(nullptr, nullptr));
    // Init reports a farm that fails to load as BK_ERR_LOAD_DATA and keeps the reason, prefixed by
    // the file name, for BK_SimGetFarmError.
    EXPECT_EQ(BK_GetLastError(), BK_ERR_LOAD_DATA);
    char szError[512] = {};
    BK_SimGetFarmError(szError, sizeof(szError));
    EXPECT_NE(std::string(szError).find("farm-malformed-address.json: device 0 (\"BADC0001\"): field \"address\""),
              std::string::npos)
        << szError;

    char szDirect[512] = {};
    // Loading the same file directly gives the same text, and a good file still loads after a
    // refused one.
    EXPECT_FALSE(BK_SimLoadFarm(VD_TEST_DATA "/farms/farm-malformed-address.json", szDirect, sizeof(szDirect)));
    EXPECT_STREQ(szDirect, szError);
    EXPECT_TRUE(BK_SimLoadFarm(VD_TEST_DATA "/farms/farm-two-cameras.json", szDirect, sizeof(szDirect)));
    EXPECT_EQ(BK_SimGetDeviceCount(), 2);

    // A path that cannot be opened is reported with its own message.
    qputenv(BK_SIM_FARM_ENV, VD_TEST_DATA "/farms/no-such-farm.json");
    BK_SimReset();
    BK_SimGetFarmError(szError, sizeof(szError));
    EXPECT_NE(std::string(szError).find("cannot open the farm file"), std::string::npos) << szError;
}
