// User commands with a User Command File of 200 commands (a program of its
// own, as the windows need an application): the refresh after the editor's
// OK (the user commands deleted, read again and presented as menu entries
// and buttons) and a function key from the key press to the frame on the
// pseudo-terminal, the file read again at every key, beside the same command
// sent without the file.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_user_command_bench
#include "FramedSerialChannel.h"
#include "LangReader.h"
#include "NotificationQuilby.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TempFolder.h"
#include "TerminalHost.h"
#include "UserCommandFile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median, longest;
};

Figures figures(std::vector<Clock::duration> times)
{
    std::sort(times.begin(), times.end());
    return {ms(times[times.size() / 2]), ms(times.back())};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LangReader language(std::string(KEL_SOURCE_DIR) + "/app/language/language_eng.txt", 0);
    NotificationQuilby notification;
    FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
    TerminalHost host;
    host.show();
    TempFolder folder;
    const std::string file = folder.file("bench.ucf");
    std::vector<usercommands::Entry> entries;
    for (int i = 0; i < 200; ++i)
        entries.push_back({"Command " + std::to_string(i), "PC" + std::to_string(1000 + i) + "\r"});
    writeFileBytes(file, usercommands::fileText(entries));
    const std::string key = TerminalHost::key("Terminal\\Tarnel 8");
    usercommands::storeFileName(key, file);

    TTerminalManager manager;
    host.dock(manager);
    manager.ActivateTabSheet();
    while (!TerminalForm || TerminalForm->FirstPaint)
        app.processEvents(QEventLoop::AllEvents, 10);
    TTerminalForm *form = TerminalForm;

    auto *refresh = manager.actionList()->findChild<QAction *>("TerminalActionRefreshUserDefinedCommand");
    std::vector<Clock::duration> refreshes;
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        refresh->trigger();
        refreshes.push_back(Clock::now() - start);
        app.processEvents();
    }
    const Figures r = figures(refreshes);
    std::printf("refresh, 200 user commands: median %.1f ms, longest %.1f ms (%zu commands, goal well under 100 ms)\n",
                r.median, r.longest, manager.commands_.size());

    // The pop-up as the editor fills it.
    QMenu *popup = manager.popupMenu();
    popup->clear();
    for (const auto &entry : entries)
        popup->addAction(QString::fromStdString(entry.name))->setToolTip(QString::fromStdString(file));
    form->TerminalCommandLine->setFocus();
    const auto press = [&](int index) {
        const bool ctrl = index >= 12;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F1 + index % 12, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::sendEvent(form->TerminalCommandLine, &down);
    };
    const auto timed = [&](auto send, std::size_t bytes) {
        std::vector<Clock::duration> times;
        for (int round = 0; round < 10; ++round) {
            for (int index = 0; index < 24; ++index) {
                channel.device().clearReceived();
                const auto start = Clock::now();
                send(index);
                if (!channel.device().waitForBytes(bytes, 2000ms)) {
                    std::fprintf(stderr, "no frame for entry %d\n", index);
                    return Figures{-1, -1};
                }
                times.push_back(Clock::now() - start);
            }
        }
        return figures(times);
    };
    // "PC1000\r" framed: STX, 7 bytes, CR LF.
    const Figures keys = timed(press, 10);
    const Figures plain = timed([&](int index) { form->SendToDevice(entries[index].command); }, 10);
    std::printf("function key to frame: median %.2f ms, longest %.2f ms (goal well under 10 ms)\n", keys.median,
                keys.longest);
    std::printf("the same frame sent without the file: median %.2f ms, longest %.2f ms\n", plain.median,
                plain.longest);
    form->close();
    return 0;
}
