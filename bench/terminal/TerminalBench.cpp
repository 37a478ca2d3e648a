// The terminal's monitor under load (a program of its own, as the window
// needs an application): a burst of 10,000 received lines from a worker
// thread, a steady stream at the rate of a 115200-baud line, and appending
// to a monitor of 100,000 lines against an empty one.
//   QT_QPA_PLATFORM=offscreen build/test/bench/kel_terminal_bench
#include "NotificationBase.h"
#include "NotificationQuilby.h"
#include "TTerminalForm.h"
#include "TraceFolder.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStringList>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One tick of the form's drain, timed; the form's own timer stays off.
Clock::duration tick(TTerminalForm &form)
{
    // The drain is called directly, so the time covers the form's own work on the waiting lines
    // without any wait for a timer event.
    const auto start = Clock::now();
    form.TerminalTimerTimer();
    // Stopped after every tick, so that a processEvents between two ticks cannot run a drain that
    // nobody times.
    form.TerminalTimer->stop();
    return Clock::now() - start;
}

// Runs in the caller's thread: the burst and the stream call it from a worker, the append runs
// from the window thread.
void post(int count, const std::string &text)
{
    for (int i = 0; i < count; ++i)
        NotificationBase::post(true, NotificationMsgBase::KindReceivedTraffic, 0, text);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir traces;
    // The form traces what it shows, so the traces go to a temporary folder that is deleted with
    // its contents when main returns.
    platform::setTraceFolder(traces.path().toStdString());
    NotificationQuilby notification;
    const std::string line = "Tarnel 8 V 01.00 05.03";

    {
        TTerminalForm form;
        form.ShowReceive = true;
        form.ReceivePrefix = "Tarnel ->";
        form.RegisterCommunicationNotificatinExecute();
        form.show();
        const auto start = Clock::now();
        std::thread worker([&] { post(10000, line); });
        // Joined before the first tick, so the form meets the whole burst at once. The total still
        // includes the posting, as the clock started before the worker.
        worker.join();
        Clock::duration longest{};
        // One tick need not show everything, so the loop goes by the monitor's line count. It has
        // no time limit and relies on every posted line becoming a monitor line.
        while (form.monitorLineCount() < 10000) {
            longest = std::max(longest, tick(form));
            app.processEvents();
        }
        std::printf("burst: 10000 lines shown and traced in %.1f ms, longest tick %.1f ms\n",
                    ms(Clock::now() - start), ms(longest));
        form.FormClose();
    }
    {
        TTerminalForm form;
        form.ShowReceive = true;
        form.RegisterCommunicationNotificatinExecute();
        form.show();
        // 115200 baud: 11,520 bytes a second, lines of 24 bytes with CR LF.
        constexpr int linesPerSecond = 11520 / 24;
        constexpr auto duration = std::chrono::seconds(10);
        // Written by the window thread and read by the worker, hence atomic. The worker looks at
        // it once per batch, so the join can last about 50 ms.
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            auto next = Clock::now();
            while (!stop) {
                // 480 lines a second in 20 batches: 24 lines every 50 ms, about 4,800 in the ten
                // seconds.
                post(linesPerSecond / 20, line);
                // Counted on from the previous deadline and not from now, so posting time and late
                // wake-ups do not add up and lower the rate.
                next += std::chrono::milliseconds(50);
                std::this_thread::sleep_until(next);
            }
        });
        Clock::duration busy{};
        const auto start = Clock::now();
        QTimer ticks;
        ticks.setInterval(100);
        // Stands in for the form's timer, which tick stops. It fires inside processEvents on the
        // window thread, so busy needs no lock; a tick finds about two batches, 48 lines.
        QObject::connect(&ticks, &QTimer::timeout, [&] { busy += tick(form); });
        ticks.start();
        while (Clock::now() - start < duration)
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        stop = true;
        worker.join();
        const auto wall = Clock::now() - start;
        std::printf("stream: %d lines in %.0f ms, window thread in the monitor %.1f ms (%.2f%%)\n",
                    form.monitorLineCount(), ms(wall), ms(busy), 100.0 * ms(busy) / ms(wall));
        form.FormClose();
    }
    {
        TTerminalForm form;
        form.ShowReceive = true;
        form.RegisterCommunicationNotificatinExecute();
        form.show();
        post(1000, line);
        const auto empty = tick(form);
        // With the first thousand, 99 more rounds bring the monitor to 100,000 lines before the
        // last, timed thousand. The printed size therefore takes 1,000 off the final count.
        for (int i = 0; i < 99; ++i) {
            post(1000, line);
            tick(form);
        }
        post(1000, line);
        const auto full = tick(form);
        std::printf("append: 1000 lines to an empty monitor %.1f ms, to one of %d lines %.1f ms\n", ms(empty),
                    form.monitorLineCount() - 1000, ms(full));
        form.FormClose();
    }
    {
        // 1,000 lines to an empty monitor against a bare QPlainTextEdit
        // appending the same lines in one go, medians of five.
        std::vector<double> ours;
        std::vector<double> floor;
        // Taken from the first run's monitor, prefix included, so that the bare widget gets
        // exactly the text the form showed.
        QStringList shown;
        for (int run = 0; run < 5; ++run) {
            // A new form for each run, as a reused one would no longer be empty.
            TTerminalForm form;
            form.ShowReceive = true;
            form.ReceivePrefix = "Tarnel ->";
            form.RegisterCommunicationNotificatinExecute();
            form.show();
            app.processEvents();
            post(1000, line);
            ours.push_back(ms(tick(form)));
            if (shown.isEmpty())
                shown = form.TerminalRichEdit->toPlainText().split(QLatin1Char('\n'));
            form.FormClose();
        }
        for (int run = 0; run < 5; ++run) {
            QPlainTextEdit bare;
            bare.setReadOnly(true);
            bare.resize(800, 600);
            bare.show();
            app.processEvents();
            const auto start = Clock::now();
            bare.appendPlainText(shown.join(QLatin1Char('\n')));
            floor.push_back(ms(Clock::now() - start));
        }
        // Takes a copy, so sorting leaves the caller's runs alone; of five values it returns v[2],
        // the third smallest.
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::printf("append 1000 lines to an empty monitor / bare QPlainTextEdit: %.2f ms / %.2f ms = %.2fx"
                    " (goal 2.0x)%s\n",
                    median(ours), median(floor), median(ours) / median(floor),
                    median(ours) / median(floor) > 2.0 ? " over" : "");
    }
    // Let go of the folder before its QTemporaryDir deletes it at the end of main.
    platform::setTraceFolder({});
    return 0;
}
