#include "device/CDeviceManager.h"

#include "os/LocalAddresses.h"

#include "bksim.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A farm of nDevices zero-latency cameras at local+1 .. local+nDevices.
std::string MakeFarm(int nDevices)
{
    std::string strFarm = "{\"defaultAccounts\": [{\"user\": \"admin\", \"password\": \"x\"}], \"devices\": [";
    for (int i = 1; i <= nDevices; ++i) {
        char szDevice[256];
        // The MAC's last two bytes hold i in hex, high byte first, so every MAC differs for up to
        // 65535 devices; entries from the second on are preceded by a comma.
        std::snprintf(szDevice, sizeof(szDevice),
                      "%s{\"serial\": \"SIMB%05d\", \"mac\": \"02:60:00:00:%02X:%02X\", \"address\": \"local+%d\"}",
                      i > 1 ? "," : "", i, (i >> 8) & 0xFF, i & 0xFF, i);
        strFarm += szDevice;
    }
    return strFarm + "]}";
}

// Search by address range and admission of every answer into the device list.
void BM_SearchAndAdmit(benchmark::State& state)
{
    const int nDevices = static_cast<int>(state.range(0));
    char szError[256] = {};
    if (!BK_SimLoadFarmText(MakeFarm(nDevices).c_str(), szError, sizeof(szError))) {
        state.SkipWithError(szError);
        return;
    }
    size_t nListed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CDeviceManager::AllowCreation();
        CDeviceManager* pManager = CDeviceManager::GetInstance();
        state.ResumeTiming();
        pManager->SearchDevice(SF_SEARCH_UNICAST, nDevices, "192.168.7.1", false);
        state.PauseTiming();
        nListed = pManager->GetDeviceList().size();
        QCoreApplication::processEvents();
        CDeviceManager::ReleaseInstance();
        state.ResumeTiming();
    }
    state.counters["listed"] = static_cast<double>(nListed);
    // Only the count from the last iteration is checked; a shortfall marks the run as an error.
    if (nListed != static_cast<size_t>(nDevices))
        state.SkipWithError("not every device was listed");
}

BENCHMARK(BM_SearchAndAdmit)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
