// The Hubbo 208i graphic configuration (a program of its own, as the form
// needs an application), on the staged layout and standard set, with the
// components' link installed: a choice in one component until its change
// notification has re-read both pages and enabled their fields again,
// beside a floor that writes the same value and re-reads the same 29
// components without the enabling.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_hubbo208_bench
#include "BenchRatio.h"
#include "CfgQuilbyConfigManager.h"
#include "ModuleBenchSetUp.h"
#include "TDeviceToolManagerHubbo208.h"
#include "TGraphicConfigHubbo208Form.h"
#include "TVUND_CfgCombo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include <memory>
#include <string>

namespace {

struct FormSetUp : ModuleBenchSetUp<TGrConfigManagerHubbo208, TGraphicConfigHubbo208Form> {
    FormSetUp() : ModuleBenchSetUp(3336, "HUBBO208V0100", true) {}
};

void BM_ComponentChoice(benchmark::State &state)
{
    FormSetUp s;
    TVUND_CfgCombo *mode = s.form->EthernetOpMode;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % 3;
        mode->combo_box_->setCurrentIndex(index);
        mode->comboBoxChange(mode->combo_box_);
    }
}
BENCHMARK(BM_ComponentChoice)->Unit(benchmark::kMicrosecond);

void BM_BareReRead(benchmark::State &state)
{
    FormSetUp s;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % 3;
        s.manager->SkarnCfgConfigManager::setParameter("communication.ethernet.operation_mode",
                                                       std::to_string(index), 0);
        for (const auto *page : {&s.form->ethernetComponents(), &s.form->rs232Components()})
            for (const TGraphicConfigHubbo208Form::Bound &b : *page)
                b.component->reInitFromCongigManager();
    }
}
BENCHMARK(BM_BareReRead)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("Hubbo 208i component choice, both pages re-read and enabled", BM_ComponentChoice,
                BM_BareReRead, 1.5);

} // namespace
