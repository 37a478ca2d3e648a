/*
 * Tests the serial port class TCOMM_32 on pseudo-terminals: its checked setters, port names, line
 * settings, frame collection, time-outs and failures. Port opens up two inherited members for
 * inspection, portOn prepares a port without opening it, and codeOf turns a raised TCOMM_EXPN into
 * its number so that tables can list the expected codes. The simulated device holds the master
 * side, and the port under test opens the slave by its path.
 */
#include "BootTestSupport.h"
#include "SimulatedBootLoader.h"
#include "SerialSpeed.h"
#include "SimulatedDevice.h"
#include "TComm.h"
#include "TSerialFrame.h"

#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace bootlib;
using namespace std::chrono_literals;

namespace {

// Returns 0 when the call raises nothing, so 0 in the tables stands for success. Exceptions of
// another type pass through and fail the test.
std::uint8_t codeOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TCOMM_EXPN &e) {
        return e.GetCode();
    }
    return 0;
}

class Port : public TCOMM_32 {
public:
    using TCOMM_32::TCOMM_32;
    std::int32_t collected() const { return m_collected; }
    std::uint8_t inFrame() const { return m_inFrame; }
};

// The time-out is in milliseconds before scaling: the default 10 waits about 1 ms under BootTest.
// The caller still has to call Open.
Port portOn(const std::string &path, std::uint16_t timeout = 10)
{
    Port port;
    port.SetPortName(path);
    port.SetTimeout(timeout);
    return port;
}

} // namespace

using BootPort = BootTest;

TEST_F(BootPort, CheckedSettersStoreOrRaiseTheirCode)
{
    struct Case {
        const char *what;
        std::function<void(Port &)> set;
        std::uint8_t code;
        std::function<std::uint32_t(const Port &)> get;
        std::uint32_t stored;
    };
    const auto baud = [](const Port &p) { return p.GetBaudRate(); };
    const auto timeout = [](const Port &p) -> std::uint32_t { return p.GetTimeout(); };
    const auto bits = [](const Port &p) -> std::uint32_t { return p.GetDataBits(); };
    const auto parity = [](const Port &p) -> std::uint32_t { return p.GetParity(); };
    const auto stop = [](const Port &p) -> std::uint32_t { return p.GetStopBits(); };
    // A refused baud rate, data bits, parity or stop bits raises its code and leaves 0 in the
    // field, not the former value. A time-out outside 1 to 29999 raises nothing and becomes 10.
    const Case cases[] = {
        {"115200", [](Port &p) { p.SetBaudRate(115200); }, 0, baud, 115200},
        {"56000", [](Port &p) { p.SetBaudRate(56000); }, 0, baud, 56000},
        {"256099 (integer division)", [](Port &p) { p.SetBaudRate(256099); }, 0, baud, 256000},
        {"100000", [](Port &p) { p.SetBaudRate(100000); }, 2, baud, 0},
        {"230400", [](Port &p) { p.SetBaudRate(230400); }, 2, baud, 0},
        {"timeout 1", [](Port &p) { p.SetTimeout(1); }, 0, timeout, 1},
        {"timeout 29999", [](Port &p) { p.SetTimeout(29999); }, 0, timeout, 29999},
        {"timeout 0", [](Port &p) { p.SetTimeout(0); }, 0, timeout, 10},
        {"timeout 30000", [](Port &p) { p.SetTimeout(30000); }, 0, timeout, 10},
        {"data bits 5", [](Port &p) { p.SetDataBits(5); }, 0, bits, 5},
        {"data bits 4", [](Port &p) { p.SetDataBits(4); }, 3, bits, 0},
        {"data bits 9", [](Port &p) { p.SetDataBits(9); }, 3, bits, 0},
        {"parity 2", [](Port &p) { p.SetParity(2); }, 0, parity, 2},
        {"parity 3", [](Port &p) { p.SetParity(3); }, 5, parity, 0},
        {"stop bits 2", [](Port &p) { p.SetStopBits(2); }, 0, stop, 2},
        {"stop bits 3", [](Port &p) { p.SetStopBits(3); }, 4, stop, 0},
    };
    for (const Case &c : cases) {
        // Starts from values that differ from the expected ones, so 0 or 10 after a refused value
        // cannot be a leftover: the rate was 19200 and the time-out 50.
        Port port(7, 1, 2, 19200, 1, 1, 50, "COM2");
        EXPECT_EQ(codeOf([&] { c.set(port); }), c.code) << c.what;
        EXPECT_EQ(c.get(port), c.stored) << c.what;
    }

    Port port;
    // This path has exactly 15 characters, the longest the setter takes. One more raises code 1
    // and, unlike the numeric setters, keeps the old value.
    EXPECT_EQ(codeOf([&] { port.SetPortName("/dev/pts/123456"); }), 0);
    EXPECT_EQ(port.GetPortName(), "/dev/pts/123456");
    EXPECT_EQ(codeOf([&] { port.SetPortName("/dev/pts/1234567"); }), 1) << "16 characters";
    EXPECT_EQ(port.GetPortName(), "/dev/pts/123456") << "the name stays";
    // The constructor takes 15 characters unchecked.
    EXPECT_EQ(Port(8, 0, 0, 9600, 1, 1, 10, "0123456789abcdefgh").GetPortName(), "0123456789abcde");
}

TEST(BootPortNames, PrefixRuleThenComMappingAndDevicePathsAsTheyStand)
{
    EXPECT_EQ(prefixedPortName("COM3"), "\\\\.\\COM3");
    EXPECT_EQ(prefixedPortName("\\\\.\\COM3"), "\\\\.\\COM3");
    // A registered path wins over the built-in rule, with or without the prefix. Without one, COMn
    // maps to /dev/ttyS of n - 1, so COM3 gives ttyS2.
    platform::setComPortPath(3, "/dev/pts/77");
    EXPECT_EQ(bootDevicePath("COM3"), "/dev/pts/77");
    EXPECT_EQ(bootDevicePath("\\\\.\\COM3"), "/dev/pts/77");
    // Removing the mapping also keeps it from reaching later tests, since it is held outside the
    // fixture.
    platform::setComPortPath(3, {});
    EXPECT_EQ(bootDevicePath("COM3"), "/dev/ttyS2");
    EXPECT_EQ(bootDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(bootDevicePath("ttyUSB0"), "");
}

TEST_F(BootPort, OpenRefusesAPortHeldElsewhereAndAClosedPortsSettings)
{
    SimulatedDevice device;
    Port first = portOn(device.portPath());
    first.Open();
    Port second = portOn(device.portPath());
    EXPECT_EQ(codeOf([&] { second.Open(); }), 6);
    EXPECT_EQ(codeOf([&] { second.OpenOnly(); }), 6);
    // The second port never opened, so reading or applying settings fails with the same code as
    // the refused open.
    EXPECT_EQ(codeOf([&] { second.ReadSettings(); }), 6);
    EXPECT_EQ(codeOf([&] { second.ApplySettings(); }), 6);
    first.Close();
    second.Open();
    EXPECT_TRUE(second.IsOpen());
    Port missing = portOn("/dev/nosuch");
    EXPECT_EQ(codeOf([&] { missing.Open(); }), 6);
}

TEST_F(BootPort, LineSettingsReadBackFromTheSlave)
{
    SimulatedBootLoader device(SimulatedBootLoader::Family::Quilby2x);
    for (const std::uint32_t rate :
         {1200u, 2400u, 4800u, 9600u, 19200u, 38400u, 56000u, 57600u, 115200u, 128000u, 256000u}) {
        // Stop bits are coded: 0 is one, 1 is one and a half, 2 is two. The middle value is tried
        // separately below because the port refuses it.
        for (const std::uint8_t stop : {0, 2}) {
            Port port(8, 0, stop, rate, 1024, 1024, 10, device.portPath());
            port.Open();
            EXPECT_EQ(device.slaveRate(), rate);
            EXPECT_EQ(bool(device.slaveSettings().c_cflag & CSTOPB), stop == 2) << rate;
            // Raw: no echo, no line editing.
            EXPECT_EQ(device.slaveSettings().c_lflag & (ICANON | ECHO), 0u);
            // Changes the stored rate only; the line keeps its own. ReadSettings must therefore
            // bring back the rate from the line, not the 9600 just stored.
            port.SetBaudRate(9600);
            port.ReadSettings();
            EXPECT_EQ(port.GetBaudRate(), rate);
            EXPECT_EQ(port.GetStopBits(), stop);
            port.Close();
        }
    }
    // A pseudo-terminal keeps the marks of mark and odd parity but not their enable bit.
    for (const std::uint8_t parity : {1, 3, 4}) {
        // Parity 1 is odd, 3 mark and 4 space. The constructor accepts 3, which SetParity refuses.
        // Mark and space add CMSPAR, while odd and mark share PARODD.
        Port port(7, parity, 0, 9600, 1024, 1024, 10, device.portPath());
        port.Open();
        EXPECT_EQ(bool(device.slaveSettings().c_cflag & CMSPAR), parity >= 3) << int(parity);
        EXPECT_EQ(bool(device.slaveSettings().c_cflag & PARODD), parity == 1 || parity == 3) << int(parity);
    }
    Port oneAndAHalf(8, 0, 1, 9600, 1024, 1024, 10, device.portPath());
    // The constructor stores the value unchecked, so the refusal comes at Open, which must leave
    // the port closed and not half set up.
    EXPECT_EQ(codeOf([&] { oneAndAHalf.Open(); }), 4);
    EXPECT_FALSE(oneAndAHalf.IsOpen());

    // ApplySettings moves an open line to the stored rate.
    Port port(8, 0, 0, 9600, 1024, 1024, 10, device.portPath());
    port.Open();
    port.SetBaudRate(128000);
    port.ApplySettings();
    EXPECT_EQ(device.slaveRate(), 128000u);
}

// Works on a termios in memory, because a pseudo-terminal would drop the enable bit PARENB that
// this test needs to see.
TEST(BootPortSettings, MarkAndSpaceParityBits)
{
    struct Case {
        platform::SerialPort::Parity parity;
        tcflag_t bits;
    };
    using P = platform::SerialPort::Parity;
    for (const Case c : {Case{P::None, 0}, Case{P::Odd, PARENB | PARODD}, Case{P::Even, PARENB},
                         Case{P::Mark, PARENB | CMSPAR | PARODD}, Case{P::Space, PARENB | CMSPAR}}) {
        termios tio{};
        // Both bits are set beforehand to show that applySettings clears what the new parity does
        // not use: None must end with 0 and Even with PARENB alone.
        tio.c_cflag = CMSPAR | PARODD;
        platform::SerialPort::Settings settings;
        settings.parity = c.parity;
        platform::applySettings(tio, settings);
        EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.bits) << int(c.parity);
    }
}

// A frame begun in one call can be finished by the next, so a case is a list of steps on the same
// port. A time-out returns an empty text but keeps the bytes: "AB" and then "CD" with the end
// gives "ABCD". A fresh start character throws the kept bytes away.
TEST_F(BootPort, ReceiveCollectsOneFrameBetweenStartAndEnd)
{
    struct Step {
        std::string input;
        std::uint8_t start;
        std::uint8_t end;
        std::string out;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
    };
    // The 5000 payload bytes are more than the port collects. The case using this appends a good
    // frame, which the same Receive call must still find.
    const std::string overlong = "\x02" + std::string(5000, 'A') + "\r";
    const Case cases[] = {
        {"STX to CR, the LF stays",
         {{"\x02"
           "US0\r\n",
           2, '\r', "US0"},
          {"", 2, '\r', ""}}},
        {"start 0 takes everything up to the end",
         {{"AB\x02"
           "C\rD",
           0, '\r',
           "AB\x02"
           "C"}}},
        {"a new start restarts",
         {{"\x02"
           "AB\x02"
           "CD\r",
           2, '\r', "CD"}}},
        {"bytes before the start are not taken", {{"xy\x02OK\r", 2, '\r', "OK"}}},
        {"no end: empty",
         {{"\x02"
           "ABC",
           2, '\r', ""}}},
        {"continued after a time-out",
         {{"\x02"
           "AB",
           2, '\r', ""},
          {"CD\r", 2, '\r', "ABCD"}}},
        {"a next start wins over the continuation",
         {{"\x02"
           "AB",
           2, '\r', ""},
          {"\x02"
           "CD\r",
           2, '\r', "CD"}}},
        {"an overlong frame is dropped whole", {{overlong + "\x02OK\r", 2, '\r', "OK"}}},
    };
    for (const Case &c : cases) {
        // Each case needs its own port, or an unfinished frame would run into the next case.
        SimulatedDevice device;
        Port port = portOn(device.portPath(), 2);
        port.Open();
        for (const Step &step : c.steps) {
            device.send(step.input);
            std::this_thread::sleep_for(5ms);
            // The old text shows that Receive empties the output even when no frame is complete.
            std::string out = "stale";
            // The limit is the number of bytes sent plus three, enough to take in all the input
            // and then run into the time-out.
            port.Receive(out, static_cast<int>(step.input.size()) + 3, step.start, step.end);
            EXPECT_EQ(out, step.out) << c.what;
        }
        EXPECT_LE(port.collected(), static_cast<std::int32_t>(TCOMM::collectionSize)) << c.what;
    }
}

TEST_F(BootPort, ReadCharTimesOutOrReportsADeviceThatIsGone)
{
    SimulatedDevice device;
    Port port = portOn(device.portPath(), 50);
    port.Open();
    // Both start non-zero, so the zeros below show that a time-out writes them.
    std::uint8_t byte = 7;
    int count = 7;
    const auto begin = std::chrono::steady_clock::now();
    port.ReadChar(byte, count);
    const auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(byte, 0);
    // 50 ms scaled by 0.1 is 5 ms; the bound of 4 leaves room for rounding.
    EXPECT_GE(waited, 4ms) << "the time-out is 50 ms scaled by 0.1";
    EXPECT_LT(waited, 100ms);

    // From here on a read must raise code 8 and not count as a time-out. A thousand time-outs of 5
    // ms would take 5 s, far beyond the 200 ms allowed below.
    device.closeMaster();
    const auto gone = std::chrono::steady_clock::now();
    EXPECT_EQ(codeOf([&] {
                  std::string out;
                  port.Receive(out, 1000, 2, '\r');
              }),
              8);
    EXPECT_LT(std::chrono::steady_clock::now() - gone, 200ms) << "not 1000 time-outs";
    EXPECT_EQ(codeOf([&] { port.Send("V"); }), 7);
}

TEST_F(BootPort, AWriteTheLineDoesNotTakeWholeIsAFailure)
{
    int master = -1;
    int slave = -1;
    // Uses a bare pseudo-terminal in place of SimulatedDevice, so that nothing drains the master
    // side.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    char name[64] = {};
    ::ttyname_r(slave, name, sizeof name);
    Port port = portOn(name, 1);
    port.Open();
    // Nobody reads the master: the pty's buffer fills and the rest stays.
    EXPECT_EQ(codeOf([&] { port.Send(std::string(1 << 20, 'x')); }), 7);
    port.Close();
    ::close(master);
    ::close(slave);
}

TEST_F(BootPort, PurgeDiscardsWhatWaitsAndResetRestoresTheDefaults)
{
    SimulatedDevice device;
    Port port = portOn(device.portPath(), 2);
    port.Open();
    device.send("\x02"
                "OLD\r");
    // The bytes must have arrived before Purge; later ones would survive it and be received as a
    // frame.
    std::this_thread::sleep_for(10ms);
    port.Purge();
    std::string out;
    port.Receive(out, 10, 2, '\r');
    EXPECT_EQ(out, "");

    // Moves these settings away from their defaults so that Reset has something to restore.
    port.SetBaudRate(57600);
    port.SetStopBits(2);
    port.SetParity(1);
    port.SetDataBits(7);
    port.Reset();
    EXPECT_FALSE(port.IsOpen()) << "the port is given up, not forgotten";
    EXPECT_EQ(port.GetBaudRate(), 9600u);
    EXPECT_EQ(port.GetStopBits(), 0) << "one stop bit, as every other member takes its default";
    EXPECT_EQ(port.GetParity(), 0);
    EXPECT_EQ(port.GetDataBits(), 8);
    EXPECT_EQ(port.GetTimeout(), 100);
    EXPECT_EQ(port.GetReceiveQueueSize(), 2400);
    EXPECT_EQ(port.GetTransmitQueueSize(), 1200);
    EXPECT_EQ(port.GetPortName(), "COM1");
    EXPECT_EQ(codeOf([] {
                  Port closed;
                  closed.Purge();
              }),
              9);
}

// The simulated devices' lines start at their own rate, as a real port that
// the device's last program left: what another program finds when it opens it.
TEST(SimulatedBootLine, StartsAtTheDevicesOwnRate)
{
    for (const std::uint32_t rate : {9600u, 57600u, 115200u}) {
        SimulatedBootLoader device(SimulatedBootLoader::Family::Tarnel8, rate);
        // Opens the path directly: a Port would put its own rate on the line and hide the one the
        // device started with. O_NOCTTY keeps the terminal from becoming the controlling one of
        // the test process.
        const int fd = ::open(device.portPath().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(platform::lineSpeed(fd), std::optional<std::uint32_t>(rate)) << rate;
        ::close(fd);
    }
}
