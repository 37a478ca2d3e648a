// The communication settings of a package against real ports: the port scan
// over pseudo-terminals mapped as COM ports, the settings in the registry
// and in the device object, and the protocol stack with its trace files,
// its frames checked byte for byte at the simulated device.
#include "CfgQuilbyDevice.h"
#include "KelRegistry.h"
#include "KelSingleInstance.h"
#include "KommProtocolStack.h"
#include "KommTestSetup.h"
#include "MessageBoxAnswerer.h"
#include "PtkInterface.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkQuilbyFrame.h"
#include "PtkTelnetClient.h"
#include "SimulatedDevice.h"
#include "StatusPanelBar.h"
#include "TempFolder.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <termios.h>
#include <unistd.h>

namespace {

// Puts a relative key under the base key of the test setup, so "Protocol\\Framing" becomes
// baseKey\Protocol\Framing. The callers write the path below with doubled backslashes and without
// a leading one.
std::string registryKey(const char *below)
{
    return std::string(KommTestSetup::baseKey) + "\\" + below;
}

// Reads every value of a key as text into a map. The tests compare the whole map, so a value too
// many fails them just as a missing or wrong one does.
std::map<std::string, std::string> storedValues(const char *below)
{
    KelRegistry registry;
    registry.openKey(registryKey(below), true);
    std::map<std::string, std::string> values;
    for (const std::string &name : registry.valueNames())
        values[name] = registry.readString(name);
    return values;
}

// Writes only the values given and leaves others in the key alone. A test calls it before the
// dialog reads the registry, so that names it leaves out get their defaults from the dialog.
void store(const char *below, const std::map<std::string, std::string> &values)
{
    KelRegistry registry;
    registry.openKey(registryKey(below), true);
    for (const auto &[name, value] : values)
        registry.writeString(name, value);
}

// Asks for the one shared stack without taking a User handle on it, so the question itself does
// not touch the stack's use.
bool stackExists()
{
    return KelSingleInstance<PtkInterface>::instanceExists();
}

// Builds a framing text with the program's own FramingParameter, so the tests compare settings and
// not a text format typed in by hand. The fourth constructor argument is fixed at 0. The int
// arguments are cut to eight bits, so values must stay within 0 to 255 to arrive unchanged.
std::string framingText(const std::string &prefix, const std::string &suffix, int bcc, int mode, int format,
                        int address)
{
    std::ostringstream out;
    PtkQuilbyFrame::FramingParameter(prefix, suffix, static_cast<std::uint8_t>(bcc), 0,
                                     static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(format),
                                     static_cast<std::uint8_t>(address))
        .writeTo(out);
    return out.str();
}

std::string fileText(const std::string &path)
{
    return readFileBytes(path);
}

// Sets the port's speed and stop bits as another program leaves them.
bool leaveAt(const std::string &path, speed_t speed, bool twoStopBits)
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process, and O_NONBLOCK keeps open() from waiting for a carrier.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    // The current settings are read first and then altered, so that everything except speed and
    // stop bits stays as it was. A failed open skips the read.
    bool set = fd >= 0 && ::tcgetattr(fd, &tio) == 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    // The flag is only ever set: with twoStopBits false the port keeps the stop bits it already
    // has.
    if (twoStopBits)
        tio.c_cflag |= CSTOPB;
    // The short circuit matters: after a failed open or read, tio holds no real port settings and
    // must not be written. TCSANOW makes the change take effect at once, before the dialog looks
    // at the port.
    set = set && ::tcsetattr(fd, TCSANOW, &tio) == 0;
    // The descriptor is closed before the dialog opens the port. The tests count on the settings
    // staying with the pseudo-terminal while the SimulatedDevice lives.
    if (fd >= 0)
        ::close(fd);
    return set;
}

QStringList itemTexts(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Returns the lines of the existing ports from top to bottom. The row numbers given to
// clickExisting() count in this order, which is not that of the port combo box: ports that cannot
// be used have a line here too.
QStringList existingLines(QWidget &dialog)
{
    auto *existing = control<QListWidget>(dialog, "SerialDeviceExist");
    QStringList lines;
    for (int i = 0; i < existing->count(); ++i)
        lines << existing->item(i)->text();
    return lines;
}

// Clicks a row as a user would, so the dialog's own click handling runs. The row must exist, since
// item() returns null beyond the end, and the dialog should be on screen so that the rows have
// been laid out.
void clickExisting(QWidget &dialog, int row)
{
    auto *existing = control<QListWidget>(dialog, "SerialDeviceExist");
    const QRect place = existing->visualItemRect(existing->item(row));
    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and not
    // to the list widget around it.
    QTest::mouseClick(existing->viewport(), Qt::LeftButton, {}, place.center());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each one and around each row of a _data function. The tests share the registry, the port map,
// the trace files and the single protocol stack, so whatever a test leaves there has to be cleared
// by cleanup().
class KommSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The reader stays in m_language for the whole run, so it is
    // there before any dialog is built.
    void initTestCase()
    {
        m_language = std::make_unique<LangReader>(KEL_FIXTURE_DIR "/lang/comm_dialog.txt", 0);
    }
    // Releases the reader after the last test, while the application object still exists.
    void cleanupTestCase() { m_language.reset(); }
    // Gives each test and each data row a setup of its own, so ports, stored values and traces
    // start afresh.
    void init() { m_setup = std::make_unique<KommTestSetup>(); }
    // Qt Test calls this after a failed test as well, because a failing QCOMPARE merely returns
    // from the test function. The stack goes first: it may still hold a port and trace files that
    // belong to the setup, which is released after it.
    void cleanup()
    {
        CfgProtocolChannelGuard::teardown();
        m_setup.reset();
    }

    // Five cases meet in one scan: a free port, a port in use, a line that is no device path, a
    // link that leads nowhere, and an adapter without a number. The scan runs in the dialog's
    // constructor, so everything has to stand before the dialog is built.
    void portScanNumbersAdaptersAndShowsWhatStandsInTheWay()
    {
        SimulatedDevice freeDevice;
        SimulatedDevice busyDevice;
        SimulatedDevice adapter;
        // A USB adapter that no COM number leads to yet.
        std::filesystem::create_directory(m_setup->path("by-id"));
        // The name has the form that Linux uses under by-id. The dialog takes its label from it:
        // "usb-Maker_Adapter_1234-if00-port0" is shown as "Maker Adapter 1234".
        const std::string link = m_setup->path("by-id") + "/usb-Maker_Adapter_1234-if00-port0";
        std::filesystem::create_symlink(adapter.portPath(), link);
        // This link is never created. Its label can still be taken from the name, so the line
        // reads "(Maker Other 99): not present".
        const std::string absent = m_setup->path("by-id") + "/usb-Maker_Other_99-if00-port0";
        m_setup->mapPorts(
            {{2, freeDevice.portPath()}, {5, busyDevice.portPath()}, {7, "ttyUSB9"}, {9, absent}});
        // Keeps COM5 open until the test ends, so that the scan finds it in use.
        platform::SerialPort holder;
        QVERIFY(holder.open("COM5", {}));

        QElapsedTimer clock;
        clock.start();
        TKommunicationDialogForm dialog;
        // The scan runs on opening the dialog, so ports that are busy or missing must not hold it
        // up for a second.
        QVERIFY(clock.elapsed() < 1000);
        QComboBox *ports = list(dialog, "SerialDeviceSelected");
        // The choice offers only usable ports. The adapter gets COM1, the lowest number free, as
        // 2, 5, 7 and 9 have lines already; COM5, COM7 and COM9 appear only in the list of
        // existing ports.
        QCOMPARE(itemTexts(ports), (QStringList{"COM1", "COM2"}));
        QCOMPARE(ports->currentIndex(), 0);
        const QString q = QString::fromStdString(link);
        QCOMPARE(existingLines(dialog),
                 (QStringList{
                     "COM1   " + q + " (Maker Adapter 1234)",
                     "COM2   " + QString::fromStdString(freeDevice.portPath()),
                     "COM5   " + QString::fromStdString(busyDevice.portPath()) + ": in use",
                     "COM7   ttyUSB9: not a device path: the line is not used",
                     "COM9   " + QString::fromStdString(absent) + " (Maker Other 99): not present",
                 }));
        // The adapter keeps its number: its line is in the settings file.
        QCOMPARE(KommTestSetup::mapping().at("COM1"), link);
    }

    // A fresh setup maps no ports. The dialog must then come up with an empty choice and an empty
    // text and not invent a COM1.
    void portScanWithoutPortsSelectsNothing()
    {
        TKommunicationDialogForm dialog;
        QCOMPARE(list(dialog, "SerialDeviceSelected")->count(), 0);
        QCOMPARE(list(dialog, "SerialDeviceSelected")->currentText(), QString());
        QCOMPARE(existingLines(dialog), QStringList());
    }

    // COM1 and COM3 are free and COM6 is held, so the existing ports have three rows while the
    // combo box has two entries.
    void anEntryOfTheExistingPortsChoosesItsPort()
    {
        SimulatedDevice first;
        SimulatedDevice third;
        SimulatedDevice held;
        m_setup->mapPorts({{1, first.portPath()}, {3, third.portPath()}, {6, held.portPath()}});
        platform::SerialPort holder;
        QVERIFY(holder.open("COM6", {}));
        TKommunicationDialogForm dialog;
        dialog.show();
        // The click needs the position of a row, so the test waits until the window is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox *ports = list(dialog, "SerialDeviceSelected");
        QCOMPARE(ports->currentText(), QStringLiteral("COM1"));
        clickExisting(dialog, 1);
        QCOMPARE(ports->currentText(), QStringLiteral("COM3"));
        // COM3 is the second entry of the combo box, so both the text and the index have moved.
        QCOMPARE(ports->currentIndex(), 1);
        // A port in use is chosen all the same: its line says why it may fail.
        clickExisting(dialog, 2);
        QCOMPARE(ports->currentText(), QStringLiteral("COM6"));
        // COM6 is not among the entries, so the combo box carries it as edited text with index -1.
        // Code that needs the chosen port has to go by the text and not by the index.
        QCOMPARE(ports->currentIndex(), -1);
    }

    // The line of a port no program has set stands at 38400; a device at
    // 9600 keeps its rate when that port is chosen from the list, and
    // answers there.
    void aPortFromTheListKeepsTheDevicesRate()
    {
        SimulatedDevice first;
        SimulatedDevice simulated;
        m_setup->mapPorts({{1, first.portPath()}, {3, simulated.portPath()}});
        // The port differs from the device's settings in speed and in stop bits. If the dialog
        // took over what it finds on the port, 38400 would show up below.
        QVERIFY(leaveAt(simulated.portPath(), B38400, true));
        // The responder looks at the line at the moment a frame comes in. It gives V0113 only at
        // 9600 baud with one stop bit and an empty string otherwise, so the answer below proves
        // that the stack has really set the port.
        simulated.setResponder([&simulated](const std::string &frame) {
            const termios line = simulated.portSettings();
            const bool at9600 = ::cfgetospeed(&line) == B9600 && (line.c_cflag & CSTOPB) == 0;
            return at9600 && frame == "V" ? SimulatedDevice::frame("V0113") : std::string();
        });
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
        // The values are hexadecimal: port 1, 2580 for 9600 baud, parity 0, one stop bit, 8 data
        // bits.
        device.setChannelText("{ 1, 2580, 0, 1, 8, 1, 1 }");
        device.setFramingText(framingText("\x02", "\r\n", 0, 0, 0, 0));
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);
        dialog.device = &device;
        // With tag 1 the dialog works on the serial settings of the device object; with tag 0 the
        // other tests have it use the registry.
        dialog.setTag(1);
        QString rateShown;
        // The action has to be registered before the dialog is displayed, because the call that
        // displays it returns only after the dialog is closed.
        whenModalShown<TKommunicationDialogForm>([&](TKommunicationDialogForm *shown) {
            clickExisting(*shown, 1);
            // The rate is copied out and compared after the dialog has closed. A failing QCOMPARE
            // in here would leave only the lambda, and the test would go on.
            rateShown = list(*shown, "SerialDeviceBaudrate")->currentText();
            QTest::mouseClick(control<QPushButton>(*shown, "ButtonOK"), Qt::LeftButton);
        });
        dialog.DisplayCommunicationDialogExecute();
        QCOMPARE(rateShown, QStringLiteral("9600"));
        // Only the port number may change, from 1 to 3. The rate stays 2580, which is 9600, and
        // there is still one stop bit.
        QCOMPARE(QString::fromStdString(device.getChannelText()), QStringLiteral("{ 3, 2580, 0, 1, 8, 1, 1 }"));
        QVERIFY(stackExists());
        // The handle is a local of the test, so it is gone before cleanup() deletes the stack.
        KelSingleInstance<PtkInterface>::User itf;
        // Queue mode lets the test collect the answer itself with getMessage(). Mode and wait time
        // are set before sending, so that an answer that comes quickly is not missed.
        itf->setQueueMode();
        itf->setWaitTime(2000);
        QCOMPARE(itf->send(PtkMsgQuilbyFrame("V")), 0);
        const std::unique_ptr<PtkMessage> answer = itf->getMessage();
        QVERIFY(answer != nullptr);
        // The cast to a reference throws if the answer is a message of another type, so a wrong
        // type fails the test too.
        QCOMPARE(dynamic_cast<PtkMsgQuilbyFrame &>(*answer).getText(), std::string("V0113"));
        // Puts the shared stack back to callback mode before the handle is given up.
        itf->setCallbackMode();
    }

    // The dialog object is built while no port exists and displayed after one has been added. COM5
    // can be seen only if displaying the dialog scans again and does not rely on the scan of the
    // constructor.
    void eachDisplayLooksAtThePortsAgain()
    {
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);
        gui::StatusPanelBar bar(gui::StatusPanelBar::mainWindowPanelWidths());
        dialog.statusBar = &bar;
        QCOMPARE(list(dialog, "SerialDeviceSelected")->count(), 0);
        // The simulator starts after the package and puts its line in.
        SimulatedDevice simulated;
        {
            // The port lines hang directly below the root key, so registryKey(), which starts at
            // the base key, does not fit here. The block ends the registry object before the
            // dialog reads the line.
            KelRegistry registry;
            registry.openKey(std::string(KommTestSetup::root) + "\\SerialPorts", true);
            registry.writeString("COM5", simulated.portPath());
        }
        QStringList seen;
        whenModalShown<TKommunicationDialogForm>([&](TKommunicationDialogForm *shown) {
            seen = existingLines(*shown);
            QComboBox *ports = list(*shown, "SerialDeviceSelected");
            // findText() gives -1 when the new port is missing from the choice, and then there is
            // no COM5 to accept.
            choose(ports, ports->findText(QStringLiteral("COM5")));
            QTest::mouseClick(control<QPushButton>(*shown, "ButtonOK"), Qt::LeftButton);
        });
        dialog.DisplayCommunicationDialogExecute();
        QCOMPARE(seen, QStringList{"COM5   " + QString::fromStdString(simulated.portPath())});
        QVERIFY(stackExists());
        // Accepting the dialog also puts the port into panel 3 of the status bar.
        QCOMPARE(bar.panelText(3), QStringLiteral("COM5"));
    }

    // Choosing from the combo box takes over the settings the port has now, unlike a click on an
    // existing port in device mode, where the device's rate stays.
    void choosingAPortShowsItsCurrentSettings()
    {
        SimulatedDevice first;
        SimulatedDevice second;
        m_setup->mapPorts({{1, first.portPath()}, {3, second.portPath()}});
        // Someone left COM3 at 38400 baud with two stop bits.
        QVERIFY(leaveAt(second.portPath(), B38400, true));
        TKommunicationDialogForm dialog;
        QComboBox *ports = list(dialog, "SerialDeviceSelected");
        QCOMPARE(ports->count(), 2);
        choose(ports, 1);
        QCOMPARE(list(dialog, "SerialDeviceBaudrate")->currentText(), QStringLiteral("38400"));
        // Radio index 1 stands for two stop bits, and data-bit index 0 in the next check for 8
        // bits. The indexes count buttons, not bits.
        QCOMPARE(radioIndex(dialog, "SerialDeviceStartStop"), 1);
        QCOMPARE(radioIndex(dialog, "SerialDeviceDatabit"), 0);
        // A port held elsewhere changes nothing.
        platform::SerialPort holder;
        // COM1 is taken only now: the dialog was built while it was free, so it stays in the list
        // at index 0. Its settings cannot be read any more, and the controls keep the 38400 of
        // COM3.
        QVERIFY(holder.open("COM1", {}));
        choose(ports, 0);
        QCOMPARE(list(dialog, "SerialDeviceBaudrate")->currentText(), QStringLiteral("38400"));
    }

    // Reading the options also fills the registry: values that are missing are written with their
    // defaults. The test looks at the four keys first and then at the controls that show the same
    // settings.
    void emptyRegistryKeysAreWrittenWithTheirDefaults()
    {
        SimulatedDevice device;
        m_setup->mapPorts({{1, device.portPath()}});
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);
        dialog.GetRegistryCommunicationOptionsExecute();

        QCOMPARE(storedValues("Communication"), (std::map<std::string, std::string>{{"Channel", "0"}}));
        // StartStop holds the number of stop bits and Databits the number of bits, while the radio
        // buttons below show both as index 0. ID is the number of the COM port.
        QCOMPARE(storedValues("Communication\\SerialDevice"),
                 (std::map<std::string, std::string>{{"Baudrate", "9600"},
                                                     {"Databits", "8"},
                                                     {"ID", "1"},
                                                     {"Parity", "0"},
                                                     {"StartStop", "1"},
                                                     {"Timeout", "100"}}));
        QCOMPARE(storedValues("Protocol"), (std::map<std::string, std::string>{{"Protocol", "0"}}));
        QCOMPARE(storedValues("Protocol\\Framing"), (std::map<std::string, std::string>{{"Address", "0"},
                                                                                        {"AddressMode", "0"},
                                                                                        {"BCC", "0"},
                                                                                        {"Net", "0"},
                                                                                        {"Postfix", "\r\n"},
                                                                                        {"Prefix", "\x02"}}));
        QCOMPARE(list(dialog, "SerialDeviceSelected")->currentText(), QStringLiteral("COM1"));
        QCOMPARE(list(dialog, "SerialDeviceBaudrate")->currentText(), QStringLiteral("9600"));
        QCOMPARE(edit(dialog, "SerialDeviceTimeout")->text(), QStringLiteral("100"));
        QCOMPARE(radioIndex(dialog, "SerialDeviceDatabit"), 0);
        QCOMPARE(radioIndex(dialog, "SerialDeviceStartStop"), 0);
        QCOMPARE(radioIndex(dialog, "SerialDeviceParity"), 0);
        // The address edit stays empty here, although Address has been written as 0.
        QCOMPARE(edit(dialog, "SerialDeviceProtocolID")->text(), QString());
        // The index in a prefix or postfix list is the character code, and 0 means no character.
        // The stored "\x02" therefore shows as 2, and "\r\n" as 13 and 10 with 0 in the third
        // list.
        QCOMPARE(list(dialog, "SerialDevicePrefix1")->currentIndex(), 2);
        QCOMPARE(list(dialog, "SerialDevicePrefix2")->currentIndex(), 0);
        QCOMPARE(list(dialog, "SerialDevicePostfix1")->currentIndex(), 13);
        QCOMPARE(list(dialog, "SerialDevicePostfix2")->currentIndex(), 10);
        QCOMPARE(list(dialog, "SerialDevicePostfix3")->currentIndex(), 0);
        QVERIFY(control<QPushButton>(dialog, "ButtonOK")->isEnabled());
    }

    // Each row stores a few values and names the controls to look at with what they must show: the
    // text for an edit, the index for a combo box or a radio group. Several controls and their
    // results are separated by commas in the same order.
    void storedValuesAreShownWithTheirFallbacks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("values"); // name=value;...
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown");

        // A timeout over the limit is brought down to 100 and not refused.
        QTest::newRow("timeout above 100") << 0 << "Communication\\SerialDevice"
                                           << "Timeout=250"
                                           << "SerialDeviceTimeout"
                                           << "100";
        QTest::newRow("loomnet address 99") << 0 << "Protocol\\Framing"
                                            << "Net=1;Address=99"
                                            << "SerialDeviceProtocolID"
                                            << "99";
        QTest::newRow("loomnet address 32") << 0 << "Protocol\\Framing"
                                            << "Net=1;Address=32"
                                            << "SerialDeviceProtocolID"
                                            << "32";
        // The limit depends on the net: 12 is replaced by 0 with Net 2, while the rows above show
        // that Net 1 takes 32 and 99.
        QTest::newRow("daisy chain address 12") << 0 << "Protocol\\Framing"
                                                << "Net=2;Address=12"
                                                << "SerialDeviceProtocolID"
                                                << "0";
        QTest::newRow("ethernet twin of the address") << 0 << "Protocol\\Framing"
                                                      << "Net=2;Address=7"
                                                      << "EthernetNetworkDeviceAddressValue"
                                                      << "7";
        QTest::newRow("prefix of two characters") << 0 << "Protocol\\Framing"
                                                  << "Prefix=AB"
                                                  << "SerialDevicePrefix1,2,3"
                                                  << "65,66,0";
        // There are three prefix lists, so four characters do not fit. The prefix is then dropped
        // as a whole and not cut to "ABC".
        QTest::newRow("prefix of four characters") << 0 << "Protocol\\Framing"
                                                   << "Prefix=ABCD"
                                                   << "SerialDevicePrefix1,2,3"
                                                   << "0,0,0";
        QTest::newRow("data bits 6") << 0 << "Communication\\SerialDevice"
                                     << "Databits=6"
                                     << "SerialDeviceDatabit"
                                     << "-1";
        // One value that is no number spoils the whole group: the timeout shows 100 although the
        // stored 50 can be read and lies within the limit.
        QTest::newRow("baud rate of another type") << 0 << "Communication\\SerialDevice"
                                                   << "Baudrate=fast;Parity=2;Timeout=50"
                                                   << "SerialDeviceBaudrate,SerialDeviceTimeout"
                                                   << "3,100";
        // The same holds for the framing: BCC shows 0 and not the stored 2, because Net cannot be
        // read, and the prefix is back at its default character 2.
        QTest::newRow("net of another type") << 0 << "Protocol\\Framing"
                                             << "BCC=2;Net=x"
                                             << "SerialDeviceProtocolBCC,SerialDevicePrefix1"
                                             << "0,2";
        // A rate that is a number but not in the list gives no selection, unlike the unreadable
        // rate above, which falls back to index 3.
        QTest::newRow("baud rate outside the list") << 0 << "Communication\\SerialDevice"
                                                    << "Baudrate=14400"
                                                    << "SerialDeviceBaudrate"
                                                    << "-1";
    }

    void storedValuesAreShownWithTheirFallbacks()
    {
        QFETCH(int, mode);
        QFETCH(QString, key);
        QFETCH(QString, values);
        QFETCH(QString, control);
        QFETCH(QString, shown);
        std::map<std::string, std::string> stored;
        // Takes "Net=1;Address=99" apart into two values. Each pair needs its "=", and a value
        // must contain neither ";" nor "=".
        for (const QString &pair : values.split(QLatin1Char(';'))) {
            const QStringList parts = pair.split(QLatin1Char('='));
            stored[parts[0].toStdString()] = parts[1].toStdString();
        }
        // The values have to be in the registry before the dialog reads its options below.
        store(key.toStdString().c_str(), stored);
        SimulatedDevice device;
        m_setup->mapPorts({{1, device.portPath()}});
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);
        dialog.setTag(mode);
        dialog.GetRegistryCommunicationOptionsExecute();

        const QStringList controls = control.split(QLatin1Char(','));
        const QStringList expected = shown.split(QLatin1Char(','));
        QString lastName;
        for (int i = 0; i < expected.size(); ++i) {
            // A name of one character stands for the previous name with its last character
            // replaced. "SerialDevicePrefix1,2,3" thus gives SerialDevicePrefix1,
            // SerialDevicePrefix2 and SerialDevicePrefix3.
            QString name = controls.value(i);
            if (name.size() == 1)
                name = lastName.left(lastName.size() - 1) + name;
            lastName = name;
            const std::string n = name.toStdString();
            // The kind of control decides what is compared. A name that belongs to neither an edit
            // nor a combo box is taken for a radio group, where -1 means that no button is
            // selected.
            if (auto *line = dialog.findChild<QLineEdit *>(name))
                QCOMPARE(line->text(), expected[i]);
            else if (auto *box = dialog.findChild<QComboBox *>(name))
                QCOMPARE(box->currentIndex(), expected[i].toInt());
            else
                QCOMPARE(radioIndex(dialog, n.c_str()), expected[i].toInt());
        }
    }

    // The same stored channel 1 selects index 1 with tag 3 and index 0 with tag 2. Both reads use
    // one dialog, so the second also shows that an earlier selection is replaced.
    void channelOneInEthernetModeSelectsIndexZero()
    {
        store("Communication", {{"Channel", "1"}});
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);
        dialog.setTag(3);
        dialog.GetRegistryCommunicationChannelExecute();
        QCOMPARE(list(dialog, "CommunicationChannel")->currentIndex(), 1);
        dialog.setTag(2);
        dialog.GetRegistryCommunicationChannelExecute();
        QCOMPARE(list(dialog, "CommunicationChannel")->currentIndex(), 0);
    }

    // The rows give the choices made in the dialog and the complete contents expected in the two
    // registry keys afterwards.
    void savingWritesWhatTheControlsHold_data()
    {
        QTest::addColumn<int>("dataBits"); // -1: no selection
        QTest::addColumn<int>("parity");
        QTest::addColumn<QList<int>>("prefix");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("serial"); // expected values
        QTest::addColumn<QString>("framing");

        // The prefix lists hold 2, 0 and 3. The empty place in the middle is left out, so
        // "\x02\x03" is stored without a gap. ID is 2 because this row chooses the only port,
        // COM2.
        QTest::newRow("7 bit odd, prefix with a gap")
            << 1 << 1 << QList<int>{2, 0, 3} << "5"
            << "Baudrate=19200;Databits=7;ID=2;Parity=1;StartStop=2;Timeout=40"
            << "Address=5;AddressMode=1;BCC=2;Net=1;Postfix=\r\n;Prefix=\x02\x03";
        // Without a data-bit selection the stored 6 stays as it is, and an empty address is saved
        // as 0. This row chooses no port either, so ID keeps its default 1.
        QTest::newRow("no data-bit selection, empty address")
            << -1 << 2 << QList<int>{0, 65, 0} << ""
            << "Baudrate=19200;Databits=6;ID=1;Parity=2;StartStop=2;Timeout=40"
            << "Address=0;AddressMode=1;BCC=2;Net=1;Postfix=\r\n;Prefix=A";
    }

    void savingWritesWhatTheControlsHold()
    {
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(QList<int>, prefix);
        QFETCH(QString, address);
        QFETCH(QString, serial);
        QFETCH(QString, framing);
        SimulatedDevice device;
        m_setup->mapPorts({{2, device.portPath()}});
        // A value of 6 matches none of the radio buttons. It is stored before the dialog is
        // displayed, so that the second row starts without a selection.
        store("Communication\\SerialDevice", {{"Databits", "6"}});
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);

        // The real dialog: shown, changed through its controls, accepted.
        whenModalShown<TKommunicationDialogForm>([&](TKommunicationDialogForm *shown) {
            // Choosing a port shows its current settings, 8 data bits among them.
            if (dataBits >= 0)
                choose(list(*shown, "SerialDeviceSelected"), 0);
            // The rate and the radio buttons are set after the port, because choosing a port
            // overwrites them with the settings the port has. Index 4 is 19200 baud.
            choose(list(*shown, "SerialDeviceBaudrate"), 4);
            typeInto(edit(*shown, "SerialDeviceTimeout"), QStringLiteral("40"));
            // The stored 6 data bits show no selection.
            if (dataBits >= 0)
                clickRadio(*shown, "SerialDeviceDatabit", dataBits);
            clickRadio(*shown, "SerialDeviceStartStop", 1);
            clickRadio(*shown, "SerialDeviceParity", parity);
            choose(list(*shown, "SerialDeviceProtocolNet"), 1);
            choose(list(*shown, "SerialDeviceProtocolBCC"), 2);
            choose(list(*shown, "SerialDeviceProtocolIDMode"), 1);
            typeInto(edit(*shown, "SerialDeviceProtocolID"), address);
            choose(list(*shown, "SerialDevicePrefix1"), prefix[0]);
            choose(list(*shown, "SerialDevicePrefix2"), prefix[1]);
            choose(list(*shown, "SerialDevicePrefix3"), prefix[2]);
            QTest::mouseClick(control<QPushButton>(*shown, "ButtonOK"), Qt::LeftButton);
        });
        dialog.DisplayCommunicationDialogExecute();
        // Takes back an override cursor if one has been left set; Qt ignores the call when there
        // is none.
        QApplication::restoreOverrideCursor();
        QCOMPARE(dialog.ModalResult(), int(TKommunicationDialogForm::mrOk));

        // Splits each pair at its first "=" only and the text at ";" only, so the carriage return
        // and line feed in Postfix come through unchanged.
        auto parse = [](const QString &text) {
            std::map<std::string, std::string> values;
            for (const QString &pair : text.split(QLatin1Char(';'))) {
                const int eq = pair.indexOf(QLatin1Char('='));
                values[pair.left(eq).toStdString()] = pair.mid(eq + 1).toStdString();
            }
            return values;
        };
        QCOMPARE(storedValues("Communication\\SerialDevice"), parse(serial));
        QCOMPARE(storedValues("Protocol\\Framing"), parse(framing));
        // Accepting builds the stack from what was written (COM1 is missing).
        QCOMPARE(stackExists(), dataBits >= 0);
    }

    // The rows hold the channel text, the state of the controls after reading it, and the text the
    // controls give when written back. The control columns are indexes, with -1 for no selection.
    void serialChannelTextsToControlsAndBack_data()
    {
        QTest::addColumn<QString>("channelText");
        QTest::addColumn<bool>("portFree");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<QString>("writtenBack");

        // The text reads as port 3, 4b00 hexadecimal for 19200 baud, parity 2, two stop bits and 7
        // data bits. The controls count from 0, so two stop bits and 7 data bits both show as
        // index 1.
        QTest::newRow("COM3 19200 7E2, free") << "{ 3, 4b00, 2, 2, 7, 1, 1 }" << true << "COM3" << 4 << 2 << 1
                                              << 1 << "{ 3, 4b00, 2, 2, 7, 1, 1 }";
        QTest::newRow("COM3 19200 7E2, not free") << "{ 3, 4b00, 2, 2, 7, 1, 1 }" << false << "COM3" << 4 << 2
                                                  << 1 << 1 << "{ 3, 4b00, 2, 2, 7, 1, 1 }";
        // A text of five values is accepted too. 3840 is 14400 baud, which is not in the list,
        // parity 5 is out of range and 6 data bits have no button. Writing back replaces them with
        // 9600 baud, parity 0 and 8 data bits.
        QTest::newRow("five values, odd baud rate, 6 data bits")
            << "{ 1, 3840, 5, 1, 6 }" << true << "COM1" << -1 << 0 << 0 << -1 << "{ 1, 2580, 0, 1, 8, 1, 1 }";
        // The port is hexadecimal as well: c is COM12, and 1c200 is 115200 baud. The port is not
        // mapped, yet its number survives the way through the controls.
        QTest::newRow("COM12 115200 8O1") << "{ c, 1c200, 1, 1, 8, 1, 1 }" << false << "COM12" << 7 << 1 << 0
                                          << 0 << "{ c, 1c200, 1, 1, 8, 1, 1 }";
    }

    void serialChannelTextsToControlsAndBack()
    {
        QFETCH(QString, channelText);
        QFETCH(bool, portFree);
        QFETCH(QString, port);
        QFETCH(int, baud);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(int, dataBits);
        QFETCH(QString, writtenBack);
        SimulatedDevice free;
        // Takes the number behind "COM", so COM12 gives 12.
        const unsigned number = port.mid(3).toUInt();
        if (portFree)
            m_setup->mapPorts({{number, free.portPath()}});
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
        device.setChannelText(channelText.toStdString());
        TKommunicationDialogForm dialog;
        dialog.device = &device;
        dialog.setTag(1);
        dialog.DeviceGetSerialOptionsExecute();

        QComboBox *ports = list(dialog, "SerialDeviceSelected");
        QCOMPARE(ports->currentText(), port);
        // A free port is the only entry and has index 0. Without it the combo box holds just the
        // text, but the other settings are shown all the same.
        QCOMPARE(ports->currentIndex(), portFree ? 0 : -1);
        QCOMPARE(list(dialog, "SerialDeviceBaudrate")->currentIndex(), baud);
        QCOMPARE(radioIndex(dialog, "SerialDeviceParity"), parity);
        QCOMPARE(radioIndex(dialog, "SerialDeviceStartStop"), stopBits);
        QCOMPARE(radioIndex(dialog, "SerialDeviceDatabit"), dataBits);

        // The old text is removed first, so that what is compared below can only come from the
        // controls.
        device.setChannelText("");
        dialog.DeviceSetSerialOptionsExecute();
        QCOMPARE(QString::fromStdString(device.getChannelText()), writtenBack);
    }

    // Goes through the conversions that fail. Some fall back to a default, others throw, and after
    // a throw neither the device text nor the controls may have changed.
    void serialOptionsThatDoNotConvert()
    {
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
        TKommunicationDialogForm dialog;
        dialog.device = &device;
        dialog.setTag(1);
        // A port text without a number stores port 1, and the baud rate 9600.
        list(dialog, "SerialDeviceSelected")->setEditText(QStringLiteral("COM"));
        dialog.DeviceSetSerialOptionsExecute();
        QCOMPARE(device.getChannelText(), std::string("{ 1, 2580, 0, 1, 8, 1, 1 }"));
        // No stop-bit selection is out of range: the text stays.
        list(dialog, "SerialDeviceSelected")->setEditText(QStringLiteral("COM4"));
        // The settings are taken out as a plain structure, changed and shown again. This is how
        // the test gets to a state without a stop-bit selection.
        KommControls c = dialog.controls();
        c.stopBitIndex = -1;
        dialog.showControls(c);
        QVERIFY_THROWS_EXCEPTION(ComWinNTSerialParameter::EX_IllegalParameter,
                                 dialog.DeviceSetSerialOptionsExecute());
        // The port text already says COM4, but the device still has port 1: the error comes before
        // anything is written.
        QCOMPARE(device.getChannelText(), std::string("{ 1, 2580, 0, 1, 8, 1, 1 }"));
        // A text that does not read leaves the controls.
        device.setChannelText("{ 4, zz }");
        // "zz" is no hexadecimal number, so reading throws and the port text from before has to
        // remain.
        QVERIFY_THROWS_EXCEPTION(ComWinNTSerialParameter::EX_ErrorWhileLoading,
                                 dialog.DeviceGetSerialOptionsExecute());
        QCOMPARE(list(dialog, "SerialDeviceSelected")->currentText(), QStringLiteral("COM4"));
        // Without a device nothing happens.
        dialog.device = nullptr;
        dialog.DeviceSetSerialOptionsExecute();
        dialog.DeviceGetSerialOptionsExecute();
    }

    // The address is written as eight hexadecimal digits, two for each octet: C0A83D64 is
    // 192.168.61.100. Capitals are read, but written back in small letters, and text before the
    // "{" is lost, so " x {0a000105}" comes back as "{0a000105}".
    void ethernetTextsInBothLetterCases()
    {
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 2, 1);
        TKommunicationDialogForm dialog;
        dialog.device = &device;
        dialog.setTag(2);
        for (const char *text : {"{C0A83D64}", "{c0a83d64}", " x {0a000105}"}) {
            device.setChannelText(text);
            dialog.DeviceGetEthernetOptionsExecute();
            // Emptied so that the text compared below must have been written from the four edits.
            device.setChannelText("");
            dialog.DeviceSetEthernetOptionsExecute();
            std::string lower = text;
            for (char &ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            QCOMPARE(device.getChannelText(), lower.substr(lower.find('{')));
        }
        // The edits are numbered from the end: Oct3 holds the first octet, 0a or 10, and Oct0 the
        // last, 05 or 5.
        QCOMPARE(edit(dialog, "EthernetDeviceIpAddressOct3")->text(), QStringLiteral("10"));
        QCOMPARE(edit(dialog, "EthernetDeviceIpAddressOct0")->text(), QStringLiteral("5"));
        // Without "{" the edits stay.
        device.setChannelText("c0a83d64");
        dialog.DeviceGetEthernetOptionsExecute();
        // Reading the new text would have put 192 here, from c0.
        QCOMPARE(edit(dialog, "EthernetDeviceIpAddressOct3")->text(), QStringLiteral("10"));
    }

    void octetsOutsideTheirRangeAreRefused_data()
    {
        QTest::addColumn<QString>("octet");
        QTest::newRow("above 255") << "256";
        QTest::newRow("empty") << "";
        QTest::newRow("not a number") << "1x";
    }

    // A bad octet is tried twice: typed, where the edit keeps it out, and set by code, where the
    // conversion on saving has to refuse it.
    void octetsOutsideTheirRangeAreRefused()
    {
        QFETCH(QString, octet);
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 2, 1);
        device.setChannelText("{c0a83d64}");
        gui::StatusPanelBar bar(gui::StatusPanelBar::mainWindowPanelWidths());
        TKommunicationDialogForm dialog;
        dialog.device = &device;
        dialog.statusBar = &bar;
        dialog.setTag(2);
        dialog.DeviceGetEthernetOptionsExecute();
        // The edit itself takes no such text from the keyboard.
        typeInto(edit(dialog, "EthernetDeviceIpAddressOct1"), octet);
        // The empty text is the exception: an edit can always be cleared from the keyboard, so
        // only "256" and "1x" must not arrive.
        QVERIFY(edit(dialog, "EthernetDeviceIpAddressOct1")->text() != octet || octet.isEmpty());
        // QLineEdit does not apply its validator to setText(), so the bad octet gets into the edit
        // this way.
        edit(dialog, "EthernetDeviceIpAddressOct1")->setText(octet);
        QVERIFY_THROWS_EXCEPTION(EX_KommConversionError, dialog.DeviceSetEthernetOptionsExecute());
        // The other three octets are in order, but none of them is written: the address changes as
        // a whole or not at all.
        QCOMPARE(device.getChannelText(), std::string("{c0a83d64}"));
        QCOMPARE(bar.panelText(3), QString());
    }

    // A row gives the framing stored in the device, what the controls make of it and the text
    // written back. Where a value cannot be shown, the text written back differs from the stored
    // one.
    void framingTextsToControlsAndBack_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("bcc");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("address");
        QTest::addColumn<QList<int>>("lists"); // prefix 1..3
        QTest::addColumn<QString>("shownAddress");
        QTest::addColumn<QString>("writtenBack");

        QTest::newRow("prefix STX ETX")
            << "\x02\x03" << 1 << 0 << 0 << 0 << QList<int>{2, 3, 0} << "0"
            << QString::fromStdString(framingText("\x02\x03", "\r\n", 1, 0, 0, 0));
        // With net mode 1, address 40 becomes 0 on reading, and saving then stores that 0. Address
        // 99 in the next row is kept.
        QTest::newRow("loomnet address 40")
            << "\x02" << 0 << 1 << 1 << 40 << QList<int>{2, 0, 0} << "0"
            << QString::fromStdString(framingText("\x02", "\r\n", 0, 1, 1, 0));
        QTest::newRow("loomnet address 99")
            << "\x02" << 3 << 1 << 2 << 99 << QList<int>{2, 0, 0} << "99"
            << QString::fromStdString(framingText("\x02", "\r\n", 3, 1, 2, 99));
        QTest::newRow("daisy chain address 9")
            << "ABC" << 0 << 2 << 0 << 9 << QList<int>{65, 66, 67} << "9"
            << QString::fromStdString(framingText("ABC", "\r\n", 0, 2, 0, 9));
        // Two limits in one row: net mode 2 takes 9 but not 10, and a prefix of four characters
        // does not fit into three lists. Both are lost on writing back, with an empty prefix and
        // address 0.
        QTest::newRow("daisy chain address 10")
            << "ABCD" << 0 << 2 << 0 << 10 << QList<int>{0, 0, 0} << "0"
            << QString::fromStdString(framingText("", "\r\n", 0, 2, 0, 0));
        // BCC 7, mode 5 and format 4 all fall back to 0. Address 3 goes with them, as it is shown
        // and written as 0.
        QTest::newRow("values out of range")
            << "\x02" << 7 << 5 << 4 << 3 << QList<int>{2, 0, 0} << "0"
            << QString::fromStdString(framingText("\x02", "\r\n", 0, 0, 0, 0));
    }

    void framingTextsToControlsAndBack()
    {
        QFETCH(QString, prefix);
        QFETCH(int, bcc);
        QFETCH(int, mode);
        QFETCH(int, format);
        QFETCH(int, address);
        QFETCH(QList<int>, lists);
        QFETCH(QString, shownAddress);
        QFETCH(QString, writtenBack);
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
        device.setFramingText(framingText(prefix.toStdString(), "\r\n", bcc, mode, format, address));
        TKommunicationDialogForm dialog;
        dialog.device = &device;
        dialog.setTag(1);
        dialog.DeviceGetProtocolFramingOptionsExecute();
        QCOMPARE(list(dialog, "SerialDevicePrefix1")->currentIndex(), lists[0]);
        QCOMPARE(list(dialog, "SerialDevicePrefix2")->currentIndex(), lists[1]);
        QCOMPARE(list(dialog, "SerialDevicePrefix3")->currentIndex(), lists[2]);
        QCOMPARE(edit(dialog, "SerialDeviceProtocolID")->text(), shownAddress);
        // The serial and the Ethernet page each have a control for the address and for the net.
        // Reading the device has to fill both pairs alike, whichever page is shown.
        QCOMPARE(edit(dialog, "EthernetNetworkDeviceAddressValue")->text(), shownAddress);
        QCOMPARE(list(dialog, "EthernetNetworkDeviceType")->currentIndex(),
                 list(dialog, "SerialDeviceProtocolNet")->currentIndex());
        device.setFramingText("");
        dialog.DeviceSetProtocolFramingOptionsExecute();
        QCOMPARE(QString::fromStdString(device.getFramingText()), writtenBack);
    }

    // In the expected results, channel type 1 goes with a serial text and type 2 with an address
    // in braces.
    void savingInModesOneAndThree_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("channelType");
        QTest::addColumn<QString>("channelText");
        QTest::newRow("mode 1") << 1 << 0 << 1 << "{ 2, 4b00, 0, 1, 8, 1, 1 }";
        QTest::newRow("mode 3, serial") << 3 << 0 << 1 << "{ 2, 4b00, 0, 1, 8, 1, 1 }";
        QTest::newRow("mode 3, Ethernet") << 3 << 1 << 2 << "{0a000001}";
        // Mode 2 saves an Ethernet channel although the channel index is 0, so here the mode
        // decides and not the list.
        QTest::newRow("mode 2") << 2 << 0 << 2 << "{0a000001}";
    }

    void savingInModesOneAndThree()
    {
        QFETCH(int, mode);
        QFETCH(int, channel);
        QFETCH(int, channelType);
        QFETCH(QString, channelText);
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
        TKommunicationDialogForm dialog;
        dialog.device = &device;
        dialog.setTag(mode);
        // Fills the serial and the Ethernet controls at the same time with different values, net 1
        // and address 7 against net 2 and address 3. The saved texts then show which side was
        // used.
        KommControls c = dialog.controls();
        c.channelIndex = channel;
        c.portText = "COM2";
        c.baudIndex = 4;
        // The first entry is the first octet: 10, 0, 0 and 1 give "{0a000001}".
        c.octets = {"10", "0", "0", "1"};
        c.netIndex = 1;
        c.ethernetNetIndex = 2;
        c.ethernetAddressText = "3";
        c.addressText = "7";
        dialog.showControls(c);
        dialog.DeviceSaveOptionsExecute();
        QCOMPARE(int(device.getChannelType()), channelType);
        QCOMPARE(int(device.getProtocolType()), 1);
        QCOMPARE(QString::fromStdString(device.getChannelText()), channelText);
        // The framing takes the Ethernet twins on channel index 1 only.
        const std::string framing =
            channel == 1 ? framingText("\x02", "\r\n", 0, 2, 0, 3) : framingText("\x02", "\r\n", 0, 1, 0, 7);
        QCOMPARE(device.getFramingText(), framing);
    }

    // Follows settings from the controls to the bytes at the device. The dialog is never
    // displayed: the controls are filled from the structure and the stack is built directly.
    void stackOnAFreePortSendsFramesOfTheControls()
    {
        SimulatedDevice simulated;
        m_setup->mapPorts({{4, simulated.portPath()}});
        TKommunicationDialogForm dialog;
        KommControls c = dialog.controls();
        c.portText = "COM4";
        c.baudIndex = 4;
        c.parityIndex = 1;
        c.stopBitIndex = 1;
        c.netIndex = 1;
        c.addressFormatIndex = 1;
        c.addressText = "5";
        c.bccIndex = 1;
        c.prefix = {2, 0, 3};
        c.suffix = {13, 0, 0};
        dialog.showControls(c);
        dialog.CreateSerialFramingProtocolExecute();

        // Parity index 1 appears as O and stop-bit index 1 as 2. The whole file is compared, so a
        // step added, dropped or moved in building the stack shows up here.
        QCOMPARE(QString::fromStdString(fileText(m_setup->tracePath("com_info.txt"))),
                 QStringLiteral("serial parameter: {COM4, 19200Baud, 8Bit, Parity: O, Start/Stop: 2}\n\n"
                                "Ckecking interface\n"
                                "  Interface is available\n\n"
                                "Initialising interface\n\n"
                                "Checking initialisation\n"
                                "  Interface has been initialised successfully\n\n"
                                "Initialising protocol\n"
                                "  Setting protocol timeout\n"
                                "  Start reading\n\n"));
        QVERIFY(stackExists());
        // The simulated device has to know the same prefix and suffix as the stack. The empty
        // place in {2, 0, 3} is left out, which gives "\x02\x03" and a single "\r".
        simulated.setDelimiters("\x02\x03", "\r");
        {
            KelSingleInstance<PtkInterface>::User itf;
            QCOMPARE(itf->getSerialInterface()->isReading(), true);
            QCOMPARE(itf->send(PtkMsgQuilbyFrame("V")), 0);
        }
        // The frame arrives some time after send() returns, so the test waits up to two seconds.
        // Seven bytes are two of prefix, three of "05V", one BCC and one of suffix.
        QVERIFY(simulated.waitForBytes(7, std::chrono::milliseconds(2000)));
        // Address 5 is sent as the two digits "05" in this address format, ahead of the message
        // text "V".
        const std::string body = "05V";
        QCOMPARE(simulated.received(), "\x02\x03" + SimulatedDevice::withBcc(body, 1) + "\r");
    }

    // A stack on COM1 already runs when the held COM6 is tried. The failed attempt must remove the
    // old stack too, so that nobody goes on talking to COM1 while the dialog says COM6.
    void stackOnAHeldPortIsNotBuilt()
    {
        SimulatedDevice first;
        SimulatedDevice held;
        m_setup->mapPorts({{1, first.portPath()}, {6, held.portPath()}});
        TKommunicationDialogForm dialog;
        list(dialog, "SerialDeviceSelected")->setCurrentIndex(0);
        dialog.CreateSerialFramingProtocolExecute();
        QVERIFY(stackExists());

        platform::SerialPort holder;
        QVERIFY(holder.open("COM6", {}));
        list(dialog, "SerialDeviceSelected")->setEditText(QStringLiteral("COM6"));
        dialog.CreateSerialFramingProtocolExecute();
        // Only the second attempt is in the file: each attempt starts com_info.txt anew. The trace
        // stops at the check of the interface, so nothing has been initialised.
        QCOMPARE(QString::fromStdString(fileText(m_setup->tracePath("com_info.txt"))),
                 QStringLiteral("serial parameter: {COM6, 9600Baud, 8Bit, Parity: N, Start/Stop: 1}\n\n"
                                "Ckecking interface\n"
                                "  ERROR: Interface is NOT AVAILABLE\n\n"));
        QVERIFY(!stackExists());
    }

    // The first dialog leaves a stack and a filled trace. The second finds no ports, and building
    // from it has to empty the file and take the old stack away.
    void emptyPortListGivesAnEmptyTraceAndNoStack()
    {
        SimulatedDevice simulated;
        m_setup->mapPorts({{3, simulated.portPath()}});
        TKommunicationDialogForm withPort;
        withPort.CreateSerialFramingProtocolExecute();
        QVERIFY(stackExists());
        m_setup->mapPorts({});
        // Built after the map has been emptied, because the constructor scans the ports; the first
        // dialog still lists COM3.
        TKommunicationDialogForm dialog;
        dialog.CreateSerialFramingProtocolExecute();
        QCOMPARE(fileText(m_setup->tracePath("com_info.txt")), std::string());
        QVERIFY(!stackExists());
    }

    // An Ethernet device needs the stack for its framing only. COM1 is free here, yet the stack
    // must not start reading from it.
    void ethernetDeviceBuildsAStackThatOnlyHoldsTheFraming()
    {
        SimulatedDevice simulated;
        m_setup->mapPorts({{1, simulated.portPath()}});
        CfgQuilbyDevice device(12288, "Quilby 300", "V0100", 2, 1);
        device.setChannelText("{c0a83d64}");
        device.setFramingText(framingText("\x02", "\r\n", 0, 2, 0, 4));
        TKommunicationDialogForm dialog;
        dialog.device = &device;
        // With tag 3 the channel type of the device decides which page is used. It is 2 here, so
        // the channel list goes to index 1.
        dialog.setTag(3);
        dialog.DeviceCreateLastCommunicationExecute();
        QCOMPARE(list(dialog, "CommunicationChannel")->currentIndex(), 1);
        // The last octet of c0a83d64 is 64 hexadecimal, which is 100.
        QCOMPARE(edit(dialog, "EthernetDeviceIpAddressOct0")->text(), QStringLiteral("100"));
        QVERIFY(stackExists());
        {
            // The block gives the handle back before the deletion further down is tried.
            KelSingleInstance<PtkInterface>::User itf;
            QVERIFY(!itf->getSerialInterface()->isReading());
        }
        PtkTelnetClient telnet;
        // The telnet client is told nothing about the address. Net 2 and address 4 from the
        // device's framing text turn "V" into "S4V".
        QCOMPARE(telnet.addAddress("V"), std::string("S4V"));

        // Closing in device mode leaves the Ethernet device's stack alone.
        dialog.DeviceDeleteProtocolExecute();
        // The stack is still there when the test ends, and cleanup() removes it.
        QVERIFY(stackExists());
    }

    // Deletes the stack once through the device calls and then once more when it is gone, and
    // compares the lines both leave in comm.log.
    void deletionsAreTraced()
    {
        SimulatedDevice simulated;
        m_setup->mapPorts({{1, simulated.portPath()}});
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);
        dialog.device = &device;
        dialog.setTag(1);
        // The log may already hold lines, so its size is noted and only what comes after it is
        // compared. Building the stack lies behind this mark too and adds no line.
        const std::size_t before = fileText(m_setup->tracePath("comm.log")).size();
        dialog.CreateSerialFramingProtocolExecute();
        QVERIFY(stackExists());
        dialog.DeviceDeleteProtocolExecute();
        QVERIFY(!stackExists());
        // With no stack left the call still logs its entry and exit, but the pair for
        // stopReading() is missing between them.
        dialog.DeleteProtocolExecute();
        const std::string log = fileText(m_setup->tracePath("comm.log")).substr(before);
        // The arrows are nested: each "->" has its "<-" in reverse order, so the lines show both
        // which calls were made and that all of them returned.
        QCOMPARE(QString::fromStdString(log),
                 QStringLiteral("  -> DeviceDeleteProtocolExecute() \n"
                                "  -> DeviceDeleteSerialProtocolExecute() \n"
                                "  -> DeviceDeleteSerialFramingProtocolExecute() \n"
                                "  -> DeleteSerialFramingProtocolExecute() \n"
                                "  ->  framing_protocol_ptr->stopReading() \n"
                                "  <-  framing_protocol_ptr->stopReading() \n"
                                "  <- DeleteSerialFramingProtocolExecute() \n"
                                "  <- DeviceDeleteSerialFramingProtocolExecute() \n"
                                "  <- DeviceDeleteSerialProtocolExecute() \n"
                                "  <- DeviceDeleteProtocolExecute() \n"
                                "  -> DeleteSerialFramingProtocolExecute() \n"
                                "  <- DeleteSerialFramingProtocolExecute() \n"));
    }

private:
    // Removes a stack that a test has left. The check comes first because many tests build none or
    // have deleted theirs already.
    struct CfgProtocolChannelGuard {
        static void teardown()
        {
            if (KelSingleInstance<PtkInterface>::instanceExists()) {
                komm::deleteSerialFramingProtocol();
            }
        }
    };

    // Lives for the whole run, while m_setup below is replaced for every test and is null between
    // tests.
    std::unique_ptr<LangReader> m_language;
    std::unique_ptr<KommTestSetup> m_setup;
};

// Supplies main() with the application object that the widgets need. As the Q_OBJECT class is
// defined in a .cpp file, its moc output has to be included at the end, after the class.
QTEST_MAIN(KommSettingsTest)
#include "KommSettingsTest.moc"
