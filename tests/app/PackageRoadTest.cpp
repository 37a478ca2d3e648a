// The main road: the real main window loads the test package built on the
// framework ("tarnel8.so") for a Tarnel 8 with the init-parameter block,
// and the package reads and writes the device's parameters over the
// simulated Tarnel 8 on a pseudo-terminal mapped as COM5 in the settings.
#include "AppTestEnvironment.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "ImageBytes.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "SerialPort.h"
#include "SimulatedTarnel8.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QTabWidget>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

} // namespace

class PackageRoadTest : public QObject {
    Q_OBJECT
private slots:
    void theWindowsPackageReadsAndWritesTheDevice()
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-package-road-test");
        SimulatedTarnel8 tarnel;
        AppTestEnvironment env;
        env.usePackageDevice(tarnel.portPath());
        std::unique_ptr<TQuilbyMainForm> window = env.startWindow();
        window->packageHost().setRedrawWait(std::chrono::milliseconds(0));

        CfgQuilbyDevice device(129, "Halle 2", "Tarnel8-V0100", 1, 1);
        device.setChannelText("{ 5, 1c200, 0, 1, 8, 1, 1 }");
        window->packageHost().setPackageFolder(KEL_TEST_PACKAGE_DIR);
        window->packageHost().deleteDeviceTools();
        window->SetButtonsDeviceSelectExecute();
        window->packageHost().createDeviceTools(&device);
        QVERIFY(window->packageHost().isLoaded());

        std::vector<std::uint8_t> memory(SimulatedTarnel8::memorySize);
        for (std::size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<std::uint8_t>(i * 13 + 1);
        tarnel.setMemory(memory);
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(bytesOf(*device.getActualData()), memory);

        tarnel.setMemory(std::vector<std::uint8_t>(SimulatedTarnel8::memorySize, 0));
        window->findChild<QAction *>("SaveToDevice")->trigger();
        QCOMPARE(tarnel.memory(), memory);
        // Only the two questions: no failure box.
        QCOMPARE(answerer.seen().size(), 2);

        window->packageHost().deleteDeviceTools();
        QVERIFY(!window->packageHost().isLoaded());
    }
};

QTEST_MAIN(PackageRoadTest)
#include "PackageRoadTest.moc"
