// The hubbo21 package through the real main window and the real hubbo21.so,
// with the simulated Hubbo 21 on a pseudo-terminal mapped as COM5: the
// tools a first start opens, the start-options dialog, the terminal's
// presets on the wire and the window title of each edition, also after a
// language switch.
#include "MessageBoxAnswerer.h"
#include "ModuleWindow.h"
#include "StatusPanelBar.h"

#include <QComboBox>
#include <QTabWidget>

using namespace modulewindow;

// Drives the package as a user would and checks the outcome at the far end: actions and buttons
// are triggered in the window, then the form's controls and the simulated module's telegrams or
// memory are compared. Each test builds its own ModuleRoad, sets what the module holds, where that
// matters, before start(), and touches the window only after it. Questions are answered by a
// MessageBoxAnswerer, which has to exist before the action that asks. Each test deletes the device
// tools while its road still stands.
class Hubbo21PackageTest : public QObject {
    Q_OBJECT
private slots:
    void aFirstStartOpensTheGraphicToolAndThePresetsGoOut()
    {
        ModuleRoad road(hubbo21Mode(), 2560, "HUBBO21V0114");
        // Bound by reference to road's own members, so window yields whatever road holds at the
        // moment of use; it is read only after start().
        auto &[hubbo, env, device, window] = road;
        QVERIFY(device.getInitialised());
        road.start();
        QVERIFY(window->packageHost().isLoaded());

        QTabWidget *pages = window->pageControlTools();
        QCOMPARE(pages->widget(pages->currentIndex())->objectName(), QStringLiteral("DeviceToolGrConfig"));
        // Settings and dialog must agree: the values 0, 0, 1 here are the ticks false, false, true
        // below, in the order terminal, tree, graphic.
        QCOMPARE(env.setting("DeviceTools/Hubbo21", "Terminal"), QStringLiteral("0"));
        QCOMPARE(env.setting("DeviceTools/Hubbo21", "TreeConfig"), QStringLiteral("0"));
        QCOMPARE(env.setting("DeviceTools/Hubbo21", "GrConfig"), QStringLiteral("1"));
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("DeviceTreeConfig")));
        QVERIFY(graphicForm(*window));
        QCOMPARE(startOptionTicks(*window), (QList<bool>{false, false, true}));

        // Factory default (asked first), reset, version; no activation.
        pages->setCurrentIndex(0);
        const QList<QToolButton *> presets = presetButtons(*window, {"Factory default", "Reset", "Version"});
        QCOMPARE(presets.size(), 3);
        QCOMPARE(presets[0]->defaultAction()->text(), QStringLiteral("Factory default"));
        // The gaps group the buttons: with buttons 20 high, the first at y = 0 puts the second at
        // 25 and the third at 75.
        QCOMPARE(presets[1]->y() - presets[0]->y(), presets[0]->height() + 5);
        QCOMPARE(presets[2]->y() - presets[1]->y(), presets[1]->height() + 30);
        QVERIFY(presetButtons(*window, {"Activation", "Deactivation"}, 0).isEmpty());
        {
            // Refusing the question must keep PC20 off the wire. Nothing is checked here; the
            // count of PC20 further down would be 2 if this trigger had sent it.
            MessageBoxAnswerer no({QMessageBox::No});
            presets[0]->defaultAction()->trigger();
            QCOMPARE(no.seen().size(), 1);
        }
        presets[1]->defaultAction()->trigger();
        presets[2]->defaultAction()->trigger();
        {
            // Confirmed last on purpose of the check: PC20 is then the final telegram, and its
            // arrival shows that the two before it have gone out as well.
            MessageBoxAnswerer yes({QMessageBox::Yes});
            presets[0]->defaultAction()->trigger();
            QCOMPARE(yes.seen().size(), 1);
        }
        // The telegrams cross the pseudo-terminal, so the test has to wait for the last one; the
        // emptiness test comes first because back() needs an element.
        QTRY_VERIFY2(!hubbo.telegrams().empty() && hubbo.telegrams().back() == "PC20",
                     hubbo.telegrams().empty() ? "none" : hubbo.telegrams().back().c_str());
        const std::vector<std::string> sent = hubbo.telegrams();
        QCOMPARE(std::count(sent.begin(), sent.end(), std::string("PC20")), 1);
        // Only the last three telegrams are compared, in the order of the triggers, so whatever
        // went out before the presets has no influence.
        const std::vector<std::string> tail(sent.end() - 3, sent.end());
        QCOMPARE(tail, (std::vector<std::string>{"H", "V", "PC20"}));

        window->packageHost().deleteDeviceTools();
        QCOMPARE(pages->count(), 0);
        QVERIFY(!window->packageHost().isLoaded());
    }

    // "Load from device" fills both pages, the user's choices on both go to
    // the actual data set, and "Save to device" leaves the module's 511
    // bytes equal to the image.
    void bothPortsAreLoadedChangedAndSaved()
    {
        constexpr std::uint32_t hostBaud = 0x1BE, deviceBaud = 0x1D6, deviceMode = 0x1D7;
        ModuleRoad road(hubbo21Mode(), 2560, "HUBBO21V0114");
        auto &[hubbo, env, device, window] = road;
        // Starting from the standard data leaves the device baud rate as the one byte that
        // differs, which is why the host list can be expected to stay unmarked after the load.
        std::vector<std::uint8_t> memory = bytesOf(*device.getStandardData());
        memory[deviceBaud] = 5; // 38400 instead of 9600
        hubbo.setMemory(memory);
        road.start();
        QWidget *form = graphicForm(*window);
        QVERIFY(form);
        auto *hostList = form->findChild<QComboBox *>(QStringLiteral("CommunicationBaudrate"));
        auto *deviceList = form->findChild<QComboBox *>(QStringLiteral("DeviceCommunicationBaudrate"));
        // Before the load the form shows the actual data set, not the module's 38400.
        QCOMPARE(deviceList->currentText(), QStringLiteral("9600"));

        // One Yes for the load and one for the save further down.
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
        window->findChild<QAction *>("LoadFromDevice")->trigger();
        // The load refills the open form and does not replace it; hostList and deviceList would
        // dangle otherwise.
        QCOMPARE(graphicForm(*window), form);
        QCOMPARE(deviceList->currentText(), QStringLiteral("38400"));
        QVERIFY(panelMarked(form, QStringLiteral("DeviceCommunicationBaudrate")));
        QVERIFY(!panelMarked(form, QStringLiteral("CommunicationBaudrate")));

        // One entry up from 9600 is 4800, stored as 2 in the host's byte.
        choose(hostList, Qt::Key_Up);
        QCOMPARE(hostList->currentText(), QStringLiteral("4800"));
        radios(form, QStringLiteral("DeviceCommunicationParity"))[1]->click();
        QCOMPARE(checkedIndex(form, QStringLiteral("DeviceCommunicationParity")), 1);
        QVERIFY(panelMarked(form, QStringLiteral("DeviceCommunicationParity")));
        // Data bits and parity share the one data mode byte, yet are marked apart: going from 8
        // bits without parity to 8 bits even changes only the parity.
        QVERIFY(!panelMarked(form, QStringLiteral("DeviceCommunicationDatabit")));
        std::vector<std::uint8_t> image = memory;
        image[hostBaud] = 2;
        image[deviceMode] = 8; // 8 bit, 1 stop bit, even

        window->findChild<QAction *>("SaveToDevice")->trigger();
        // Read without waiting, so the transfer has to be complete when trigger() returns.
        const std::vector<std::uint8_t> stored = hubbo.memory();
        // Equal sizes are a precondition of the loop, which indexes both vectors by the image's
        // length.
        QCOMPARE(stored.size(), image.size());
        for (std::uint32_t i = 0; i < image.size(); ++i)
            QVERIFY2(stored[i] == image[i],
                     qPrintable(QString("byte %1: %2, not %3").arg(i).arg(stored[i]).arg(image[i])));

        window->packageHost().deleteDeviceTools();
        QVERIFY(!window->packageHost().isLoaded());
        QVERIFY(!graphicForm(*window));
    }

    // The COM lamp shows the channel's port: green straight after a load
    // and a save (the transfer ends before the connection watch's next
    // poll), red once the module went away.
    void theLampShowsThePortAfterEachTransfer()
    {
        ModuleRoad road(hubbo21Mode(), 2560, "HUBBO21V0114");
        auto &[hubbo, env, device, window] = road;
        road.start();
        const gui::StatusPanelBar *bar = window->statusPanelBar();
        const QColor green(0, 217, 0), red(254, 78, 73);

        // The two Yes answer the questions of load and save, as the count of 2 after the loop
        // confirms; the Ok is still unused when the port goes away.
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
        for (const char *transfer : {"LoadFromDevice", "SaveToDevice"}) {
            window->findChild<QAction *>(transfer)->trigger();
            QVERIFY2(bar->lampColor() == green, transfer);
        }
        QCOMPARE(answerer.seen().size(), 2);
        hubbo.closeMaster();
        // The loss is noticed only by a later poll, so the colour is awaited; read at once, it
        // could still be green.
        QTRY_COMPARE(bar->lampColor(), red);
        window->packageHost().deleteDeviceTools();
    }

    // The edition 100.2 (2561) has a title of its own, also after a
    // language switch; the Hubbo 21 (2560) keeps the form's.
    void eachEditionShowsItsTitle_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        QTest::newRow("2560") << 2560 << "Hubbo 21 - Graphic configuration"
                              << "Hubbo 21 - Grafische Konfiguration";
        QTest::newRow("2561") << 2561 << "Hubbo 21.100.2 - Graphic configuration"
                              << "Hubbo 21.100.2 - Grafische Konfiguration";
    }

    void eachEditionShowsItsTitle()
    {
        QFETCH(int, code);
        QFETCH(QString, english);
        QFETCH(QString, german);
        ModuleRoad road(hubbo21Mode(), code, "HUBBO21V0114", "Hall 4");
        auto &[hubbo, env, device, window] = road;
        QVERIFY(device.getInitialised());
        road.start();
        QWidget *form = graphicForm(*window);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), english);
        window->packageHost().reinitLanguage(nullptr,
                                             std::string(KEL_STAGE_DATA) + "/language/qct_language_de.cfg");
        // The form is looked up again, so the check does not depend on the language switch keeping
        // the same form object.
        QCOMPARE(graphicForm(*window)->windowTitle(), german);
        window->packageHost().deleteDeviceTools();
    }
};

QTEST_MAIN(Hubbo21PackageTest)
#include "Hubbo21PackageTest.moc"
