#include "CBatchTestBase.h"

#include "WaitUntil.h"

#include "foundation/CInitInfoCfg.h"
#include "os/LocalAddresses.h"

#include "bksim.h"

#include <QJsonDocument>
#include <QProcess>

#include <atomic>
#include <vector>

namespace {

// Debian's interpreter: the python3 first on PATH may lack Debian's modules.
const char PYTHON[] = "/usr/bin/python3";

// Runs the workbook tool with a 60 s limit. On time-out the process is killed and reaped, and
// false is returned. strOutput gets stdout on exit code 0 and stderr otherwise, so callers can
// print the tool's error.
bool RunTool(const QStringList& lstArgs, QString& strOutput)
{
    QProcess process;
    process.start(QString::fromLatin1(PYTHON), QStringList{QStringLiteral(VD_TEST_DATA "/batch/batch_book.py")} + lstArgs);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    strOutput = QString::fromUtf8(process.exitCode() == 0 ? process.readAllStandardOutput()
                                                          : process.readAllStandardError());
    // A crash counts as failure even if the exit code reads 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

void CBatchTestBase::SetUp()
{
    CVdTestBase::SetUp();
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");
    ASSERT_TRUE(BK_Init(nullptr, nullptr));
}

void CBatchTestBase::TearDown()
{
    // Destroyed first, so the engine's sessions are closed before the count below is checked.
    CDevBatchConfig::DestroyInstance();
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 0) << "a login session was left open on the simulated devices";
    BK_Cleanup();
    BK_SimReset();
    BK_SimSetLocalAddresses(nullptr);
    SetLocalAddressProvider(nullptr);
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    CVdTestBase::TearDown();
}

void CBatchTestBase::LoadFarm(const char* szName)
{
    const std::string strPath = std::string(VD_TEST_DATA) + "/farms/" + szName;
    char szError[512] = {};
    ASSERT_TRUE(BK_SimLoadFarm(strPath.c_str(), szError, sizeof(szError))) << szError;
    // Cleared so each test's log starts empty once the farm is loaded.
    BK_SimClearRequestLog();
}

QString CBatchTestBase::MakeBook(const QString& strName, const QJsonObject& jsSpec)
{
    const QString strPath = AppDir() + "/" + strName;
    QString strOutput;
    EXPECT_TRUE(RunTool({QStringLiteral("make"), strPath,
                         QString::fromUtf8(QJsonDocument(jsSpec).toJson(QJsonDocument::Compact))},
                        strOutput))
        << strOutput.toStdString();
    return strPath;
}

QJsonArray CBatchTestBase::SheetRows(const QString& strPath, const QString& strSheet)
{
    QString strOutput;
    if (!RunTool({QStringLiteral("dump"), strPath}, strOutput)) {
        ADD_FAILURE() << strOutput.toStdString();
        return QJsonArray();
    }
    const QJsonObject jsDump = QJsonDocument::fromJson(strOutput.toUtf8()).object();
    // The first sheet with a matching name wins.
    for (const QJsonValue& jsSheet : jsDump.value(QStringLiteral("sheets")).toArray()) {
        if (jsSheet.toObject().value(QStringLiteral("name")).toString() == strSheet)
            return jsSheet.toObject().value(QStringLiteral("rows")).toArray();
    }
    return QJsonArray();
}

QString CBatchTestBase::Cell(const QJsonArray& jsRows, int nRow, int nColumn)
{
    // QJsonArray::at gives an undefined value out of range, so a missing row or column reads as
    // "". Row 2, column 7 reads jsRows[1][6].
    return jsRows.at(nRow - 1).toArray().at(nColumn - 1).toString();
}

bool CBatchTestBase::StartRun(const QString& strPath, ENUM_BATCH_OPS eOp)
{
    // Cleared before the start, so a flag left over from an earlier run cannot end the next wait
    // at once.
    m_bRunDone = false;
    return Engine()->StartBatch(strPath, eOp, [this]() { m_bRunDone.store(true); });
}

int CBatchTestBase::Run(const QString& strPath, ENUM_BATCH_OPS eOp)
{
    EXPECT_TRUE(StartRun(strPath, eOp));
    EXPECT_TRUE(WaitUntil([this]() { return m_bRunDone.load(); }, 60000));
    // The engine must be idle once its completion callback has fired.
    EXPECT_FALSE(Engine()->m_bBusy.load());
    return Engine()->m_nResultCode;
}

std::string CBatchTestBase::RequestLog()
{
    // A null buffer only asks for the size. At least one zeroed byte is allocated, so data() is
    // valid and an empty log yields "".
    const int32_t nSize = BK_SimRequestLog(nullptr, 0);
    std::vector<char> vecBuffer(static_cast<size_t>(nSize > 0 ? nSize : 1), '\0');
    BK_SimRequestLog(vecBuffer.data(), static_cast<int32_t>(vecBuffer.size()));
    // Reads up to the first NUL; the zero-filled buffer ends the string when nothing is copied in.
    return std::string(vecBuffer.data());
}
