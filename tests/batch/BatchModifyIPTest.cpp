/*
 * Checks the engine's IP change for single requests and for a batch run over the Batch Modify IP
 * sheet, using simulated devices loaded from a farm file. Bad input must fail in nResult before
 * any device request, which an empty request log confirms. Devices answering from the local subnet
 * are changed by multicast and others after a login, while a failed login leaves an error text in
 * the row.
 */
#include "CBatchTestBase.h"

#include "foundation/ResultTexts.h"

#include "bksim.h"

#include <cstring>

namespace {

const QString SHEET = QStringLiteral("Batch Modify IP");

BATCH_MODIFY_IP_INFO Info(const char* szIP, const char* szMask, const char* szGateway, int nPort = 37777)
{
    BATCH_MODIFY_IP_INFO stInfo;
    std::strncpy(stInfo.stHead.szIP, "192.168.7.41", 63);
    std::strncpy(stInfo.stHead.szUser, "admin", 63);
    std::strncpy(stInfo.stHead.szPassword, "Batch-Pass-1", 63);
    stInfo.stHead.nPort = nPort;
    std::strncpy(stInfo.szNewIP, szIP, 63);
    std::strncpy(stInfo.szMask, szMask, 63);
    std::strncpy(stInfo.szGateway, szGateway, 63);
    return stInfo;
}

} // namespace

class BatchModifyIPTest : public CBatchTestBase
{
};

TEST_F(BatchModifyIPTest, InputChecksStopBeforeAnyDeviceContact)
{
    LoadFarm("farm-batch.json");
    struct CASE
    {
        const char* szIP;
        const char* szMask;
        const char* szGateway;
        int nPort;
        uint32_t nExpected;
    };
    // An octet of 300 gives ERR_BATCH_IP_NOT_MATCH. A new IP outside the gateway's subnet,
    // trailing letters, a leading sign, three octets or empty fields give ERR_BATCH_IP_NOT_VALID,
    // and a good address on port 0 gives ERR_BATCH_CONNECT.
    const CASE cases[] = {
        {"192.168.1.300", "255.255.255.0", "192.168.1.1", 37777, ERR_BATCH_IP_NOT_MATCH},
        {"192.168.2.10", "255.255.255.0", "192.168.1.1", 37777, ERR_BATCH_IP_NOT_VALID},
        {"10.0.0.1abc", "255.0.0.0", "10.0.0.254", 37777, ERR_BATCH_IP_NOT_VALID},
        {"+10.0.0.1", "255.0.0.0", "10.0.0.254", 37777, ERR_BATCH_IP_NOT_VALID},
        {"10.0.0", "255.0.0.0", "10.0.0.254", 37777, ERR_BATCH_IP_NOT_VALID},
        {"", "", "", 37777, ERR_BATCH_IP_NOT_VALID},
        {"192.168.7.60", "255.255.255.0", "192.168.7.1", 0, ERR_BATCH_CONNECT},
    };
    for (const CASE& c : cases) {
        BATCH_MODIFY_IP_INFO stInfo = Info(c.szIP, c.szMask, c.szGateway, c.nPort);
        Engine()->ModifyIP(&stInfo);
        EXPECT_EQ(stInfo.nResult, c.nExpected) << c.szIP;
    }
    // The log is empty after all seven cases, so even the port-0 case sent nothing.
    EXPECT_EQ(RequestLog(), std::string());
}

TEST_F(BatchModifyIPTest, MulticastInTheSubnetLoginElsewhereAndLoginErrors)
{
    LoadFarm("farm-batch.json");
    const QJsonArray jsRows{
        QJsonArray{"IP", "Port", "Login", "User", "Password", "New IP", "Mask", "Gateway", "Result"},
        // Answers the search from the local subnet: changed by multicast.
        QJsonArray{"192.168.7.41", 37777, "TCP", "admin", "Batch-Pass-1", "192.168.7.141", "255.255.255.0",
                   "192.168.7.1"},
        // No local interface in its subnet: changed after a login.
        QJsonArray{"10.20.30.40", 37777, "TCP", "admin", "Batch-Pass-1", "10.20.30.41", "255.255.255.0",
                   "10.20.30.1"},
        // Nobody at this address: the login fails.
        QJsonArray{"192.168.7.99", 37777, "TCP", "admin", "Batch-Pass-1", "192.168.7.98", "255.255.255.0",
                   "192.168.7.1"},
    };
    const QString strPath = MakeBook("ip.xlsx", QJsonObject{{"sheets", QJsonArray{QJsonObject{{"name", SHEET}, {"rows", jsRows}}}}});
    // The run reports OK although row 4 fails. Row results land in column 9, Result, counting the
    // header as row 1.
    ASSERT_EQ(Run(strPath, BATCH_OP_MODIFY_IP), BATCH_RESULT_OK);
    const QJsonArray jsOut = SheetRows(strPath, SHEET);
    EXPECT_EQ(Cell(jsOut, 2, 9), QStringLiteral("Succeed."));
    EXPECT_EQ(Cell(jsOut, 3, 9), QStringLiteral("Succeed."));
    EXPECT_NE(Cell(jsOut, 4, 9), QStringLiteral("Succeed."));
    EXPECT_FALSE(Cell(jsOut, 4, 9).isEmpty());
    const std::string strLog = RequestLog();
    EXPECT_NE(strLog.find("ModifyDevIPByMulticast|BATC0001"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("SetNamedConfig|BATC0004|Network"), std::string::npos) << strLog;
    // The new addresses answer.
    char record[1124] = {};
    EXPECT_TRUE(Engine()->SearchDeviceByIP("192.168.7.141", record));
    EXPECT_TRUE(Engine()->SearchDeviceByIP("10.20.30.41", record));
}

TEST_F(BatchModifyIPTest, WrongPasswordOnTheLoginPathGivesTheLoginErrorText)
{
    LoadFarm("farm-batch.json");
    BATCH_MODIFY_IP_INFO stInfo = Info("10.20.30.41", "255.255.255.0", "10.20.30.1");
    // A head outside every local subnet forces the login path. With a wrong password the change
    // must stop there: the code's top byte is compared, and no multicast request may appear.
    std::strncpy(stInfo.stHead.szIP, "10.20.30.40", 63);
    std::strncpy(stInfo.stHead.szPassword, "wrong", 63);
    Engine()->ModifyIP(&stInfo);
    EXPECT_EQ(stInfo.nResult & 0xFF000000u, 0x70000000u);
    EXPECT_NE(GetErrorText(stInfo.nResult), GetErrorText(0));
    EXPECT_EQ(RequestLog().find("ModifyDevIPByMulticast"), std::string::npos);
}
