// The firmware download dialog against the bare library: a 64 KiB Tarnel 34
// image into the paced simulated boot loader at 115200 baud, once through the
// dialog's Boot click (the library on the dialog's worker, every event
// answered on the window thread) and once through _StartApplicationBoot with
// the same records and a callback that does nothing. Beside them: the line
// time of the download, the longest stretch the window thread spent away
// from its event loop during the dialog's download, the longest one library
// event took there, and the time from a Cancel click in a middle block to
// the return of the call. A program of its own, as the dialog needs an
// application:
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_boot_dialog_bench
#include "BenchRatio.h"
#include "BootExports.h"
#include "CfgQuilbyDevice.h"
#include "MessageBoxAnswerer.h"
#include "SRecordWriter.h"
#include "SimulatedBootLoader.h"
#include "TBootForm.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t rate = 115200;
constexpr std::uint32_t imageBytes = 0x10000;
constexpr int baudItem115200 = 7;

QApplication &application()
{
    static int argc = 1;
    static char name[] = "kel_boot_dialog_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// Settings in a folder of their own, holding the firmware file and the rate,
// so that the dialog prepares on its first activation.
struct Setup {
    Setup()
    {
        qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
        file = files.path().toStdString() + "/tarnel34.mot";
        const srec::Application app = srec::makeApplication({0x8000, 0x8000 + imageBytes}, {0x0, 0x7F80});
        srec::writeLines(file, srec::applicationLines("tarnel30.mot", app));
        QSettings ini(settings.path() + "/Varnholt/TarnelConfigurationTool.ini", QSettings::IniFormat);
        ini.setValue("Boot/PathTarnel34", QString::fromStdString(file));
        ini.setValue("Boot/Baudrate", static_cast<int>(rate));
        ini.setValue("Boot/FactoryDefaultSettings", 0);
    }
    QTemporaryDir settings;
    QTemporaryDir files;
    std::string file;
};

Setup &setup()
{
    static Setup s;
    return s;
}

// What the dialog's calls leave for the benchmark: its records (with the
// device's port put in, as the communication dialog would), the time of the
// download call on the worker and the moment it returned.
struct Calls {
    std::string port;
    BOOT_COMM_PARAMETER comm{};
    BOOT_PARAMETER boot{};
    std::uint8_t deviceCode = 0;
    Clock::duration startTook{};
    Clock::time_point startReturned{};
} g_calls;

std::uint8_t initWithPort(std::uint8_t deviceCode, const boot::CommRecord &comm, const boot::ParameterRecord &parameter,
                          boot::BootCallbackFn callback)
{
    boot::CommRecord patched = comm;
    BOOT_COMM_PARAMETER record{};
    std::memcpy(&record, patched.data(), sizeof record);
    std::snprintf(record.port, sizeof record.port, "%s", g_calls.port.c_str());
    record.baudRate = rate; // the device's normal rate, as its channel says
    std::memcpy(patched.data(), &record, sizeof record);
    g_calls.comm = record;
    std::memcpy(&g_calls.boot, parameter.data(), boot::parameterfield::callback);
    g_calls.deviceCode = deviceCode;
    return boot::wobtalCalls().initBootBuffer(deviceCode, patched, parameter, callback);
}

std::uint8_t timedStart()
{
    const auto begin = Clock::now();
    const std::uint8_t result = _StartApplicationBoot();
    g_calls.startReturned = Clock::now();
    g_calls.startTook = g_calls.startReturned - begin;
    return result;
}

std::uint8_t noFactoryDefault()
{
    return 0;
}

int blocksWritten(const SimulatedBootLoader &device)
{
    int count = 0;
    for (const std::string &command : device.commands())
        count += command.rfind("UW", 0) == 0 ? 1 : 0;
    return count;
}

// The dialog for a Tarnel 34 on the device's line (the communication
// dialog's defaults, at the device's rate), prepared and idle.
struct Dialog {
    explicit Dialog(SimulatedBootLoader &device)
    {
        g_calls.port = device.portPath();
        form.library.initBootBuffer = &initWithPort;
        form.library.startApplicationBoot = &timedStart;
        form.library.setFactoryDefault = &noFactoryDefault;
        form.BootDevice = &tarnel34;
        form.BootRegistryKey = "\\Software\\Varnholt\\TarnelConfigurationTool\\\\Boot";
        form.show();
        ready = QTest::qWaitFor([&] { return form.idle(); }, 10000) && form.BootPerformBoot->isEnabled() &&
                form.CommunicationOptionsBaudComboBox->currentIndex() == baudItem115200;
    }
    // The application and the settings before the first widget.
    bool started = (application(), setup(), true);
    CfgQuilbyDevice tarnel34{833, "Halle 2", "Tarnel34-V0100", 1, 1};
    TBootForm form;
    bool ready = false;
};

// The paced device at the rate and the dialog prepared for it.
struct PacedDialog {
    SimulatedBootLoader device{SimulatedBootLoader::Family::Tarnel3x, rate};
    bool paced = (device.setPaced(true), true);
    Dialog dialog{device};
};

// The window thread's longest time away from its event loop while a call runs.
struct Heartbeat {
    explicit Heartbeat(const TBootForm &form)
    {
        // Every millisecond: a gap beyond that is time spent away from the loop.
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this, &form] {
            const auto now = Clock::now();
            if (form.callRunning() && running)
                longest = std::max(longest, now - last);
            running = form.callRunning();
            last = now;
        });
        timer.start();
    }
    QTimer timer;
    Clock::time_point last = Clock::now();
    bool running = false;
    Clock::duration longest{};
};

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double g_bareSeconds = 1.0;
double g_lineSeconds = 1.0;

void BM_BootDialogDownload64k(benchmark::State &state)
{
    for (auto _ : state) {
        PacedDialog run;
        if (!run.dialog.ready) {
            state.SkipWithError("the dialog did not prepare");
            return;
        }
        SimulatedBootLoader &device = run.device;
        Dialog &dialog = run.dialog;
        MessageBoxAnswerer answerer({QMessageBox::No}); // no verification
        Heartbeat heartbeat(dialog.form);
        dialog.form.BootPerformBoot->click();
        if (blocksWritten(device) < static_cast<int>(imageBytes / 32)) {
            state.SkipWithError("the download did not end");
            return;
        }
        state.SetIterationTime(seconds(g_calls.startTook));
        g_lineSeconds = std::chrono::duration<double>(device.lineTime()).count();
        state.counters["line_s"] = g_lineSeconds;
        state.counters["longest_stretch_ms"] = seconds(heartbeat.longest) * 1000.0;
        state.counters["longest_event_ms"] =
            std::chrono::duration<double, std::milli>(dialog.form.longestEvent()).count();
        dialog.form.close();
    }
}
BENCHMARK(BM_BootDialogDownload64k)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

extern "C" void ignoreEvent(const char *, std::uint8_t, std::int32_t, std::uint8_t *, std::uint32_t, std::uint32_t)
{
}

// Floor: the same records straight into the library, its events ignored.
void BM_BootBareDownload64k(benchmark::State &state)
{
    for (auto _ : state) {
        SimulatedBootLoader device(SimulatedBootLoader::Family::Tarnel3x, rate);
        device.setPaced(true);
        BOOT_COMM_PARAMETER comm = g_calls.comm;
        std::snprintf(comm.port, sizeof comm.port, "%s", device.portPath().c_str());
        BOOT_PARAMETER boot = g_calls.boot;
        boot.callback = &ignoreEvent;
        if (g_calls.deviceCode == 0 || _InitBootBuffer(g_calls.deviceCode, comm, boot) != 0) {
            state.SkipWithError("the library refused the records");
            return;
        }
        const auto begin = Clock::now();
        const BOOT_RESULT result = _StartApplicationBoot();
        const auto took = Clock::now() - begin;
        _DeleteBootBuffer();
        if (result != 0) {
            state.SkipWithError("the download failed");
            return;
        }
        g_bareSeconds = seconds(took);
        state.SetIterationTime(g_bareSeconds);
    }
}
BENCHMARK(BM_BootBareDownload64k)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Floor of the bare call: the download's bytes at their rate on the line.
void BM_BootDownloadLineTimeFloor(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(g_lineSeconds);
}
BENCHMARK(BM_BootDownloadLineTimeFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// A Cancel clicked once the device has half the image: click to return.
void BM_BootDialogCancelLatency(benchmark::State &state)
{
    for (auto _ : state) {
        PacedDialog run;
        if (!run.dialog.ready) {
            state.SkipWithError("the dialog did not prepare");
            return;
        }
        SimulatedBootLoader &device = run.device;
        Dialog &dialog = run.dialog;
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        Clock::time_point clicked{};
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            if (blocksWritten(device) >= static_cast<int>(imageBytes / 64)) {
                cancel.stop();
                clicked = Clock::now();
                QTest::mouseClick(dialog.form.BootCancel, Qt::LeftButton);
            }
        });
        cancel.start(1);
        dialog.form.BootPerformBoot->click();
        if (clicked == Clock::time_point{} || blocksWritten(device) >= static_cast<int>(imageBytes / 32)) {
            state.SkipWithError("the Cancel did not land in the download");
            return;
        }
        state.SetIterationTime(seconds(g_calls.startReturned - clicked));
        dialog.form.close();
    }
}
BENCHMARK(BM_BootDialogCancelLatency)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

KEL_BENCH_RATIO("64 KiB download, dialog / bare library call", BM_BootDialogDownload64k, BM_BootBareDownload64k,
                1.05);
KEL_BENCH_RATIO("64 KiB bare library call / its line time", BM_BootBareDownload64k, BM_BootDownloadLineTimeFloor,
                1.1);
