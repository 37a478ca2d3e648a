// Saving and loading a terminal file of 100,000 monitor lines (sent and
// received lines in their two looks): the Rich Text Format alone, and the
// whole way from the monitor to the file and back. Medians of five runs.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_terminal_file_bench
#include "ReplaceFile.h"
#include "TerminalFile.h"
#include "TerminalLook.h"
#include "TerminalRtf.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int lineCount = 100000;
// Odd, so that one run is the middle one: of five sorted times, index 5 / 2 = 2 is the third.
constexpr int repetitions = 5;

// Times each run of the work separately and returns the middle time, so a single slow run, such as
// the first, does not shift the figure.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QPlainTextEdit monitor;
    {
        const QTextCharFormat sent = terminallook::charFormat({QStringLiteral("Terminal"), 10, 0x000000, 0});
        const QTextCharFormat received =
            terminallook::charFormat({QStringLiteral("MS Sans Serif"), 8, 0x0000FF, 1});
        QTextCursor cursor(monitor.document());
        // One edit block around all the inserts, so the document reports a single change at the
        // end and not one for every line.
        cursor.beginEditBlock();
        for (int i = 0; i < lineCount; ++i) {
            // Even lines are sent and odd ones received, so the look changes at every line and
            // neighbouring lines share no format.
            const bool fromDevice = i % 2;
            // An empty document already has one block. Only the lines after the first insert
            // another, which leaves exactly lineCount blocks.
            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), fromDevice ? received : sent);
            // The received lines end in a character beyond ASCII, so writing and reading have to
            // deal with one on every second line.
            cursor.insertText(fromDevice ? QStringLiteral("Tarnel ->V 01.00 05.03 %1 ").arg(i) + QChar(0xB5)
                                         : QStringLiteral("PC  ->V %1").arg(i),
                              fromDevice ? received : sent);
        }
        cursor.endEditBlock();
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bench.VTF"));
    // Prepared once outside the timing, so that the write and read figures hold the format's work
    // alone.
    const TerminalRtf::Document runs = terminalfile::runsOf(*monitor.document());
    const std::string rtf = TerminalRtf::write(runs);

    const double write = medianMs([&] { (void)TerminalRtf::write(runs); });
    const double read = medianMs([&] { (void)TerminalRtf::read(rtf); });
    // Includes collecting the runs from the monitor. It must come before the load, which reads the
    // file left by the last run.
    const double save = medianMs([&] {
        (void)platform::replaceFile(file.toStdString(),
                                    TerminalRtf::write(terminalfile::runsOf(*monitor.document())));
    });
    QPlainTextEdit loaded;
    // The same document is filled every time, so from the second run on the figure includes
    // replacing the previous lines.
    const double load = medianMs([&] {
        terminalfile::setRuns(*loaded.document(),
                              terminalfile::runsOfFile(terminalfile::readFile(file).value_or(std::string())));
    });
    // Of the load, what the text document takes for its blocks.
    const TerminalRtf::Document fileRuns =
        terminalfile::runsOfFile(terminalfile::readFile(file).value_or(std::string()));
    const double fill = medianMs([&] { terminalfile::setRuns(*loaded.document(), fileRuns); });
    // A file that could not be read becomes an empty text and shows up here as a wrong count,
    // before any figure is printed. Only the number of lines is compared, not their text or looks.
    if (loaded.document()->blockCount() != lineCount) {
        std::fprintf(stderr, "loaded %d lines, not %d\n", loaded.document()->blockCount(), lineCount);
        return 1;
    }
    std::printf("terminal file of %d lines (%zu bytes), median of %d runs:\n", lineCount, rtf.size(),
                repetitions);
    std::printf("  Rich Text Format write     %8.1f ms\n", write);
    std::printf("  Rich Text Format read      %8.1f ms\n", read);
    std::printf("  save (monitor to file)     %8.1f ms\n", save);
    std::printf("  load (file to monitor)     %8.1f ms\n", load);
    std::printf("    of it the monitor filled %8.1f ms\n", fill);
    return 0;
}
