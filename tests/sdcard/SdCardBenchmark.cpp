#include "sdcard/CDriveMonitorThread.h"
#include "sdcard/CSDCardInfoUI.h"

#include "CSgIoBackend.h"
#include "CVolumeCatalog.h"
#include "IStorageBackend.h"
#include "SimCardReaderApi.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// One catalogue refresh and walk on the simulated reader (the default world: a reader and a stick).
void BM_CatalogueTickSim(benchmark::State& state)
{
    SimReader_LoadDefault();
    for (auto _ : state) {
        CVolumeCatalog::Instance().Refresh();
        benchmark::DoNotOptimize(CVolumeCatalog::Instance().Volumes());
    }
}
BENCHMARK(BM_CatalogueTickSim);

// The same on this machine's disks through libudev (lists only; opens no device).
void BM_CatalogueTickUdev(benchmark::State& state)
{
    CSgIoBackend backend;
    SetStorageBackend(&backend);
    for (auto _ : state) {
        CVolumeCatalog::Instance().Refresh();
        benchmark::DoNotOptimize(CVolumeCatalog::Instance().Volumes());
    }
    SetStorageBackend(nullptr);
    CVolumeCatalog::Instance().Refresh();
}
BENCHMARK(BM_CatalogueTickUdev);

// A whole CheckDrives tick of the page once its monitors run (the steady state while the page is shown).
void BM_PageTickSteady(benchmark::State& state)
{
    SimReader_LoadDefault();
    CDriveMonitorThread::SetLibraryPath(VD_BIN_DIR "/cardsense/libcardsense.so");
    {
        CSDCardInfoUI page(nullptr);
        page.CheckDrives();
        for (auto _ : state)
            page.CheckDrives();
    }
    CDriveMonitorThread::SetLibraryPath(QString());
}
BENCHMARK(BM_PageTickSteady);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
