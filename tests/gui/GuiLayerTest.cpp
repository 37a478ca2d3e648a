// The window layer under the program and the packages: the panel status bar,
// image lists, the message box flags, the settings facade, the handler
// boundary, the pending-event helper and the causes in the window's language.
#include "CauseText.h"
#include "GuiBoundary.h"
#include "ImageList.h"
#include "KelMessageBox.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "SerialPort.h"
#include "StatusPanelBar.h"

#include <QPixmapCache>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>
#include <thread>

class GuiLayerTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }

    void statusBarHasTheMainWindowPanels()
    {
        gui::StatusPanelBar bar(gui::StatusPanelBar::mainWindowPanelWidths());
        bar.setLampPanel(gui::StatusPanelBar::mainWindowLampPanel);
        bar.resize(1100, 24);
        QCOMPARE(bar.panelCount(), 11);
        QCOMPARE(bar.panelRect(3), QRect(783, 0, 55, 24));
        QCOMPARE(bar.lampRect(), QRect(QPoint(786, 3), QPoint(833, 18)));
        bar.setPanelText(1, QStringLiteral("COM1"));
        bar.setPanelText(11, QStringLiteral("ignored"));
        QCOMPARE(bar.panelText(1), QStringLiteral("COM1"));
        QCOMPARE(bar.panelText(11), QString());
        QCOMPARE(bar.panelAt(799), 3);
        QCOMPARE(bar.panelAt(1098), -1);
    }

    void statusBarPaintsTheLampAndSignalsClicks()
    {
        gui::StatusPanelBar bar(gui::StatusPanelBar::mainWindowPanelWidths());
        bar.setLampPanel(3);
        bar.setLampColor(QColor(254, 78, 73));
        bar.resize(1100, 24);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QImage picture = bar.grab().toImage();
        QCOMPARE(QColor(picture.pixel(788, 5)), QColor(254, 78, 73));
        QVERIFY(QColor(picture.pixel(700, 5)) != QColor(254, 78, 73));

        QSignalSpy clicks(&bar, &gui::StatusPanelBar::panelClicked);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(800, 10));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0][0].toInt(), 3);
    }

    void imageListKeepsIndices()
    {
        gui::ImageList list(16);
        list.set(18, gui::paintedIcon(QStringLiteral("device"), Qt::blue, 16));
        QCOMPARE(list.count(), 19);
        QVERIFY(list.hasImage(18));
        QVERIFY(!list.hasImage(17));
        QVERIFY(list.icon(40).isNull());
        QCOMPARE(list.icon(18).pixmap(16, 16).size(), QSize(16, 16));
    }

    // Every display asks for its pictures again: each is drawn once, and
    // drawn again when the application's pixmap cache let it go.
    void aPaintedIconIsDrawnOnce()
    {
        const auto picture = [](const QColor &colour, int size) {
            return gui::paintedIcon(QStringLiteral("L1"), colour, size).pixmap(size, size);
        };
        const QPixmap first = picture(Qt::blue, 24);
        QCOMPARE(picture(Qt::blue, 24).cacheKey(), first.cacheKey());
        QVERIFY(picture(Qt::red, 24).toImage() != first.toImage());
        QCOMPARE(picture(Qt::blue, 16).size(), QSize(16, 16));
        QVERIFY(gui::paintedIcon(QStringLiteral("L2"), Qt::blue, 24).pixmap(24, 24).toImage() != first.toImage());
        QPixmapCache::clear();
        const QPixmap again = picture(Qt::blue, 24);
        QVERIFY(again.cacheKey() != first.cacheKey());
        QCOMPARE(again.toImage(), first.toImage());
    }

    void messageBoxMapsTheFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("result");
        const int yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        QTest::newRow("0") << 0 << int(QMessageBox::NoIcon) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                           << int(gui::IdOk);
        QTest::newRow("16") << 16 << int(QMessageBox::Critical) << int(QMessageBox::Ok)
                            << int(QMessageBox::Ok) << int(gui::IdOk);
        QTest::newRow("35 cancel") << 35 << int(QMessageBox::Question) << yesNoCancel
                                   << int(QMessageBox::Cancel) << int(gui::IdCancel);
        QTest::newRow("35 yes") << 35 << int(QMessageBox::Question) << yesNoCancel << int(QMessageBox::Yes)
                                << int(gui::IdYes);
        QTest::newRow("36 no") << 36 << int(QMessageBox::Question) << yesNo << int(QMessageBox::No)
                               << int(gui::IdNo);
        QTest::newRow("48") << 48 << int(QMessageBox::Warning) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                            << int(gui::IdOk);
        QTest::newRow("51 no") << 51 << int(QMessageBox::Warning) << yesNoCancel << int(QMessageBox::No)
                               << int(gui::IdNo);
        QTest::newRow("52 yes") << 52 << int(QMessageBox::Warning) << yesNo << int(QMessageBox::Yes)
                                << int(gui::IdYes);
        QTest::newRow("64") << 64 << int(QMessageBox::Information) << int(QMessageBox::Ok)
                            << int(QMessageBox::Ok) << int(gui::IdOk);
    }
    void messageBoxMapsTheFlags()
    {
        QFETCH(int, flags);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, result);
        MessageBoxAnswerer answerer({static_cast<QMessageBox::StandardButton>(press)});
        QCOMPARE(gui::messageBox(nullptr, QStringLiteral("text"), QStringLiteral("caption"), flags), result);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].caption, QStringLiteral("caption"));
        QCOMPARE(answerer.seen()[0].text, QStringLiteral("text"));
        QCOMPARE(int(answerer.seen()[0].icon), icon);
        QCOMPARE(int(answerer.seen()[0].buttons), buttons);
    }

    // A question whose Yes cannot be taken back has Enter and the focus on No.
    void messageBoxDefaultButton()
    {
        for (const auto &[flags, expected] : {std::pair{52, QMessageBox::Yes},
                                              {52 | gui::messageBoxSecondDefault, QMessageBox::No},
                                              {49 | gui::messageBoxSecondDefault, QMessageBox::Cancel}}) {
            MessageBoxAnswerer answerer({QMessageBox::Cancel});
            gui::messageBox(nullptr, QStringLiteral("text"), QStringLiteral("caption"), flags);
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen()[0].defaultButton, expected);
            QCOMPARE(answerer.seen()[0].focusButton, expected);
        }
    }

    void causesInTheWindowsLanguage_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("german");
        QTest::newRow("port gone") << "COM1 (/dev/pts/2): device gone" << "COM1 (/dev/pts/2): Gerät getrennt";
        // The step the exception names goes: the box's first line names the one that failed.
        QTest::newRow("load without answer") << "error while storing the config-data: received no result"
                                             << "keine Antwort vom Gerät erhalten";
        QTest::newRow("longest phrase first")
            << "/dev/ttyS0: permission denied (is the user in group dialout?)"
            << "/dev/ttyS0: Zugriff verweigert (ist der Benutzer in der Gruppe dialout?)";
        QTest::newRow("phrases around a name")
            << "COM9   /dev/ttyUSB0: the same device as COM3: the line is not used"
            << "COM9   /dev/ttyUSB0: dasselbe Gerät wie COM3: die Zeile wird nicht verwendet";
        QTest::newRow("whole words only") << "joined in user group" << "joined in user group";
        QTest::newRow("unknown words stay") << "/dev/x: input/output error" << "/dev/x: input/output error";
    }
    void causesInTheWindowsLanguage()
    {
        QFETCH(QString, cause);
        QFETCH(QString, german);
        // Without a reader the words stay as reported.
        QCOMPARE(QString::fromStdString(gui::causeText(cause.toStdString())), cause);
        const LangReader reader(std::string(KEL_STAGE_DATA) + "/language/qct_language_de.cfg", 1);
        QCOMPARE(QString::fromStdString(gui::causeText(cause.toStdString())), german);
    }

    void registryWritesDefaultsAndKnowsTypes()
    {
        const std::string project = "\\Software\\Varnholt\\TarnelConfigurationTool\\Project";
        {
            KelRegistry reg;
            QVERIFY(!reg.openKey(project, false));
            QVERIFY(reg.openKey(project, true));
            QCOMPARE(reg.integerOr("ApplicationResolution", 1), 1);
            QCOMPARE(reg.stringOr("Path", ".\\DEFAULT.TCT"), std::string(".\\DEFAULT.TCT"));
            reg.writeString("Broken", "abc");
            reg.writeBool("Flag", true);
            QVERIFY_THROWS_EXCEPTION(KelRegistry::EX_RegistryError, reg.readInteger("Broken"));
            QVERIFY_THROWS_EXCEPTION(KelRegistry::EX_RegistryError, reg.integerOr("Broken", 3));
            QVERIFY_THROWS_EXCEPTION(KelRegistry::EX_RegistryError, reg.readString("Missing"));
            QVERIFY(reg.readBool("Flag"));
        }
        // What a second object (a later start) sees, and where it lies.
        const QString file = m_config.path() + "/Varnholt/TarnelConfigurationTool.ini";
        QVERIFY(QFile::exists(file));
        QSettings ini(file, QSettings::IniFormat);
        QCOMPARE(ini.value("Project/ApplicationResolution").toString(), QStringLiteral("1"));
        QCOMPARE(ini.value("Project/Path").toString(), QStringLiteral(".\\DEFAULT.TCT"));
        KelRegistry reg;
        QVERIFY(reg.openKey(project, false));
        QCOMPARE(reg.integerOr("ApplicationResolution", 5), 1);
        QVERIFY(reg.keyExists("\\Software\\Varnholt\\TarnelConfigurationTool\\"));
        QVERIFY(!reg.keyExists("\\Software\\Varnholt\\ZirnConfigurationTool\\Project"));
    }

    // Two spellings of one key and its values, as two packages' texts name
    // them, reach one group of one settings file.
    void registryNamesIgnoreLetterCase()
    {
        const std::string root = "\\Software\\Varnholt\\CaseEdition\\";
        {
            KelRegistry reg;
            QVERIFY(reg.openKey(root + "DeviceTools\\Hubbo30", true));
            reg.writeBool("GrConfig", true);
            reg.writeString("Path", "a");
        }
        {
            KelRegistry reg;
            QVERIFY(reg.openKey(root + "devicetools\\HUBBO30", false));
            QVERIFY(reg.valueExists("GRCONFIG"));
            QVERIFY(reg.readBool("grconfig"));
            QVERIFY(reg.boolOr("GRCONFIG", false));
            QCOMPARE(reg.stringOr("PATH", "b"), std::string("a"));
            reg.writeBool("GRCONFIG", false); // keeps the first writer's spelling
            reg.writeBool("Terminal", true);  // a new value: the writer's spelling
            QVERIFY(reg.keyExists(root + "DEVICETOOLS\\hubbo30"));
            reg.deleteValue("path");
        }
        QSettings ini(m_config.path() + "/Varnholt/CaseEdition.ini", QSettings::IniFormat);
        QCOMPARE(ini.childGroups(), QStringList{QStringLiteral("DeviceTools")});
        ini.beginGroup(QStringLiteral("DeviceTools/Hubbo30"));
        QCOMPARE(ini.childKeys(), (QStringList{QStringLiteral("GrConfig"), QStringLiteral("Terminal")}));
        QCOMPARE(ini.value("GrConfig").toString(), QStringLiteral("0"));
        ini.endGroup();
        QCOMPARE(ini.childGroups(), QStringList{QStringLiteral("DeviceTools")});
        ini.beginGroup(QStringLiteral("DeviceTools"));
        QCOMPARE(ini.childGroups(), QStringList{QStringLiteral("Hubbo30")});
    }

    void registryKeyPathsMapToFilesAndGroups()
    {
        const auto located =
            KelRegistry::locate("\\Software\\Varnholt\\ZirnConfigurationTool\\Terminal\\Options\\Transmit");
        QCOMPARE(QString::fromStdString(located.file.string()),
                 m_config.path() + "/Varnholt/ZirnConfigurationTool.ini");
        QCOMPARE(located.group, std::string("Terminal/Options/Transmit"));
        QCOMPARE(KelRegistry::locate("\\Software\\Varnholt\\TarnelConfigurationTool\\").group, std::string());
        QVERIFY_THROWS_EXCEPTION(KelRegistry::EX_RegistryError, KelRegistry::locate("\\Software\\Varnholt"));
        KelRegistry reg;
        QVERIFY_THROWS_EXCEPTION(KelRegistry::EX_RegistryError, reg.readInteger("x"));
    }

    void serialPortsComeFromTheSettings()
    {
        {
            KelRegistry reg;
            QVERIFY(reg.openKey("\\Software\\Varnholt\\TarnelConfigurationTool\\SerialPorts", true));
            reg.writeString("COM5", "/dev/serial/by-id/usb-adapter");
            reg.writeString("COMx", "/dev/ignored");
        }
        applySerialPortSettings("\\Software\\Varnholt\\TarnelConfigurationTool\\");
        QCOMPARE(platform::comPortPath(5), std::string("/dev/serial/by-id/usb-adapter"));
        QCOMPARE(platform::comPortPath(2), std::string("/dev/ttyS1"));
        platform::setComPortPath(5, "");
    }

    void boundaryDropsAndTracesExceptions()
    {
        QStringList lines;
        gui::setBoundaryTrace([&](const std::string &line) { lines << QString::fromStdString(line); });
        QVERIFY(gui::guarded("MainForm::ExitExecute", [] {}));
        QVERIFY(!gui::guarded("MainForm::ExitExecute", [] { throw std::runtime_error("disk full"); }));
        QVERIFY(
            !gui::guarded("MainForm::InfoExecute", [] { throw KelRegistry::EX_RegistryError("no key"); }));
        QVERIFY(!gui::guarded("MainForm::InfoExecute", [] { throw 42; }));
        gui::setBoundaryTrace(nullptr);
        QCOMPARE(lines,
                 QStringList({"exception in MainForm::ExitExecute: disk full",
                              "exception in MainForm::InfoExecute: <KelRegistry::EX_RegistryError> no key",
                              "exception in MainForm::InfoExecute: unknown exception"}));
    }

    void pendingEventsOnlyOnTheWindowThread()
    {
        bool ran = false;
        QMetaObject::invokeMethod(
            qApp, [&] { ran = true; }, Qt::QueuedConnection);
        std::thread worker([] { gui::processPendingEvents(); });
        worker.join();
        QVERIFY(!ran);
        gui::processPendingEvents();
        QVERIFY(ran);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(GuiLayerTest)
#include "GuiLayerTest.moc"
