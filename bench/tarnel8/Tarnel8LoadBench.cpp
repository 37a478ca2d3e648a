// "Load from device" of a Tarnel 8 through the real package (tarnel8.so
// loaded by the real main window, the graphic configuration open) from the
// simulated Tarnel 8 keeping the line's pace, at 115200 and at 9600 baud,
// beside the wire time of the telegrams the load exchanged: their bytes in
// both directions, 10 bits each at the rate. The time runs from the answer
// to the load's last question until the action returns with the form
// redrawn; the counters give the bytes, the wire time and the questions.
// At 9600 one load (about two seconds). A program of its own, as the window
// needs an application:
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_tarnel8_load_bench
#include "AppTestEnvironment.h"
#include "BenchRatio.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "ImageBytes.h"
#include "PackageHost.h"
#include "SerialPort.h"
#include "SimulatedTarnel8.h"
#include "TQuilbyMainForm.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QApplication &application()
{
    static int argc = 1;
    static char name[] = "kel_tarnel8_load_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// Says Yes to every question box as soon as the event loop is idle, and
// keeps when it answered the last one before the device heard anything.
class Questions : public QObject {
public:
    explicit Questions(const SimulatedTarnel8 &device) : m_device(device)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            ++asked;
            if (m_device.received().size() == heardBefore)
                lastBeforeLine = Clock::now();
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        });
        m_timer.start(0);
    }
    std::size_t heardBefore = 0;
    int asked = 0;
    Clock::time_point lastBeforeLine{};

private:
    const SimulatedTarnel8 &m_device;
    QTimer m_timer;
};

// The main window with the real package folder, a Tarnel 8 on COM5 at the
// rate, its memory random, the graphic configuration open.
struct Road {
    Road(std::uint32_t rate, bool paced)
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        std::mt19937 random(rate);
        memory.resize(SimulatedTarnel8::memorySize);
        for (std::uint8_t &b : memory)
            b = static_cast<std::uint8_t>(random());
        tarnel.setMemory(memory);
        tarnel.setPaced(paced);
        env.usePackageDevice(tarnel.portPath());
        char channel[64];
        std::snprintf(channel, sizeof channel, "{ 5, %x, 0, 1, 8, 1, 1 }", rate);
        device.setChannelText(channel);
        window = env.startWindow();
        window->packageHost().setRedrawWait(std::chrono::milliseconds(0));
        window->packageHost().setPackageFolder(KEL_STAGE_PKG);
        window->packageHost().deleteDeviceTools();
        window->SetButtonsDeviceSelectExecute();
        window->packageHost().createDeviceTools(&device);
        QApplication::processEvents();
    }
    ~Road()
    {
        if (window)
            window->packageHost().deleteDeviceTools();
    }
    bool formOpen() const { return window->findChild<QWidget *>(QStringLiteral("DeviceGraphicalConfig")); }

    bool started = (application(), true);
    std::vector<std::uint8_t> memory;
    SimulatedTarnel8 tarnel;
    AppTestEnvironment env;
    CfgQuilbyDevice device{129, "Hall 3", "TARNEL8V0100", 1, 1};
    std::unique_ptr<TQuilbyMainForm> window;
};

// One load from a fresh window: from the last question's answer to the
// action's return, and the bytes both directions carried meanwhile.
struct Load {
    const char *failure = nullptr;
    Clock::duration took{};
    std::size_t bytes = 0;
    int questions = 0;
};
Load loadOnce(std::uint32_t rate, bool paced)
{
    Load load;
    Road road(rate, paced);
    if (!road.formOpen()) {
        load.failure = "the graphic configuration did not open";
        return load;
    }
    Questions questions(road.tarnel);
    questions.heardBefore = road.tarnel.received().size();
    const std::size_t sentBefore = road.tarnel.bytesSent();
    road.window->findChild<QAction *>(QStringLiteral("LoadFromDevice"))->trigger();
    const Clock::time_point returned = Clock::now();
    if (bytesOf(*road.device.getActualData()) != road.memory || questions.asked == 0) {
        load.failure = "the load did not bring the device's memory";
        return load;
    }
    load.took = returned - questions.lastBeforeLine;
    load.bytes = road.tarnel.received().size() - questions.heardBefore + road.tarnel.bytesSent() - sentBefore;
    load.questions = questions.asked;
    return load;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double wireSeconds(std::size_t bytes, std::uint32_t rate)
{
    return static_cast<double>(bytes) * 10.0 / rate;
}

void BM_LoadFromDevice(benchmark::State &state)
{
    const auto rate = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        const Load load = loadOnce(rate, true);
        if (load.failure) {
            state.SkipWithError(load.failure);
            return;
        }
        state.SetIterationTime(seconds(load.took));
        state.counters["bytes"] = static_cast<double>(load.bytes);
        state.counters["wire_ms"] = wireSeconds(load.bytes, rate) * 1000.0;
        state.counters["questions"] = load.questions;
    }
}
BENCHMARK(BM_LoadFromDevice)->Arg(115200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromDevice)
    ->Arg(9600)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// The floor: the wire time of the telegrams a load exchanges at the rate,
// counted on a load without pace (the bytes are the same); its time is the
// tool's own share.
void BM_LoadWireTime(benchmark::State &state)
{
    const auto rate = static_cast<std::uint32_t>(state.range(0));
    const Load load = loadOnce(rate, false);
    if (load.failure) {
        state.SkipWithError(load.failure);
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(wireSeconds(load.bytes, rate));
    state.counters["bytes"] = static_cast<double>(load.bytes);
    // The tool's own share: the same load on a line without pace.
    state.counters["unpaced_ms"] = seconds(load.took) * 1000.0;
}
// Run as ours is, so that the two pair up by name.
BENCHMARK(BM_LoadWireTime)->Arg(115200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWireTime)
    ->Arg(9600)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("Load from device / wire time", BM_LoadFromDevice, BM_LoadWireTime, 1.1);

} // namespace
