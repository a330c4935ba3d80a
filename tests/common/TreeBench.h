#pragma once

// Shared set-up of the page-tree benchmarks: a farm of cameras and recorders found by one search, and a page
// that the benchmark program builds in a window and feeds with the listed devices.

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "os/LocalAddresses.h"

#include "bksim.h"

#include <QApplication>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TreeBench {

// Cameras and recorders on consecutive addresses, listed in an order that is not the tree's.
inline std::string MakeFarm(int nDevices)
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

inline std::vector<IDevice*>& Devices()
{
    static std::vector<IDevice*> s_vecDevices;
    return s_vecDevices;
}

// Lists the farm's devices (VDPROVIX_BENCH_DEVICES overrides the count, to see how a cost grows), shows the page
// that fnMakePage builds in a window and runs the registered benchmarks. Returns the program's exit code.
inline int Run(int argc, char** argv, int nDefaultCount, const std::function<QWidget*(QWidget*)>& fnMakePage)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    int nCount = nDefaultCount;
    if (qEnvironmentVariableIsSet("VDPROVIX_BENCH_DEVICES"))
        nCount = qEnvironmentVariableIntValue("VDPROVIX_BENCH_DEVICES");
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");

    char szError[256] = {};
    if (!BK_SimLoadFarmText(MakeFarm(nCount).c_str(), szError, sizeof(szError))) {
        std::fprintf(stderr, "farm: %s\n", szError);
        return 1;
    }
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    pManager->SearchDevice(SF_SEARCH_UNICAST, nCount, "192.168.7.1", false);
    QCoreApplication::processEvents();
    {
        Devices() = pManager->GetDeviceList();
        std::fprintf(stderr, "devices listed: %zu\n", Devices().size());
        auto pWindow = std::make_unique<QWidget>();
        pWindow->resize(1200, 800);
        auto* pLayout = new QVBoxLayout(pWindow.get());
        pLayout->addWidget(fnMakePage(pWindow.get()));
        pWindow->show();
        QCoreApplication::processEvents();
        benchmark::RunSpecifiedBenchmarks();
        Devices().clear();
    }
    CDeviceManager::ReleaseInstance();
    benchmark::Shutdown();
    return 0;
}

} // namespace TreeBench
