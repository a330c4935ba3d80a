#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "os/LocalAddresses.h"
#include "system/CSystemConfigUI.h"

#include "bksim.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// VDPROVIX_BENCH_DEVICES overrides the count, to see how a cost grows.
int DEVICE_COUNT = 5000;

// Cameras and recorders on consecutive addresses, listed in an order that is not the tree's.
std::string MakeFarm(int nDevices)
{
    std::string strFarm = "{\"defaultAccounts\": [{\"user\": \"admin\", \"password\": \"x\"}], \"devices\": [";
    for (int i = 1; i <= nDevices; ++i) {
        char szDevice[320];
        std::snprintf(szDevice, sizeof(szDevice),
                      "%s{\"serial\": \"SIMG%05d\", \"mac\": \"02:62:00:00:%02X:%02X\", \"address\": \"local+%d\", "
                      "\"kind\": \"%s\", \"model\": \"VX-%s-B1\"}",
                      i > 1 ? "," : "", (i * 7919) % 100000, (i >> 8) & 0xFF, i & 0xFF, i, i % 5 ? "IPC" : "NVR",
                      i % 5 ? "IPC" : "NVR");
        strFarm += szDevice;
    }
    return strFarm + "]}";
}

struct BENCH_WORLD
{
    std::unique_ptr<QWidget> pWindow;
    CSystemConfigUI* pPage = nullptr;
    std::vector<IDevice*> vecDevices;
};

BENCH_WORLD* g_pWorld = nullptr;

int TreeDevices()
{
    return g_pWorld->pPage->DeviceCount();
}

// The main window feeds every listed device after a search, in the manager's order.
void BM_InsertDevices(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        g_pWorld->pPage->DoCommand("Filter", QVariant(QString()));
        state.ResumeTiming();
        for (IDevice* pDevice : g_pWorld->vecDevices)
            g_pWorld->pPage->InsertDevice(pDevice);
        QCoreApplication::processEvents();
    }
    state.counters["devices"] = TreeDevices();
}

void BM_Filter(benchmark::State& state)
{
    const char* const aszTexts[] = {"", "NVR", "192.168.9.", "no such text"};
    const char* szText = aszTexts[state.range(0)];
    g_pWorld->pPage->editFilter->setText(szText);
    for (auto _ : state) {
        g_pWorld->pPage->FilterDevices();
        QCoreApplication::processEvents();
    }
    state.SetLabel(std::string("\"") + szText + "\"");
    state.counters["devices"] = TreeDevices();
}

BENCHMARK(BM_InsertDevices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Filter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (qEnvironmentVariableIsSet("VDPROVIX_BENCH_DEVICES"))
        DEVICE_COUNT = qEnvironmentVariableIntValue("VDPROVIX_BENCH_DEVICES");
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");

    char szError[256] = {};
    if (!BK_SimLoadFarmText(MakeFarm(DEVICE_COUNT).c_str(), szError, sizeof(szError))) {
        std::fprintf(stderr, "farm: %s\n", szError);
        return 1;
    }
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    pManager->SearchDevice(SF_SEARCH_UNICAST, DEVICE_COUNT, "192.168.7.1", false);
    QCoreApplication::processEvents();
    {
        BENCH_WORLD world;
        world.vecDevices = pManager->GetDeviceList();
        std::fprintf(stderr, "devices listed: %zu\n", world.vecDevices.size());
        world.pWindow = std::make_unique<QWidget>();
        world.pWindow->resize(1200, 800);
        auto* pLayout = new QVBoxLayout(world.pWindow.get());
        world.pPage = new CSystemConfigUI(world.pWindow.get());
        pLayout->addWidget(world.pPage);
        world.pWindow->show();
        QCoreApplication::processEvents();
        g_pWorld = &world;
        benchmark::RunSpecifiedBenchmarks();
        g_pWorld = nullptr;
    }
    CDeviceManager::ReleaseInstance();
    benchmark::Shutdown();
    return 0;
}
