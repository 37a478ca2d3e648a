/*
 * Opens a serial device for exclusive use, sets its line parameters and moves bytes without
 * blocking. open and openAsIs turn the port name into a path and share openExclusive, which hands
 * the descriptor to m_fd only after the lock, the exclusive mode and the terminal check; open then
 * lets configure apply the settings and read them back. Since the descriptor does not block,
 * waiting is done with poll, and waitReadable watches an eventfd beside the port so that wake can
 * end the wait. A failure leaves its text in m_error, under a mutex of its own, for errorText.
 */
#include "SerialPort.h"

#include "Descriptor.h"
#include "SerialSpeed.h"
#include "SystemError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// termios takes a rate as a Bnnn constant, which need not equal the rate itself, hence the table.
// A rate missing from it, such as 250000, is accepted only with anyBaudRate and goes through
// setArbitrarySpeed.
struct BaudEntry {
    std::uint32_t baud;
    speed_t constant;
};

constexpr BaudEntry kBaudTable[] = {
    {1200, B1200},       {1800, B1800},       {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},     {38400, B38400},     {57600, B57600},   {115200, B115200}, {230400, B230400},
    {460800, B460800},   {500000, B500000},   {576000, B576000}, {921600, B921600}, {1000000, B1000000},
    {1152000, B1152000}, {1500000, B1500000},
};

// The port's descriptor during an open: closed on every early return, after
// giving up the exclusive use taken.
class PortOwner : public FdOwner {
public:
    explicit PortOwner(int fd) : FdOwner(fd) {}
    // Runs before the base destructor closes the descriptor, so the ioctl still reaches an open
    // device. After release() valid() is false, and the exclusive mode stays on for the new
    // holder.
    ~PortOwner()
    {
        if (m_exclusive && valid())
            ::ioctl(get(), TIOCNXCL);
    }
    PortOwner(const PortOwner &) = delete;
    PortOwner &operator=(const PortOwner &) = delete;
    void setExclusive() { m_exclusive = true; }
    bool exclusive() const { return m_exclusive; }

private:
    bool m_exclusive = false;
};

// "COM5" with "/dev/ttyS4" gives "COM5 (/dev/ttyS4)"; a name that is already the path is not
// repeated.
std::string describe(const std::string &name, const std::string &path)
{
    if (path.empty() || path == name)
        return name;
    return name + " (" + path + ")";
}

// The exclusive-use lock. flock first: the exclusive-mode ioctl alone is racy
// and root ignores it.
int lockExclusive(int fd)
{
    // The lock belongs to this one opening of the device, so a second opening is refused even
    // within the same process. It goes when the descriptor is closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    return 0;
}

// The device of a port name, the COM mapping read again first.
std::string mappedPath(const std::string &name)
{
    // A plain path such as "/dev/ttyUSB0" does not depend on the mapping and saves the reading.
    // For a COM name this first result is dropped, because the refresh may change where it leads.
    const std::string path = serialDevicePath(name);
    if (path == name)
        return path;
    refreshComPorts();
    return serialDevicePath(name);
}

// Why a port name leads to no device.
std::string unmappedReason(const std::string &name)
{
    // The prefix is four characters long, so "\\.\COM5" is asked about as "COM5".
    const std::size_t start = name.rfind("\\\\.\\", 0) == 0 ? 4 : 0;
    const std::string problem = comPortProblem(comNumberOf(name.substr(start)));
    return problem.empty() ? platform::portErrorText(ENOENT) : problem;
}

char parityLetter(SerialPort::Parity parity)
{
    switch (parity) {
    case SerialPort::Parity::None:
        return 'N';
    case SerialPort::Parity::Odd:
        return 'O';
    case SerialPort::Parity::Even:
        return 'E';
    case SerialPort::Parity::Mark:
        return 'M';
    case SerialPort::Parity::Space:
        return 'S';
    }
    return '?';
}

// Gives, for example, "9600 baud 8N1".
std::string framingText(const SerialPort::Settings &s)
{
    return std::to_string(s.baudRate) + " baud " + std::to_string(s.dataBits) + parityLetter(s.parity) +
           std::to_string(s.stopBits);
}

// The c_cflag bits that carry the character format.
constexpr tcflag_t kFormatBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

// Sets or clears one modem line; a device without modem lines (a
// pseudo-terminal) gives ENOTTY or EINVAL, which is not an error.
int setModemLine(int fd, int line, bool on)
{
    // TIOCMBIS and TIOCMBIC touch only the line named, so DTR and RTS can be set one after the
    // other.
    if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0)
        return 0;
    return (errno == ENOTTY || errno == EINVAL) ? 0 : errno;
}

bool isPseudoTerminal(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned majorNumber = major(st.st_rdev);
    return majorNumber >= 136 && majorNumber <= 143;
}

} // namespace

// Changes only the structure; the caller hands it to tcsetattr. The format bits are cleared before
// they are set, so nothing of the previous format lingers. A rate without a constant leaves the
// speed fields as they were, and configure sets it afterwards.
void applySettings(termios &tio, const SerialPort::Settings &settings)
{
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(kFormatBits | CRTSCTS);
    // No hang-up on close: the existence test opens and closes the port, and
    // a hang-up would drop DTR at the device each time.
    tio.c_cflag &= ~HUPCL;
    tio.c_cflag |= CLOCAL | CREAD;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (settings.dataBits >= 5 && settings.dataBits <= 8)
        tio.c_cflag |= kSizes[settings.dataBits - 5];
    // CMSPAR turns odd parity into mark and even parity into space, so these two differ from the
    // first pair by that bit alone.
    if (settings.parity == SerialPort::Parity::Odd)
        tio.c_cflag |= PARENB | PARODD;
    else if (settings.parity == SerialPort::Parity::Even)
        tio.c_cflag |= PARENB;
    else if (settings.parity == SerialPort::Parity::Mark)
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
    else if (settings.parity == SerialPort::Parity::Space)
        tio.c_cflag |= PARENB | CMSPAR;
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at 0 a read returns at once, with 0 bytes when none are waiting; SerialPort::read
    // relies on telling that from a hang-up.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (const auto speed = baudRateConstant(settings.baudRate)) {
        ::cfsetispeed(&tio, static_cast<speed_t>(*speed));
        ::cfsetospeed(&tio, static_cast<speed_t>(*speed));
    }
}

std::string serialDevicePath(const std::string &name)
{
    // "com5" and "\\.\COM5" both ask for number 5. A name that is no COM name is taken as a path
    // and returned unchanged, but with the prefix it gives an empty path.
    const bool prefixed = name.rfind("\\\\.\\", 0) == 0;
    const std::string rest = prefixed ? name.substr(4) : name;
    const bool isCom = rest.size() >= 3 && std::toupper(static_cast<unsigned char>(rest[0])) == 'C' &&
                       std::toupper(static_cast<unsigned char>(rest[1])) == 'O' &&
                       std::toupper(static_cast<unsigned char>(rest[2])) == 'M';
    if (!isCom)
        return prefixed ? std::string() : name;
    const std::string digits = rest.substr(3);
    // Three digits at most keep stoul within range: "COM999" is looked up, while "COM1000", "COM"
    // and "COM5x" give an empty path.
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return comPortPath(static_cast<unsigned>(std::stoul(digits)));
}

FdOwner openSerialDevice(const std::string &path)
{
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes
        // give EAGAIN instead of blocking. O_NOCTTY keeps the port from becoming the program's
        // controlling terminal.
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return FdOwner(fd);
}

std::optional<unsigned> baudRateConstant(std::uint32_t baud)
{
    for (const BaudEntry &entry : kBaudTable)
        if (entry.baud == baud)
            return static_cast<unsigned>(entry.constant);
    return std::nullopt;
}

// The eventfd lives as long as the object, not the open port, so wake and waitWake also work while
// the port is closed.
SerialPort::SerialPort() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SerialPort::~SerialPort()
{
    close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

std::string SerialPort::errorText() const
{
    std::lock_guard guard(m_errorMutex);
    return m_error;
}

// Puts m_name and m_path in front of the reason, so both must be set before a step that can fail.
void SerialPort::setError(const std::string &reason)
{
    std::lock_guard guard(m_errorMutex);
    m_error = describe(m_name, m_path) + ": " + reason;
}

bool SerialPort::open(const std::string &name, const Settings &settings)
{
    close();
    m_name = name;
    m_path = mappedPath(name);
    {
        std::lock_guard guard(m_errorMutex);
        m_error.clear();
    }
    if (m_path.empty()) {
        setError(unmappedReason(name));
        return false;
    }
    // Settings that cannot work are turned down before the device is opened, because the opening
    // alone already raises its modem lines.
    if (!baudRateConstant(settings.baudRate) && !(settings.anyBaudRate && settings.baudRate > 0)) {
        setError("the baud rate " + std::to_string(settings.baudRate) + " is not supported");
        return false;
    }
    if (settings.dataBits < 5 || settings.dataBits > 8 || settings.stopBits < 1 || settings.stopBits > 2 ||
        settings.parity > Parity::Space) {
        setError("the character format " + framingText(settings) + " is not supported");
        return false;
    }
    if (!openExclusive())
        return false;
    if (!configure(settings)) {
        // close leaves m_error alone, so the reason configure stored can still be read.
        close();
        return false;
    }
    return true;
}

// Does not call configure: rate and format stay as the device has them, and currentSettings can
// report them.
bool SerialPort::openAsIs(const std::string &name)
{
    close();
    m_name = name;
    m_path = mappedPath(name);
    {
        std::lock_guard guard(m_errorMutex);
        m_error.clear();
    }
    if (m_path.empty()) {
        setError(unmappedReason(name));
        return false;
    }
    return openExclusive();
}

bool SerialPort::openExclusive()
{
    // release empties the temporary owner, so its destructor closes nothing and the errno of a
    // failed open is still intact for the message below.
    PortOwner fd(openSerialDevice(m_path).release());
    if (fd.get() < 0) {
        setError(platform::portErrorText(errno));
        return false;
    }
    if (const int err = lockExclusive(fd.get())) {
        setError(platform::portErrorText(err));
        return false;
    }
    // A device that does not know this ioctl goes on with the flock alone. If it is no terminal at
    // all, tcgetattr turns it down next.
    if (::ioctl(fd.get(), TIOCEXCL) == 0)
        fd.setExclusive();
    else if (errno != ENOTTY && errno != EINVAL) {
        setError(platform::portErrorText(errno));
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd.get(), &tio) != 0) {
        setError(errno == ENOTTY ? "not a serial port" : platform::portErrorText(errno));
        return false;
    }
    // Kept so that close knows whether there is an exclusive mode to give up.
    m_exclusive = fd.exclusive();
    m_fd = fd.release();
    return true;
}

// Can also be called on a port already in use, but success empties both queues, and unread bytes
// are lost. On failure the port stays open, perhaps with part of the settings applied; open closes
// it in that case.
bool SerialPort::configure(const Settings &settings)
{
    if (m_fd < 0) {
        setError("not open");
        return false;
    }
    const auto speed = baudRateConstant(settings.baudRate);
    if (!speed && !(settings.anyBaudRate && settings.baudRate > 0)) {
        setError("the baud rate " + std::to_string(settings.baudRate) + " is not supported");
        return false;
    }
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0) {
        setError(platform::portErrorText(errno));
        return false;
    }
    applySettings(tio, settings);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
        setError(platform::portErrorText(errno));
        return false;
    }
    // Must follow tcsetattr: tio still holds the old speed here, and setting it later would undo
    // the special rate.
    if (!speed && !setArbitrarySpeed(m_fd, settings.baudRate)) {
        setError("the baud rate " + std::to_string(settings.baudRate) +
                 " is not supported: " + platform::portErrorText(errno));
        return false;
    }
    // tcsetattr succeeds when any one change applied: compare what the driver kept.
    termios back{};
    if (::tcgetattr(m_fd, &back) != 0) {
        setError(platform::portErrorText(errno));
        return false;
    }
    // A pseudo-terminal always carries 8 bits without parity: its format
    // cannot be set, which is not an error.
    const bool formatKept =
        isPseudoTerminal(m_fd) || (back.c_cflag & kFormatBits) == (tio.c_cflag & kFormatBits);
    // A rate from the table must come back as the same constant in both directions. Other rates
    // have no constant, so the figure from lineSpeed is compared.
    const bool speedKept = speed ? ::cfgetospeed(&back) == static_cast<speed_t>(*speed) &&
                                       ::cfgetispeed(&back) == static_cast<speed_t>(*speed)
                                 : lineSpeed(m_fd) == settings.baudRate;
    if (!speedKept || !formatKept) {
        setError("the port does not accept " + framingText(settings));
        return false;
    }
    // The driver raises both lines on open.
    if (const int err = setModemLine(m_fd, TIOCM_DTR, settings.dtr)) {
        setError(platform::portErrorText(err));
        return false;
    }
    if (const int err = setModemLine(m_fd, TIOCM_RTS, settings.rts)) {
        setError(platform::portErrorText(err));
        return false;
    }
    ::tcflush(m_fd, TCIOFLUSH);
    return true;
}

// Gives nothing when the port is closed or its speed cannot be read. The modem lines are not
// queried: dtr and rts keep the defaults of Settings.
std::optional<SerialPort::Settings> SerialPort::currentSettings() const
{
    termios tio{};
    if (m_fd < 0 || ::tcgetattr(m_fd, &tio) != 0)
        return std::nullopt;
    const auto speed = lineSpeed(m_fd);
    if (!speed)
        return std::nullopt;
    Settings settings;
    settings.baudRate = *speed;
    // Marks a rate outside the table, so that configure accepts these settings when they are
    // handed back.
    settings.anyBaudRate = !baudRateConstant(*speed);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    for (std::uint8_t bits = 5; bits <= 8; ++bits)
        if ((tio.c_cflag & CSIZE) == kSizes[bits - 5])
            settings.dataBits = bits;
    if (!(tio.c_cflag & PARENB))
        settings.parity = Parity::None;
    else if (tio.c_cflag & CMSPAR)
        settings.parity = (tio.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
    else
        settings.parity = (tio.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
    settings.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return settings;
}

// Does nothing on a closed port, so open and the destructor can call it regardless. The exclusive
// mode has to be given up while the descriptor is still open.
void SerialPort::close()
{
    if (m_fd < 0)
        return;
    if (m_exclusive)
        ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_exclusive = false;
}

// A negative timeout waits without end. A wake is looked at before the port, so it wins over bytes
// that arrived at the same time; they stay for the next call. On a closed port m_fd is -1, which
// poll skips, leaving only a wake or the timeout.
SerialPort::Wait SerialPort::waitReadable(int timeoutMs)
{
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const int n = timeoutMs >= 0 ? pollUntil(fds, 2, deadline) : pollForever(fds, 2);
        if (n < 0) {
            setError(platform::portErrorText(errno));
            return Wait::Gone;
        }
        if (n == 0)
            return Wait::TimedOut;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            // Reading returns the whole count and sets it to zero, so three wakes sent before this
            // point end one wait, not three.
            [[maybe_unused]] const auto ignored = ::read(m_wakeFd, &count, sizeof count);
            return Wait::Woken;
        }
        // Bytes still waiting are read first; the read then sees the end.
        if (fds[0].revents & POLLIN)
            return Wait::Readable;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            setError(platform::portErrorText(EIO));
            return Wait::Gone;
        }
    }
}

// False stands for a failed poll as well as for the timeout, and no error text is set.
bool SerialPort::waitWake(int timeoutMs)
{
    pollfd fd{m_wakeFd, POLLIN, 0};
    const int n =
        timeoutMs >= 0
            ? pollUntil(&fd, 1, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs))
            : pollForever(&fd, 1);
    if (n <= 0)
        return false;
    std::uint64_t count;
    [[maybe_unused]] const auto ignored = ::read(m_wakeFd, &count, sizeof count);
    return true;
}

// The count stays in the eventfd until it is read, so a wake sent before the other side starts
// waiting is not lost.
void SerialPort::wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(m_wakeFd, &one, sizeof one);
}

// Gives the number of bytes read, 0 when nothing is waiting now and -1 when the port is closed or
// fails. A closed port sets no new error text here.
long SerialPort::read(std::uint8_t *data, std::size_t size)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size);
        if (n > 0)
            return static_cast<long>(n);
        if (n == 0) {
            // In raw mode without minimum count a read of nothing is normal;
            // only a hang-up means the other end is gone.
            pollfd fd{m_fd, POLLIN, 0};
            if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                setError(platform::portErrorText(EIO));
                return -1;
            }
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN)
            return 0;
        setError(platform::portErrorText(errno));
        return -1;
    }
}

// Returns the bytes the driver took, which may not have left the line yet; fewer than size means
// failure, with the reason in the error text. The timeout covers the whole block, not each piece.
std::size_t SerialPort::write(const std::uint8_t *data, std::size_t size, std::chrono::milliseconds timeout)
{
    if (m_fd < 0) {
        setError("not open");
        return 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            // The driver may take a part: after 64 of 100 bytes the next round offers the 36 left.
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            setError(platform::portErrorText(errno));
            return done;
        }
        // Reached only when the driver took nothing, so even a timeout of 0 makes one attempt.
        if (remainingMs(deadline) <= 0) {
            setError("the line did not take the data in time");
            return done;
        }
        pollfd fd{m_fd, POLLOUT, 0};
        // When the time runs out here, the loop still tries one last write before the check above
        // gives up.
        const int ready = pollUntil(&fd, 1, deadline);
        if (ready > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fd.revents & POLLOUT)) {
            setError(platform::portErrorText(EIO));
            return done;
        }
    }
    return done;
}

// 0 also stands for a closed port or a failed query, so it does not prove that the line is quiet.
std::size_t SerialPort::bytesWaiting() const
{
    int count = 0;
    if (m_fd < 0 || ::ioctl(m_fd, FIONREAD, &count) != 0 || count < 0)
        return 0;
    return static_cast<std::size_t>(count);
}

// Drops received bytes not yet read and written bytes not yet sent.
bool SerialPort::flush()
{
    if (m_fd < 0) {
        setError("not open");
        return false;
    }
    if (::tcflush(m_fd, TCIOFLUSH) != 0) {
        setError(platform::portErrorText(errno));
        return false;
    }
    return true;
}

// reason may be null; otherwise it is written in either case, and is empty on success. The error
// text of a port object is not touched.
bool SerialPort::probe(const std::string &name, std::string *reason)
{
    const std::string path = mappedPath(name);
    const int err = path.empty() ? ENOENT : probeDevice(path);
    if (reason)
        *reason = err == 0       ? std::string()
                  : path.empty() ? describe(name, path) + ": " + unmappedReason(name)
                                 : describe(name, path) + ": " + platform::portErrorText(err);
    return err == 0;
}

// Returns 0 or the errno value. The lock taken for the test goes when fd is closed on return; a
// port that a SerialPort holds open is reported as busy.
int SerialPort::probeDevice(const std::string &path)
{
    PortOwner fd(openSerialDevice(path).release());
    if (fd.get() < 0)
        return errno;
    return lockExclusive(fd.get());
}

} // namespace platform
