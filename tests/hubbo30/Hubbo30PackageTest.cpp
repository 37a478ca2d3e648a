// The hubbo30 package end to end: the real main window loads the real
// hubbo30.so for a Hubbo 30 (and a Hubbo 31) with the layouts and standard
// sets of the data folder; a simulated Hubbo 30 sits on a pseudo-terminal
// mapped as COM5. Selecting the device docks the graphic tab with the
// Communication page, a load from the device fills and marks it, the
// user's choices reach the actual data set and a save puts them into the
// device's bytes 446 to 510; leaving the device removes every tab.
#include "AppTestEnvironment.h"
#include "CfgQuilbyDevice.h"
#include "ImageBytes.h"
#include "KelRegistry.h"
#include "MessageBoxAnswerer.h"
#include "ModuleWindow.h"
#include "PackageHost.h"
#include "StatusPanelBar.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QListWidget>
#include <QToolButton>
#include "ToolDock.h"
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace modulewindow;

namespace {

constexpr std::uint32_t baudrate = 446, datamode = 447, protocol = 449;

// Marked, and its image shown on the screen.
bool markShown(QWidget *form, const char *control)
{
    auto *image = form->findChild<QLabel *>(QString::fromLatin1(control) + QStringLiteral("ErrorImage"));
    return panelMarked(form, QString::fromLatin1(control)) && image->isVisible();
}

} // namespace

class Hubbo30PackageTest : public QObject {
    Q_OBJECT
private slots:
    void theGraphicTabFollowsTheDevice()
    {
        ModuleRoad road(hubbo30Mode(), 2816, "HUBBO30V0113");
        auto &[hubbo, env, device, window] = road;
        QVERIFY(device.getInitialised());
        std::vector<std::uint8_t> memory = bytesOf(*device.getStandardData());
        memory[baudrate] = 5; // 38400 instead of 9600
        hubbo.setMemory(memory);

        road.start();
        QVERIFY(window->packageHost().isLoaded());

        // First start: only the graphic tab is entered, and it is in front.
        QTabWidget *pages = window->pageControlTools();
        QCOMPARE(pages->count(), 3);
        QCOMPARE(pages->widget(2)->objectName(), QStringLiteral("DeviceToolGrConfig"));
        QCOMPARE(pages->tabText(2), QStringLiteral("Graphical configuration"));
        QCOMPARE(pages->currentIndex(), 2);
        QCOMPARE(env.setting("DeviceTools/Hubbo30", "GrConfig"), QStringLiteral("1"));
        QCOMPARE(env.setting("DeviceTools/Hubbo30", "Terminal"), QStringLiteral("0"));
        QWidget *form = graphicForm(*window);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Hubbo 30 - Graphic configuration"));
        auto *baud = form->findChild<QComboBox *>(QStringLiteral("CommunicationBaudrate"));
        QCOMPARE(baud->count(), 8);
        QCOMPARE(baud->currentText(), QStringLiteral("9600"));
        QVERIFY(!markShown(form, "CommunicationBaudrate"));

        // "Load from device": the module's value, on the light-yellow panel.
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
        window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(bytesOf(*device.getActualData())[baudrate], 5);
        QCOMPARE(graphicForm(*window), form);
        QCOMPARE(baud->currentText(), QStringLiteral("38400"));
        QVERIFY(markShown(form, "CommunicationBaudrate"));
        QCOMPARE(panelColour(form, "CommunicationBaudrate"), QColor(0xFF, 0xFF, 0x80));

        // The user's choices reach the actual data set.
        choose(baud, Qt::Key_Up);
        QCOMPARE(baud->currentText(), QStringLiteral("19200"));
        radios(form, "CommunicationParity")[1]->click();
        radios(form, "CommunicationStartStop")[1]->click();
        QCOMPARE(checkedIndex(form, "CommunicationDatabit"), 1);
        QCOMPARE(checkedIndex(form, "CommunicationParity"), 1);
        QCOMPARE(checkedIndex(form, "CommunicationStartStop"), 1);
        QVERIFY(markShown(form, "CommunicationParity") && markShown(form, "CommunicationStartStop"));
        QVERIFY(!markShown(form, "CommunicationDatabit"));
        auto *protocolList = form->findChild<QComboBox *>(QStringLiteral("CommunicationProtocol"));
        auto *properties = form->findChild<QPushButton *>(QStringLiteral("CommunicationProperty"));
        choose(protocolList, Qt::Key_End);
        QCOMPARE(protocolList->currentIndex(), 2);
        QVERIFY(!properties->isEnabled());
        choose(protocolList, Qt::Key_Home);
        QVERIFY(properties->isEnabled());
        // "Save to device": the module's bytes 446 to 510 are the image:
        // what it held, with the three choices.
        std::vector<std::uint8_t> image = memory;
        image[baudrate] = 4;
        image[datamode] = 9;
        image[protocol] = 4;
        window->findChild<QAction *>("SaveToDevice")->trigger();
        const std::vector<std::uint8_t> stored = hubbo.memory();
        for (std::uint32_t i = 446; i <= 510; ++i)
            QCOMPARE(int(stored[i]), int(image[i]));

        // Leaving the device: every tab goes, the package is unloaded.
        window->packageHost().deleteDeviceTools();
        QCOMPARE(pages->count(), 0);
        QVERIFY(!window->packageHost().isLoaded());
        QVERIFY(!graphicForm(*window));
    }

    // The channel's texts in the status bar change with the rest of the
    // window, without the device being chosen again.
    void theStatusBarFollowsTheLanguage()
    {
        ModuleRoad road(hubbo30Mode(), 2816, "HUBBO30V0113");
        auto &[hubbo, env, device, window] = road;
        road.start();
        QVERIFY(window->packageHost().isLoaded());
        const gui::StatusPanelBar *bar = window->statusPanelBar();
        const auto panels = [bar] {
            QStringList texts;
            for (int i = 0; i < bar->panelCount(); ++i)
                texts << bar->panelText(i);
            return texts.join(QLatin1Char('|'));
        };
        for (const auto &[language, text] : {std::pair{"LanguageGerman", "Rahmen ohne Quittung"},
                                             {"LanguageFrance", "Trame sans acquittement"},
                                             {"LanguageEnglish", "Framing without acknowledge"}}) {
            window->action(language)->trigger();
            QVERIFY2(panels().contains(QLatin1String(text)), qPrintable(language + (": " + panels())));
        }
        window->packageHost().deleteDeviceTools();
    }

    // A module that falls silent, or goes away, during a load or a save:
    // one message says so, and the form and the data set keep what the user
    // had. The test build of the package waits milliseconds for it.
    void aSilentModuleLeavesTheFormAsItWas_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("gone");
        QTest::newRow("load, silent") << QStringLiteral("LoadFromDevice") << false;
        QTest::newRow("load, gone") << QStringLiteral("LoadFromDevice") << true;
        QTest::newRow("save, silent") << QStringLiteral("SaveToDevice") << false;
        QTest::newRow("save, gone") << QStringLiteral("SaveToDevice") << true;
    }

    void aSilentModuleLeavesTheFormAsItWas()
    {
        QFETCH(QString, action);
        QFETCH(bool, gone);
        ModuleRoad road(hubbo30Mode(), 2816, "HUBBO30V0113");
        auto &[hubbo, env, device, window] = road;
        std::vector<std::uint8_t> memory = bytesOf(*device.getStandardData());
        memory[baudrate] = 5;
        hubbo.setMemory(memory);
        road.start(KEL_TEST_HUBBO30_DIR);
        QVERIFY(window->packageHost().isLoaded());
        setTestWaits(KEL_TEST_HUBBO30_DIR "/hubbo30.so", 300);

        QWidget *form = graphicForm(*window);
        auto *baud = form->findChild<QComboBox *>(QStringLiteral("CommunicationBaudrate"));
        {
            MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
            window->findChild<QAction *>("LoadFromDevice")->trigger();
            QCOMPARE(baud->currentText(), QStringLiteral("38400"));
        }
        choose(baud, Qt::Key_Up);
        const std::vector<std::uint8_t> loaded = bytesOf(*device.getActualData());

        MessageBoxAnswerer answerer({QMessageBox::Yes});
        if (gone) {
            // The port's own notice comes when the line goes, before any action.
            hubbo.closeMaster();
            QTRY_COMPARE(answerer.seen().size(), 1);
            QVERIFY(answerer.seen()[0].text.endsWith(QStringLiteral("device gone")));
            answerer.clear();
        } else {
            hubbo.setFaults({.silent = true});
        }
        window->findChild<QAction *>(action.toLatin1().constData())->trigger();
        QCOMPARE(answerer.seen().size(), 2); // the question, then the one error
        QCOMPARE(answerer.seen()[1].icon, QMessageBox::Critical);
        QVERIFY(answerer.seen()[1].text.startsWith(action == QStringLiteral("LoadFromDevice")
                                                       ? QStringLiteral("The parameters cannot be read")
                                                       : QStringLiteral("The parameters cannot be written")));
        QCOMPARE(graphicForm(*window), form);
        QCOMPARE(baud->currentText(), QStringLiteral("19200"));
        QVERIFY(markShown(form, "CommunicationBaudrate"));
        if (action == QStringLiteral("LoadFromDevice"))
            QVERIFY(bytesOf(*device.getActualData()) == loaded);
    }

    // With all three start options set, the presets, the start-options
    // dialog, the communication options, the click mark and a language
    // switch, through the main window.
    void presetsOptionsClickMarkAndLanguage()
    {
        ModuleRoad road(hubbo30Mode(), 2816, "HUBBO30V0113");
        auto &[hubbo, env, device, window] = road;
        // The dialog's spelling of the key; the start reads "DeviceTools\Hubbo30".
        env.setSetting("DeviceTools/HUBBO30", "Terminal", "1");
        env.setSetting("DeviceTools/HUBBO30", "TreeConfig", "1");
        road.start();
        QTabWidget *pages = window->pageControlTools();
        QCOMPARE(pages->count(), 3);
        QCOMPARE(pages->currentIndex(), 2); // activated last, in front
        QVERIFY(graphicForm(*window));
        QCOMPARE(env.setting("DeviceTools/HUBBO30", "GrConfig"), QStringLiteral("1"));

        // The presets: order, pictures' spacing, and what goes out.
        pages->setCurrentIndex(0);
        const QStringList captions = {"Factory default", "Reset", "Version", "Activation", "Deactivation"};
        const QList<QToolButton *> presets = presetButtons(*window, captions);
        QCOMPARE(presets.size(), 5);
        QStringList order;
        for (QToolButton *b : presets)
            order << b->defaultAction()->text();
        QCOMPARE(order, captions);
        const int spacing[] = {5, 30, 30, 5};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(presets[i + 1]->y() - presets[i]->y(), presets[i]->height() + spacing[i]);
        for (QToolButton *b : presets)
            QVERIFY(!b->icon().isNull());
        {
            MessageBoxAnswerer no({QMessageBox::No});
            presets[0]->defaultAction()->trigger();
            QCOMPARE(no.seen().size(), 1);
        }
        for (int i : {2, 3, 4})
            presets[i]->defaultAction()->trigger();
        {
            MessageBoxAnswerer yes({QMessageBox::Yes});
            presets[0]->defaultAction()->trigger();
            QCOMPARE(yes.seen().size(), 1);
        }
        const auto sentPc20 = [&] {
            const std::vector<std::string> t = hubbo.telegrams();
            return !t.empty() && t.back() == "00PC20";
        };
        QTRY_VERIFY(sentPc20());
        std::vector<std::string> sent = hubbo.telegrams();
        // Each with the module's address, as the Hubbo 30 is spoken to.
        QCOMPARE(std::count(sent.begin(), sent.end(), std::string("00PC20")), 1);
        const std::vector<std::string> tail(sent.end() - 4, sent.end());
        QCOMPARE(tail, (std::vector<std::string>{"00V", "00+", "00-", "00PC20"}));

        // The click mark: a page's enter handler sees Tag 1 on a release
        // over the tab bar (any button), 0 on a switch by keyboard or code.
        ToolDock probe;
        QList<int> tags;
        QWidget *page = probe.createTabSheet(pages, QStringLiteral("Probe"), QStringLiteral("Probe"), nullptr, -1,
                                             [&] { tags << probe.tabSheet()->property("Tag").toInt(); });
        QTabBar *bar = pages->tabBar();
        const int index = pages->indexOf(page);
        // The press enters a current page already (Tag 0), the release marks it.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            QTest::mouseClick(bar, button, {}, bar->tabRect(index).center());
            QVERIFY(!tags.isEmpty());
            QCOMPARE(tags.last(), 1);
            QCOMPARE(tags.count(1), 1);
            tags.clear();
        }
        pages->setCurrentIndex(0);
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Right, Qt::ControlModifier);
        pages->setCurrentWidget(page);
        probe.activateTabSheet();
        QVERIFY(!tags.isEmpty() && !tags.contains(1));
        QCOMPARE(page->property("Tag").toInt(), 0);
        probe.deleteTabSheet();

        // The start options: missing values are none, OK writes the ticks.
        QTimer::singleShot(50, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                auto *list = modal->findChild<QListWidget *>(QStringLiteral("DeviceToolsCheckListBox"));
                list->item(0)->setCheckState(Qt::Unchecked);
                modal->findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
            }
        });
        window->packageHost().setDeviceToolStartOptions();
        QCOMPARE(env.setting("DeviceTools/HUBBO30", "Terminal"), QStringLiteral("0"));
        QCOMPARE(pages->count(), 3); // no tool opens or closes at once

        // A language switch relabels; an unreadable file keeps the texts.
        const std::string german = std::string(KEL_STAGE_DATA) + "/language/qct_language_de.cfg";
        window->packageHost().reinitLanguage(nullptr, german);
        QCOMPARE(pages->tabText(2), QStringLiteral("Grafische Konfiguration"));
        QCOMPARE(graphicForm(*window)->windowTitle(), QStringLiteral("Hubbo 30 - Grafische Konfiguration"));
        window->packageHost().reinitLanguage(nullptr, "/nonexistent/language.cfg");
        QCOMPARE(pages->tabText(2), QStringLiteral("Grafische Konfiguration"));
        auto *baud = graphicForm(*window)->findChild<QComboBox *>(QStringLiteral("CommunicationBaudrate"));
        QCOMPARE(baud->currentText(), QStringLiteral("9600"));
        window->packageHost().deleteDeviceTools();
        QCOMPARE(pages->count(), 0);
    }

    void aHubbo31ShowsItsTitle()
    {
        ModuleRoad road(hubbo30Mode(), 3072, "HUBBO31V0113", "Hall 4");
        auto &[hubbo, env, device, window] = road;
        QVERIFY(device.getInitialised());
        road.start();
        QWidget *form = graphicForm(*window);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Hubbo 31 - Graphic configuration"));
        window->packageHost().deleteDeviceTools();
    }
};

QTEST_MAIN(Hubbo30PackageTest)
#include "Hubbo30PackageTest.moc"
