/*
 * Benchmarks the system page's device tree, which TreeBench builds through the callback in main.
 * One benchmark feeds every listed device into the page after clearing the filter. The other times
 * filtering the tree by four texts, each over three iterations.
 */
#include "TreeBench.h"

#include "system/CSystemConfigUI.h"

#include <QLineEdit>

namespace {

CSystemConfigUI* g_pPage = nullptr;

int TreeDevices()
{
    return g_pPage->DeviceCount();
}

// The main window feeds every listed device after a search, in the manager's order.
void BM_InsertDevices(benchmark::State& state)
{
    for (auto _ : state) {
        // Clearing the filter stays outside the timed part.
        state.PauseTiming();
        g_pPage->DoCommand("Filter", QVariant(QString()));
        state.ResumeTiming();
        for (IDevice* pDevice : TreeBench::Devices())
            g_pPage->InsertDevice(pDevice);
        QCoreApplication::processEvents();
    }
    state.counters["devices"] = TreeDevices();
}

void BM_Filter(benchmark::State& state)
{
    // range(0) picks the text: empty, "NVR", an address prefix, and one that matches nothing.
    const char* const aszTexts[] = {"", "NVR", "192.168.9.", "no such text"};
    const char* szText = aszTexts[state.range(0)];
    g_pPage->editFilter->setText(szText);
    for (auto _ : state) {
        g_pPage->FilterDevices();
        QCoreApplication::processEvents();
    }
    // The quotes keep the empty text visible in the report label.
    state.SetLabel(std::string("\"") + szText + "\"");
    state.counters["devices"] = TreeDevices();
}

BENCHMARK(BM_InsertDevices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Filter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return TreeBench::Run(argc, argv, 5000, [](QWidget* pParent) {
        g_pPage = new CSystemConfigUI(pParent);
        return g_pPage;
    });
}
