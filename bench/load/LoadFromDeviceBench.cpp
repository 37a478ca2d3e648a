// "Load from device" of a Tarnel 8 and of a Tarnel 37 through their real
// packages (tarnel8.so or tarnel37.so loaded by the real main window, the
// graphic configuration open) from the simulated device keeping the line's
// pace, at 115200 baud and (the Tarnel 8) at 9600, beside the wire time of
// the telegrams the load exchanged: their bytes in both directions, 10 bits
// each at the rate. The time runs from the answer to the load's last
// question until the action returns with the form redrawn; the counters
// give the bytes, the wire time and the questions. At 9600 one load (about
// two seconds). A program of its own, as the window needs an application:
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_load_bench
#include "AppTestEnvironment.h"
#include "BenchRatio.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "ImageBytes.h"
#include "PackageHost.h"
#include "SerialPort.h"
#include "SimulatedTarnel3x.h"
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
    static char name[] = "kel_load_bench";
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
    explicit Questions(const SimulatedDevice &device) : m_device(device)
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
    const SimulatedDevice &m_device;
    QTimer m_timer;
};

// The two devices: their simulation, memory size and project entry.
struct Tarnel8Kind {
    using Simulated = SimulatedTarnel8;
    static constexpr std::size_t memorySize = SimulatedTarnel8::memorySize;
    static std::unique_ptr<Simulated> simulated() { return std::make_unique<Simulated>(); }
    static constexpr int code = 129;
    static constexpr const char *version = "TARNEL8V0100";
};
struct Tarnel37Kind {
    using Simulated = SimulatedTarnel3x;
    static constexpr std::size_t memorySize = SimulatedTarnel3x::memorySize;
    static std::unique_ptr<Simulated> simulated() { return std::make_unique<Simulated>("Tarnel 37 V0200"); }
    static constexpr int code = 881;
    static constexpr const char *version = "TARNEL37V0200";
};

// The main window with the real package folder, the device on COM5 at the
// rate, its memory random, the graphic configuration open.
template <class Kind> struct Road {
    Road(std::uint32_t rate, bool paced)
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        std::mt19937 random(rate);
        memory.resize(Kind::memorySize);
        for (std::uint8_t &b : memory)
            b = static_cast<std::uint8_t>(random());
        device->setMemory(memory);
        device->setPaced(paced);
        env.usePackageDevice(device->portPath());
        char channel[64];
        std::snprintf(channel, sizeof channel, "{ 5, %x, 0, 1, 8, 1, 1 }", rate);
        entry.setChannelText(channel);
        window = env.startWindow();
        window->packageHost().setRedrawWait(std::chrono::milliseconds(0));
        window->packageHost().setPackageFolder(KEL_STAGE_PKG);
        window->packageHost().deleteDeviceTools();
        window->SetButtonsDeviceSelectExecute();
        window->packageHost().createDeviceTools(&entry);
        QApplication::processEvents();
    }
    ~Road()
    {
        if (window)
            window->packageHost().deleteDeviceTools();
    }
    bool formOpen() const { return window->template findChild<QWidget *>(QStringLiteral("DeviceGraphicalConfig")); }

    bool started = (application(), true);
    std::vector<std::uint8_t> memory;
    std::unique_ptr<typename Kind::Simulated> device = Kind::simulated();
    AppTestEnvironment env;
    CfgQuilbyDevice entry{Kind::code, "Hall 3", Kind::version, 1, 1};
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
template <class Kind> Load loadOnce(std::uint32_t rate, bool paced)
{
    Load load;
    Road<Kind> road(rate, paced);
    if (!road.formOpen()) {
        load.failure = "the graphic configuration did not open";
        return load;
    }
    Questions questions(*road.device);
    questions.heardBefore = road.device->received().size();
    const std::size_t sentBefore = road.device->bytesSent();
    road.window->template findChild<QAction *>(QStringLiteral("LoadFromDevice"))->trigger();
    const Clock::time_point returned = Clock::now();
    if (bytesOf(*road.entry.getActualData()) != road.memory || questions.asked == 0) {
        load.failure = "the load did not bring the device's memory";
        return load;
    }
    load.took = returned - questions.lastBeforeLine;
    load.bytes = road.device->received().size() - questions.heardBefore + road.device->bytesSent() - sentBefore;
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

template <class Kind> void loadFromDevice(benchmark::State &state)
{
    const auto rate = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        const Load load = loadOnce<Kind>(rate, true);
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

// The floor: the wire time of the telegrams a load exchanges at the rate,
// counted on a load without pace (the bytes are the same); its time is the
// tool's own share.
template <class Kind> void loadWireTime(benchmark::State &state)
{
    const auto rate = static_cast<std::uint32_t>(state.range(0));
    const Load load = loadOnce<Kind>(rate, false);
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

void BM_LoadFromDevice(benchmark::State &state)
{
    loadFromDevice<Tarnel8Kind>(state);
}
void BM_LoadWireTime(benchmark::State &state)
{
    loadWireTime<Tarnel8Kind>(state);
}
void BM_LoadFromDeviceTarnel37(benchmark::State &state)
{
    loadFromDevice<Tarnel37Kind>(state);
}
void BM_LoadWireTimeTarnel37(benchmark::State &state)
{
    loadWireTime<Tarnel37Kind>(state);
}
// Each floor runs as its benchmark does, so that the two pair up by name.
BENCHMARK(BM_LoadFromDevice)->Arg(115200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromDevice)
    ->Arg(9600)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWireTime)->Arg(115200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWireTime)
    ->Arg(9600)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromDeviceTarnel37)->Arg(115200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWireTimeTarnel37)->Arg(115200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("Load from device / wire time", BM_LoadFromDevice, BM_LoadWireTime, 1.1);
KEL_BENCH_RATIO("Tarnel 37 load from device / wire time", BM_LoadFromDeviceTarnel37, BM_LoadWireTimeTarnel37, 1.1);

} // namespace
