// Shows the communication settings dialog as a package does, over a
// simulated device on a pseudo-terminal mapped as COM1, with the main
// window's status bar below an empty window:
//     comm_dialog_demo [language file] [--grab <dialog.png> <statusbar.png>]
// With --grab the dialog is photographed while shown, accepted, and the
// status bar photographed afterwards.
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "KommRegistryOptions.h"
#include "LangReader.h"
#include "SerialPort.h"
#include "SimulatedDevice.h"
#include "StatusPanelBar.h"
#include "TKommunicationDialogForm.h"

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <iostream>
#include <memory>

// The order matters: the ports are mapped before the device is created, and the dialog has its
// keys, status bar and device before it is asked for the last communication.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QString dialogShot;
    QString barShot;
    // The option counts only with two names behind it: in "demo --grab a.png b.png" it stands at
    // 1, and 1 + 2 is below the 4 arguments. A missing option gives -1.
    if (const int grab = static_cast<int>(args.indexOf(QStringLiteral("--grab")));
        grab > 0 && grab + 2 < args.size()) {
        dialogShot = args[grab + 1];
        barShot = args[grab + 2];
        // With the three arguments gone, the language file is at index 1 wherever the option
        // stood.
        args.remove(grab, 3);
    }
    std::unique_ptr<LangReader> language;
    if (args.size() > 1)
        language = std::make_unique<LangReader>(args[1].toStdString(),
                                                args[1].endsWith(QStringLiteral(".cfg")) ? 1 : 0);

    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    SimulatedDevice simulated;
    simulated.mapComPort(1);
    // Leaves COM1 as the only port of these 32 that leads to a device, whatever the machine has.
    for (unsigned n = 2; n <= 32; ++n)
        platform::setComPortPath(n, "/nonexistent/port");

    QMainWindow window;
    auto *bar = new gui::StatusPanelBar(gui::StatusPanelBar::mainWindowPanelWidths());
    bar->setLampPanel(gui::StatusPanelBar::mainWindowLampPanel);
    bar->setLampColor(QColor(0, 200, 0));
    window.setStatusBar(bar);
    window.resize(1100, 200);
    window.show();

    CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
    device.setChannelText("{ 1, 4b00, 0, 1, 8, 1, 1 }");
    TKommunicationDialogForm dialog(&window);
    const KommRegistryKeys keys =
        KommRegistryKeys::below("\\Software\\Varnholt\\CommDialogDemo\\DeviceTools\\Hubbo30");
    dialog.communicationKey = keys.communicationKey;
    dialog.serialDeviceKey = keys.serialDeviceKey;
    dialog.protocolKey = keys.protocolKey;
    dialog.framingKey = keys.framingKey;
    dialog.statusBar = bar;
    dialog.device = &device;
    dialog.setTag(1);
    dialog.DeviceCreateLastCommunicationExecute();

    // Has to be started before the dialog is displayed, because it fires in the event loop that
    // runs while the dialog is open.
    if (!dialogShot.isEmpty())
        QTimer::singleShot(500, &dialog, [&] {
            dialog.grab().save(dialogShot);
            if (auto *pages = dialog.findChild<QTabWidget *>(QStringLiteral("SerialDevicePageControl"))) {
                pages->setCurrentIndex(1);
                // "dialog.png" gives "dialog-protocol.png" for the second page. The name must
                // contain ".png", or both pictures go to the same file.
                dialog.grab().save(
                    QString(dialogShot).replace(QStringLiteral(".png"), QStringLiteral("-protocol.png")));
            }
            // Closes the dialog, so that the call below returns without a user.
            dialog.accept();
        });
    dialog.DisplayCommunicationDialogExecute();
    QApplication::restoreOverrideCursor();
    std::cout << "channel text: " << device.getChannelText() << "\nframing text: " << device.getFramingText()
              << "\n";
    if (!barShot.isEmpty()) {
        // The delay lets the window repaint in the event loop before the picture is taken. Without
        // --grab the program runs until its window is closed.
        QTimer::singleShot(300, &window, [&] {
            window.grab().save(barShot);
            app.quit();
        });
    }
    return app.exec();
}
