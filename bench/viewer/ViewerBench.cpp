// The value viewer's two sides (a program of its own, as the window needs an
// application): the reading side's parse and append of one value line beside
// two from_chars and a push under a bare mutex; the window's tick with
// batches of 1 and 50 samples beside a bare QLineSeries::append of the same
// points and one QLineEdit::setText; and one tick with 100,000 points
// already in the series.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_viewer_bench
#include "BenchRatio.h"
#include "NotificationMsgBase.h"
#include "TTarnelValueViewerForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QLineSeries>
#include <QTemporaryDir>

#include <charconv>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Measures what the viewer costs per value line and per window tick, setting two of the
// measurements beside a floor that does comparable bare work. The reading side needs only a
// channel state and the shared text line, so it runs without a window. The window benchmarks each
// build a Viewer, which makes sure the one application exists, and call the form's timer handler
// or its series directly; in their loops, samples are prepared with timing paused.
QApplication &application()
{
    // QApplication keeps referring to argc and argv, so they must live as long as it does; static
    // storage ensures that.
    static int argc = 1;
    static char name[] = "kel_viewer_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created once and never deleted, so it outlives each Viewer that a benchmark run builds.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

const std::string line = "    1234.5     -12.0";
constexpr std::uint32_t received = NotificationMsgBase::KindReceivedTraffic;

void BM_ReadingSideLine(benchmark::State &state)
{
    tarnel::viewer::ViewerChannelState channel;
    channel.setMeasuring(true);
    tarnel::viewer::ViewerChannelState::Batch batch;
    int n = 0;
    for (auto _ : state) {
        channel.receive(received, line);
        // The drain is inside the timed loop, so its cost is spread over 10,000 lines.
        if (++n == 10000) { // keep the pending list small, as the ticks do
            n = 0;
            channel.take(batch);
        }
    }
}

void BM_ReadingSideFloor(benchmark::State &state)
{
    std::mutex mutex;
    std::vector<float> points;
    points.reserve(20000);
    for (auto _ : state) {
        float position = 0, velocity = 0;
        // The offsets are fixed to the text of line: characters 4 to 9 hold 1234.5. Changing that
        // text means changing them too.
        std::from_chars(line.data() + 4, line.data() + 10, position, std::chars_format::fixed);
        std::from_chars(line.data() + 16, line.data() + 20, velocity, std::chars_format::fixed);
        {
            std::lock_guard guard(mutex);
            points.push_back(position);
            points.push_back(velocity);
        }
        // Two floats go in per line, so 20,000 entries are reached after 10,000 lines, the
        // interval at which BM_ReadingSideLine drains; clear keeps the reserved capacity.
        if (points.size() >= 20000)
            points.clear();
        benchmark::DoNotOptimize(points.data());
    }
}

// Member order matters: app is initialised before form, because a widget can't be constructed
// without an application.
struct Viewer {
    QApplication &app = application();
    QTemporaryDir settings;
    TTarnelValueViewerForm form;
    Viewer()
    {
        qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
        form.RegistryKey = "\\Software\\Varnholt\\TarnelConfigurationTool\\\\Viewer";
        form.requestWaitMs = 0;
        form.sendFrame = [](const std::string &) { return true; };
        form.setDeviceTypeCode(881);
        form.show();
    }
};

void BM_WindowTick(benchmark::State &state)
{
    Viewer viewer;
    const int batch = static_cast<int>(state.range(0));
    auto channel = viewer.form.channelState();
    for (auto _ : state) {
        state.PauseTiming();
        // Bounds the series, so that its size doesn't come to dominate the tick time.
        if (viewer.form.position_measurement_->count() > 20000) {
            viewer.form.position_measurement_->clear();
            viewer.form.velocity_measurement_->clear();
        }
        for (int i = 0; i < batch; ++i)
            channel->addSample(static_cast<float>(i % 300), 3.0F);
        state.ResumeTiming();
        viewer.form.timer_Timer();
    }
}

void BM_WindowTickFloor(benchmark::State &state)
{
    Viewer viewer;
    const int batch = static_cast<int>(state.range(0));
    float x = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // With batches of 50 from an empty series, 400 passes give 20,000 points, which isn't
        // above the limit; pass 401 gives 20,050, and the next pass clears.
        if (viewer.form.position_measurement_->count() > 20000) {
            viewer.form.position_measurement_->clear();
            viewer.form.velocity_measurement_->clear();
        }
        QList<QPointF> position, velocity;
        for (int i = 0; i < batch; ++i, ++x) {
            position.append(QPointF(x, i % 300));
            velocity.append(QPointF(x, 3.0));
        }
        state.ResumeTiming();
        viewer.form.position_measurement_->append(position);
        viewer.form.velocity_measurement_->append(velocity);
        viewer.form.DistanceValue->setText(QStringLiteral("299"));
    }
}

void BM_WindowTickWithManyPoints(benchmark::State &state)
{
    Viewer viewer;
    auto channel = viewer.form.channelState();
    for (int i = 0; i < 100000; ++i)
        channel->addSample(static_cast<float>(i % 1000), 3.0F);
    // Runs before the loop, so that handling the 100,000 waiting samples isn't timed; each timed
    // tick then has one new sample.
    viewer.form.timer_Timer();
    for (auto _ : state) {
        state.PauseTiming();
        channel->addSample(5.0F, 3.0F);
        state.ResumeTiming();
        viewer.form.timer_Timer();
    }
    state.counters["points"] = static_cast<double>(viewer.form.position_measurement_->count());
}

} // namespace

BENCHMARK(BM_ReadingSideLine);
BENCHMARK(BM_ReadingSideFloor);
KEL_BENCH_RATIO("viewer: parse and append one line", BM_ReadingSideLine, BM_ReadingSideFloor, 3.0);
BENCHMARK(BM_WindowTick)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowTickFloor)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("viewer: one tick", BM_WindowTick, BM_WindowTickFloor, 1.5);
// The fixed count keeps the load steady: 20 passes add only 20 samples to the 100,000.
BENCHMARK(BM_WindowTickWithManyPoints)->Unit(benchmark::kMillisecond)->Iterations(20);
