// The hubbo208 package through the real main window and the real
// hubbo208.so, with the simulated Hubbo 208i on a pseudo-terminal mapped as
// COM5: a first start opens the parameter tree and the graphic
// configuration, graphic in front; the start-options dialog shows the tree
// ticked; the presets reset and version go out without a question. The
// test build of the package (its waits and its pause after a store set to
// milliseconds): a load fills the form, a user's choice in a component goes
// to the actual data set and a save leaves the module's 64 bytes equal to
// the image; a store the module does not acknowledge and a load it falls
// silent in give one message each, the form keeps what it showed and a new
// try works; a language file that cannot be read keeps the components'
// link.
#include "MessageBoxAnswerer.h"
#include "ModuleWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTabWidget>

using namespace modulewindow;

namespace {

// The test build's hooks: waits of 300 ms, no pause after a store.
void shortWaits()
{
    setTestWaits(KEL_TEST_HUBBO30_DIR "/hubbo208.so", 300, 0);
}

// A user's choice of the entry in a component's list.
void chooseEntry(QWidget *form, const char *component, int index)
{
    auto *list = form->findChild<QWidget *>(QString::fromLatin1(component))->findChild<QComboBox *>();
    QVERIFY(list);
    list->showPopup();
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
}

QComboBox *listOf(QWidget *form, const char *component)
{
    return form->findChild<QWidget *>(QString::fromLatin1(component))->findChild<QComboBox *>();
}

} // namespace

class Hubbo208PackageTest : public QObject {
    Q_OBJECT
private slots:
    void aFirstStartOpensTreeAndGraphicAndThePresetsGoOut()
    {
        ModuleRoad road(hubbo208Mode(), 3336, "HUBBO208V0100");
        auto &[hubbo, env, device, window] = road;
        QVERIFY(device.getInitialised());
        road.start();
        QVERIFY(window->packageHost().isLoaded());

        QTabWidget *pages = window->pageControlTools();
        QCOMPARE(pages->widget(pages->currentIndex())->objectName(), QStringLiteral("DeviceToolGrConfig"));
        QCOMPARE(env.setting("DeviceTools/Hubbo208", "Terminal"), QStringLiteral("0"));
        QCOMPARE(env.setting("DeviceTools/Hubbo208", "TreeConfig"), QStringLiteral("1"));
        QCOMPARE(env.setting("DeviceTools/Hubbo208", "GrConfig"), QStringLiteral("1"));
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("DeviceTreeConfig")));
        QVERIFY(graphicForm(*window));
        QCOMPARE(graphicForm(*window)->windowTitle(), QStringLiteral("Hubbo 208i - Graphic configuration"));
        QCOMPARE(startOptionTicks(*window), (QList<bool>{false, true, true}));

        pages->setCurrentIndex(0);
        const QList<QToolButton *> presets = presetButtons(*window, {"Reset", "Version"});
        QCOMPARE(presets.size(), 2);
        QCOMPARE(presets[0]->defaultAction()->text(), QStringLiteral("Reset"));
        QVERIFY(presetButtons(*window, {"Factory default"}, 0).isEmpty());
        MessageBoxAnswerer none;
        presets[0]->defaultAction()->trigger();
        presets[1]->defaultAction()->trigger();
        QTRY_VERIFY2(hubbo.telegrams().size() >= 2 && hubbo.telegrams().back() == "V",
                     hubbo.telegrams().empty() ? "none" : hubbo.telegrams().back().c_str());
        QCOMPARE(none.seen().size(), 0);
        const std::vector<std::string> sent = hubbo.telegrams();
        const std::vector<std::string> tail(sent.end() - 2, sent.end());
        QCOMPARE(tail, (std::vector<std::string>{"H", "V"}));

        window->packageHost().deleteDeviceTools();
        QCOMPARE(pages->count(), 0);
        QVERIFY(!window->packageHost().isLoaded());
    }

    void loadChangeAndSave()
    {
        constexpr std::uint32_t operationMode = 0, dhcpMode = 1, hostByte3 = 19;
        ModuleRoad road(hubbo208Mode(), 3336, "HUBBO208V0100");
        auto &[hubbo, env, device, window] = road;
        std::vector<std::uint8_t> memory = bytesOf(*device.getStandardData());
        memory[operationMode] = 1; // server: the host fields unused
        memory[hostByte3] = 77;
        hubbo.setMemory(memory);
        road.start(KEL_TEST_HUBBO30_DIR);
        shortWaits();
        QWidget *form = graphicForm(*window);
        QVERIFY(form);
        auto *hostPort = form->findChild<QWidget *>(QStringLiteral("EthernetHostPortNumber"));
        QVERIFY(hostPort->isEnabled());
        {
            MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
            window->findChild<QAction *>("LoadFromDevice")->trigger();
        }
        QCOMPARE(graphicForm(*window), form);
        QCOMPARE(listOf(form, "EthernetOpMode")->currentText(), QStringLiteral("Server"));
        QVERIFY(!hostPort->isEnabled());
        QVERIFY(form->findChild<QWidget *>(QStringLiteral("EthernetIPAddressByte0"))->isEnabled());

        chooseEntry(form, "EthernetDHCPMode", 0); // addresses by DHCP
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("EthernetIPAddressByte0"))->isEnabled());
        std::vector<std::uint8_t> image = memory;
        image[dhcpMode] = 0;
        {
            MessageBoxAnswerer answerer({QMessageBox::Yes});
            window->findChild<QAction *>("SaveToDevice")->trigger();
            QCOMPARE(answerer.seen().size(), 1);
        }
        QCOMPARE(hubbo.memory(), image);

        // A language file that cannot be read keeps the components' link:
        // a choice still writes and redraws.
        window->packageHost().reinitLanguage(nullptr, "/nonexistent/language.cfg");
        chooseEntry(form, "EthernetOpMode", 2);
        QVERIFY(hostPort->isEnabled());
        QCOMPARE(listOf(form, "EthernetOpMode")->currentText(), QStringLiteral("Client and server"));

        window->packageHost().deleteDeviceTools();
        QVERIFY(!window->packageHost().isLoaded());
    }

    void aRefusedStoreOrASilentLoadSaysSoOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("store not acknowledged") << QStringLiteral("SaveToDevice");
        QTest::newRow("silent during a load") << QStringLiteral("LoadFromDevice");
    }

    void aRefusedStoreOrASilentLoadSaysSoOnce()
    {
        QFETCH(QString, action);
        ModuleRoad road(hubbo208Mode(), 3336, "HUBBO208V0100");
        auto &[hubbo, env, device, window] = road;
        road.start(KEL_TEST_HUBBO30_DIR);
        shortWaits();
        QWidget *form = graphicForm(*window);
        chooseEntry(form, "RS232RotarySwichSelection", 0); // the switch decides
        auto *baud = form->findChild<QWidget *>(QStringLiteral("RS232Baudrate"));
        QVERIFY(!baud->isEnabled());

        if (action == QStringLiteral("SaveToDevice"))
            hubbo.setFaults({.acknowledgement = "PS0"});
        else
            hubbo.setFaults({.silent = true});
        {
            MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
            window->findChild<QAction *>(action.toLatin1().constData())->trigger();
            int errors = 0;
            for (const auto &seen : answerer.seen())
                errors += seen.icon == QMessageBox::Critical;
            QCOMPARE(errors, 1);
        }
        QCOMPARE(graphicForm(*window), form);
        QCOMPARE(listOf(form, "RS232RotarySwichSelection")->currentIndex(), 0);
        QVERIFY(!baud->isEnabled());

        // A new try works.
        hubbo.setFaults({});
        {
            MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
            window->findChild<QAction *>(action.toLatin1().constData())->trigger();
            for (const auto &seen : answerer.seen())
                QVERIFY2(seen.icon != QMessageBox::Critical, qPrintable(seen.text));
        }
        if (action == QStringLiteral("SaveToDevice")) {
            QCOMPARE(int(hubbo.memory()[35]), 0);
        } else {
            QCOMPARE(listOf(form, "RS232RotarySwichSelection")->currentIndex(), 1); // the module's value
            QVERIFY(baud->isEnabled());
        }
        window->packageHost().deleteDeviceTools();
    }
};

QTEST_MAIN(Hubbo208PackageTest)
#include "Hubbo208PackageTest.moc"
