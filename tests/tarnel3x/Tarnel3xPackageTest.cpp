// The real Tarnel 37, Tarnel 34 and Dremo 200 packages through the real main
// window: their tools dock as tab pages, their start flags are their own,
// the terminal presets reach the simulated device on a pseudo-terminal
// mapped as COM5, and the positioning forms load from and save to it.
#include "CfgLayoutFileChoice.h"
#include "CfgQuilbyConfigManager.h"
#include "DataFolder.h"
#include "MessageBoxAnswerer.h"
#include "PackageRoad.h"
#include "SimulatedTarnel3x.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <dlfcn.h>
#include <memory>

namespace {

// The strings are literals and the rows below are constants with static storage, so a Road may
// keep a plain reference to its row for as long as it runs.
struct Device {
    // Narrowed to a signed 16-bit number for the layout choice, so a code must not exceed 32767;
    // the largest here, 12800, fits.
    int code;
    const char *version; // the project's version text
    const char *reply;   // the simulated device's version reply
    const char *package; // the package's file name without ".so"
    const char *group;   // the start flags' group in the settings
};
const Device tarnel37{881, "TARNEL37V0200", "Tarnel 37 V0200", "tarnel37", "DeviceTools/Tarnel37"};
const Device tarnel34{833, "TARNEL34V0202", "Tarnel 34 V0202", "tarnel34", "DeviceTools/Tarnel34"};
const Device dremo200{12800, "DREMO200V0100", "Dremo 200 V0100", "dremo200", "DeviceTools/Dremo200"};
// Maps the package name of a data row to its device. The tests dereference the result at once, so
// a new row must use one of these three names or the device must be added to the list first.
const Device *deviceOf(const QString &package)
{
    for (const Device *d : {&tarnel37, &tarnel34, &dremo200})
        if (package == QLatin1String(d->package))
            return d;
    return nullptr;
}

// The address of a parameter in the shipped layout of the device's version.
std::uint32_t addressOf(const Device &d, const char *path)
{
    // The data folder is set outside this function's own state, so it is pointed at the staged
    // data just for this lookup and set back before returning.
    platform::setDataFolder(KEL_STAGE_DATA);
    const std::string file =
        CfgLayoutFileChoice::chooseLayoutFile(static_cast<std::int16_t>(d.code), d.version);
    // Only the layout is wanted here, so the manager gets no memory image: a null pointer with
    // length 0.
    CfgQuilbyConfigManager manager(file, nullptr, 0);
    const auto *parameter = manager.getLayout().findParameter(path);
    platform::setDataFolder({});
    // A path the layout does not know gives 0xFFFFFFFF rather than 0, because 0 is a valid index
    // into the memory image and would hide a misspelt path.
    return parameter ? parameter->GetAddress() : 0xFFFFFFFF;
}

// The main window with the real package folder, the device on COM5.
struct Road : PackageRoad<SimulatedTarnel3x> {
    explicit Road(const Device &d) : PackageRoad(d.code, "Halle 3", d.version, d.reply), kind(d) {}
    // Finds an exported function in the package that the running window has loaded. Gives null
    // when the package is not loaded or does not export the name, so call it after start().
    void *symbol(const char *name) const
    {
        const std::string path = std::string(KEL_STAGE_PKG) + "/" + kind.package + ".so";
        // RTLD_NOLOAD hands out a handle only if the library is already resident. Without it the
        // lookup would load the package itself and could no longer show that the window did.
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!module)
            return nullptr;
        void *found = dlsym(module, name);
        // Gives back just the reference taken by the dlopen above. The address found stays usable
        // while the package host keeps its own reference, and must not be called after the host
        // unloads the package.
        dlclose(module);
        return found;
    }

    const Device &kind;
};

// A double word of the simulated memory, which keeps the highest byte first.
void putDword(std::vector<std::uint8_t> &memory, std::uint32_t address, std::uint32_t value)
{
    // Writes four bytes from address on, so address + 3 must still lie inside the memory. For
    // example 2500 is 0x000009C4 and is stored as 00 00 09 C4.
    SkarnCfgConfigManager::writeUInt32(SkarnCfgConfigManager::BYTE_ORDER_BIG_ENDIAN, value, &memory[address]);
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and the ending _data, or
// once if there is none. Every test builds its own Road on the stack, so a row starts with its own
// window and simulated device.
class Tarnel3xPackageTest : public QObject {
    Q_OBJECT
private slots:
    // The column "written" holds name=value pairs expected in the settings after the first start,
    // while "lines" holds the text of the start options dialog. They differ: TreeConfig is shown
    // as "Parameter tree", and Viewer is stored but has no line. An empty "current" skips the
    // check of the current tab.
    void eachPackageDocksItsToolsAndKeepsItsOwnStartFlags_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("lines");
        const QStringList positioning{"DeviceToolTerminal", "DeviceToolTreeConfig", "DeviceToolGrConfig",
                                      "DeviceToolBoot", "DeviceToolViewer"};
        const QStringList five{"Terminal=0", "TreeConfig=0", "GrConfig=1", "Boot=0", "Viewer=0"};
        // As the first start wrote them.
        const QStringList four{"Terminal=0", "Parameter tree=0", "Graphical configuration=1", "Boot=0"};
        QTest::newRow("tarnel37") << "tarnel37" << positioning << five << "DeviceToolGrConfig" << four;
        QTest::newRow("tarnel34") << "tarnel34" << positioning << five << "DeviceToolGrConfig" << four;
        QTest::newRow("dremo200") << "dremo200" << QStringList{"DeviceToolTerminal", "DeviceToolBoot"}
                                  << QStringList{"Terminal=0", "Boot=0"} << ""
                                  << QStringList{"Terminal=0", "Boot=0"};
    }
    void eachPackageDocksItsToolsAndKeepsItsOwnStartFlags()
    {
        QFETCH(QString, package);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, written);
        QFETCH(QString, current);
        QFETCH(QStringList, lines);
        Road road(*deviceOf(package));
        const QStringList others = {"DeviceTools/Tarnel8", "DeviceTools/Tarnel37", "DeviceTools/Tarnel34",
                                    "DeviceTools/Dremo200"};
        // Plants Terminal=1 in the groups of the other packages before the start. The tested
        // package is expected to write 0 for itself, so a start that used a wrong group would show
        // up in the checks below.
        for (const QString &group : others)
            if (group != QLatin1String(road.kind.group))
                road.env.setSetting(group, QStringLiteral("Terminal"), QStringLiteral("1"));
        road.start();
        QVERIFY(road.window->packageHost().isLoaded());
        // Compares the order of the tabs as well as their names.
        QCOMPARE(road.tabs(), tabs);
        // The first start writes the package's own values with their defaults.
        for (const QString &entry : written)
            QCOMPARE(road.env.setting(road.kind.group, entry.section('=', 0, 0)), entry.section('=', 1));
        if (!current.isEmpty())
            QCOMPARE(road.currentTab(), current);
        // The Dremo 200's start opens no tool of its own, but its current
        // terminal tab shows the terminal rather than an empty page; no dialog.
        if (package == QLatin1String("dremo200"))
            QVERIFY(road.window->findChild<QWidget *>(QStringLiteral("DeviceTerminal")));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Only a package that opened its positioning form has a title to check. The two characters
        // from index 6 are the model number: "tarnel37" gives "37".
        if (road.form()) {
            const QString title = road.form()->windowTitle();
            QVERIFY2(title.contains(package.mid(6, 2)), qPrintable(title));
        }

        QStringList shown;
        // One tick per expected line, all set, so that confirming the dialog turns the flags
        // checked below from 0 to 1.
        std::vector<bool> ticks(lines.size(), true);
        // Must be prepared before the action is triggered, because the dialog has to be answered
        // while trigger() is still running; the lines seen are compared right after it returns.
        answerStartOptions(QStringLiteral("ButtonOK"), &shown, ticks);
        road.window->findChild<QAction *>(QStringLiteral("ToolOptions"))->trigger();
        QCOMPARE(shown, lines);
        QCOMPARE(road.env.setting(road.kind.group, QStringLiteral("Terminal")), QStringLiteral("1"));
        QCOMPARE(road.env.setting(road.kind.group, QStringLiteral("Boot")), QStringLiteral("1"));
        // The other packages' keys are as they were.
        for (const QString &group : others)
            if (group != QLatin1String(road.kind.group)) {
                // The planted 1 alone would not reveal a stray write of ticked flags, since those
                // are 1 too. The missing Boot key does: confirming the dialog in the wrong group
                // would have created it.
                QCOMPARE(road.env.setting(group, QStringLiteral("Terminal")), QStringLiteral("1"));
                QVERIFY(!road.env.hasSetting(group, QStringLiteral("Boot")));
            }
        // Leaving the device unloads the package.
        road.window->packageHost().deleteDeviceTools();
        QVERIFY(!road.window->packageHost().isLoaded());
        QVERIFY(road.tabs().isEmpty());
    }

    // Captions and telegrams belong together by index. The gaps lie between neighbours, so a row
    // has one fewer of them than captions: six for seven buttons.
    void presetsOnTheWire_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("telegrams");
        QTest::addColumn<QList<int>>("gaps");
        const QStringList positioning{"Factory default", "Reset",        "Version",
                                      "Start display",   "Stop display", "Start measurement",
                                      "Stop measurement"};
        const QStringList wire{"PC20", "H", "V", "MMT0100", "MM-", "M+", "M-"};
        QTest::newRow("tarnel37") << "tarnel37" << positioning << wire << QList<int>{5, 30, 30, 5, 30, 5};
        QTest::newRow("tarnel34") << "tarnel34" << positioning << wire << QList<int>{5, 30, 30, 5, 30, 5};
        // The Dremo 200 has no measurement or display presets, and its reset is "r" where the two
        // Tarnels use "H".
        QTest::newRow("dremo200") << "dremo200" << QStringList{"Factory default", "Reset", "Version"}
                                  << QStringList{"PC20", "r", "V"} << QList<int>{5, 30};
    }
    void presetsOnTheWire()
    {
        QFETCH(QString, package);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, telegrams);
        QFETCH(QList<int>, gaps);
        Road road(*deviceOf(package));
        // Set before the start, as the flags decide which tools open. By default the terminal flag
        // is 0 and the graphical configuration 1, so both are turned round here to bring up the
        // terminal.
        road.env.setSetting(road.kind.group, QStringLiteral("Terminal"), QStringLiteral("1"));
        road.env.setSetting(road.kind.group, QStringLiteral("GrConfig"), QStringLiteral("0"));
        road.start();
        QWidget *terminal = road.window->findChild<QWidget *>(QStringLiteral("DeviceTerminal"));
        QVERIFY(terminal);
        const QList<QToolButton *> buttons = presetButtons(terminal);
        // More buttons than captions are accepted. The lower bound keeps buttons[i + 1] in range
        // below: the last gap, index 5 of a seven-button row, reads button 6.
        QVERIFY(buttons.size() >= captions.size());
        for (int i = 0; i < captions.size(); ++i) {
            QCOMPARE(buttons[i]->text(), captions[i]);
            QVERIFY(!buttons[i]->icon().isNull());
            // The free pixels between the lower edge of one button and the top of the next. A
            // button at y 10 with height 25, followed by one at y 40, gives 40 - 10 - 25 = 5.
            if (i < gaps.size())
                QCOMPARE(buttons[i + 1]->y() - buttons[i]->y() - buttons[i]->height(), gaps[i]);
        }
        {
            // The factory default asks first. Refusing must raise exactly one box and put nothing
            // on the wire. The block ends this answerer before the one that says Yes is created.
            MessageBoxAnswerer answerer({QMessageBox::No});
            QTest::mouseClick(buttons[0], Qt::LeftButton);
            QCOMPARE(answerer.seen().size(), 1);
        }
        QCOMPARE(road.sent("PC20"), 0);
        {
            MessageBoxAnswerer answerer({QMessageBox::Yes});
            QTest::mouseClick(buttons[0], Qt::LeftButton);
        }
        // The telegram travels through the pseudo-terminal, so it is not there when the click
        // returns. QTRY_COMPARE keeps the event loop running until the count fits or the time is
        // up.
        QTRY_COMPARE(road.sent("PC20"), 1);
        // Starts at 1 because the factory default was sent above. Waiting for each telegram before
        // the next click ties a missing one to its own button.
        for (int i = 1; i < captions.size(); ++i) {
            QTest::mouseClick(buttons[i], Qt::LeftButton);
            QTRY_COMPARE(road.sent(telegrams[i].toStdString()), 1);
        }
        // Guards against the Tarnels' reset telegram being sent to a Dremo 200.
        if (package == QLatin1String("dremo200"))
            QCOMPARE(road.sent("H"), 0);
    }

    void loadAndSaveFollowTheControlPage_data()
    {
        QTest::addColumn<QString>("package");
        QTest::newRow("tarnel37") << "tarnel37";
        QTest::newRow("tarnel34") << "tarnel34";
    }
    void loadAndSaveFollowTheControlPage()
    {
        QFETCH(QString, package);
        const Device &d = *deviceOf(package);
        Road road(d);
        // The addresses come from the layout of the row's own device version, so one test body
        // serves both devices without fixed offsets.
        const std::uint32_t start = addressOf(d, "tarnel_measurement.control.position.start_mode");
        const std::uint32_t stop = addressOf(d, "tarnel_measurement.control.position.stop_mode");
        const std::uint32_t velocityStart = addressOf(d, "tarnel_measurement.control.velocity.start_mode");
        // A full image of the device memory. It is compared as a whole after the save, so a byte
        // changed by mistake anywhere fails the test, not just a wrong value at the addresses
        // named here.
        std::vector<std::uint8_t> memory(SimulatedTarnel3x::memorySize, 0);
        memory[start] = 1;
        memory[stop] = 2;          // time-out
        memory[velocityStart] = 0; // velocity off
        road.simulated.setMemory(memory);
        road.start();
        QVERIFY(road.form());
        // Created before the first trigger and kept to the end of the test, so that message boxes
        // raised by loading or saving get a Yes instead of waiting for a user.
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(bytesOf(*road.device.getActualData()), memory);
        auto *velocityStop = road.in<QWidget>("VelocityControlDeactivation");
        QVERIFY(velocityStop);
        // With the velocity start mode at 0 there is nothing to stop, so the stop field is
        // disabled. Its group box stays visible, as checked below.
        QVERIFY(!velocityStop->isEnabled());
        QCOMPARE(road.in<QGroupBox>("ControlGroupBox")->height(), 255);
        QVERIFY(!road.in<QGroupBox>("VelocityControlGroupBox")->isHidden());

        auto *combo = road.in<QWidget>("VelocityControlActivation")->findChild<QComboBox *>();
        QVERIFY(combo);
        // One step down moves the closed combo box from entry 0 to entry 1. The stop field must
        // follow at once, without a save or a new load, and the save then has to write 1 to that
        // single byte.
        QTest::keyClick(combo, Qt::Key_Down);
        QVERIFY(velocityStop->isEnabled());
        memory[velocityStart] = 1;
        road.window->findChild<QAction *>("SaveToDevice")->trigger();
        QCOMPARE(road.simulated.memory(), memory);
    }

    // A function chosen on the Sensor page reaches the simulated device with
    // "Save to device" and comes back with a new load.
    void aSensorFunctionReachesTheDeviceAndComesBack_data()
    {
        QTest::addColumn<QString>("package");
        QTest::newRow("tarnel37") << "tarnel37";
        QTest::newRow("tarnel34") << "tarnel34";
    }
    void aSensorFunctionReachesTheDeviceAndComesBack()
    {
        QFETCH(QString, package);
        const Device &d = *deviceOf(package);
        Road road(d);
        const std::uint32_t function = addressOf(d, "sensor.sensor0.function");
        const std::uint32_t mode = addressOf(d, "sensor.sensor0.mode");
        std::vector<std::uint8_t> memory(SimulatedTarnel3x::memorySize, 0);
        memory[mode] = 1;
        road.simulated.setMemory(memory);
        road.start();
        QVERIFY(road.form());
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        // The number in the object name is the menu position, not the value stored in the device:
        // item 9 is saved as 13, and item 6 belongs to the value 10 used further down.
        auto *item = road.form()->findChild<QAction *>(QStringLiteral("Sensor1FunctionMenuItem9"));
        QVERIFY(item);
        QVERIFY(item->isVisible()); // a velocity function at the device's version
        item->trigger();
        road.window->findChild<QAction *>("SaveToDevice")->trigger();
        memory[function] = 13;
        QCOMPARE(road.simulated.memory(), memory);

        // The device's value, not the program's copy, after a new load.
        memory[function] = 10;
        road.simulated.setMemory(memory);
        // The choice made above is still in the form, so this load must replace it: the tick has
        // to move from item 9 to item 6.
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        auto *teach = road.form()->findChild<QAction *>(QStringLiteral("Sensor1FunctionMenuItem6"));
        QVERIFY(teach->isChecked());
        QVERIFY(!item->isChecked());
    }

    // A switch event moved into a panel and a pulse width dragged on the
    // Switch page reach the simulated device with "Save to device"; a new
    // load shows the device's own values.
    void aSwitchEventAndAPulseWidthReachTheDeviceAndComeBack_data()
    {
        QTest::addColumn<QString>("package");
        // The same number is the ending of the event's button names, both in the list of functions
        // and in the deactivation panel.
        QTest::addColumn<int>("event"); // velocity_incorrect, offered at the device's version
        QTest::newRow("tarnel37") << "tarnel37" << 12;
        QTest::newRow("tarnel34") << "tarnel34" << 14;
    }
    void aSwitchEventAndAPulseWidthReachTheDeviceAndComeBack()
    {
        QFETCH(QString, package);
        QFETCH(int, event);
        const Device &d = *deviceOf(package);
        Road road(d);
        const std::uint32_t eventAt = addressOf(d, "switch.switch0.deactivation.velocity_incorrect");
        const std::uint32_t limitAt = addressOf(d, "switch.switch0.deactivation.limit_2_hit");
        // A 16-bit value with its high byte first, at pulseAt and pulseAt + 1. The switch events
        // take one byte each, 1 when the event is in the panel.
        const std::uint32_t pulseAt = addressOf(d, "switch.switch0.pulse_duration");
        std::vector<std::uint8_t> memory(SimulatedTarnel3x::memorySize, 0);
        memory[pulseAt + 1] = 1; // 1 ms
        road.simulated.setMemory(memory);
        road.start();
        QVERIFY(road.form());
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();

        // The arrow dragged 90 of its 180 pixels and let go.
        auto *arrow = road.in<QWidget>("Switch1PulseWidthArrow");
        QVERIFY(arrow && !arrow->isHidden());
        // Builds the mouse events by hand to control the held buttons. By Qt's convention a move
        // names no causing button but lists the held one, while a release names the left button
        // and lists none as held.
        const auto mouse = [](QWidget *w, QEvent::Type type, int x, Qt::MouseButtons held) {
            QMouseEvent e(type, QPointF(x, 4), w->mapToGlobal(QPointF(x, 4)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
        };
        mouse(arrow, QEvent::MouseButtonPress, 4, Qt::LeftButton);
        mouse(arrow, QEvent::MouseMove, 90, Qt::LeftButton);
        // The value is read after this release at x 4 and must still be the one from the move to
        // 90.
        mouse(arrow, QEvent::MouseButtonRelease, 4, Qt::NoButton);
        auto *pulse = road.in<QWidget>("Switch1PulseWidth")->findChild<QLineEdit *>();
        QVERIFY(pulse);
        const int shown = pulse->text().toInt();
        // Half of the 180 pixels gives half of the 16-bit range: 90 * 65535 / 180 = 32767 in whole
        // numbers. The press at x 4 is not subtracted from the distance.
        QCOMPARE(shown, 90 * 65535 / 180);

        // The velocity event into the deactivation panel.
        const std::string n = std::to_string(event);
        // The order matters: the first click selects the event, the second moves the selected
        // event into the deactivation panel.
        road.in<QToolButton>(("Switch1FunctionToolButton" + n).c_str())->click();
        road.in<QToolButton>("Switch1DeactivationInputButton")->click();
        QVERIFY(!road.in<QToolButton>(("Switch1DeactivationToolButton" + n).c_str())->isHidden());

        road.window->findChild<QAction *>("SaveToDevice")->trigger();
        memory[eventAt] = 1;
        // Splits the shown value into high and low byte: 32767 is 0x7FFF, so 7F and then FF are
        // expected in the device.
        memory[pulseAt] = std::uint8_t(shown >> 8);
        memory[pulseAt + 1] = std::uint8_t(shown & 0xFF);
        QCOMPARE(road.simulated.memory(), memory);

        // The device's values, not the program's copy, after a new load.
        memory[eventAt] = 0;
        memory[limitAt] = 1;
        memory[pulseAt] = 0x01;
        memory[pulseAt + 1] = 0xF4; // 500 ms
        road.simulated.setMemory(memory);
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        QVERIFY(road.in<QToolButton>(("Switch1DeactivationToolButton" + n).c_str())->isHidden());
        // Button 3 stands for limit_2_hit, whose byte was set in the new image. Together with the
        // hidden velocity event this shows that a load both removes and adds entries in the panel.
        QVERIFY(!road.in<QToolButton>("Switch1DeactivationToolButton3")->isHidden());
        QCOMPARE(pulse->text(), QStringLiteral("500"));
    }

    // A module function chosen on the Output page reaches the simulated
    // Tarnel 37 with "Save to device" and comes back with a new load.
    void anOutputModuleFunctionReachesTheDeviceAndComesBack()
    {
        Road road(tarnel37);
        // The spelling "modul" has to match the path in the layout; another spelling would not be
        // found.
        const std::string modules = "tarnel_measurement.value_output.host.format.output_modul.";
        const std::uint32_t length =
            addressOf(tarnel37, "tarnel_measurement.value_output.host.format.output_length");
        const std::uint32_t module1 = addressOf(tarnel37, (modules + "modul_1.function").c_str());
        const std::uint32_t module2 = addressOf(tarnel37, (modules + "modul_2.function").c_str());
        std::vector<std::uint8_t> memory(SimulatedTarnel3x::memorySize, 0);
        memory[length] = 24;
        memory[module1] = 128; // the position
        road.simulated.setMemory(memory);
        road.start();
        QVERIFY(road.form());
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        auto *button = road.in<QToolButton>("OutputHeaderChoiceToolButton2");
        QVERIFY(button);
        // A move with no button held, as when the pointer passes over the second header button.
        // The menu action's name carries no module number, so this step comes first, and the
        // choice is then expected in module 2 while module 1 keeps its 128.
        QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), button->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        auto *direction = road.form()->findChild<QAction *>(QStringLiteral("OutputHeaderMenuItem18"));
        QVERIFY(direction);
        QVERIFY(direction->isVisible()); // the moving direction at the device's version
        direction->trigger();
        road.window->findChild<QAction *>("SaveToDevice")->trigger();
        // Menu item 18 is saved as 147; here too the item number is not the device's value.
        memory[module2] = 147;
        QCOMPARE(road.simulated.memory(), memory);

        // The device's value, not the program's copy, after a new load.
        memory[module2] = 131; // the data state
        road.simulated.setMemory(memory);
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        // The header button shows its function as an image, so the loaded value 131 is checked
        // through the image index 14 and not through a text.
        QCOMPARE(button->property("TarnelImageIndex").toInt(), 14);
        // The output length in the memory is still 24 at this point, while the label is expected
        // to show 25 bits.
        QCOMPARE(road.in<QLabel>("OutputMonitorSSIBits")->text(), QStringLiteral("Number of bits   25"));
    }

    // A limit typed on the Tarnel 37's Monitoring or VelocityMonitoring page
    // (a position limit below zero) reaches the device with "Save to device"
    // and the device's value comes back with a new load.
    void aLimitReachesTheDeviceAndComesBack_data()
    {
        // The path ends with a dot, so that "mode" and "value" can be appended to reach the two
        // parameters of the limit.
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("device");
        QTest::newRow("velocity limit 2") << "tarnel_measurement.velocity_monitoring.limit_2."
                                          << "VelocityMonitoringLimit2Value" << 1234 << 4321;
        QTest::newRow("position limit 1") << "tarnel_measurement.value_monitoring.limit_1."
                                          << "MonitoringLimit1Value" << -2500 << 123456;
    }
    void aLimitReachesTheDeviceAndComesBack()
    {
        QFETCH(QString, limit);
        QFETCH(QString, editor);
        QFETCH(int, typed);
        QFETCH(int, device);
        Road road(tarnel37);
        const std::uint32_t mode = addressOf(tarnel37, qPrintable(limit + "mode"));
        const std::uint32_t value = addressOf(tarnel37, qPrintable(limit + "value"));
        std::vector<std::uint8_t> memory(SimulatedTarnel3x::memorySize, 0);
        // Switches the limit on; the editor is expected to accept input with this mode.
        memory[mode] = 1;
        road.simulated.setMemory(memory);
        road.start();
        QVERIFY(road.form());
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        auto *edit = road.in<QWidget>(qPrintable(editor))->findChild<QLineEdit *>();
        QVERIFY(edit);
        QVERIFY(edit->isEnabled());
        // The loaded value is still in the field. Selecting it makes the typed digits replace it
        // instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(typed));
        // Return finishes the edit, so the typed number is taken over before the save.
        QTest::keyClick(edit, Qt::Key_Return);
        road.window->findChild<QAction *>("SaveToDevice")->trigger();
        // The cast keeps the bit pattern of a negative limit: -2500 becomes 0xFFFFF63C and is
        // stored as FF FF F6 3C.
        putDword(memory, value, static_cast<std::uint32_t>(typed));
        QCOMPARE(road.simulated.memory(), memory);

        // Differs from the typed number on purpose, as in 4321 against 1234; otherwise a load that
        // did nothing would pass.
        putDword(memory, value, static_cast<std::uint32_t>(device));
        road.simulated.setMemory(memory);
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(edit->text(), QString::number(device));
    }

    // The Tarnel 34 V0202 shows its dynamic limit with the device's values,
    // read-only.
    void theTarnel34ShowsItsDynamicLimitFromTheDevice()
    {
        Road road(tarnel34);
        // Looks up one leaf of the dynamic limit. Every call reads the layout anew through
        // addressOf. The joined string lives until the call returns, which is long enough for its
        // c_str().
        const auto at = [](const char *leaf) {
            return addressOf(
                tarnel34, (std::string("tarnel_measurement.velocity_monitoring.dyn_limit.") + leaf).c_str());
        };
        std::vector<std::uint8_t> memory(SimulatedTarnel3x::memorySize, 0);
        // All five values are other than zero, so fields left at an empty start state cannot pass
        // for loaded ones.
        memory[at("mode")] = 1;
        memory[at("switch_mode")] = 2;
        memory[at("vel_limit_check_direction")] = 1;
        memory[at("switch")] = 1;
        putDword(memory, at("value"), 2500);
        road.simulated.setMemory(memory);
        road.start();
        QVERIFY(road.form());
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        auto *group = road.in<QGroupBox>("VelocityMonitoringDynLimitGroupBox");
        QVERIFY(group);
        // The disabled group is what makes the values read-only; its child widgets can still be
        // found and read below.
        QVERIFY(!group->isEnabled());
        QCOMPARE(road.in<QWidget>("VelocityMonitoringDynLimitValue")->findChild<QLineEdit *>()->text(),
                 QStringLiteral("2500"));
        QCOMPARE(road.in<QWidget>("VelocityMonitoringDynLimitSwitchMode")
                     ->findChild<QComboBox *>()
                     ->currentIndex(),
                 2);
        QCOMPARE(road.in<QWidget>("VelocityMonitoringDynLimitCheckDirection")
                     ->findChild<QComboBox *>()
                     ->currentIndex(),
                 1);
        QVERIFY(road.in<QWidget>("VelocityMonitoringDynLimitTriggerSwitch")
                    ->findChild<QCheckBox *>()
                    ->isChecked());
    }

    void theDremo200Exports()
    {
        Road road(dremo200);
        road.env.setSetting(road.kind.group, QStringLiteral("Terminal"), QStringLiteral("1"));
        road.start();
        using Flag = bool (*)();
        // dlsym gives an untyped address, so the cast must match the exported signature: no
        // arguments, bool result. The lookup needs the package loaded, hence after start().
        auto options = reinterpret_cast<Flag>(road.symbol("_DisplayCommunicationOptions"));
        QVERIFY(options);
        // Finding another package's create function here would mean that the wrong tools were
        // linked into this library.
        QVERIFY(!road.symbol("_CreateTarnel8Tools"));
        for (const auto &[button, result] : {std::pair{"ButtonOK", true}, std::pair{"ButtonCancel", false}}) {
            QString seen;
            // Set up before options() is called, because that call does not return until the
            // dialog is closed. The callback passes over other modal widgets with false. The
            // button name is copied into the capture, as C++17 does not allow a structured binding
            // to be captured directly.
            whenModalShownImpl([&seen, button = QString::fromLatin1(button)](QWidget *modal) {
                if (modal->objectName() != QLatin1String("KommunicationDialogForm"))
                    return false;
                seen = modal->objectName();
                modal->findChild<QPushButton *>(button)->click();
                return true;
            });
            QCOMPARE(options(), result);
            QCOMPARE(seen, QStringLiteral("KommunicationDialogForm"));
        }
        QVERIFY(road.window->findChild<QWidget *>(QStringLiteral("DeviceTerminal")));

        // Looked up only to show that the loaded package exports it. The host does the deleting,
        // and both pointers are fetched again below, since they must not be used once the package
        // is unloaded.
        auto remove = reinterpret_cast<Flag>(road.symbol("_DeleteDeviceTools"));
        QVERIFY(remove);
        road.window->packageHost().deleteDeviceTools();
        // Without a manager: the options say nothing changed, delete succeeds again.
        const std::string path = std::string(KEL_STAGE_PKG) + "/dremo200.so";
        // Loads the library directly this time, without the package host, so no tools have been
        // created in it.
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(module, dlerror());
        options = reinterpret_cast<Flag>(dlsym(module, "_DisplayCommunicationOptions"));
        remove = reinterpret_cast<Flag>(dlsym(module, "_DeleteDeviceTools"));
        QVERIFY(!options());
        // Called twice in a row to show that deleting with nothing left to delete still reports
        // success.
        QVERIFY(remove());
        QVERIFY(remove());
        QVERIFY(dlsym(module, "_CreateDremo200Tools"));
        // Comes last, because options and remove point into this library.
        dlclose(module);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Tarnel3xPackageTest)
#include "Tarnel3xPackageTest.moc"
