// The Tarnel 8 graphic configuration (a program of its own, as the form
// needs an application), on the staged layout and standard set: an edit in
// the framing properties dialog until its monitor shows the new frame,
// beside setting the same twelve label texts and places on bare labels; and
// the Logging page's display, beside the fourteen bare re-reads of its
// editors.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_tarnel8_bench
#include "BenchRatio.h"
#include "TGraphicConfigQuilby8CommunicationPropertiesForm.h"
#include "TVUND_CfgChar.h"
#include "Tarnel8BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

#include <memory>
#include <string>

namespace {

// The form with its Logging page in front.
struct FormSetUp : Tarnel8BenchSetUp {
    FormSetUp() : Tarnel8BenchSetUp("TARNEL8V0100")
    {
        form->GraphicConfigPageControl->setCurrentWidget(form->Logging);
        QApplication::processEvents();
    }
};

void BM_DialogEdit(benchmark::State &state)
{
    FormSetUp s;
    TGraphicConfigQuilby8CommunicationPropertiesForm dialog(s.form);
    dialog.FormShow();
    dialog.show();
    QApplication::processEvents();
    int code = 2;
    for (auto _ : state) {
        code = code == 2 ? 13 : 2;
        dialog.SerialDeviceRXPrefix[1]->SetCmpValueActual(code);
    }
}
BENCHMARK(BM_DialogEdit)->Unit(benchmark::kMicrosecond);

// The floor: twelve label texts and places set on bare labels.
void BM_BareMonitorLabels(benchmark::State &state)
{
    tarnel8BenchApplication();
    QWidget group;
    group.resize(543, 60);
    QLabel *labels[12];
    for (QLabel *&l : labels)
        l = new QLabel(&group);
    group.show();
    QApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        int x = 100;
        for (int i = 0; i < 12; ++i) {
            labels[i]->setText(flip ? QStringLiteral("<STX><CR>") : QStringLiteral("<STX>"));
            labels[i]->move(x, i < 6 ? 15 : 39);
            x += 40;
        }
    }
}
BENCHMARK(BM_BareMonitorLabels)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("properties dialog edit to monitor", BM_DialogEdit, BM_BareMonitorLabels, 2.0);

void BM_DisplayPageLogging(benchmark::State &state)
{
    FormSetUp s;
    for (auto _ : state)
        s.form->DisplayPageLoggingExecute();
}
BENCHMARK(BM_DisplayPageLogging)->Unit(benchmark::kMicrosecond);

void BM_BareLoggingRereads(benchmark::State &state)
{
    FormSetUp s;
    const std::vector<TVUND_CfgBase *> editors = s.form->loggingRereads();
    for (auto _ : state)
        for (TVUND_CfgBase *e : editors)
            e->reInitFromCongigManager();
}
BENCHMARK(BM_BareLoggingRereads)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("Logging page display", BM_DisplayPageLogging, BM_BareLoggingRereads, 1.5);

} // namespace
