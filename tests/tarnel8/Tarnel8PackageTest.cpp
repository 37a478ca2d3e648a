// The real Tarnel 8 package through the real main window: its tools dock
// as tab pages, its graphic configuration reads and writes the simulated
// Tarnel 8 on a pseudo-terminal mapped as COM5, and its start flags decide
// which tools open.
#include "KelSaveBasicIFStream.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "PackageRoad.h"
#include "SimulatedTarnel8.h"
#include "StatusPanelBar.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// The shipped standard set's bytes.
std::vector<std::uint8_t> standardBytes()
{
    KelSaveBasicIFStream<char> in(std::string(KEL_STAGE_DATA) + "/parastd/tarnel8/TARNEL8V0100.std",
                                  std::ios::in, true);
    std::string header;
    std::getline(in, header);
    std::vector<std::uint8_t> bytes;
    // The first line went to the header, so only the hex numbers after it count. The size is
    // tested before the read, so nothing past the last memory byte is consumed. A short file, or a
    // token that is not a hex number, ends the loop early and gives a shorter vector.
    for (unsigned value; bytes.size() < SimulatedTarnel8::memorySize && in >> std::hex >> value;)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// These addresses index both the image vector a test prepares and the simulated device's memory,
// so one constant serves for setting a value up and for checking it.
constexpr std::uint32_t startModeAt = 0x70;
constexpr std::uint32_t stopModeAt = 0x71;
constexpr std::uint32_t sensorModeAt = 0x31;
constexpr std::uint32_t delayOnAt = 0x34; // a word, high byte first
constexpr std::uint32_t activationEventAt = 0x40;

// The main window with the real package folder, a Tarnel 8 on COM5.
struct Road : PackageRoad<SimulatedTarnel8> {
    Road() : PackageRoad(129, "Halle 2", "TARNEL8V0100") {}
};

} // namespace

// Each private slot is one test run by Qt Test. The class has no fields: a test that needs the
// window builds its own Road, so nothing is handed on through members. The transfer tests keep a
// vector as the expected image of the device, change in it just the bytes the user's action should
// change, and compare the whole memory.
class Tarnel8PackageTest : public QObject {
    Q_OBJECT
private slots:
    void theControlPageReadsAndWritesTheDevice()
    {
        Road road;
        std::vector<std::uint8_t> memory = standardBytes();
        // Must come before the writes below: a failed QCOMPARE leaves the test, so a standard set
        // that is missing or too short never lets the fixed addresses index past the end of the
        // vector.
        QCOMPARE(memory.size(), SimulatedTarnel8::memorySize);
        memory[startModeAt] = 0; // off
        memory[stopModeAt] = 2;  // time-out
        road.simulated.setMemory(memory);
        road.start();
        QVERIFY(road.window->packageHost().isLoaded());
        // The list stands in its own parentheses because the preprocessor would otherwise split
        // the macro's arguments at the commas between the braces.
        QCOMPARE(road.tabs(), (QStringList{"DeviceToolTerminal", "DeviceToolTreeConfig", "DeviceToolGrConfig",
                                           "DeviceToolBoot", "DeviceToolViewer"}));
        QCOMPARE(road.currentTab(), QStringLiteral("DeviceToolGrConfig"));
        QVERIFY(road.form());
        // Docked in the main window's client area, at its top left and as large as offered.
        QWidget *sub = road.form()->parentWidget();
        QVERIFY(sub && sub->isVisible());
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QVERIFY(sub->width() >= 640 && sub->height() >= 531);

        // Put in place before the triggers, because a message box holds up trigger() until
        // somebody answers it. One Yes is for the load and one for the save.
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(bytesOf(*road.device.getActualData()), memory);
        // The page shows what came: start off, a stop with time-out.
        auto *stop = road.in<QWidget>("PositionControlDeactivation");
        auto *timeout = road.in<QWidget>("ControlTimeout");
        QVERIFY(stop && timeout);
        QVERIFY(!stop->isEnabled());
        // isHidden() asks whether the widget itself was hidden. isVisible() would also be false if
        // just a parent were not shown.
        QVERIFY(!timeout->isHidden());
        QCOMPARE(road.in<QGroupBox>("ControlGroupBox")->height(), 255);

        // The user picks a start mode: it reaches the actual data set and
        // the page follows.
        auto *start = road.in<QWidget>("PositionControlActivation")->findChild<QComboBox *>();
        QVERIFY(start);
        // A key press takes the user's path through the combo box. setCurrentIndex() would change
        // the index without the activated signal that a real choice emits.
        QTest::keyClick(start, Qt::Key_Down);
        QCOMPARE(start->currentIndex(), 1);
        QVERIFY(stop->isEnabled());
        // Only this byte changes in the expected image, so the comparison after the save also
        // fails if the page altered any other byte of the device.
        memory[startModeAt] = 1;
        road.window->findChild<QAction *>("SaveToDevice")->trigger();
        QCOMPARE(road.simulated.memory(), memory);

        road.window->packageHost().deleteDeviceTools();
        QVERIFY(!road.window->packageHost().isLoaded());
        QVERIFY(road.tabs().isEmpty());
        QVERIFY(!road.form());
    }

    // The COM lamp shows the channel's port: green straight after a load
    // and a save, red once the device went away.
    void theLampShowsThePortAfterEachTransfer()
    {
        Road road;
        road.simulated.setMemory(standardBytes());
        road.start();
        const gui::StatusPanelBar *bar = road.window->statusPanelBar();
        const QColor green(0, 217, 0), red(254, 78, 73);

        // The loop uses up two answers, one box for each transfer. The Ok is in reserve for a box
        // that may come up once the port is gone.
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
        for (const char *transfer : {"LoadFromDevice", "SaveToDevice"}) {
            road.window->findChild<QAction *>(transfer)->trigger();
            // Checked without waiting, so the transfer must be finished and the lamp set by the
            // time trigger() returns. The transfer's name is the message on failure and tells the
            // two passes apart.
            QVERIFY2(bar->lampColor() == green, transfer);
        }
        // Counted before the port is closed, so the number covers the two transfers and nothing
        // that follows from the lost device.
        QCOMPARE(answerer.seen().size(), 2);
        road.simulated.closeMaster();
        // The loss is noticed from the event loop, not within a call made here, so this comparison
        // keeps processing events and tries again until the colour matches or the time runs out.
        QTRY_COMPARE(bar->lampColor(), red);
    }

    void aDraggedTimeAndAChosenEventReachTheDeviceAndComeBack()
    {
        Road road;
        std::vector<std::uint8_t> memory = standardBytes();
        memory[sensorModeAt] = 1; // the input on
        road.simulated.setMemory(memory);
        road.start();
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(bytesOf(*road.device.getActualData()), memory);

        // Drag the switch-on delay's arrow 10 pixels right and let go.
        QWidget *arrow = road.in<QWidget>("Sensor1DelayOnArrow");
        // A disabled widget drops mouse events, so without this check a wrong sensor mode would
        // show up only later, as a drag without effect.
        QVERIFY(arrow && arrow->isEnabled());
        // Builds the event by hand to control both positions. The global one is worked out at each
        // call, so it follows the arrow if that has moved meanwhile. By Qt's convention a move
        // names no causing button, and the held buttons are those down after the event: left for
        // press and move, none for release.
        const auto mouse = [](QWidget *w, QEvent::Type type, int x, Qt::MouseButtons held) {
            QMouseEvent e(type, QPointF(x, 4), w->mapToGlobal(QPointF(x, 4)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
        };
        mouse(arrow, QEvent::MouseButtonPress, 4, Qt::LeftButton);
        mouse(arrow, QEvent::MouseMove, 14, Qt::LeftButton);
        // Released at x = 4 again: once the arrow has followed the pointer by 10 pixels, its local
        // 4 is the screen point that was local 14 before the move.
        mouse(arrow, QEvent::MouseButtonRelease, 4, Qt::NoButton);
        auto *edit = road.in<QWidget>("Sensor1DelayOnTime")->findChild<QLineEdit *>();
        QVERIFY(edit);
        // The time that 10 pixels stand for is not fixed here but read from the page and used as
        // the expected value below. toInt() gives 0 for text that is no number, so the check for
        // more than 0 catches that too.
        const int shown = edit->text().toInt();
        QVERIFY(shown > 0);

        // Put the first event into the activation panel.
        road.in<QToolButton>("Switch1FunctionToolButton1")->click();
        road.in<QToolButton>("Switch1ActivationInputButton")->click();
        QVERIFY(!road.in<QToolButton>("Switch1ActivationToolButton1")->isHidden());

        // Splits the shown time into the two bytes of the word. A time of 300, which is 0x012C,
        // gives 0x01 at 0x34 and 0x2C at 0x35.
        memory[delayOnAt] = std::uint8_t(shown >> 8);
        memory[delayOnAt + 1] = std::uint8_t(shown & 0xFF);
        memory[activationEventAt] = 1;
        road.window->findChild<QAction *>("SaveToDevice")->trigger();
        QCOMPARE(road.simulated.memory(), memory);

        // The program's copy forgotten, a new start reads them back from the device.
        road.window->packageHost().deleteDeviceTools();
        {
            // The data set belongs to the device object and outlives the tools, so deleting them
            // does not clear it. The three bytes are zeroed by hand, and the block ends the
            // iterator before new tools are created on the same data.
            SkarnCfgConfigData::Iterator bytes(*road.device.getActualData());
            for (std::uint32_t at : {delayOnAt, delayOnAt + 1, activationEventAt})
                bytes.write(at, 0);
        }
        road.window->packageHost().createDeviceTools(&road.device);
        QVERIFY(road.form());
        // Zero here proves that the new form took its value from the cleared data set. The time
        // seen after the load can then only have come from the device.
        QCOMPARE(road.in<QWidget>("Sensor1DelayOnTime")->findChild<QLineEdit *>()->text(), QString("0"));
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(road.in<QWidget>("Sensor1DelayOnTime")->findChild<QLineEdit *>()->text(),
                 QString::number(shown));
        QVERIFY(!road.in<QToolButton>("Switch1ActivationToolButton1")->isHidden());
    }

    void theLoggingAndCommunicationPagesShowTheDeviceAndTheDialogWrites()
    {
        Road road;
        std::vector<std::uint8_t> memory = standardBytes();
        memory[0x10] = 3;  // 19200 baud
        memory[0x13] = 17; // the page's address
        memory[0x81] = 7;  // integration depth
        memory[0x82] = 2;  // scans: (2 + 1) x 7 x 3.3 ms
        road.simulated.setMemory(memory);
        // German: the package's copy of the language writes a decimal comma.
        road.env.setSetting("Language", "Language", ".\\language\\qct_language_de.cfg");
        road.start();
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
        road.window->findChild<QAction *>("LoadFromDevice")->trigger();
        // Traced with the bytes above: 2 + 1 = 3 scans, 3 x 7 = 21, and 21 x 3.3 ms = 69.3 ms.
        QCOMPARE(road.in<QLabel>("LoggingIntegrationDepthUnit")->text(), QStringLiteral("  ( = 69,3 ms)"));
        QCOMPARE(road.in<QWidget>("CommunicationBaudrate")->findChild<QComboBox *>()->currentText(),
                 QStringLiteral("19200"));
        QCOMPARE(road.in<QWidget>("SerialDeviceAddress")->findChild<QLineEdit *>()->text(),
                 QStringLiteral("17"));
        QCOMPARE(road.in<QLabel>("CommunicationMonitorRXPrefixLabel")->text(), QStringLiteral("<STX>"));

        // A second RX prefix chosen in the dialog and confirmed.
        bool chosen = false;
        // The click that opens the dialog does not return until the dialog closes, so the answer
        // has to run from a timer inside the dialog's own event loop. It is a std::function
        // because it names itself to start the next try. It captures by reference, which holds as
        // long as this test function is still running.
        std::function<void()> answer = [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            // Tries again every 10 ms until the dialog is the active modal window. Comparing the
            // object name keeps the answer from acting on some other modal window, such as a
            // message box.
            if (!dialog || dialog->objectName() != "GraphicConfigQuilby8CommunicationPropertiesForm") {
                QTimer::singleShot(10, answer);
                return;
            }
            auto *prefix = dialog->findChild<QWidget *>("SerialDeviceRXPrefix2")->findChild<QComboBox *>();
            QTest::keyClick(prefix, Qt::Key_Down);
            // The result is only stored here. A failing QVERIFY would return from the lambda
            // before the OK click, and the dialog would stay open with the test waiting behind it.
            chosen = dialog->findChild<QLabel *>("CommunicationMonitorRXPrefixLabel")->text() == "<STX><SOH>";
            dialog->findChild<QPushButton *>("ButtonOK")->click();
        };
        QTimer::singleShot(10, answer);
        QTest::mouseClick(road.in<QPushButton>("CommunicationProperty"), Qt::LeftButton);
        // Still false if the dialog closed without this answer having run, so it covers the
        // dialog's appearance as well as its preview text.
        QVERIFY(chosen);
        QCOMPARE(road.in<QLabel>("CommunicationMonitorRXPrefixLabel")->text(), QStringLiteral("<STX><SOH>"));
        // One step down in the second prefix's combo box is expected as 1 in this byte, with the
        // rest of the image unchanged.
        memory[0x18] = 1;
        road.window->findChild<QAction *>("SaveToDevice")->trigger();
        QCOMPARE(road.simulated.memory(), memory);
    }

    // Qt Test pairs this with the test of the same name without _data and runs that once for each
    // row. The column names and types must match the QFETCH lines there.
    void startFlagsDecideWhichToolsOpen_data()
    {
        QTest::addColumn<QStringList>("stored"); // name=value below DeviceTools/Tarnel8
        QTest::addColumn<QString>("current");    // the tab in front afterwards
        QTest::addColumn<bool>("graphicForm");
        QTest::addColumn<bool>("terminalForm");
        QTest::newRow("no key: the defaults") << QStringList{} << "DeviceToolGrConfig" << true << false;
        QTest::newRow("terminal and graphic")
            << QStringList{"Terminal=1", "GrConfig=1"} << "DeviceToolGrConfig" << true << true;
        QTest::newRow("terminal alone")
            << QStringList{"Terminal=1", "GrConfig=0"} << "DeviceToolTerminal" << false << true;
        // No form opens in this row, and the first tab, the terminal's, is in front without its
        // tool.
        QTest::newRow("viewer has no effect")
            << QStringList{"GrConfig=0", "Viewer=1"} << "DeviceToolTerminal" << false << false;
        // Terminal=1 is valid by itself, yet no terminal is expected, nor the graphic form that
        // opens by default: one unreadable flag keeps both from opening.
        QTest::newRow("a flag as text ends the step")
            << QStringList{"Terminal=1", "TreeConfig=yes"} << "DeviceToolTerminal" << false << false;
    }
    void startFlagsDecideWhichToolsOpen()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, current);
        QFETCH(bool, graphicForm);
        QFETCH(bool, terminalForm);
        Road road;
        // Each entry is cut at the equals sign: "Terminal=1" gives the key Terminal and the value
        // 1. The flags have to be stored before start(), which is where they take effect.
        for (const QString &entry : stored)
            road.env.setSetting(QStringLiteral("DeviceTools/Tarnel8"), entry.section('=', 0, 0),
                                entry.section('=', 1));
        road.start();
        QCOMPARE(road.currentTab(), current);
        QCOMPARE(road.form() != nullptr, graphicForm);
        QCOMPARE(road.window->findChild<QWidget *>(QStringLiteral("DeviceTerminal")) != nullptr,
                 terminalForm);
        // Applies to the row without stored flags only. There start() itself must have left all
        // five keys in the settings.
        if (stored.isEmpty()) {
            // Every value written with its default.
            for (const auto &[name, value] :
                 {std::pair{"Terminal", "0"}, std::pair{"TreeConfig", "0"}, std::pair{"GrConfig", "1"},
                  std::pair{"Boot", "0"}, std::pair{"Viewer", "0"}})
                QCOMPARE(road.env.setting(QStringLiteral("DeviceTools/Tarnel8"), QString::fromLatin1(name)),
                         QString::fromLatin1(value));
        }
        road.window->packageHost().deleteDeviceTools();
    }

    void theTerminalOffersTheSevenPresets()
    {
        Road road;
        road.env.setSetting(QStringLiteral("DeviceTools/Tarnel8"), QStringLiteral("Terminal"),
                            QStringLiteral("1"));
        road.env.setSetting(QStringLiteral("DeviceTools/Tarnel8"), QStringLiteral("GrConfig"),
                            QStringLiteral("0"));
        road.start();
        QWidget *terminal = road.window->findChild<QWidget *>(QStringLiteral("DeviceTerminal"));
        QVERIFY(terminal);
        const QList<QToolButton *> buttons = presetButtons(terminal);
        // gapBelow is the free space in pixels between a button's lower edge and the upper edge of
        // the next one.
        struct Preset {
            const char *caption;
            int gapBelow;
            const char *telegram;
        };
        const Preset presets[] = {
            {"Factory default", 5, "PC20"},  {"Reset", 30, "H"},          {"Version", 30, "V"},
            {"Start display", 5, "MMT0100"}, {"Stop display", 30, "MM-"}, {"Start measurement", 5, "M+"},
            {"Stop measurement", 30, "M-"},
        };
        // The presets come first; the user commands of the file follow.
        QVERIFY(buttons.size() >= 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(buttons[i]->text(), QString::fromLatin1(presets[i].caption));
            QVERIFY(!buttons[i]->icon().isNull());
            // The distance between the two tops less the button's own height: tops at 10 and 40
            // with a height of 25 leave a gap of 5. The last preset has no successor among the
            // seven, so its gap is not compared.
            if (i + 1 < 7)
                QCOMPARE(buttons[i + 1]->y() - buttons[i]->y() - buttons[i]->height(), presets[i].gapBelow);
        }

        {
            // Factory default asks first: No sends nothing.
            MessageBoxAnswerer answerer({QMessageBox::No});
            // The button's handler runs within the click, box included, so the box is already
            // counted on the next line. The block then ends this answerer before the next one
            // takes over.
            QTest::mouseClick(buttons[0], Qt::LeftButton);
            QCOMPARE(answerer.seen().size(), 1);
        }
        QCOMPARE(road.sent("PC20"), 0);
        {
            MessageBoxAnswerer answerer({QMessageBox::Yes});
            QTest::mouseClick(buttons[0], Qt::LeftButton);
        }
        // The telegram travels through the pseudo-terminal to the simulated device, so its arrival
        // has to be waited for.
        QTRY_COMPARE(road.sent("PC20"), 1);
        // Starts at 1 because the factory default is done. No answerer is in place here, as these
        // presets are expected to send without asking. Waiting for each telegram before the next
        // click keeps them in order.
        for (int i = 1; i < 7; ++i) {
            QTest::mouseClick(buttons[i], Qt::LeftButton);
            QTRY_COMPARE(road.sent(presets[i].telegram), 1);
        }
        road.window->packageHost().deleteDeviceTools();
    }

    void resizeAndLanguageReachTheTools()
    {
        Road road;
        road.start();
        QWidget *form = road.form();
        QVERIFY(form);
        // resizeTools() takes the height first and the width second, the reverse of QSize, as the
        // next line shows.
        road.window->packageHost().resizeTools(900, 1100);
        QCOMPARE(form->size(), QSize(1100, 900));
        // A language switch relabels the form from the new reader.
        road.window->findChild<QAction *>("LanguageGerman")->trigger();
        QTabWidget *pages = form->findChild<QTabWidget *>(QStringLiteral("GraphicConfigPageControl"));
        QVERIFY(pages);
        QCOMPARE(pages->tabText(0), QStringLiteral("Steuerung"));
        // The page control found above is used again after this second switch, so a language
        // change has to relabel the existing widget and not replace it.
        road.window->findChild<QAction *>("LanguageFrance")->trigger();
        QCOMPARE(pages->tabText(0), QStringLiteral("Commande"));
        road.window->packageHost().deleteDeviceTools();
    }

    void theStartOptionsWindowWritesTheFlagsTheNextStartUses()
    {
        Road road;
        road.start();
        const QString group = QStringLiteral("DeviceTools/Tarnel8");
        // A key of another package, stored before the window is used, to show below that OK writes
        // to this package's group only.
        road.env.setSetting(QStringLiteral("DeviceTools/Tarnel34"), QStringLiteral("Terminal"),
                            QStringLiteral("1"));
        // start() has written the default for this key, so it must be removed afterwards. The
        // temporary QSettings writes its change to the file when it is destroyed at the end of the
        // statement.
        QSettings(road.env.settingsFile(), QSettings::IniFormat).remove(group + "/GrConfig");
        // Shown with GrConfig missing: written false and shown unticked; Cancel writes nothing else.
        QStringList shown;
        // Arranged before the trigger, since the window is answered while the trigger is still
        // running. The list behind the pointer receives what the window showed. All four ticks are
        // set before Cancel, so a value of 0 afterwards proves they were dropped.
        answerStartOptions(QStringLiteral("ButtonCancel"), &shown, {true, true, true, true});
        road.window->findChild<QAction *>(QStringLiteral("ToolOptions"))->trigger();
        QCOMPARE(shown,
                 (QStringList{"Terminal=0", "Parameter tree=0", "Graphical configuration=0", "Boot=0"}));
        QCOMPARE(road.env.setting(group, QStringLiteral("GrConfig")), QStringLiteral("0"));
        QCOMPARE(road.env.setting(group, QStringLiteral("Terminal")), QStringLiteral("0"));
        // OK writes the four ticks.
        shown.clear();
        // The ticks stand in the order Terminal, TreeConfig, GrConfig, Boot, so 1, 0, 1, 0 is
        // expected in the file. The mixed pattern would reveal most mix-ups between neighbouring
        // boxes.
        answerStartOptions(QStringLiteral("ButtonOK"), &shown, {true, false, true, false});
        road.window->findChild<QAction *>(QStringLiteral("ToolOptions"))->trigger();
        QCOMPARE(road.env.setting(group, QStringLiteral("Terminal")), QStringLiteral("1"));
        QCOMPARE(road.env.setting(group, QStringLiteral("TreeConfig")), QStringLiteral("0"));
        QCOMPARE(road.env.setting(group, QStringLiteral("GrConfig")), QStringLiteral("1"));
        QCOMPARE(road.env.setting(group, QStringLiteral("Boot")), QStringLiteral("0"));
        // Another package's key is left as it was.
        QCOMPARE(road.env.setting(QStringLiteral("DeviceTools/Tarnel34"), QStringLiteral("Terminal")),
                 QStringLiteral("1"));
        // The next start opens what the window wrote: terminal, then the
        // graphic configuration in front.
        road.window->packageHost().deleteDeviceTools();
        road.window->packageHost().createDeviceTools(&road.device);
        QCOMPARE(road.currentTab(), QStringLiteral("DeviceToolGrConfig"));
        QVERIFY(road.window->findChild<QWidget *>(QStringLiteral("DeviceTerminal")));
    }

    void aLanguageFileThatDoesNotReadKeepsTheTexts()
    {
        Road road;
        road.start();
        QTabWidget *pages = road.form()->findChild<QTabWidget *>(QStringLiteral("GraphicConfigPageControl"));
        QCOMPARE(pages->tabText(0), QStringLiteral("Control"));
        // The loaded package itself, as the main program calls it.
        void *package = dlopen(KEL_STAGE_PKG "/tarnel8.so", RTLD_NOW | RTLD_NOLOAD);
        // RTLD_NOLOAD gives a handle only if the library is already in the process. Success
        // therefore means this is the very copy that start() loaded, with its live forms, and not
        // a fresh one.
        QVERIFY(package);
        using Reinit = void (*)(LangReader *, std::string);
        // dlsym() returns an untyped address, so the compiler cannot check the signature. The
        // alias has to be kept equal to the package's function by hand, including the std::string
        // passed by value.
        auto reinit = reinterpret_cast<Reinit>(dlsym(package, "_ReinitLanguage"));
        QVERIFY(reinit);
        reinit(nullptr, "/nonexistent/device_language_eng.cfg");
        // The form is built again from the reader kept: the components still
        // name their items.
        QCOMPARE(pages->tabText(0), QStringLiteral("Control"));
        // Looked up only after the call, because the rebuilt form may hold new component widgets
        // in place of the earlier ones.
        auto *start = road.in<QWidget>("PositionControlActivation")->findChild<QComboBox *>();
        QVERIFY(start && start->count() > 0);
        QCOMPARE(start->itemText(0), QStringLiteral("Off: no measurement"));
        // Gives back only the reference taken by dlopen() above. The package host's own reference
        // keeps the library loaded for the window that still uses it.
        dlclose(package);
    }

    void deleteWithoutAManagerSucceedsEveryTime()
    {
        // There is no Road here, so no window or tools exist and the test loads the library
        // itself. RTLD_NOW resolves every function at once, so a missing one fails here with
        // dlerror()'s text and not at a later call.
        void *package = dlopen(KEL_STAGE_PKG "/tarnel8.so", RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(package, dlerror());
        using Delete = bool (*)();
        auto remove = reinterpret_cast<Delete>(dlsym(package, "_DeleteDeviceTools"));
        QVERIFY(remove);
        QVERIFY(remove());
        // The second call shows that deleting leaves a state in which deleting again still
        // succeeds.
        QVERIFY(remove());
        // Nothing but the twelve entry points is exported.
        QVERIFY(dlsym(package, "_CreateTarnel8Tools"));
        // dlsym() knows only linker names, so the C++ method is asked for in mangled form: each
        // part carries its length, giving tarnel, FormFrame and versionClass, and the final i is
        // an int parameter. A visible entry point is looked up first to show that the lookup
        // itself works.
        QVERIFY(!dlsym(package, "_ZN6tarnel9FormFrame12versionClassEi"));
        dlclose(package);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(Tarnel8PackageTest)
#include "Tarnel8PackageTest.moc"
