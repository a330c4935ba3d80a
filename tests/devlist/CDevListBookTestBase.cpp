/*
 * Supports the workbook tests with a simulated farm and a fresh device manager for each test, seen
 * from a single local address. Workbooks are written, changed and read by the devlist_book.py
 * helper run under a Python interpreter. Tool output is passed as JSON: the spec or cells go in as
 * one compact argument, and a read returns JSON on stdout. TearDown waits for the manager's
 * workers and checks that no session was left open before it releases the manager and undoes the
 * address and configuration overrides.
 */
#include "CDevListBookTestBase.h"

#include "SessionCheck.h"

#include "device/CDeviceManager.h"
#include "foundation/CInitInfoCfg.h"
#include "os/LocalAddresses.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>

namespace {

// Debian's interpreter: the python3 first on PATH may lack Debian's modules.
const char PYTHON[] = "/usr/bin/python3";
// One run of the helper may take up to 60 seconds before it counts as failed.
const int PYTHON_TIMEOUT_MS = 60000;

// Runs devlist_book.py with the given arguments. A timeout, a crash or a non-zero exit returns
// false with stderr plus the process error text in strOutput; otherwise strOutput holds stdout.
bool RunTool(const QStringList& lstArgs, QString& strOutput)
{
    QProcess process;
    process.start(QString::fromLatin1(PYTHON),
                  QStringList{QStringLiteral(VD_TEST_DATA "/devlist/devlist_book.py")} + lstArgs);
    if (!process.waitForFinished(PYTHON_TIMEOUT_MS) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        strOutput = QString::fromUtf8(process.readAllStandardError()) + process.errorString();
        return false;
    }
    strOutput = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

} // namespace

void CDevListBookTestBase::SetUp()
{
    CVdTestBase::SetUp();
    ASSERT_TRUE(m_dirBooks.isValid());
    // Starts each test from the default init configuration, whatever an earlier test changed.
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");
    char szError[512] = {};
    const std::string strFarm = std::string(VD_TEST_DATA) + "/farms/farm-devlist-book.json";
    ASSERT_TRUE(BK_SimLoadFarm(strFarm.c_str(), szError, sizeof(szError))) << szError;
    // The farm is loaded before the manager is created.
    CDeviceManager::AllowCreation();
    ASSERT_NE(CDeviceManager::GetInstance(), nullptr);
}

void CDevListBookTestBase::TearDown()
{
    if (CDeviceManager* pManager = CDeviceManager::GetExisting()) {
        // Waits up to 30 seconds for the workers to go idle; processEvents then delivers their
        // queued messages before the session check.
        pManager->WaitWorkersIdle(30000);
        QCoreApplication::processEvents();
        ExpectNoSessionLeftOpen(pManager);
        CDeviceManager::ReleaseInstance();
    }
    BK_SimSetLocalAddresses(nullptr);
    SetLocalAddressProvider(nullptr);
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    CVdTestBase::TearDown();
}

CDeviceManager* CDevListBookTestBase::Manager()
{
    return CDeviceManager::GetExisting();
}

bool CDevListBookTestBase::WriteBook(const QString& strPath, const QJsonObject& jsSpec, QString& strError)
{
    return RunTool({QStringLiteral("write"), strPath,
                    QString::fromUtf8(QJsonDocument(jsSpec).toJson(QJsonDocument::Compact))},
                   strError);
}

bool CDevListBookTestBase::SetBookCells(const QString& strPath, const QJsonObject& jsCells, QString& strError)
{
    return RunTool({QStringLiteral("set"), strPath,
                    QString::fromUtf8(QJsonDocument(jsCells).toJson(QJsonDocument::Compact))},
                   strError);
}

QJsonObject CDevListBookTestBase::ReadBook(const QString& strPath, QString& strError)
{
    QString strOutput;
    if (!RunTool({QStringLiteral("read"), strPath}, strOutput)) {
        strError = strOutput;
        return QJsonObject();
    }
    // Output that is not a JSON object gives an empty object while strError stays as it was.
    return QJsonDocument::fromJson(strOutput.toUtf8()).object();
}

QJsonValue CDevListBookTestBase::Cell(const QJsonObject& jsBook, int nRow, int nColumn)
{
    // Row and column count from 1. Row 0, or an index past the end, gives an undefined QJsonValue.
    const QJsonArray jsRow = jsBook.value(QStringLiteral("rows")).toArray().at(nRow - 1).toArray();
    return jsRow.at(nColumn - 1);
}
