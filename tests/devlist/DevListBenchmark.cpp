/*
 * Benchmarks the device list pages against a simulated farm of DEVICE_COUNT devices. It measures
 * filling the device manager table, sorting each column, filtering by text, and filling the
 * upgrade page and the system tree. main loads the generated farm into the simulator and runs a
 * unicast search so the manager lists the devices. It then builds a shown window holding a
 * CDevManagerUI and points g_pWorld at it while the benchmarks run. Each benchmark empties its
 * page with the "Refresh" command outside timing, so the time covers only the inserts, clicks and
 * the event processing they cause.
 */
#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/CDevManagerUI.h"
#include "devlist/CDevUpgradeUI.h"
#include "foundation/CInitInfoCfg.h"
#include "os/LocalAddresses.h"
#include "system/CSystemConfigUI.h"

#include "bksim.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// VDPROVIX_BENCH_DEVICES overrides the count, to see how a cost grows.
int DEVICE_COUNT = 20000;

// Cameras and recorders of a few models, every seventh one factory-new, in an order that is not the table's.
std::string MakeFarm(int nDevices)
{
    // The model index is (i * 7) % 5, which cycles through all five models every five devices: i =
    // 1..5 gives 2, 4, 1, 3, 0, and indexes below 3 are cameras.
    const char* const aszModels[] = {"VX-IPC-B2431", "VX-IPC-D1220", "VX-IPC-T5442", "VX-NVR-4216", "VX-NVR-4108"};
    std::string strFarm = "{\"defaultAccounts\": [{\"user\": \"admin\", \"password\": \"x\"}], \"devices\": [";
    for (int i = 1; i <= nDevices; ++i)
    {
        const int nModel = (i * 7) % 5;
        char szDevice[320];
        // For i = 300 this writes serial SIMB75700 (300 * 7919 = 2375700, mod 100000), MAC
        // 02:61:00:00:01:2C from the low sixteen bits of i, and "initialized": true, since 300 is
        // not a multiple of 7. 7919 shares no factor with 100000, so serials stay distinct up to
        // 100000 devices, while MACs repeat after 65536.
        std::snprintf(szDevice, sizeof(szDevice),
                      "%s{\"serial\": \"SIMB%05d\", \"mac\": \"02:61:00:00:%02X:%02X\", \"address\": \"local+%d\", "
                      "\"kind\": \"%s\", \"model\": \"%s\", \"detailTypeEx\": \"%s-X\", \"initialized\": %s}",
                      i > 1 ? "," : "", (i * 7919) % 100000, (i >> 8) & 0xFF, i & 0xFF, i, nModel < 3 ? "IPC" : "NVR",
                      aszModels[nModel], aszModels[nModel], i % 7 == 0 ? "false" : "true");
        strFarm += szDevice;
    }
    return strFarm + "]}";
}

// The page in a shown window on the offscreen platform, with the manager listing DEVICE_COUNT devices.
struct BENCH_WORLD
{
    // Owns the window; the page is its child and is deleted with it.
    std::unique_ptr<QWidget> pWindow;
    CDevManagerUI* pPage = nullptr;
    // The manager's list, taken once after the search; every run adds these same pointers again.
    std::vector<IDevice*> vecDevices;
};

// Set only while RunSpecifiedBenchmarks runs, because the world lives on main's stack.
BENCH_WORLD* g_pWorld = nullptr;

void FillTable()
{
    g_pWorld->pPage->DoCommand("Refresh", QVariant(QString()));
    // Runs pending deferred deletions so the removed rows are freed before the refill rather than
    // inside a later timed event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (IDevice* pDevice : g_pWorld->vecDevices)
        g_pWorld->pPage->AddDevice(pDevice);
}

void BM_InsertDevices(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Refresh and the deletions it leaves behind are kept out of the measured time.
        state.PauseTiming();
        g_pWorld->pPage->DoCommand("Refresh", QVariant(QString()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        for (IDevice* pDevice : g_pWorld->vecDevices)
            g_pWorld->pPage->AddDevice(pDevice);
        // Posted work queued by the inserts is counted as part of inserting.
        QCoreApplication::processEvents();
    }
    // The counter reports the table as the last iteration left it.
    state.counters["rows"] = g_pWorld->pPage->Table()->rowCount();
}

// Each iteration clicks the header once more, so the order flips and the whole table is sorted again.
void BM_SortColumn(benchmark::State& state)
{
    const int nColumn = static_cast<int>(state.range(0));
    FillTable();
    // Only the serial and version columns change ShowSerialNo: the serial column sets it and the
    // version column clears it, before UpdateSerialNoColumn applies it. Other columns keep
    // whatever value the previous run left.
    if (nColumn == CDevManagerUI::COL_SERIAL_NO || nColumn == CDevManagerUI::COL_VERSION)
        g_InitInfoCfg.values.ShowSerialNo = nColumn == CDevManagerUI::COL_SERIAL_NO;
    g_pWorld->pPage->UpdateSerialNoColumn();
    for (auto _ : state)
    {
        g_pWorld->pPage->SlotTableDeviveHeaderClicked(nColumn);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = g_pWorld->pPage->Table()->rowCount();
}

void BM_FilterText(benchmark::State& state)
{
    const char* const aszTexts[] = {"", "VX-NVR", "02:61:00:00:0a", "no such text"};
    // state.range(0) runs from 0 to 3 through DenseRange(0, 3), one run per text, and the empty
    // text comes first.
    const char* szText = aszTexts[state.range(0)];
    FillTable();
    g_pWorld->pPage->SearchEdit()->setText(szText);
    for (auto _ : state)
    {
        g_pWorld->pPage->FilterButton()->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        // Deletions left by the filter run untimed so they don't pile up into the next click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // The text is quoted so the empty filter still shows in the label, as "".
    state.SetLabel(std::string("\"") + szText + "\"");
    state.counters["rows"] = g_pWorld->pPage->Table()->rowCount();
}

// The system page's tree, as the main window fills it with every initialised device after a search.
void BM_SystemTreeInsert(benchmark::State& state)
{
    // The page is created once; Refresh empties it untimed on each iteration, and the page is
    // deleted after the counter is read.
    CSystemConfigUI* pSystem = new CSystemConfigUI(g_pWorld->pWindow.get());
    for (auto _ : state)
    {
        state.PauseTiming();
        pSystem->DoCommand("Refresh", QVariant(QString()));
        state.ResumeTiming();
        for (IDevice* pDevice : g_pWorld->vecDevices)
        {
            // Only the low two bits of byInitState are compared: a device whose bits equal 1 is
            // skipped, and any other value, such as 2, is inserted.
            if ((pDevice->m_stSearchInfo.byInitState & 0x03) != 1)
                pSystem->InsertDevice(pDevice);
        }
        QCoreApplication::processEvents();
    }
    state.counters["devices"] = pSystem->DeviceCount();
    delete pSystem;
}

// The upgrade page, filled as the main window fills it after a search: one initialised device at a time, then
// the table read once.
void BM_UpgradePageInsert(benchmark::State& state)
{
    CDevUpgradeUI* pUpgrade = new CDevUpgradeUI(g_pWorld->pWindow.get());
    for (auto _ : state)
    {
        state.PauseTiming();
        pUpgrade->DoCommand("Refresh", QVariant(QString()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        for (IDevice* pDevice : g_pWorld->vecDevices)
            pUpgrade->AddDevice(pDevice);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = pUpgrade->Table()->rowCount();
    delete pUpgrade;
}

// Fixed iteration counts keep the runs short at 20000 devices, since each iteration refills the
// whole page.
BENCHMARK(BM_InsertDevices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpgradePageInsert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SystemTreeInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
// One run per column from COL_STATE to COL_VERSION, each sorting four times.
BENCHMARK(BM_SortColumn)->DenseRange(CDevManagerUI::COL_STATE, CDevManagerUI::COL_VERSION)
    ->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_FilterText)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, because the platform is chosen when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Called after QApplication, which removes its own options from argc and argv first.
    benchmark::Initialize(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (qEnvironmentVariableIsSet("VDPROVIX_BENCH_DEVICES"))
        DEVICE_COUNT = qEnvironmentVariableIntValue("VDPROVIX_BENCH_DEVICES");
    // The address provider and the simulator are both given the same single local address, so the
    // page and the simulated search agree on it.
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");

    char szError[256] = {};
    // A farm that fails to load ends the run with exit code 1 and the simulator's error text.
    if (!BK_SimLoadFarmText(MakeFarm(DEVICE_COUNT).c_str(), szError, sizeof(szError)))
    {
        std::fprintf(stderr, "farm: %s\n", szError);
        return 1;
    }
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    pManager->SearchDevice(SF_SEARCH_UNICAST, DEVICE_COUNT, "192.168.7.1", false);
    // Lets events posted by the search run before the list is read.
    QCoreApplication::processEvents();

    {
        // Scoped so the window and page are destroyed before the manager is released.
        BENCH_WORLD world;
        world.vecDevices = pManager->GetDeviceList();
        std::fprintf(stderr, "devices listed: %zu\n", world.vecDevices.size());
        world.pWindow = std::make_unique<QWidget>();
        world.pWindow->resize(1400, 800);
        auto* pLayout = new QVBoxLayout(world.pWindow.get());
        world.pPage = new CDevManagerUI(world.pWindow.get());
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
