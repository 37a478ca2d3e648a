// COM numbers kept in the settings file: adapters numbered by themselves,
// the mapping read again at every open, the simulator's own line. Real
// settings files, pseudo-terminals as the devices, temporary folders for the
// machine's device folders.
#include "KelRegistry.h"
#include "SerialPort.h"
#include "TempFolder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr const char *root = "\\Software\\Varnholt\\PortTest\\";

// One pseudo-terminal: the master side held, the path of the other side.
class Pty {
public:
    Pty() : m_master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            qFatal("no pseudo-terminal");
        m_path = ::ptsname(m_master);
    }
    ~Pty() { ::close(m_master); }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;
    const std::string &path() const { return m_path; }
    // What the other side wrote, waiting a little for it.
    std::string received()
    {
        std::string bytes;
        for (int i = 0; i < 50 && bytes.empty(); ++i) {
            char buffer[64];
            ::fcntl(m_master, F_SETFL, O_NONBLOCK);
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            if (count > 0)
                bytes.assign(buffer, static_cast<std::size_t>(count));
            else
                QTest::qWait(5);
        }
        return bytes;
    }

private:
    int m_master;
    std::string m_path;
};

// The machine of one test: device folders and settings in a temporary folder.
class Machine {
public:
    Machine()
    {
        qputenv("XDG_CONFIG_HOME", (m_folder.path() / "config").c_str());
        m_places.byIdFolder = m_folder.path() / "by-id";
        m_places.deviceFolder = m_folder.path() / "dev";
        m_places.classFolder = m_folder.path() / "sys";
        std::filesystem::create_directories(m_places.deviceFolder);
        platform::setSerialPlaces(m_places);
    }
    ~Machine() { platform::setComPortSettings(nullptr); }

    // A built-in port present: ttyS<index> leads to a pseudo-terminal.
    void addBuiltIn(unsigned index)
    {
        std::filesystem::create_symlink(pty().path(),
                                        m_places.deviceFolder / ("ttyS" + std::to_string(index)));
    }
    // An adapter plugged in, by its stable name (or its kernel name in the
    // device folder, when the name starts with "tty").
    std::string plug(const std::string &name)
    {
        const auto path =
            name.rfind("tty", 0) == 0 ? m_places.deviceFolder / name : m_places.byIdFolder / name;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::remove(path);
        std::filesystem::create_symlink(pty().path(), path);
        return path.string();
    }
    std::string byId(const std::string &name) const { return (m_places.byIdFolder / name).string(); }
    std::string file(const std::string &name) const { return m_folder.file(name); }

    void writeLines(const std::map<std::string, std::string> &lines)
    {
        KelRegistry registry;
        registry.openKey(std::string(root) + "SerialPorts", true);
        for (const std::string &name : registry.valueNames())
            registry.deleteValue(name);
        for (const auto &[name, value] : lines)
            registry.writeString(name, value);
    }
    static std::map<std::string, std::string> lines()
    {
        std::map<std::string, std::string> stored;
        for (const platform::ComPortLine &line : SerialPortSettings(SerialPortSettings::of(root)).read())
            stored[line.name] = line.value;
        return stored;
    }
    Pty &pty() { return *m_ptys.emplace_back(std::make_unique<Pty>()); }

private:
    TempFolder m_folder;
    platform::SerialPlaces m_places;
    std::vector<std::unique_ptr<Pty>> m_ptys;
};

// "@name" stands for the by-id path of an adapter, "%name" for a file of
// the test's folder.
std::string expand(const Machine &machine, const QString &value)
{
    const std::string text = value.toStdString();
    if (text.rfind('@', 0) == 0)
        return machine.byId(text.substr(1));
    if (text.rfind('%', 0) == 0)
        return machine.file(text.substr(1));
    return text;
}

std::map<std::string, std::string> expand(const Machine &machine, const QStringList &lines)
{
    std::map<std::string, std::string> out;
    for (const QString &line : lines) {
        const auto equals = line.indexOf(QLatin1Char('='));
        out[line.left(equals).toStdString()] = expand(machine, line.mid(equals + 1));
    }
    return out;
}

bool sendsTo(const std::string &port, Pty &device)
{
    platform::SerialPort serial;
    if (!serial.open(port, {}))
        return false;
    const std::uint8_t byte = 'x';
    serial.write(&byte, 1, std::chrono::milliseconds(500));
    return device.received() == "x";
}

} // namespace

class SerialPortSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void adaptersGetNumbersOfTheirOwn_data()
    {
        QTest::addColumn<int>("builtIn");
        QTest::addColumn<QStringList>("plugged");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("problems");

        const QString a = QStringLiteral("usb-Maker_A_1-if00-port0");
        const QString b = QStringLiteral("usb-Maker_B_2-if00-port0");
        QTest::newRow("new adapter above the built-in ports")
            << 2 << QStringList{a} << QStringList{} << QStringList{"COM3=@" + a} << QStringList{};
        QTest::newRow("second adapter") << 1 << QStringList{a, b} << QStringList{"COM2=@" + a}
                                        << QStringList{"COM2=@" + a, "COM3=@" + b} << QStringList{};
        QTest::newRow("replugged adapter keeps its number")
            << 1 << QStringList{a} << QStringList{"COM9=@" + a} << QStringList{"COM9=@" + a} << QStringList{};
        QTest::newRow("user-pinned numbers stay, the next gets the lowest free")
            << 0 << QStringList{a, b} << QStringList{"COM1=@" + b, "COM2=%elsewhere"}
            << QStringList{"COM1=@" + b, "COM2=%elsewhere", "COM3=@" + a} << QStringList{"COM2=not present"};
        QTest::newRow("absent mapped adapter keeps its line")
            << 1 << QStringList{b} << QStringList{"COM2=@" + a} << QStringList{"COM2=@" + a, "COM3=@" + b}
            << QStringList{"COM2=not present"};
        QTest::newRow("broken lines are not used and keep their numbers")
            << 1 << QStringList{a, b}
            << QStringList{"COM2=ttyUSB0", "COM3=%plain", "COM4=@" + a, "COM5=@" + a}
            << QStringList{"COM2=ttyUSB0", "COM3=%plain", "COM4=@" + a, "COM5=@" + a, "COM6=@" + b}
            << QStringList{"COM2=not a device path: the line is not used",
                           "COM3=not a device: the line is not used",
                           "COM5=the same device as COM4: the line is not used"};
        QTest::newRow("kernel names without a by-id folder")
            << 1 << QStringList{"ttyUSB0", "ttyACM0"} << QStringList{}
            << QStringList{"COM2=%dev/ttyACM0", "COM3=%dev/ttyUSB0"} << QStringList{};
        QStringList full;
        QStringList absent;
        for (int n = 1; n <= 32; ++n) {
            full << QStringLiteral("COM%1=%elsewhere").arg(n);
            absent << QStringLiteral("COM%1=not present").arg(n);
        }
        QTest::newRow("no number left") << 0 << QStringList{a} << full << full << absent;
    }
    void adaptersGetNumbersOfTheirOwn()
    {
        QFETCH(int, builtIn);
        QFETCH(QStringList, plugged);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, problems);
        Machine machine;
        for (int i = 0; i < builtIn; ++i)
            machine.addBuiltIn(static_cast<unsigned>(i));
        for (const QString &name : plugged)
            machine.plug(name.toStdString());
        std::ofstream(machine.file("plain")) << "not a device\n";
        machine.writeLines(expand(machine, before));

        applySerialPortSettings(root);
        QCOMPARE(Machine::lines(), expand(machine, after));
        const auto problemOf = expand(machine, problems);
        for (const auto &[name, value] : expand(machine, after)) {
            const unsigned number = platform::comNumberOf(name);
            const auto problem = problemOf.find(name);
            const std::string expected = problem != problemOf.end() ? problem->second : "";
            QCOMPARE(platform::comPortProblem(number), expected);
            const bool used = expected.find("not used") == std::string::npos;
            QCOMPARE(platform::comPortPath(number), used ? value : std::string());
        }
        // Numbering twice changes nothing.
        platform::refreshComPorts();
        QCOMPARE(Machine::lines(), expand(machine, after));
    }

    void theMappingIsReadAgainAtEveryOpen()
    {
        Machine machine;
        Pty &first = machine.pty();
        Pty &second = machine.pty();
        applySerialPortSettings(root);
        platform::SerialPort port;
        QVERIFY(!port.open("COM5", {}));
        QCOMPARE(QString::fromStdString(port.errorText()),
                 QString::fromStdString("COM5 (" + machine.file("dev/ttyS4") + "): no such port"));
        // Lines added and changed while the program runs count at the next open.
        machine.writeLines({{"COM5", first.path()}});
        QVERIFY(sendsTo("COM5", first));
        machine.writeLines({{"COM5", second.path()}});
        QVERIFY(platform::SerialPort::probe("COM5"));
        QVERIFY(sendsTo("COM5", second));
        // A line that cannot be used says why at the open.
        machine.writeLines({{"COM5", "pts/3"}});
        QVERIFY(!port.open("COM5", {}));
        QCOMPARE(port.errorText(), std::string("COM5: not a device path: the line is not used"));
    }

    void numbersThatCannotBeSavedHoldForTheRun()
    {
        Machine machine;
        const std::string adapter = machine.plug("usb-Maker_A_1-if00-port0");
        // The settings folder is a file: nothing can be written there.
        std::filesystem::create_directories(machine.file("config"));
        std::ofstream(machine.file("config/Varnholt")) << "in the way\n";
        applySerialPortSettings(root);
        QCOMPARE(platform::comPortPath(1), adapter);
        const platform::ComPortList first = platform::listComPorts();
        QVERIFY(QString::fromStdString(first.notice).contains("cannot be written"));
        QCOMPARE(first.entries.size(), std::size_t(1));
        QVERIFY(first.entries[0].unsaved);
        QCOMPARE(first.entries[0].number, 1u);
        // Said once; the number holds.
        const platform::ComPortList second = platform::listComPorts();
        QCOMPARE(second.notice, std::string());
        QCOMPARE(platform::comPortPath(1), adapter);
        // Once the file can be written, the line is saved.
        std::filesystem::remove(machine.file("config/Varnholt"));
        platform::refreshComPorts();
        QCOMPARE(Machine::lines(), (std::map<std::string, std::string>{{"COM1", adapter}}));
        QVERIFY(!platform::listComPorts().entries[0].unsaved);
    }

    void theSimulatorPutsItsLineInAndTakesItOut()
    {
        Machine machine;
        const std::string settings = machine.file("edition.ini");
        const KelRegistry::Location location{settings, "SerialPorts"};
        SerialPortSettings(location).write({{"COM7", "/dev/serial/by-id/usb-Mine-if00-port0"}});
        QProcess simulator;
        simulator.start(QStringLiteral(KEL_DEVICESIM),
                        {"--com", "7", "--settings", QString::fromStdString(settings)});
        QVERIFY(simulator.waitForStarted());
        QString printed;
        QTRY_VERIFY_WITH_TIMEOUT((printed += simulator.readAllStandardOutput()).contains("Ctrl+C"), 5000);
        const QString pty = printed.section(QLatin1Char('\n'), 0, 0);
        QVERIFY(printed.contains("COM7=" + pty));
        const auto during = SerialPortSettings(location).read();
        QCOMPARE(during, (std::vector<platform::ComPortLine>{{"COM7", pty.toStdString()}}));
        simulator.terminate();
        QVERIFY(simulator.waitForFinished(5000));
        QCOMPARE(simulator.exitCode(), 0);
        // The line it replaced is back.
        QCOMPARE(SerialPortSettings(location).read(),
                 (std::vector<platform::ComPortLine>{{"COM7", "/dev/serial/by-id/usb-Mine-if00-port0"}}));
    }
};

QTEST_MAIN(SerialPortSettingsTest)
#include "SerialPortSettingsTest.moc"
