// The Tarnel 34 form's VelocityMonitoring page (a program of its own, as the
// form needs an application), on the staged layout of version 0202: the
// page's display (41 re-reads, five diagrams) beside the 41 bare re-reads of
// its editors, once with nothing changed (the diagrams stay as they are) and
// once with every limit's switch mode changed in the data set before each
// display (all five diagrams painted again, the combos refilled), beside the
// bare re-reads under the same changes.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_tarnel3x_bench
#include "BenchRatio.h"
#include "Tarnel3xBenchSetUp.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

namespace {

// The Tarnel 34 with every limit on and the page in front.
struct FormSetUp : Tarnel3xBenchSetUp {
    FormSetUp() : Tarnel3xBenchSetUp(833, "TARNEL34V0202")
    {
        for (int l = 0; l < 5; ++l)
            set(limit(l) + ".mode", "1");
        form->GraphicConfigPageControl->setCurrentWidget(form->VelocityMonitoring);
        QApplication::processEvents();
    }
    static std::string limit(int l)
    {
        return "tarnel_measurement.velocity_monitoring." +
               (l == 4 ? std::string("dyn_limit") : "limit_" + std::to_string(l + 1));
    }
    // The switch modes written into the data set behind the editors' backs.
    void writeSwitchModes(unsigned char mode)
    {
        SkarnCfgConfigData::Iterator bytes(*manager->getActual());
        for (int l = 0; l < 5; ++l)
            bytes.write(manager->getLayout().findParameter(limit(l) + ".switch_mode")->GetAddress(), mode);
    }
};

void BM_DisplayVelocityMonitoringPage(benchmark::State &state)
{
    FormSetUp s;
    for (auto _ : state)
        s.form->DisplayPageVelocityMonitoringExecute();
}
BENCHMARK(BM_DisplayVelocityMonitoringPage)->Unit(benchmark::kMicrosecond);

void BM_DisplayVelocityMonitoringPageRepainting(benchmark::State &state)
{
    FormSetUp s;
    unsigned char mode = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.writeSwitchModes(mode ^= 1);
        state.ResumeTiming();
        s.form->DisplayPageVelocityMonitoringExecute();
    }
    if (s.form->velocityLimitDiagramInput(4).falling != (mode == 1))
        state.SkipWithError("the diagrams did not follow the data set");
}
BENCHMARK(BM_DisplayVelocityMonitoringPageRepainting)->Unit(benchmark::kMicrosecond);

// The bare re-reads with the same changes as the repainting display.
void BM_BareVelocityMonitoringRereadsChanging(benchmark::State &state)
{
    FormSetUp s;
    const auto bindings = s.form->velocityMonitoringBindings();
    unsigned char mode = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.writeSwitchModes(mode ^= 1);
        state.ResumeTiming();
        for (const auto &b : bindings)
            b.editor->reInitFromCongigManager();
    }
}
BENCHMARK(BM_BareVelocityMonitoringRereadsChanging)->Unit(benchmark::kMicrosecond);

void BM_BareVelocityMonitoringRereads(benchmark::State &state)
{
    FormSetUp s;
    const auto bindings = s.form->velocityMonitoringBindings();
    for (auto _ : state)
        for (const auto &b : bindings)
            b.editor->reInitFromCongigManager();
    state.counters["editors"] = double(bindings.size());
}
BENCHMARK(BM_BareVelocityMonitoringRereads)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("VelocityMonitoring page display, Tarnel 34", BM_DisplayVelocityMonitoringPage,
                BM_BareVelocityMonitoringRereads, 1.5);
KEL_BENCH_RATIO("VelocityMonitoring page display, five diagrams repainted",
                BM_DisplayVelocityMonitoringPageRepainting, BM_BareVelocityMonitoringRereadsChanging, 1.5);

} // namespace
