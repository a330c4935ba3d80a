// Batch engine over 1,000 simulated devices with a fixed latency per call: the allow-list and the encode sheet.
// The run should stay within 1.1x of the ideal schedule (rows x calls x latency on one row thread); every result
// cell must be filled (read back by openpyxl). Run by hand: build/bin/bench_batch.

#include "system/CDevBatchConfig.h"

#include "os/LocalAddresses.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Farm size; DeviceIP, LoadFarm and MakeBook each walk indices 0 to 999.
const int DEVICES = 1000;
// Latency per delayed call given to every device; DelayedCalls multiplies by it for the ideal
// time.
const int LATENCY_MS = 5;

QTemporaryDir& TempDir()
{
    // The function-local static keeps both workbooks until the process exits and is created on
    // first use.
    static QTemporaryDir s_dir;
    return s_dir;
}

std::string DeviceIP(int i)
{
    return "10.60." + std::to_string(i / 200) + "." + std::to_string(10 + i % 200);
}

bool LoadFarm()
{
    std::ostringstream ss;
    ss << R"({"defaultAccounts": [{"user": "admin", "password": "Bench-Pass-1"}], "devices": [)";
    for (int i = 0; i < DEVICES; ++i) {
        // The MAC's last two bytes are i / 256 and i % 256 in two-digit hex, so i = 300 gives
        // 02:7C:00:00:01:2c. The stream goes back to decimal before the address and latency.
        ss << (i ? "," : "") << R"({"serial": "BENCH)" << i << R"(", "mac": "02:7C:00:00:)" << (i / 256 < 16 ? "0" : "")
           << std::hex << i / 256 << ":" << (i % 256 < 16 ? "0" : "") << i % 256 << std::dec << R"(", "address": ")"
           << DeviceIP(i) << R"(", "latencyMs": )" << LATENCY_MS
           << R"(, "configs": {"Encode@0": {"MainFormat": [{"Video": {"Compression": "H.264", "BitRate": 1024}}]},)"
           << R"("SmartEncode@0": {"Enable": true}}})";
    }
    ss << "]}";
    char szError[512] = {};
    // The error text filled by the simulation is not shown; a false return makes RunSheet skip the
    // benchmark.
    return BK_SimLoadFarmText(ss.str().c_str(), szError, sizeof(szError));
}

QString MakeBook(const QString& strSheet, bool bEncode)
{
    // The first row is a header; FilledResults starts counting from the second row for this
    // reason.
    QJsonArray jsRows{QJsonArray{"IP"}};
    for (int i = 0; i < DEVICES; ++i) {
        QJsonArray jsRow{QString::fromStdString(DeviceIP(i)), 37777, "TCP", "admin", "Bench-Pass-1"};
        if (bEncode) {
            // Columns 6 to 8 are compression, smart-encoding text and main-stream bitrate, so the
            // result is column 9.
            jsRow << "H.265" << "true" << 2048;
        } else {
            // One section pair fills columns 6 and 7, and the allowlist result stays in column 18.
            jsRow << "192.168.1.10" << "192.168.1.20";
        }
        jsRows.append(jsRow);
    }
    const QString strPath = TempDir().filePath(strSheet + ".xlsx");
    const QJsonObject jsSpec{{"sheets", QJsonArray{QJsonObject{{"name", strSheet}, {"rows", jsRows}}}}};
    QProcess process;
    process.start("/usr/bin/python3", {VD_TEST_DATA "/batch/batch_book.py", "make", strPath,
                                       QString::fromUtf8(QJsonDocument(jsSpec).toJson(QJsonDocument::Compact))});
    // The script's exit status is not checked; the path is returned either way, and FilledResults
    // would then report 0.
    process.waitForFinished(120000);
    return strPath;
}

int FilledResults(const QString& strPath, int nColumn)
{
    QProcess process;
    process.start("/usr/bin/python3", {VD_TEST_DATA "/batch/batch_book.py", "dump", strPath});
    process.waitForFinished(120000);
    // If the dump produces no JSON, the chain ends in an empty array and the count is 0.
    const QJsonArray jsRows = QJsonDocument::fromJson(process.readAllStandardOutput())
                                  .object()
                                  .value("sheets")
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value("rows")
                                  .toArray();
    int nFilled = 0;
    for (int r = 1; r < jsRows.size(); ++r)
        nFilled += jsRows.at(r).toArray().at(nColumn - 1).toString() == "Succeed." ? 1 : 0;
    return nFilled;
}

// Calls that wait the device's latency, from the request log.
long DelayedCalls()
{
    // Called with no buffer, this returns the size the log needs.
    const int32_t nSize = BK_SimRequestLog(nullptr, 0);
    // The buffer holds at least one byte, so data() is usable and terminated even for an empty
    // log.
    std::vector<char> vecLog(static_cast<size_t>(nSize > 0 ? nSize : 1), '\0');
    BK_SimRequestLog(vecLog.data(), static_cast<int32_t>(vecLog.size()));
    std::istringstream ss(vecLog.data());
    std::string strLine;
    long nCalls = 0;
    for (; std::getline(ss, strLine);) {
        for (const char* szOp : {"Login|", "LoginSecure|", "GetNamedConfig|", "SetNamedConfig|", "QuerySystemInfo|",
                                 "RebootDev|"}) {
            // rfind at position 0 tests for a prefix, and the break counts each line once. Logout
            // lines are not in the list and add nothing.
            if (strLine.rfind(szOp, 0) == 0) {
                ++nCalls;
                break;
            }
        }
    }
    return nCalls;
}

void RunSheet(benchmark::State& state, const QString& strSheet, ENUM_BATCH_OPS eOp, int nColumn)
{
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");
    BK_Init(nullptr, nullptr);
    if (!LoadFarm()) {
        state.SkipWithError("farm");
        return;
    }
    // Only the encode operation builds encode rows; any other operation gets allowlist rows.
    const QString strPath = MakeBook(strSheet, eOp == BATCH_OP_MODIFY_ENCODE);
    double dRatio = 0;
    // The benchmarks are registered with one iteration, so dRatio holds that single run's measure.
    for (auto _ : state) {
        BK_SimClearRequestLog();
        const auto tpStart = std::chrono::steady_clock::now();
        CDevBatchConfig::GetInstance()->RunBatch(strPath, eOp);
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tpStart).count();
        // Ideal time is the logged delayed calls times 5 ms, all taken one after another; 6000
        // calls would give 30 s.
        const double dIdeal = static_cast<double>(DelayedCalls()) * LATENCY_MS / 1000.0;
        // The ratio is reported as 0 when no delayed call was logged, rather than dividing by
        // zero.
        dRatio = dIdeal > 0 ? dSeconds / dIdeal : 0;
    }
    state.counters["ratio_to_ideal"] = dRatio;
    state.counters["filled"] = FilledResults(strPath, nColumn);
    // Reports the session count the simulation still holds after the run.
    state.counters["sessions_left"] = BK_SimGetTotalSessionCount();
    // Destroying the engine and cleaning up the SDK lets the next benchmark start with a fresh
    // initialisation.
    CDevBatchConfig::DestroyInstance();
    BK_Cleanup();
}

void BM_AllowList(benchmark::State& state)
{
    // Allowlist results are in column 18.
    RunSheet(state, "Add to Allowlist", BATCH_OP_ADD_ALLOWLIST, 18);
}
void BM_Encode(benchmark::State& state)
{
    // Encode results are in column 9.
    RunSheet(state, "Batch Modify Encode", BATCH_OP_MODIFY_ENCODE, 9);
}
// Real time is reported because RunBatch's work is measured by wall clock, as dRatio is.
BENCHMARK(BM_AllowList)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Encode)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists for the whole run, before any benchmark starts.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
