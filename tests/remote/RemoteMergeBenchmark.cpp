/*
 * Benchmarks how long the remote-device page takes to merge search results into its list as they
 * arrive in bursts. The device's channel table is filled once, and each benchmark iteration builds
 * a fresh page bound to that device and resets the search count. It then appends results under the
 * device's table lock and times one fill-and-filter pass per burst. Average and worst merge times
 * over all bursts of both iterations become counters, and an iteration fails if the list does not
 * end with one row per result.
 */
#include "device/CDevice.h"

#include "remote/CRemoteSetDlg.h"

#include <QApplication>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

const int RESULTS = 1024;
const int BURSTS = 64;

REMOTE_SEARCH_RESULT Result(int i)
{
    REMOTE_SEARCH_RESULT st;
    std::memset(&st, 0, sizeof(st));
    st.dwSize = sizeof(st);
    std::snprintf(st.szIP, sizeof(st.szIP), "10.6.%d.%d", i / 250, i % 250 + 1);
    std::snprintf(st.szMac, sizeof(st.szMac), "02:5a:60:00:%02x:%02x", (i >> 8) & 0xff, i & 0xff);
    std::snprintf(st.szSerialNo, sizeof(st.szSerialNo), "SIMB%06d", i);
    std::strcpy(st.szDevType, "VX-IPC-B2431");
    std::strcpy(st.szProtocol, i % 4 == 0 ? "Onvif" : "Brekka2");
    st.nPort = 37777;
    st.dwInitState = 2;
    return st;
}

// 1,024 results arrive in 64 bursts; each burst re-merges the whole result table against the rows shown, with
// presence checks against 1,024 channel records (none of which holds a found camera, so every result stays).
void BM_MergeBursts(benchmark::State& state)
{
    CDevice device;
    {
        CDevice::REMOTE_TABLES& st = device.RemoteTables();
        std::lock_guard<std::mutex> lock(device.RemoteTableLock());
        st.m_nRemoteCameraCount = RemoteConst::MAX_REMOTE_CAMERAS;
        for (int i = 0; i < st.m_nRemoteCameraCount; ++i) {
            REMOTE_CAMERA_INFO& r = st.m_stRemoteCameras[static_cast<size_t>(i)];
            r.Enable = true;
            r.Address = "10.5." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
            r.SerialNo = "SIMA" + std::to_string(i);
        }
    }
    double fMaxMs = 0;
    double fTotalMs = 0;
    int nMerges = 0;
    for (auto _ : state) {
        CRemoteSetDlg page;
        page.SetDevice(&device);
        {
            std::lock_guard<std::mutex> lock(device.RemoteTableLock());
            // Resetting the count makes both iterations write from index 0 again, so the table
            // index never passes RESULTS.
            device.RemoteTables().m_nRemoteSearchCount = 0;
        }
        for (int nBurst = 0; nBurst < BURSTS; ++nBurst) {
            {
                std::lock_guard<std::mutex> lock(device.RemoteTableLock());
                CDevice::REMOTE_TABLES& st = device.RemoteTables();
                for (int i = 0; i < RESULTS / BURSTS; ++i) {
                    st.m_stRemoteSearchResults[static_cast<size_t>(st.m_nRemoteSearchCount)] =
                        Result(st.m_nRemoteSearchCount);
                    ++st.m_nRemoteSearchCount;
                }
            }
            // Only the fill and filter calls are timed; appending the burst's 16 results is not.
            const auto tpStart = std::chrono::steady_clock::now();
            page.FillSearchResultList();
            page.FilterSearchResults();
            const double fMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tpStart).count();
            fMaxMs = std::max(fMaxMs, fMs);
            fTotalMs += fMs;
            ++nMerges;
        }
        // Checked once all 64 bursts of the iteration are merged.
        if (page.SearchModel()->rowCount() != RESULTS)
            state.SkipWithError("not every result got its row");
        // Detaches the page from the device before the page is destroyed at the end of the
        // iteration; the device outlives every page.
        page.SetDevice(nullptr);
    }
    // The average is taken over 2 × 64 = 128 merges; the max with 1 only keeps the division
    // defined if no merge ran.
    state.counters["merge_ms_avg"] = fTotalMs / std::max(nMerges, 1);
    state.counters["merge_ms_max"] = fMaxMs;
}

BENCHMARK(BM_MergeBursts)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, because the platform plugin is chosen then; offscreen lets
    // the page's widgets exist without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
