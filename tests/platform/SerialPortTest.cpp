/*
 * Takes the serial port layer from its pure functions up to live transfers: the baud rate table,
 * the way from port names to device paths, the filling of a termios structure, then opening,
 * locking and moving bytes. The live tests open the port side of a SimulatedDevice and play the
 * device through its other side. A path set for a COM number outlives the test that sets it, so
 * such tests set it back to an empty string. Descriptor counts around failed opens show that none
 * stays open.
 */
#include "SerialPort.h"
#include "SimulatedDevice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::SerialPort;

TEST(SerialBaudTable, MapsEveryRateOfTheTableAndNothingElse)
{
    const std::pair<std::uint32_t, speed_t> table[] = {
        {1200, B1200},       {1800, B1800},      {2400, B2400},     {4800, B4800},     {9600, B9600},
        {19200, B19200},     {38400, B38400},    {57600, B57600},   {115200, B115200}, {230400, B230400},
        {460800, B460800},   {500000, B500000},  {576000, B576000}, {921600, B921600}, {1000000, B1000000},
        {1152000, B1152000}, {1500000, B1500000}};
    for (const auto &[baud, constant] : table) {
        // Asserted, not just expected, because the next line dereferences the optional.
        ASSERT_TRUE(platform::baudRateConstant(baud).has_value()) << baud;
        EXPECT_EQ(*platform::baudRateConstant(baud), static_cast<unsigned>(constant)) << baud;
    }
    // Zero, the values just outside both ends (1199 and 1500001), one beside a listed rate (57601)
    // and two between listed rates: neither a range check nor rounding to the nearest rate would
    // pass.
    for (const std::uint32_t baud : {0u, 1199u, 14400u, 28800u, 57601u, 1500001u})
        EXPECT_FALSE(platform::baudRateConstant(baud).has_value()) << baud;
}

TEST(SerialPortNames, ComNumbersLeadThroughTheSettingToDevicePaths)
{
    // COM numbers count from 1 and ttyS numbers from 0, so COM1 gives ttyS0 and, once its prefix
    // is dropped, COM12 gives ttyS11.
    EXPECT_EQ(platform::serialDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(platform::serialDevicePath("\\\\.\\COM12"), "/dev/ttyS11");
    EXPECT_EQ(platform::serialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
    // An empty path means the name leads nowhere: there is no ttyS number below COM1, and the
    // device prefix is accepted only before a COM name.
    EXPECT_EQ(platform::serialDevicePath("COM0"), "");
    EXPECT_EQ(platform::serialDevicePath("COMx"), "");
    EXPECT_EQ(platform::serialDevicePath("\\\\.\\ttyS0"), "");
    platform::setComPortPath(3, "/dev/ttyUSB1");
    EXPECT_EQ(platform::serialDevicePath("COM3"), "/dev/ttyUSB1");
    // An empty path removes the setting, so COM3 falls back to its default, ttyS2.
    platform::setComPortPath(3, "");
    EXPECT_EQ(platform::serialDevicePath("COM3"), "/dev/ttyS2");
}

namespace {

// The iterator's own descriptor is counted too, equally on each call, so only the difference
// between two counts means anything.
std::size_t openDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace

TEST(SerialPortSettings, CharacterFormatSpeedAndRawMode)
{
    struct Case {
        SerialPort::Settings settings;
        speed_t speed;
        tcflag_t format;
    };
    // The two booleans vary from case to case, yet the flags checked below do not depend on them.
    const Case cases[] = {
        {{57600, 8, SerialPort::Parity::None, 1, true, true}, B57600, CS8},
        {{19200, 7, SerialPort::Parity::Even, 2, false, true}, B19200, CS7 | PARENB | CSTOPB},
        {{9600, 7, SerialPort::Parity::Odd, 1, true, false}, B9600, CS7 | PARENB | PARODD},
        {{1200, 5, SerialPort::Parity::None, 2, false, false}, B1200, CS5 | CSTOPB},
    };
    for (const Case &c : cases) {
        termios tio{};
        // Starts from flags that must go, so settings that are merely added would fail. With the
        // Linux values, a leftover CS6 joined with CS7 would read as CS8, and a leftover PARODD
        // would turn even parity into odd.
        tio.c_cflag = HUPCL | CRTSCTS | CS6 | PARODD;
        tio.c_iflag = IXON | IXOFF;
        tio.c_lflag = ICANON | ECHO;
        platform::applySettings(tio, c.settings);
        EXPECT_EQ(::cfgetospeed(&tio), c.speed);
        EXPECT_EQ(::cfgetispeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), c.format);
        // CLOCAL and CREAD must be on, so that modem lines are ignored and the receiver runs;
        // hang-up on close and hardware flow control must be off although both were set before.
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD | HUPCL | CRTSCTS), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
        // With both at zero a read returns at once with whatever is there, even nothing; the
        // waiting belongs to waitReadable.
        EXPECT_EQ(tio.c_cc[VMIN], 0);
        EXPECT_EQ(tio.c_cc[VTIME], 0);
    }
}

TEST(SerialPortOpen, SetsSpeedAndRawModeOnThePort)
{
    // A pseudo-terminal keeps the speed but always carries 8N1, and has no
    // modem lines: neither stops the open.
    SimulatedDevice device;
    for (const std::uint32_t baud : {9600u, 115200u}) {
        SerialPort port;
        ASSERT_TRUE(port.open(device.portPath(), {baud, 7, SerialPort::Parity::Even, 2, false, true}))
            << port.errorText();
        // Read back through the device, so this is what the terminal really holds and not what the
        // port was asked for.
        const termios tio = device.portSettings();
        EXPECT_EQ(::cfgetospeed(&tio), *platform::baudRateConstant(baud));
        EXPECT_TRUE(tio.c_cflag & CLOCAL);
        EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));
    }
}

TEST(SerialPortOpen, FailuresAreReportedInWordsAndLeaveThePortClosed)
{
    SerialPort port;
    EXPECT_FALSE(port.open("/dev/no-such-port-here", {}));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.errorText(), "/dev/no-such-port-here: no such port");

    platform::setComPortPath(7, "/dev/no-such-port-here");
    // The message shows both the name the caller gave and the path the setting led to, so a wrong
    // setting can be told from a wrong name.
    EXPECT_FALSE(port.open("COM7", {}));
    EXPECT_EQ(port.errorText(), "COM7 (/dev/no-such-port-here): no such port");
    platform::setComPortPath(7, "");

    // Opened, then refused as no terminal: the descriptor is closed again.
    const auto before = openDescriptors();
    EXPECT_FALSE(port.open("/dev/null", {}));
    EXPECT_EQ(port.errorText(), "/dev/null: not a serial port");
    EXPECT_EQ(openDescriptors(), before);

    SimulatedDevice device;
    SerialPort::Settings odd;
    // A rate missing from the table fails the open even though the device itself opens well.
    odd.baudRate = 14400;
    EXPECT_FALSE(port.open(device.portPath(), odd));
    EXPECT_EQ(port.errorText(), device.portPath() + ": the baud rate 14400 is not supported");
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPortOpen, ExclusiveUseUntilClosed)
{
    SimulatedDevice device;
    SerialPort first;
    ASSERT_TRUE(first.open(device.portPath(), {}));
    SerialPort second;
    // Counted with the first port already open, so the refused open must give back whatever it
    // took.
    const auto before = openDescriptors();
    EXPECT_FALSE(second.open(device.portPath(), {}));
    EXPECT_EQ(second.errorText(), device.portPath() + ": in use");
    EXPECT_EQ(openDescriptors(), before);
    std::string reason;
    // The probe needs no port object and hands out its reason through the pointer, in the same
    // words as open.
    EXPECT_FALSE(SerialPort::probe(device.portPath(), &reason));
    EXPECT_EQ(reason, device.portPath() + ": in use");

    first.close();
    // The probe must let go of the device again, or the open after it would find the port in use.
    EXPECT_TRUE(SerialPort::probe(device.portPath(), &reason));
    EXPECT_TRUE(second.open(device.portPath(), {})) << second.errorText();
}

// Root passes both barriers, so the test command runs the serial tests once
// more as an unprivileged user.
TEST(SerialPortOpen, OtherProgramsAreKeptOutAndAPortWithoutAccessSaysWhy)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root passes exclusive use and file permissions";
    SimulatedDevice device;
    {
        SerialPort port;
        ASSERT_TRUE(port.open(device.portPath(), {})) << port.errorText();
        // A program that takes no lock is kept out as well.
        const int fd = ::open(device.portPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // Saved at once, since the checks that follow may change errno.
        const int err = errno;
        EXPECT_LT(fd, 0);
        EXPECT_EQ(err, EBUSY);
        if (fd >= 0)
            ::close(fd);
    }
    // The port above was closed at the end of its scope, so the missing permission is the only
    // barrier left.
    ASSERT_EQ(::chmod(device.portPath().c_str(), 0), 0);
    SerialPort port;
    EXPECT_FALSE(port.open(device.portPath(), {}));
    EXPECT_EQ(port.errorText(), device.portPath() + ": permission denied (is the user in group dialout?)");
}

TEST(SerialPortTransfer, BytesBothWaysAndAWakeUp)
{
    SimulatedDevice device;
    SerialPort port;
    ASSERT_TRUE(port.open(device.portPath(), {}));
    const std::string out = "hello";
    EXPECT_EQ(port.write(reinterpret_cast<const std::uint8_t *>(out.data()), out.size(), 100ms), out.size());
    ASSERT_TRUE(device.waitForBytes(5, 1000ms));
    EXPECT_EQ(device.received(), "hello");

    std::uint8_t buffer[16];
    // Zero means that nothing is there yet; a device that has gone gives -1 instead.
    EXPECT_EQ(port.read(buffer, sizeof buffer), 0); // nothing waiting
    EXPECT_EQ(port.waitReadable(10), SerialPort::Wait::TimedOut);
    device.send("abc");
    ASSERT_EQ(port.waitReadable(1000), SerialPort::Wait::Readable);
    // The port may turn readable on the first byte; the pause lets all three arrive before they
    // are counted.
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(port.bytesWaiting(), 3u);
    EXPECT_EQ(port.read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 3), "abc");

    std::thread waker([&] {
        // Gives the main thread time to be inside its wait when the wake-up comes.
        std::this_thread::sleep_for(20ms);
        port.wake();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.waitReadable(5000), SerialPort::Wait::Woken);
    // Far below the 5000 ms allowed, so it was the wake-up that ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    waker.join();
}

TEST(SerialPortTransfer, TheEndOfTheDeviceIsSeen)
{
    SimulatedDevice device;
    SerialPort port;
    ASSERT_TRUE(port.open(device.portPath(), {}));
    device.closeMaster();
    std::uint8_t buffer[16];
    // The end may show as a wait that reports Gone or as a readable port whose read fails. Either
    // way must leave the same error text.
    const SerialPort::Wait wait = port.waitReadable(1000);
    if (wait == SerialPort::Wait::Readable)
        EXPECT_EQ(port.read(buffer, sizeof buffer), -1);
    else
        EXPECT_EQ(wait, SerialPort::Wait::Gone);
    EXPECT_EQ(port.errorText(), device.portPath() + ": device gone");
    const std::uint8_t byte = 'x';
    EXPECT_EQ(port.write(&byte, 1, 50ms), 0u);
}
