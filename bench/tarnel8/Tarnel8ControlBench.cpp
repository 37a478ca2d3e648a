// The Tarnel 8 Control page: a user's key on the stop-mode combo until the
// page's redraws end (the component's write, the change notification, the
// Sensor and Control displays, the page painted), beside the same write
// into the configuration manager with nobody listening and a bare repaint of
// the page's widgets. Each step switches between "command" and "time-out",
// so that every other one shows or hides the time-out row.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_tarnel8_bench --benchmark_filter=Control
#include "BenchRatio.h"
#include "NotificationItem.h"
#include "TVUND_CfgCombo.h"
#include "Tarnel8BenchSetUp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace {

constexpr const char *stopMode = "tarnel_measurement.control.position.stop_mode";

// The form with its Control page in front and the stop mode at "command".
struct ControlSetUp : Tarnel8BenchSetUp {
    ControlSetUp() : Tarnel8BenchSetUp("TARNEL8V0100")
    {
        set(stopMode, "1");
        form->GraphicConfigPageControl->setCurrentWidget(form->Control);
        QApplication::processEvents();
    }
};

void BM_ControlStopModeKey(benchmark::State &state)
{
    ControlSetUp s;
    QComboBox *combo = s.form->PositionControlDeactivation->findChild<QComboBox *>();
    bool down = true;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(combo, &key);
        s.form->Control->repaint();
        down = !down;
    }
    std::string now;
    s.manager->getParameter(stopMode, now, SkarnCfgConfigManager::ID_ACTUAL);
    if (now != "1" && now != "2")
        state.SkipWithError("the key did not reach the stop mode");
}
BENCHMARK(BM_ControlStopModeKey)->Unit(benchmark::kMillisecond);

// The floor: the write with the form's notification item gone, and the
// page's widgets painted as they stand.
void BM_BareStopModeWriteAndRepaint(benchmark::State &state)
{
    ControlSetUp s;
    s.notifications.unregisterItem(NotificationItem("GrConfig", nullptr));
    bool timeout = true;
    for (auto _ : state) {
        s.set(stopMode, timeout ? "2" : "1");
        s.form->Control->repaint();
        timeout = !timeout;
    }
}
BENCHMARK(BM_BareStopModeWriteAndRepaint)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("Control page stop-mode key to redrawn", BM_ControlStopModeKey,
                BM_BareStopModeWriteAndRepaint, 2.0);

} // namespace
