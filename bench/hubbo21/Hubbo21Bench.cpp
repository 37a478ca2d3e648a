// The Hubbo 21 graphic configuration (a program of its own, as the form
// needs an application), on the staged Hubbo 21 layout and standard set: a
// user's choice on the device port's page until the redraws of both pages
// it causes have ended (the one after the write and the one of the change
// notification), beside a floor that reads the same parameters of both
// ports by key from the configuration manager and sets the same controls
// without marking, as often.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_hubbo21_bench
#include "BenchRatio.h"
#include "CfgQuilbyConfigManager.h"
#include "ModuleBenchSetUp.h"
#include "ModuleRadioGroup.h"
#include "ModuleSerialPage.h"
#include "TDeviceToolManagerHubbo21.h"
#include "TGraphicConfigHubbo21Form.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include <memory>
#include <string>

namespace {

using Layout = SkarnCfgConfigLayout;

struct FormSetUp : ModuleBenchSetUp<TGrConfigManagerHubbo21, TGraphicConfigHubbo21Form> {
    FormSetUp() : ModuleBenchSetUp(2560, "HUBBO21V0114") {}
};

// The floor of one redraw of both pages: the same reads by key, the same
// controls set, no marks.
void bareFill(FormSetUp &s)
{
    for (int port : {0, 1}) {
        ModuleSerialPage &page = s.form->page(port);
        const std::string prefix = port == 0 ? "communication.serial_0." : "communication.serial_1.";
        std::string text;
        const auto read = [&](const char *name) {
            s.manager->getParameter(prefix + name, text, SkarnCfgConfigManager::ID_ACTUAL);
            const int value = std::stoi(text);
            s.manager->getParameter(prefix + name, text, SkarnCfgConfigManager::ID_STANDARD);
            return value;
        };
        const std::pair<const char *, QComboBox *> lists[] = {
            {"baudrate", page.baudrate}, {"handshake", page.handshake}, {"protocol", page.protocol}};
        for (const auto &[name, list] : lists) {
            const int value = read(name);
            const Layout::Parameter *p = s.manager->getLayout().findParameter(prefix + name);
            list->clear();
            int chosen = -1;
            for (const auto &item : p->GetSubParameters()) {
                list->addItem(QString::fromStdString(item->GetDisplayText()));
                if (static_cast<int>(item->GetAddition()) == value)
                    chosen = list->count() - 1;
            }
            list->setCurrentIndex(chosen);
        }
        const int mode = read("datamode");
        page.databit->setItemIndex(mode >= 13 ? 2 : mode >= 6 ? 1 : 0);
        page.startStop->setItemIndex(mode % 2);
        page.parity->setItemIndex(mode % 3);
    }
}

void BM_DevicePortChoice(benchmark::State &state)
{
    FormSetUp s;
    QComboBox *list = s.form->page(1).baudrate;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % list->count();
        list->setCurrentIndex(index);
        s.form->ChangeDeviceCommunicationParameterExecute(list);
    }
}
BENCHMARK(BM_DevicePortChoice)->Unit(benchmark::kMicrosecond);

void BM_BareChoice(benchmark::State &state)
{
    FormSetUp s;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % 8;
        s.manager->SkarnCfgConfigManager::setParameter("communication.serial_1.baudrate",
                                                       std::to_string(index), 0);
        bareFill(s);
        bareFill(s);
    }
}
BENCHMARK(BM_BareChoice)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("Hubbo 21 device port choice, both pages redrawn twice", BM_DevicePortChoice, BM_BareChoice,
                2.0);

} // namespace
