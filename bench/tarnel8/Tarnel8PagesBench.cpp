// The Tarnel 8 form's Sensor and Switch pages (a program of its own, as the
// form needs an application), on the staged layout: one step of an arrow
// drag (the mouse movement until the timing diagram has been painted again)
// beside a bare QPainter filling the same image and drawing as many lines,
// and the Switch page's display with all five events set beside the bare
// re-reads of its editors and event parameters.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_tarnel8_bench
#include "BenchRatio.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgNumeric.h"
#include "Tarnel8BenchSetUp.h"
#include "TarnelArrow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <memory>
#include <string>

namespace {

const char *const leaves[] = {"meas_val_err_true", "meas_val_err_false", "meas_area_err_true",
                              "meas_area_err_false", "mvs_tape_switch_event"};

// The form with the sensor on and every switch event in both panels.
struct FormSetUp : Tarnel8BenchSetUp {
    FormSetUp() : Tarnel8BenchSetUp("TARNEL8V0202")
    {
        set("sensor.sensor0.mode", "1");
        for (const char *leaf : leaves) {
            set(std::string("switch.switch0.activation.") + leaf, "1");
            set(std::string("switch.switch0.deactivation.") + leaf, "1");
        }
        QApplication::processEvents();
    }
};

void send(QWidget *w, QEvent::Type type, int x, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(x, 4), w->mapToGlobal(QPointF(x, 4)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void BM_SensorArrowDragStep(benchmark::State &state)
{
    FormSetUp s;
    TarnelArrow *arrow = s.form->Sensor1DelayOnArrow;
    send(arrow, QEvent::MouseButtonPress, 4, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Back and forth over the segment, a few pixels at a time.
        const int target = 212 + s.form->sensorTiming().delayOnStart + (step++ % 40);
        send(arrow, QEvent::MouseMove, target - arrow->x(), Qt::LeftButton);
    }
    send(arrow, QEvent::MouseButtonRelease, 4, Qt::NoButton);
}
BENCHMARK(BM_SensorArrowDragStep)->Unit(benchmark::kMillisecond);

// As many straight lines as the timing diagram draws, on an image of its size.
void BM_BareTimingPaint(benchmark::State &state)
{
    FormSetUp s;
    tarnel::RecordingCanvas recording;
    s.form->paintSensorTime(&recording);
    int lines = 0;
    for (const std::string &command : recording.commands()) {
        if (command.rfind("line ", 0) == 0)
            ++lines;
        else if (command.rfind("polyline ", 0) == 0)
            lines += int(std::count(command.begin(), command.end(), ' ')) - 1;
    }
    QImage image(215, 105, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::lightGray);
        for (int i = 0; i < lines; ++i)
            painter.drawLine(5 + i % 200, 25, 5 + i % 200, 80);
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_BareTimingPaint)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("sensor arrow drag step", BM_SensorArrowDragStep, BM_BareTimingPaint, 2.0);

void BM_DisplaySwitchPage(benchmark::State &state)
{
    FormSetUp s;
    for (auto _ : state)
        s.form->DisplayPageSwitchExecute();
}
BENCHMARK(BM_DisplaySwitchPage)->Unit(benchmark::kMillisecond);

void BM_BareSwitchRereads(benchmark::State &state)
{
    FormSetUp s;
    std::string text;
    for (auto _ : state) {
        s.form->Switch1SignalInvert->reInitFromCongigManager();
        s.form->Switch1PulseWidth->reInitFromCongigManager();
        for (const char *side : {"switch.switch0.activation.", "switch.switch0.deactivation."})
            for (const char *leaf : leaves)
                s.manager->getParameter(side + std::string(leaf), text, SkarnCfgConfigManager::ID_ACTUAL);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_BareSwitchRereads)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("Switch page display, five events", BM_DisplaySwitchPage, BM_BareSwitchRereads, 2.0);

} // namespace
