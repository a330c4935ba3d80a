/*
 * Times the page's "Sync PC" operation over simulated devices that each answer after 200 ms. main
 * loads a farm of 101 such devices and finds them with a unicast search. It puts them all in a
 * CSystemConfigUI with admin credentials, and forwards system messages from the device manager to
 * the page. The benchmark times one device alone, then the other 100 together, and reports how the
 * second compares with ceil(100 / 5) times the first.
 */
#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "os/LocalAddresses.h"
#include "system/CSystemConfigUI.h"

#include "bksim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One system operation on many slow devices against the ideal schedule of five at a time: ceil(n / 5) times
// the time one device takes alone, measured in the same run.

namespace {

const int DEVICE_COUNT = 100;
const int LATENCY_MS = 200;
const char PASSWORD[] = "Bench-Admin-01";

// Builds the farm as JSON text. It has one default admin account and nDevices IPC entries with
// serials from SIMO00001 up, a MAC whose last two bytes hold the index, address offset i + 10, and
// the shared latency. A comma precedes every entry after the first.
std::string MakeFarm(int nDevices)
{
    std::string strFarm =
        std::string("{\"defaultAccounts\": [{\"user\": \"admin\", \"password\": \"") + PASSWORD + "\"}], \"devices\": [";
    for (int i = 1; i <= nDevices; ++i) {
        char szDevice[320];
        std::snprintf(szDevice, sizeof(szDevice),
                      "%s{\"serial\": \"SIMO%05d\", \"mac\": \"02:63:00:00:%02X:%02X\", \"address\": \"local+%d\", "
                      "\"kind\": \"IPC\", \"latencyMs\": %d}",
                      i > 1 ? "," : "", i, (i >> 8) & 0xFF, i & 0xFF, i + 10, LATENCY_MS);
        strFarm += szDevice;
    }
    return strFarm + "]}";
}

// Set in main before the benchmarks run, and cleared before its window is destroyed.
CSystemConfigUI* g_pPage = nullptr;

// Checks the first nCount device items (from nFirst) and runs "Sync PC" on them; returns the milliseconds.
double RunOn(int nFirst, int nCount)
{
    QTreeWidget* pTree = g_pPage->DeviceTree();
    int nIndex = 0;
    // Items with children are skipped, so nIndex counts device leaves only. Every device outside
    // [nFirst, nFirst + nCount) is unchecked, which clears the previous run's selection.
    for (QTreeWidgetItemIterator it(pTree); *it; ++it) {
        if ((*it)->childCount() > 0)
            continue;
        const bool bChecked = nIndex >= nFirst && nIndex < nFirst + nCount;
        (*it)->setCheckState(0, bChecked ? Qt::Checked : Qt::Unchecked);
        ++nIndex;
    }
    QElapsedTimer timer;
    timer.start();
    g_pPage->btnSyncPc->click();
    // The click only starts the work. The loop pumps events in slices of at most 5 ms until the
    // running-operation count is 0, so the time covers every device's result.
    while (g_pPage->m_nRunningOps != 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_SyncPcOnSlowDevices(benchmark::State& state)
{
    double dOne = 0;
    double dAll = 0;
    for (auto _ : state) {
        // The last device alone, then the others together: each logs in afresh.
        dOne = RunOn(DEVICE_COUNT, 1);
        dAll = RunOn(0, DEVICE_COUNT);
    }
    // Five at a time, 100 devices need 20 rounds. If one device takes 450 ms, the ideal is 9000
    // ms, and a ratio above 1 is time beyond that schedule.
    const double dIdeal = std::ceil(DEVICE_COUNT / 5.0) * dOne;
    state.counters["one_device_ms"] = dOne;
    state.counters["all_devices_ms"] = dAll;
    state.counters["ideal_ms"] = dIdeal;
    state.counters["ratio"] = dAll / dIdeal;
    state.counters["max_workers"] = g_pPage->MaxRunningThreads();
}

// One iteration is enough: each pass overwrites dOne and dAll, so the counters report only the
// last one.
BENCHMARK(BM_SyncPcOnSlowDevices)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // QApplication reads the platform at construction, so it must be set first. Offscreen lets the
    // window be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The page's address provider and the simulator are given the same local address.
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");
    char szError[256] = {};
    // The extra device beyond DEVICE_COUNT serves the single-device run.
    if (!BK_SimLoadFarmText(MakeFarm(DEVICE_COUNT + 1).c_str(), szError, sizeof(szError))) {
        std::fprintf(stderr, "farm: %s\n", szError);
        return 1;
    }
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    pManager->SearchDevice(SF_SEARCH_UNICAST, DEVICE_COUNT + 1, "192.168.7.11", false);
    QCoreApplication::processEvents();
    {
        auto pWindow = std::make_unique<QWidget>();
        pWindow->resize(1200, 800);
        auto* pLayout = new QVBoxLayout(pWindow.get());
        g_pPage = new CSystemConfigUI(pWindow.get());
        pLayout->addWidget(g_pPage);
        pWindow->show();
        QObject::connect(pManager, &CDeviceManager::SigHandleDeviceMessage, g_pPage, [](STMESSAGE stMsg) {
            if (stMsg.nMsgType == MSG_SYSTEM)
                g_pPage->HandleDeviceMessage(stMsg);
        });
        for (IDevice* pDevice : pManager->GetDeviceList()) {
            // Copying size - 1 bytes never writes the last byte of either field.
            std::strncpy(pDevice->m_szUserName, "admin", sizeof(pDevice->m_szUserName) - 1);
            std::strncpy(pDevice->m_szPassword, PASSWORD, sizeof(pDevice->m_szPassword) - 1);
            g_pPage->InsertDevice(pDevice);
        }
        QCoreApplication::processEvents();
        std::fprintf(stderr, "devices in the tree: %d\n", g_pPage->DeviceCount());
        benchmark::RunSpecifiedBenchmarks();
        // Every device is logged out while the page still exists; then the window, and with it the
        // page, goes before the manager is released.
        for (IDevice* pDevice : pManager->GetDeviceList())
            static_cast<CDevice*>(pDevice)->Logout();
        g_pPage = nullptr;
    }
    CDeviceManager::ReleaseInstance();
    benchmark::Shutdown();
    return 0;
}
