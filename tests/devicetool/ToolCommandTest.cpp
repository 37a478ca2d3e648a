// The command objects behind the terminal's presets: transmits over the
// framed serial protocol (a simulated device on a pseudo-terminal) and over
// the telnet client (a network reader on 127.0.0.1), chains of questions and
// transmits, and the command log.
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "FramedSerialChannel.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "PtkTelnetClient.h"
#include "PtkTelnetTrace.h"
#include "SimulatedNetworkReader.h"
#include "TCmdBase.h"
#include "TCmdCfgToolTerminalMessageWarning.h"
#include "TCmdCfgToolTerminalTransmit.h"
#include "TCmdProtocol.h"
#include "TempFolder.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Holds the texts for the boxes. A test loads it by keeping a LangReader alive; without one, the
// commands find no texts.
const std::string languageFile = std::string(KEL_FIXTURE_DIR) + "/lang/tool_commands.txt";

// A command of the test: counts its executions, answers as told, or throws.
class CountingCommand : public TCmdBase {
public:
    // Enabled, active, without delay, log or failure branch: just the repeat count, the outcome
    // and the success branch vary.
    explicit CountingCommand(std::uint32_t repeatCount = 1, bool result = true, bool throws = false,
                             TCmdBase *onSuccess = nullptr)
        : TCmdBase(nullptr, nullptr, onSuccess, nullptr, true, 1, repeatCount, 0), m_result(result),
          m_throws(throws)
    {
    }
    bool Execute() override
    {
        // Counted before the throw, so a pass that ends in an exception shows up in the number as
        // well.
        ++executions;
        if (m_throws)
            throw std::runtime_error("broken command");
        return m_result;
    }
    int executions = 0;

private:
    bool m_result;
    bool m_throws;
};

// Builds an enabled, active command without a log. The chained commands are plain pointers, mostly
// to locals of the test: the command does not own them, and they must still exist when it runs.
std::unique_ptr<TCmdCfgToolTerminalTransmit> transmit(const std::string &command, TCmdBase *onSuccess = nullptr,
                                                      TCmdBase *onFailure = nullptr, std::uint32_t repeat = 1,
                                                      std::int32_t delayMs = 0, const std::string &infoKey = {})
{
    return std::make_unique<TCmdCfgToolTerminalTransmit>(nullptr, nullptr, onSuccess, onFailure, true, 1, repeat,
                                                         delayMs, command, infoKey);
}

// Nothing arrives at the device within a short while.
bool staysQuiet(const SimulatedDevice &device)
{
    // Takes the full 100 ms when nothing comes, so it is called after the command has run.
    return !device.waitForBytes(1, 100ms);
}

// The telnet client connected to a network reader, and the configuration
// manager's current device on the network channel.
struct NetworkDevice {
    // Sets the current device last, when all members exist. Members are destroyed in reverse
    // order, so the manager goes before the device it points to, and the client before the reader
    // it is aimed at.
    NetworkDevice()
    {
        // Swallows the telnet trace for the time of the test. The sink belongs to the class and
        // not to this client, so the destructor has to take it out again.
        PtkTelnetTrace::setSink([](PtkTelnetTrace::File, const std::string &) {});
        reader.aim(client);
        manager.currentDevice(&device);
    }
    ~NetworkDevice() { PtkTelnetTrace::setSink(nullptr); }

    SimulatedNetworkReader reader;
    PtkTelnetClient client;
    CfgQuilbyDevice device{0x5040, "reader", "", 2, 2};
    CfgQuilbyConfigManager manager{SkarnCfgConfigLayout(), nullptr, 0};
};

} // namespace

// The commands find their channel, manager, telnet client and language reader through what is
// alive at that moment, not through arguments. Each test therefore sets up its surroundings as
// locals, and leaving the test clears them for the next one. Calling transmit() or Execute() shows
// the bare result; Run() adds repeats, delays and the success or failure branch.
class ToolCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_state.isValid());
        // Redirected before any test runs, so that state files looked up through this variable
        // stay in the temporary folder.
        qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
    }

    void transmitPutsTheFrameOnTheSerialWire()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(1, 1, 7));
        CountingCommand failure;
        auto command = transmit("PC20", nullptr, &failure);
        // transmit() returns 0 when the text went out and -1 when it did not; Execute() turns that
        // into true or false.
        QCOMPARE(command->transmit("V"), 0);
        // Start byte, two address digits, one letter and the line end make 6 bytes; with the four
        // characters of PC20 it is 9.
        QVERIFY(channel.device().waitForBytes(6, 2000ms));
        // The literal is split because the digits 07 would otherwise be read as part of the hex
        // escape.
        QCOMPARE(channel.device().received(), std::string("\x02" "07V\r\n"));
        // Without this, the next comparison would still contain the first frame.
        channel.device().clearReceived();

        command->Run();
        QVERIFY(channel.device().waitForBytes(9, 2000ms));
        QCOMPARE(channel.device().received(), std::string("\x02" "07PC20\r\n"));
        QCOMPARE(failure.executions, 0);
    }

    void aSerialDeviceWithTheManagerTakesTheSerialChannel()
    {
        CfgQuilbyDevice tarnel(129, "tarnel", "", 1, 1);
        CfgQuilbyConfigManager manager(SkarnCfgConfigLayout(), nullptr, 0);
        manager.currentDevice(&tarnel);
        // Address settings of all zeros put no digits into the frame: start byte, V and line end
        // are 4 bytes.
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        QVERIFY(transmit("V")->Execute());
        QVERIFY(channel.device().waitForBytes(4, 2000ms));
        QCOMPARE(channel.device().received(), std::string("\x02V\r\n"));
    }

    // The port refuses the write: that is a failure, and the failure branch runs.
    void aPortClosedUnderTheCommandFails()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        // Closes the device's end of the pseudo-terminal while the channel object lives on, so the
        // command still finds a protocol and it is the write that fails.
        channel.device().closeMaster();
        CountingCommand success;
        CountingCommand failure;
        auto command = transmit("PC20", &success, &failure);
        QCOMPARE(command->transmit("PC20"), -1);
        QVERIFY(!command->Execute());
        // The failure counter ends at 1 although transmit() and Execute() have failed before: the
        // branches belong to Run().
        command->Run();
        QCOMPARE(success.executions, 0);
        QCOMPARE(failure.executions, 1);
    }

    void withoutProtocolInterfaceNothingIsSent()
    {
        // Guards the precondition: an interface left alive by an earlier test would make the
        // transmit succeed.
        QVERIFY(!KelSingleInstance<PtkInterface>::instanceExists());
        CountingCommand failure;
        auto command = transmit("PC20", nullptr, &failure);
        QCOMPARE(command->transmit("PC20"), -1);
        QVERIFY(!command->Execute());
        command->Run();
        QCOMPARE(failure.executions, 1);
    }

    // The network device talks through the telnet client even while a
    // serial protocol exists, whose framing gives the address.
    void aNetworkDeviceSendsTheAddressedLine()
    {
        NetworkDevice network;
        QVERIFY(network.client.connect("127.0.0.1"));
        QVERIFY(network.reader.waitForConnections(1, 2000ms));
        // Made after the telnet connection and never written to; it contributes just its address
        // settings, which become the S3 in front of the text. The line has no start byte, unlike
        // the serial frame.
        FramedSerialChannel serial(FramedSerialChannel::addressed(2, 0, 3));
        // Drops what was recorded while connecting, so that the comparison sees the command's
        // bytes alone.
        network.reader.clearRecords();

        QVERIFY(transmit("PC20")->Execute());
        QVERIFY(network.reader.waitForCommands(1, 2000ms));
        QCOMPARE(network.reader.receivedBytes(), std::string("S3PC20\r\n"));
        QVERIFY(staysQuiet(serial.device()));

        // Not connected: the client reports the failure.
        network.client.disconnect();
        QVERIFY(!transmit("PC20")->Execute());
    }

    void aNetworkDeviceWithoutTelnetClientFails()
    {
        CfgQuilbyDevice reader(0x5040, "reader", "", 2, 2);
        CfgQuilbyConfigManager manager(SkarnCfgConfigLayout(), nullptr, 0);
        manager.currentDevice(&reader);
        FramedSerialChannel serial(FramedSerialChannel::addressed(0, 0, 0));
        auto command = transmit("PC20");
        // The missing telnet client surfaces as an exception from transmit(), while Execute()
        // reports it as a plain false. The serial channel is there but is not used as a
        // substitute.
        QVERIFY_THROWS_EXCEPTION(KelSingleInstanceExceptions::EX_InstanceNotExists, command->transmit("PC20"));
        QVERIFY(!command->Execute());
        QVERIFY(staysQuiet(serial.device()));
    }

    void repeatCountZeroRunsNothing()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        CountingCommand next;
        // The same counter is both success and failure branch, so a single pass with either
        // outcome would show.
        transmit("PC20", &next, &next, 0)->Run();
        QVERIFY(staysQuiet(channel.device()));
        QCOMPARE(next.executions, 0);
    }

    void repeatsWithTheirDelays()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        CountingCommand next;
        auto command = transmit("PC20", &next, nullptr, 3, 40);
        const auto start = std::chrono::steady_clock::now();
        command->Run();
        // Three passes of 40 ms give 120 ms, so the wait after the last pass is included; waiting
        // just between passes would give 80 ms.
        QVERIFY(std::chrono::steady_clock::now() - start >= 120ms);
        // The success branch runs after every pass and not once at the end.
        QCOMPARE(next.executions, 3);
        QVERIFY(channel.device().waitForFrames(3, 2000ms));
        QCOMPARE(channel.device().received(), std::string("\x02PC20\r\n\x02PC20\r\n\x02PC20\r\n"));
    }

    void aDisabledOrInactiveCommandOnlyWaits()
    {
        CountingCommand next;
        // Either switch alone is enough to stop the command. No channel exists here, so a pass
        // that did execute would fail and reach the counter through the failure branch.
        for (const auto &[enabled, active] : {std::pair{false, 1}, std::pair{true, 0}}) {
            TCmdCfgToolTerminalTransmit command(nullptr, nullptr, &next, &next, enabled, active, 2, 0, "PC20", "");
            command.Run();
        }
        QCOMPARE(next.executions, 0);
    }

    // The factory-default preset: a question, on Yes the transmit.
    void aQuestionAnsweredNoRunsTheFailureBranchOnly()
    {
        LangReader language(languageFile, 0);
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        // The question keeps a bare pointer to this command, so it has to stay alive for both
        // rounds.
        auto reset = transmit("PC20");
        CountingCommand refused;
        TCmdCfgToolTerminalMessageWarning question(nullptr, nullptr, reset.get(), &refused, true, 1, 1, 0,
                                                   "warning.cmd_factory_default");
        {
            // The block ends this answerer before the one for the Yes round is made, so the two
            // don't overlap.
            MessageBoxAnswerer answerer({QMessageBox::No});
            question.Run();
            QCOMPARE(answerer.seen().size(), 1);
            const MessageBoxAnswerer::Seen box = answerer.seen()[0];
            QCOMPARE(box.caption, QStringLiteral("Warning"));
            QCOMPARE(box.text, QStringLiteral("Reset the device to its factory settings?"));
            QCOMPARE(box.icon, QMessageBox::Warning);
            QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
            // Enter or a stray key press must not reset the device.
            QCOMPARE(box.defaultButton, QMessageBox::No);
            QCOMPARE(box.focusButton, QMessageBox::No);
        }
        QCOMPARE(refused.executions, 1);
        QVERIFY(staysQuiet(channel.device()));

        MessageBoxAnswerer answerer({QMessageBox::Yes});
        question.Run();
        QVERIFY(channel.device().waitForFrames(1, 2000ms));
        QCOMPARE(channel.device().received(), std::string("\x02PC20\r\n"));
        // Still 1 from the first round: a Yes runs the success branch without touching the failure
        // branch.
        QCOMPARE(refused.executions, 1);
    }

    void withoutLanguageReaderTheQuestionIsNotAsked()
    {
        MessageBoxAnswerer answerer({QMessageBox::No});
        TCmdCfgToolTerminalMessageWarning question(nullptr, nullptr, nullptr, nullptr, true, 1, 1, 0,
                                                   "warning.cmd_factory_default");
        // With no text to show, the command returns true and opens no box. The answerer is set to
        // No, so a box that did appear would turn the result to false and be listed in seen().
        QVERIFY(question.Execute());
        QCOMPARE(answerer.seen().size(), 0);
    }

    void anInfoBoxComesBeforeTheTransmit()
    {
        LangReader language(languageFile, 0);
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        // The last argument is the key of the info text; the other tests leave it empty and get no
        // box. The box offers nothing but OK, so it can't hold the transmit back.
        QVERIFY(transmit("RS", nullptr, nullptr, 1, 0, "info.reset")->Execute());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].caption, QStringLiteral("Reset"));
        QCOMPARE(answerer.seen()[0].text, QStringLiteral("The device restarts now."));
        QCOMPARE(answerer.seen()[0].icon, QMessageBox::Information);
        QCOMPARE(answerer.seen()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(channel.device().waitForFrames(1, 2000ms));
    }

    // The exception ends the passes of the command it came from, and only those.
    void anExceptionInsideEndsRunQuietly()
    {
        // Three passes are ordered, but the first one throws: Run() stops there, lets nothing out
        // and leaves the count at 1.
        CountingCommand broken(3, true, true);
        broken.Run();
        QCOMPARE(broken.executions, 1);

        CountingCommand head(2, true, false, &broken);
        head.Run();
        QCOMPARE(head.executions, 2);
        // One execution from the direct run plus one for each of the two passes of head. The
        // exception is dealt with in the inner Run(), so head carries on with its second pass.
        QCOMPARE(broken.executions, 3);
    }

    // The first log handed in is the package's; the first command destroyed frees it.
    void thePackageLogSlot()
    {
        // Needs an empty slot, which holds because the commands of the other tests pass no log.
        // Both logs are disabled and unnamed, so no file is involved.
        auto first = std::make_shared<TCmdProtocol>(false, true, true, true, "");
        auto second = std::make_shared<TCmdProtocol>(false, true, true, true, "");
        std::weak_ptr<TCmdProtocol> firstAlive = first;
        std::weak_ptr<TCmdProtocol> secondAlive = second;
        auto a = std::make_unique<TCmdCfgToolTerminalTransmit>(first, nullptr, nullptr, nullptr, true, 1, 1, 0, "A",
                                                               "");
        // The slot is already taken by the first log, so this one is not kept: once the local
        // pointer is reset, nothing holds it any more.
        auto b = std::make_unique<TCmdCfgToolTerminalTransmit>(second, nullptr, nullptr, nullptr, true, 1, 1, 0,
                                                               "B", "");
        // Gives up the test's own references, so that from here the weak pointers show what the
        // commands hold.
        first.reset();
        second.reset();
        QCOMPARE(TCmdBase::packageProtocol(), static_cast<TProtocolBase *>(firstAlive.lock().get()));
        QVERIFY(secondAlive.expired());
        // The second command did not bring the log in the slot, yet its destruction frees it,
        // while the first command is still alive.
        b.reset();
        QVERIFY(firstAlive.expired());
        QCOMPARE(TCmdBase::packageProtocol(), nullptr);
    }

    // The switches come as result, date, time, but a line is written as date, time, result and
    // text, separated by tabs. A column that is off takes its tab with it.
    void logLinesByColumn_data()
    {
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("line");
        QTest::newRow("all") << true << true << true << "07.03.2016\t14:05:09:042\ttrue\tPC20\n";
        QTest::newRow("result") << true << false << false << "true\tPC20\n";
        QTest::newRow("date") << false << true << false << "07.03.2016\tPC20\n";
        QTest::newRow("time") << false << false << true << "14:05:09:042\tPC20\n";
        QTest::newRow("none") << false << false << false << "PC20\n";
    }
    void logLinesByColumn()
    {
        QFETCH(bool, result);
        QFETCH(bool, date);
        QFETCH(bool, time);
        QFETCH(QString, line);
        TempFolder folder;
        const std::string file = folder.file("commands.log");
        // Filled beforehand to show that opening the log starts the file afresh instead of
        // appending.
        writeFileBytes(file, "old contents\n");
        {
            TCmdProtocol log(true, result, date, time, file);
            // A fixed clock makes the line predictable: day, month and hour parts get two digits,
            // milliseconds three, so 7, 3 and 42 become 07, 03 and 042.
            log.setClock([] { return TCmdProtocol::LocalTime{2016, 3, 7, 14, 5, 9, 42}; });
            QVERIFY(log.Write(true, "PC20"));
            // Read while the log is still open, so a line waiting in a buffer would be missing
            // here.
            QCOMPARE(QString::fromStdString(readFileBytes(file)), line); // flushed at once
            QVERIFY(log.Write(false, "V"));
        }
        const std::string all = readFileBytes(file);
        // rfind with position 0 matches at the very beginning or not at all.
        QCOMPARE(all.rfind(line.toStdString(), 0), std::size_t{0}); // the old contents are gone
        // Neither PC20 nor V contains these words, so they can come from the result column alone.
        QCOMPARE(all.find("true") != std::string::npos, result);
        QCOMPARE(all.find("false\tV\n") != std::string::npos, result);
    }

    void aDisabledOrUnopenedLogWritesNothing()
    {
        TempFolder folder;
        const std::string file = folder.file("commands.log");
        {
            // The block destroys the log before the check, so a file created on closing would be
            // noticed too.
            TCmdProtocol disabled(false, true, true, true, file);
            QVERIFY(disabled.Write(true, "PC20"));
        }
        QVERIFY(!std::filesystem::exists(file));

        // The folder in between does not exist and is not created. Write() still returns true, as
        // for a disabled log, so its result does not tell whether a line was stored.
        const std::string unreachable = folder.file("missing/commands.log");
        TCmdProtocol unopened(true, true, true, true, unreachable);
        QVERIFY(unopened.Write(true, "PC20"));
        QVERIFY(!std::filesystem::exists(unreachable));

        TCmdProtocol unnamed(true, true, true, true, "");
        QVERIFY(unnamed.Write(true, "PC20"));
    }

private:
    // Keeps the redirected state folder in place until the last test has finished, then removes
    // it.
    QTemporaryDir m_state;
};

QTEST_MAIN(ToolCommandTest)
#include "ToolCommandTest.moc"
