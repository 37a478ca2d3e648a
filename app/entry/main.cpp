// The program's entry: the title names the edition, the main window runs the
// start-up when it is first shown, the message loop runs until the exit
// sequence ends it.
#include "AppOptions.h"
#include "Edition.h"
#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "KelRegistry.h"
#include "ListPopupLines.h"
#include "MainTrace.h"
#include "TQuilbyMainForm.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool hasDisplay(const std::vector<std::string> &arguments)
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char *value = std::getenv(name); value != nullptr && *value != '\0')
            return true;
    for (const std::string &arg : arguments)
        if (arg == "-platform" || arg == "--platform")
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const AppOptions options = AppOptions::parse(arguments);
    if (!options.error.empty()) {
        std::fprintf(stderr, "tarnelconfigurationtool: %s\n%s", options.error.c_str(), AppOptions::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(AppOptions::usage(), stdout);
        return 0;
    }
    if (!hasDisplay(arguments)) {
        std::fputs("tarnelconfigurationtool: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "start it in a graphical session\n",
                   stderr);
        return 1;
    }

    setApplicationTitle(deliveredTitle);
    const Edition edition = Edition::fromTitle(applicationTitle());
    // Paths and ports are settled before anything reads a file or opens a port.
    if (const std::string error = applyDataFolder(options, edition.registryRoot); !error.empty()) {
        std::fprintf(stderr, "tarnelconfigurationtool: %s\n", error.c_str());
        return 2;
    }
    applySerialPortSettings(edition.registryRoot);

    MainTrace::open();
    int code = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QString::fromStdString(applicationTitle()));
        gui::keepListPopupLines();
        try {
            TQuilbyMainForm form;
            // Without a window manager showMaximized alone keeps the design size.
            if (const QScreen *screen = QGuiApplication::primaryScreen())
                form.setGeometry(screen->availableGeometry());
            form.showMaximized();
            code = form.terminationRequested() ? form.exitCode() : QApplication::exec();
        } catch (...) {
            // The window could not be made: say why, and end with a failure.
            gui::messageBox(nullptr, gui::currentExceptionText(), applicationTitle(), 16);
            code = 1;
        }
    }
    MainTrace::close();
    return code;
}
