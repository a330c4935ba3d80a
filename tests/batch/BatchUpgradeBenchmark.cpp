// Batch upgrade of 100 simulated devices, five at a time, each scripted to take T: the run should end within
// 1.1x of 20 T and every row should read "Succeed." (read back by openpyxl). Run by hand: build/bin/bench_batch_upgrade.

#include "system/CDevBatchConfig.h"

#include "SimFirmwarePackage.h"
#include "foundation/CInitInfoCfg.h"
#include "os/LocalAddresses.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

namespace {

const int DEVICES = 100;
const int PARALLEL = 5;
const int STEP_MS = 10;
const int SEND_STEPS = 10;
const int DEVICE_STEPS = 4; // 25, 50, 75, 100
// One task takes SEND_STEPS plus DEVICE_STEPS steps of STEP_MS each: (10 + 4) * 10 = 140 ms, the T
// of the ratio.
const int TASK_MS = (SEND_STEPS + DEVICE_STEPS) * STEP_MS;
const char MODEL[] = "VX-IPC-B100";

QTemporaryDir& TempDir()
{
    static QTemporaryDir s_dir;
    return s_dir;
}

std::string DeviceIP(int i)
{
    return "10.61." + std::to_string(i / 200) + "." + std::to_string(10 + i % 200);
}

bool LoadFarm()
{
    std::ostringstream ss;
    ss << R"({"defaultAccounts": [{"user": "admin", "password": "Bench-Pass-1"}], "devices": [)";
    for (int i = 0; i < DEVICES; ++i) {
        // The MAC's last octet is i in lower-case hex, padded to two digits below 16: i = 10 gives
        // 0a and i = 99 gives 63. std::dec restores decimal before the address and the timings are
        // written.
        ss << (i ? "," : "") << R"({"serial": "BUPG)" << i << R"(", "mac": "02:7D:00:00:00:)" << (i < 16 ? "0" : "")
           << std::hex << i << std::dec << R"(", "address": ")" << DeviceIP(i) << R"(", "kind": "IPC", "model": ")"
           << MODEL << R"(", "upgrade": {"stepMs": )" << STEP_MS << R"(, "sendSteps": )" << SEND_STEPS
           << R"(, "deviceSteps": [25, 50, 75, 100], "reboot": false}})";
    }
    ss << "]}";
    char szError[512] = {};
    // False here makes BM_Upgrade skip with an error instead of timing an empty farm.
    return BK_SimLoadFarmText(ss.str().c_str(), szError, sizeof(szError));
}

QString WritePackage()
{
    SIM_FIRMWARE_PACKAGE stPackage;
    stPackage.strModel = MODEL;
    stPackage.strVersion = "6.0";
    stPackage.vecPayload.assign(4096, 0x5A);
    const std::vector<uint8_t> vecBytes = BuildFirmwarePackage(stPackage);
    const QString strPath = TempDir().filePath("fw.bin");
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<qint64>(vecBytes.size()));
    return strPath;
}

QString MakeBook(const QString& strFirmware)
{
    // The header row holds a single cell. Each device row holds address, port, login, user,
    // password and firmware path, so the seventh column is left for the result that FilledResults
    // reads.
    QJsonArray jsRows{QJsonArray{"IP"}};
    for (int i = 0; i < DEVICES; ++i)
        jsRows.append(QJsonArray{QString::fromStdString(DeviceIP(i)), 37777, "TCP", "admin", "Bench-Pass-1", strFirmware});
    const QString strPath = TempDir().filePath("upgrade.xlsx");
    const QJsonObject jsSpec{{"sheets", QJsonArray{QJsonObject{{"name", "Batch Upgrade"}, {"rows", jsRows}}}}};
    QProcess process;
    process.start("/usr/bin/python3", {VD_TEST_DATA "/batch/batch_book.py", "make", strPath,
                                       QString::fromUtf8(QJsonDocument(jsSpec).toJson(QJsonDocument::Compact))});
    process.waitForFinished(120000);
    return strPath;
}

int FilledResults(const QString& strPath)
{
    QProcess process;
    process.start("/usr/bin/python3", {VD_TEST_DATA "/batch/batch_book.py", "dump", strPath});
    process.waitForFinished(120000);
    const QJsonArray jsRows = QJsonDocument::fromJson(process.readAllStandardOutput())
                                  .object()
                                  .value("sheets")
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value("rows")
                                  .toArray();
    int nFilled = 0;
    // Starts at 1 to skip the header row and reads index 6, the seventh column. A failed dump
    // parses to an empty array and yields 0.
    for (int r = 1; r < jsRows.size(); ++r)
        nFilled += jsRows.at(r).toArray().at(6).toString() == "Succeed." ? 1 : 0;
    return nFilled;
}

void BM_Upgrade(benchmark::State& state)
{
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");
    BK_Init(nullptr, nullptr);
    if (!LoadFarm()) {
        state.SkipWithError("farm");
        return;
    }
    // Set after BK_Init and before the run, so the engine upgrades at most PARALLEL devices at
    // once.
    g_InitInfoCfg.values.nUpdateParallel = PARALLEL;
    // The package and the workbook are built outside the timed loop, so only RunBatch is measured.
    const QString strPath = MakeBook(WritePackage());
    double dRatio = 0;
    // Iterations(1) makes this body run once, so dRatio holds that single run.
    for (auto _ : state) {
        const auto tpStart = std::chrono::steady_clock::now();
        CDevBatchConfig::GetInstance()->RunBatch(strPath, BATCH_OP_UPGRADE);
        const double dMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tpStart).count();
        // Divides by the ideal time of DEVICES / PARALLEL rounds of TASK_MS: 100 / 5 * 140 = 2800
        // ms, so a run of 3000 ms gives about 1.07.
        dRatio = dMs / (static_cast<double>(DEVICES) / PARALLEL * TASK_MS);
    }
    state.counters["task_ms"] = TASK_MS;
    state.counters["ratio_to_20T"] = dRatio;
    state.counters["succeeded"] = FilledResults(strPath);
    state.counters["sessions_left"] = BK_SimGetTotalSessionCount();
    // The engine is destroyed before BK_Cleanup, the same order as the batch fixture's TearDown.
    CDevBatchConfig::DestroyInstance();
    BK_Cleanup();
}
BENCHMARK(BM_Upgrade)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Constructed before any benchmark runs, so a Qt application object exists while the engine
    // and QProcess work.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
