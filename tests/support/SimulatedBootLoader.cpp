/*
 * Plays a device on the master side of a pseudo-terminal. One thread reads what the tool writes,
 * cuts it into frames and lets the current state choose the command set: application, boot loader
 * or kernel, or second processor; the primary loader works on bare bytes instead. Handlers run
 * under m_mutex and queue their answers, which run() sends in order without holding the lock,
 * applying changes of state or rate just before or after the bytes they belong to. The setters
 * take the same mutex, so tests can change state, faults and flash while the thread runs.
 */
#include "SimulatedBootLoader.h"

#include "SerialSpeed.h"
#include "SimulatedDevice.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One answer waiting to be sent. run() first sleeps for delay, then calls before, waits for the
// line's pace, writes the bytes and calls after. Both callbacks are called with m_mutex held, so
// they must not lock it again.
struct Outgoing {
    std::string bytes;
    std::function<void()> after;
    std::function<void()> before{};
    std::chrono::milliseconds delay{0};
};

// Points at the list local to run() while onBytes() is working, and is null otherwise. Being per
// thread, it keeps several devices apart, and handlers can add answers without passing the list
// through each call.
thread_local std::vector<Outgoing> *t_outgoing = nullptr;

// The devices alive, for anyBusy.
std::mutex g_liveMutex;
// Plain pointers: a device enters at the end of its constructor and leaves at the start of its
// destructor.
std::vector<const SimulatedBootLoader *> g_live;

// The digits don't follow the order of the rates: 1 stands for 128000, between 8 and 9. An unknown
// digit gives 0, which the caller refuses.
std::uint32_t rateOfCommandDigit(char digit)
{
    switch (digit) {
    case '1':
        return 128000;
    case '2':
        return 2400;
    case '3':
        return 4800;
    case '4':
        return 9600;
    case '5':
        return 19200;
    case '6':
        return 38400;
    case '7':
        return 57600;
    case '8':
        return 115200;
    case '9':
        return 256000;
    default:
        return 0;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads exactly the given number of digits, in either case; text that is too short fails before
// value is touched. For "UW00F80100" with position 2 and 8 digits the value is 0xF80100.
bool parseHex(const std::string &text, std::size_t pos, std::size_t digits, std::uint64_t &value)
{
    if (pos + digits > text.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int v = hexValue(text[pos + i]);
        if (v < 0)
            return false;
        value = value * 16 + static_cast<unsigned>(v);
    }
    return true;
}

std::string upperHex(std::uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 15]};
}

} // namespace

SimulatedBootLoader::SimulatedBootLoader(Family family, std::uint32_t normalRate)
    : m_family(family), m_normalRate(normalRate), m_lineRate(normalRate), m_rateParameter(normalRate),
      m_secondFlash(0x20000, 0xFFFF)
{
    m_flash.assign(quilby8() ? quilby8FlashSize : flashSize, 0xFF);
    // The address of flash index 0; commands carry addresses, and the handlers subtract this base.
    m_flashBase = quilby8() ? 0xF80000 : 0;
    // The device keeps its own slave descriptor open for its whole life. Without it the master
    // would report a hang-up whenever the tool closes the port, and the line settings could not be
    // read.
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    char name[128] = {};
    if (::ttyname_r(m_slave, name, sizeof name) != 0)
        throw std::runtime_error("no name for the pseudo-terminal");
    m_path = name;
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    // The line starts at the device's own rate, as a real port left by the
    // last program that spoke to the device: choosing it in the dialog's
    // drop-down port list then shows the rate the device answers at.
    for (const auto &[rate, speed] : {std::pair{9600u, B9600}, {19200u, B19200}, {38400u, B38400},
                                      {57600u, B57600}, {115200u, B115200}})
        if (rate == normalRate)
            ::cfsetspeed(&tio, speed);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // run() polls without a timeout, so this event is what gets it out of a quiet line.
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Started after the descriptors exist, because the thread uses them at once.
    m_thread = std::thread([this] { run(); });
    std::lock_guard live(g_liveMutex);
    g_live.push_back(this);
}

SimulatedBootLoader::~SimulatedBootLoader()
{
    {
        // Leaving the list first keeps anyBusy() from calling a device that is being taken apart;
        // it holds the same mutex while it goes through the list.
        std::lock_guard live(g_liveMutex);
        g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
    }
    m_stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(m_wake, &one, sizeof one);
    // The thread has to be gone before the descriptors it polls are closed.
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
    ::close(m_slave);
    ::close(m_wake);
}

// These three families share the larger flash with its base address, blocks of 256 bytes instead
// of 32, and their own application commands.
bool SimulatedBootLoader::quilby8() const
{
    return m_family == Family::Quilby8 || m_family == Family::Tarnel8 || m_family == Family::Korvel7;
}

// Holds until the next accepted Quilby 8 erase command, which sets the base by itself.
void SimulatedBootLoader::setFlashBase(std::uint32_t base)
{
    std::lock_guard guard(m_mutex);
    m_flashBase = base;
}

std::vector<std::string> SimulatedBootLoader::erases() const
{
    std::lock_guard guard(m_mutex);
    return m_erases;
}

std::vector<std::uint16_t> SimulatedBootLoader::secondFlash() const
{
    std::lock_guard guard(m_mutex);
    return m_secondFlash;
}

std::uint32_t SimulatedBootLoader::rateParameter() const
{
    std::lock_guard guard(m_mutex);
    return m_rateParameter;
}

char SimulatedBootLoader::interfaceMode() const
{
    std::lock_guard guard(m_mutex);
    return m_interfaceMode;
}

// A rate of 0 means the device's normal one. The step is reset so that the primary loader's
// handshake begins anew.
void SimulatedBootLoader::setState(State state, std::uint32_t lineRate)
{
    std::lock_guard guard(m_mutex);
    m_state = state;
    m_lineRate = lineRate ? lineRate : m_normalRate;
    m_primaryStep = 0;
}

SimulatedBootLoader::State SimulatedBootLoader::state() const
{
    std::lock_guard guard(m_mutex);
    return m_state;
}

std::uint32_t SimulatedBootLoader::lineRate() const
{
    std::lock_guard guard(m_mutex);
    return m_lineRate;
}

// Also starts the fault counters afresh: blocks are counted from here, a device that had gone
// silent answers again, and the interface mode is taken from the faults.
void SimulatedBootLoader::setFaults(const Faults &faults)
{
    std::lock_guard guard(m_mutex);
    m_faults = faults;
    m_interfaceMode = faults.interfaceMode;
    m_silenced = false;
    m_blocksWritten = 0;
}

void SimulatedBootLoader::setPaced(bool paced)
{
    std::lock_guard guard(m_mutex);
    m_paced = paced;
}

std::vector<std::uint8_t> SimulatedBootLoader::flash() const
{
    std::lock_guard guard(m_mutex);
    return m_flash;
}

void SimulatedBootLoader::setFlash(const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard guard(m_mutex);
    m_flash = bytes;
    // Keeps the family's size whatever is passed in: short content is filled up with 0xFF, long
    // content is cut.
    m_flash.resize(quilby8() ? quilby8FlashSize : flashSize, 0xFF);
}

std::vector<SimulatedBootLoader::Frame> SimulatedBootLoader::frames() const
{
    std::lock_guard guard(m_mutex);
    return m_frames;
}

std::vector<std::string> SimulatedBootLoader::commands() const
{
    std::lock_guard guard(m_mutex);
    return m_commands;
}

int SimulatedBootLoader::protocolErrors() const
{
    std::lock_guard guard(m_mutex);
    return m_protocolErrors;
}

std::size_t SimulatedBootLoader::bytesReceived() const
{
    std::lock_guard guard(m_mutex);
    return m_received;
}

std::chrono::nanoseconds SimulatedBootLoader::lineTime() const
{
    std::lock_guard guard(m_mutex);
    return m_line.time();
}

std::size_t SimulatedBootLoader::bytesSent() const
{
    std::lock_guard guard(m_mutex);
    return m_sent;
}

std::vector<std::uint8_t> SimulatedBootLoader::primaryKernel() const
{
    std::lock_guard guard(m_mutex);
    return m_primaryKernel;
}

int SimulatedBootLoader::kernelsStarted() const
{
    std::lock_guard guard(m_mutex);
    return m_kernelsStarted;
}

// Line settings belong to the terminal and not to a descriptor, so this shows the rate the tool
// set through its own one. 0 means the rate could not be told.
std::uint32_t SimulatedBootLoader::slaveRate() const
{
    return platform::lineSpeed(m_slave).value_or(0);
}

termios SimulatedBootLoader::slaveSettings() const
{
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    return tio;
}

void SimulatedBootLoader::closeMaster()
{
    m_stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(m_wake, &one, sizeof one);
    // A thread can't join itself, hence the comparison. The join comes before the lock below,
    // since run() may still need m_mutex to finish its round.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    std::lock_guard guard(m_mutex);
    closeMasterLocked();
}

// Called with m_mutex held. The -1 ends the loop in writeRaw() and keeps the destructor from
// closing the descriptor twice.
void SimulatedBootLoader::closeMasterLocked()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

char SimulatedBootLoader::blockCheck(const std::string &payload)
{
    // The boot loader's check is the devices' mode-3 one.
    return SimulatedDevice::withBcc(payload, 3).back();
}

std::string SimulatedBootLoader::fixedFieldText(const std::string &name, const std::string &version,
                                                const std::string &date, const std::string &checksum,
                                                const std::string &marker)
{
    // Pads with blanks or cuts, so the columns hold for any text: name at 7, version at 20, date
    // at 30, checksum at 60 and marker at 69.
    auto field = [](std::string text, std::size_t width) {
        text.resize(width, ' ');
        return text;
    };
    return "US0 UD " + field(name, 12) + " " + field(version, 8) + "  " + field(date, 10) +
           std::string(20, ' ') + field(checksum, 8) + " " + marker;
}

// The byte count is decimal and the block check covers everything before it. For 32 bytes the
// reply has 3 + 2 + 64 + 1 = 70 characters.
std::string SimulatedBootLoader::readBackReply(const std::vector<std::uint8_t> &bytes)
{
    std::string reply = "US0" + std::to_string(bytes.size());
    for (const std::uint8_t byte : bytes)
        reply += upperHex(byte);
    return reply + blockCheck(reply);
}

std::string SimulatedBootLoader::versionText(Family family, const std::string &query)
{
    if (family == Family::Dremo200) {
        // Name, "V" version, the date 10 places after the "V" and the
        // checksum 39 after it: the columns the firmware dialog reads.
        std::string name = "DREMO200";
        if (query == "VK")
            name = "DREMO200 SH";
        else if (query == "VB")
            name = "BOOT SH";
        else if (query == "VDK")
            name = "DREMO200 DSP";
        else if (query == "VDB")
            name = "BOOT DSP";
        std::string text = name + " ";
        // The column of the "V", from which the others are counted. For "DREMO200 " it is 9, so
        // the date starts at 19 and the checksum at 48.
        const std::size_t v = text.size();
        text += query.size() == 3 ? "V 02.01" : "V 01.02";
        text.resize(v + 10, ' ');
        text += "27.12.2026";
        text.resize(v + 39, ' ');
        return text + (query == "VB" || query == "VDB" ? "00001234" : "0000ABCD");
    }
    if (family == Family::Quilby8 || family == Family::Tarnel8 || family == Family::Korvel7) {
        const std::string marker = family == Family::Tarnel8   ? "TARNEL 8"
                                   : family == Family::Korvel7 ? "KORVEL"
                                                               : "QUILBY";
        // UD2 asks for the boot loader; the other UD queries get the application's text below.
        if (query == "UD2")
            return fixedFieldText(marker + " BT", "V 01.00", "27.12.2026", "00001234", marker);
        if (query.rfind("UD", 0) == 0)
            return fixedFieldText(marker + " AP", "V 01.02", "27.12.2026", "0000ABCD", marker);
        return marker + " V 01.02";
    }
    // Name, " V xx.yy ", date and a blank, filler up to 37 places after the
    // "V", then the checksum: the columns the firmware dialog reads.
    std::string name;
    switch (family) {
    case Family::Quilby2x:
        name = "QUILBY 20";
        break;
    case Family::Tarnel3x:
        name = "TARNEL 37";
        break;
    case Family::Gimsa90:
        name = "GIMSA 90";
        break;
    default:
        break;
    }
    std::string version = "V 01.02 ";
    if (query == "VB") {
        name = "BOOT";
        version = "V 01.00 ";
    }
    std::string text = name + " " + version + "27.12.2026 ";
    // Length of the name, its blank and 37 more: with "QUILBY 20" the "V" is at 10 and the
    // checksum at 47.
    text.resize(name.size() + 1 + 37, ' ');
    return text + (query == "VB" ? "00001234" : "0000ABCD");
}

// Rate 0 makes LinePace charge no time, so an unpaced device answers at once. Callers hold
// m_mutex, as both fields can change.
std::uint32_t SimulatedBootLoader::pacedRate() const
{
    return m_paced ? m_lineRate : 0;
}

// The device's thread: wait for bytes, let the handlers queue answers, send them, and start again.
// A new command is not read until the answers to the previous bytes are out.
void SimulatedBootLoader::run()
{
    std::uint8_t buffer[4096];
    while (!m_stopping) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents & POLLIN)
            return;
        // A hang-up makes poll return at once without data; the short sleep keeps this loop from
        // using a whole processor.
        if (!(fds[0].revents & POLLIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Busy from before the bytes leave the line until every answer is out.
        m_busy = true;
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        // The master doesn't block, so nothing to read ends up here as well as an error. Both lead
        // back to poll.
        if (n <= 0) {
            m_busy = false;
            continue;
        }
        // Collected under the lock and sent after it is released, so that tests can query the
        // device during the pauses below.
        std::vector<Outgoing> outgoing;
        {
            std::lock_guard guard(m_mutex);
            t_outgoing = &outgoing;
            // The question's own time is booked first; the answers are then queued on the line
            // behind it.
            m_line.take(static_cast<std::size_t>(n), pacedRate());
            onBytes(buffer, static_cast<std::size_t>(n));
            t_outgoing = nullptr;
        }
        for (Outgoing &out : outgoing) {
            std::chrono::steady_clock::time_point due;
            if (out.delay.count() > 0)
                std::this_thread::sleep_for(out.delay);
            {
                std::lock_guard guard(m_mutex);
                // Runs before the pace is worked out, so a rate changed here already applies to
                // these bytes.
                if (out.before)
                    out.before();
                due = m_line.take(out.bytes.size(), pacedRate(), m_faults.late);
            }
            std::this_thread::sleep_until(due);
            writeRaw(out.bytes);
            // Changes that must wait for the answer go here: after a rate command the
            // acknowledgement is still paced at the old rate.
            if (out.after) {
                std::lock_guard guard(m_mutex);
                out.after();
            }
        }
        m_busy = false;
    }
}

bool SimulatedBootLoader::busy() const
{
    if (m_busy)
        return true;
    // Bytes the tool has written and the thread has not fetched yet count as work too.
    std::lock_guard guard(m_mutex);
    int waiting = 0;
    return m_master >= 0 && ::ioctl(m_master, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool SimulatedBootLoader::anyBusy()
{
    // Takes the list's mutex and then, through busy(), a device's own. Code that holds m_mutex
    // must not ask for the list's mutex, or the two could block each other.
    std::lock_guard live(g_liveMutex);
    return std::any_of(g_live.begin(), g_live.end(), [](const SimulatedBootLoader *d) { return d->busy(); });
}

void SimulatedBootLoader::writeRaw(const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size() && m_master >= 0) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The terminal's buffer is full: wait up to 100 ms for room and try again. Other
            // errors give up on the rest.
            pollfd fd{m_master, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        } else {
            return;
        }
    }
    std::lock_guard guard(m_mutex);
    m_sent += done;
}

// Queues and doesn't write. Framing puts 0x02 in front and a line end behind; the primary loader's
// single bytes go out bare.
void SimulatedBootLoader::reply(const std::string &bytes, bool framed)
{
    if (t_outgoing)
        t_outgoing->push_back({framed ? "\x02" + bytes + "\r\n" : bytes, {}});
}

void SimulatedBootLoader::onBytes(const std::uint8_t *data, std::size_t size)
{
    // Counted before the silence check, so a test sees that the tool did send something to a mute
    // device.
    m_received += size;
    if (m_faults.silent || m_silenced)
        return;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        // Tested for each byte, because a byte can change the state: what follows the kernel's
        // start in the same read is already parsed as frames.
        if (m_state == State::Primary) {
            onPrimaryByte(byte);
            continue;
        }
        // 0x02 begins a frame even in the middle of another, dropping what was gathered. A
        // carriage return ends it, and the line feed behind it falls outside a frame and is
        // ignored. An unfinished frame stays in m_partial for the next read.
        if (byte == 0x02) {
            m_inFrame = true;
            m_partial.clear();
        } else if (m_inFrame && byte == '\r') {
            m_inFrame = false;
            onFrame(m_partial);
        } else if (m_inFrame) {
            m_partial.push_back(static_cast<char>(byte));
        }
    }
}

void SimulatedBootLoader::onPrimaryByte(std::uint8_t byte)
{
    // The primary loader listens at 9600 baud only.
    if (slaveRate() != 9600)
        return;
    // The steps are: zeros are echoed, 0x55 after a zero is answered with 0xAA, two length bytes
    // and then the kernel are echoed. Another byte during the first two steps sends the handshake
    // back to its start.
    switch (m_primaryStep) {
    case 0:
    case 1:
        if (byte == 0x00) {
            reply(std::string(1, '\0'), false);
            m_primaryStep = 1;
        } else if (byte == 0x55 && m_primaryStep == 1) {
            reply("\xAA", false);
            m_primaryStep = 2;
        } else {
            m_primaryStep = 0;
        }
        break;
    case 2:
        // The length comes high byte first: 0x01 and 0x20 announce 288 bytes.
        m_kernelLength = static_cast<unsigned>(byte) << 8;
        reply(std::string(1, static_cast<char>(byte)), false);
        m_primaryStep = 3;
        break;
    case 3:
        m_kernelLength |= byte;
        reply(std::string(1, static_cast<char>(byte)), false);
        m_primaryKernel.clear();
        m_primaryStep = 4;
        break;
    default:
        if (m_primaryKernel.size() < m_kernelLength) {
            m_primaryKernel.push_back(byte);
            reply(std::string(1, static_cast<char>(byte)), false);
        } else {
            // The byte after the kernel starts it.
            reply("\xAA", false);
            m_state = State::Kernel;
            // The kernel was loaded at 9600 baud and goes on at that rate until a rate command
            // moves it.
            m_lineRate = 9600;
            m_primaryStep = 0;
        }
        break;
    }
}

void SimulatedBootLoader::onFrame(const std::string &payload)
{
    const std::uint32_t rate = slaveRate();
    // The tool moves its line right after the Dremo's reset "r", often
    // before the frame is read here: the reset is taken at any rate.
    const bool understood = rate == m_lineRate ||
                            (m_family == Family::Dremo200 && m_state == State::Application && payload == "r");
    // Recorded even at the wrong rate, with the rate it came at, so tests can see attempts the
    // device did not answer.
    m_frames.push_back({payload, rate, understood});
    if (!understood)
        return;
    // A handler sets this when nothing is to be sent, or when it has queued the answer itself to
    // tie a change to it. Otherwise the returned text goes out as a frame.
    bool silence = false;
    const std::string answer = m_state == State::Application ? answerApplication(payload, silence)
                               : m_state == State::Second    ? answerSecond(payload, silence)
                                                             : answerBootLoader(payload, silence);
    if (!silence)
        reply(answer, true);
}

std::string SimulatedBootLoader::answerApplication(const std::string &payload, bool &silence)
{
    // Replies set by a test win over the family's own, here matched against the whole payload.
    if (const auto own = m_faults.replies.find(payload); own != m_faults.replies.end())
        return own->second;
    if (quilby8())
        return answerQuilby8(payload, silence);
    if (m_family == Family::Dremo200)
        return answerDremo(payload, silence);
    // Entering the boot loader withdraws erase and write permission, so each session has to enable
    // them again.
    if (payload.rfind("UI0", 0) == 0) {
        m_state = State::BootLoader;
        m_eraseEnabled = false;
        m_writeMode = false;
        m_commands.push_back("UI0");
        return "US0" + std::string(1, blockCheck("US0"));
    }
    // The longer queries come first, since the plain "V" test further down matches them as well.
    if (payload.rfind("VK", 0) == 0)
        return versionText(m_family, "VK");
    if (payload.rfind("VB", 0) == 0)
        return versionText(m_family, "VB");
    if (payload.rfind("V", 0) == 0)
        return m_faults.versionReply.empty() ? versionText(m_family, "V") : m_faults.versionReply;
    if (payload.rfind("PC20", 0) == 0)
        return m_faults.factoryReply;
    silence = true;
    return {};
}

std::string SimulatedBootLoader::answerQuilby8(const std::string &payload, bool &silence)
{
    // The parameter commands may carry a block check: compared by their start.
    if (payload.rfind("UI0", 0) == 0) {
        m_state = State::BootLoader;
        m_eraseEnabled = false;
        m_writeMode = false;
        m_commands.push_back("UI0");
        return m_faults.ui0Reply;
    }
    // A quit that finds the application running is acknowledged all the same.
    if (payload.rfind("UQ", 0) == 0)
        return "US0" + std::string(1, blockCheck("US0"));
    if (payload.rfind("PR30480001", 0) == 0)
        return m_family == Family::Tarnel8 ? "PT3004800" + std::string(1, m_faults.parameterDigit) : "PF0";
    if (payload.rfind("PT3", 0) == 0)
        return "PS0";
    if (payload == "CIH?")
        return std::string("CIH=") + m_interfaceMode;
    // Setting the mode is not acknowledged; the tool has to ask with "CIH?" to see it.
    if (payload == "CIH=S" || payload == "CIH=H") {
        m_interfaceMode = payload.back();
        silence = true;
        return {};
    }
    // This query gets the factory reply in mode S and is refused in any other.
    if (payload.rfind("PC20", 0) == 0)
        return m_interfaceMode == 'S' ? m_faults.factoryReply : "PF0";
    if (payload.rfind("V", 0) == 0)
        return m_faults.versionReply.empty() ? versionText(m_family, "V") : m_faults.versionReply;
    silence = true;
    return {};
}

// Must be called from a handler, while the queue is set. The state and rate change just before the
// start message, which therefore already goes out at the rate in the parameter.
void SimulatedBootLoader::restartDremo()
{
    // The start message comes once the tool had time to follow the rate.
    t_outgoing->push_back({"\x02s\r\n",
                           {},
                           [this] {
                               m_state = State::Application;
                               m_lineRate = m_rateParameter;
                           },
                           std::chrono::milliseconds(20)});
}

std::string SimulatedBootLoader::answerDremo(const std::string &payload, bool &silence)
{
    auto ok = [](const std::string &text) { return text + std::string(1, blockCheck(text)); };
    // Turns the parameter's two-character code into a rate, with 0 for an unknown code.
    auto rateOf = [](const std::string &code) -> std::uint32_t {
        static const std::pair<const char *, std::uint32_t> codes[] = {
            {"04", 1200},  {"05", 2400},  {"06", 4800}, {"07", 9600},
            {"08", 19200}, {"09", 38400}, {"0A", 57600}};
        for (const auto &[text, rate] : codes)
            if (code == text)
                return rate;
        return code == "0B" ? 115200 : 0;
    };
    if (payload.rfind("UI0", 0) == 0 || payload.rfind("UI4", 0) == 0) {
        // The digit chooses the processor: UI0 leads to the main boot loader, UI4 to the second
        // one.
        m_state = payload[2] == '0' ? State::BootLoader : State::Second;
        m_eraseEnabled = false;
        m_writeMode = false;
        m_commands.push_back(payload.substr(0, 3));
        return ok("US0");
    }
    if (payload.rfind("PR30129001", 0) == 0) {
        // Stays "0B", the code for 115200, unless one of the slower rates matches.
        std::string code = "0B";
        for (const char *c : {"04", "05", "06", "07", "08", "09", "0A"})
            if (rateOf(c) == m_rateParameter)
                code = c;
        return "PT30129" + code;
    }
    if (payload.rfind("PT300129", 0) == 0 && payload.size() >= 10) {
        // The code follows the eight characters of the command: "PT30012907" asks for 9600.
        const std::uint32_t rate = rateOf(payload.substr(8, 2));
        if (rate == 0)
            return "PF0";
        // Changes the stored parameter, not the line, which follows at the next restart.
        m_rateParameter = rate;
        return "PS0";
    }
    if (payload == "r") {
        silence = true;
        restartDremo();
        return {};
    }
    // The three-letter queries have to precede the plain "V" test below, which would match them
    // too.
    for (const char *query : {"VDK", "VDB", "VK", "VB"})
        if (payload.rfind(query, 0) == 0)
            return versionText(m_family, query);
    if (payload.rfind("V", 0) == 0)
        return m_faults.versionReply.empty() ? versionText(m_family, "V") : m_faults.versionReply;
    if (payload.rfind("PC20", 0) == 0)
        return m_faults.factoryReply;
    silence = true;
    return {};
}

std::string SimulatedBootLoader::answerSecond(const std::string &payload, bool &silence)
{
    auto ok = [](const std::string &text) { return text + std::string(1, blockCheck(text)); };
    auto refuse = [&] {
        ++m_protocolErrors;
        return ok("US1");
    };
    // The last character is the block check over the rest; a frame without a matching one is
    // refused and counted as a protocol error.
    if (payload.size() < 2 || payload.back() != blockCheck(payload.substr(0, payload.size() - 1)))
        return refuse();
    const std::string command = payload.substr(0, payload.size() - 1);
    m_commands.push_back(command);
    if (const auto own = m_faults.replies.find(command); own != m_faults.replies.end())
        return own->second;
    if (command == "UE0004") {
        std::fill(m_secondFlash.begin(), m_secondFlash.end(), 0xFFFF);
        return ok("US0");
    }
    if (command == "UQ") {
        m_state = State::Application;
        return ok("US0");
    }
    std::uint64_t address = 0;
    std::uint64_t count = 0;
    // A command is two letters, eight hex digits of address and two decimal digits of byte count.
    // Addresses below the base are refused here, as the subtraction further down would wrap.
    if (command.size() < 12 || !parseHex(command, 2, 8, address) || !std::isdigit(command[10]) ||
        !std::isdigit(command[11]) || address < 0x3E8000)
        return refuse();
    count = static_cast<std::uint64_t>((command[10] - '0') * 10 + (command[11] - '0'));
    const std::uint64_t index = address - 0x3E8000;
    // The flash holds 16-bit words, so an odd count is refused, as is one above 32.
    if (count % 2 != 0 || count > 32)
        return refuse();
    const std::uint64_t words = count / 2;
    if (command.rfind("UW", 0) == 0 && command.size() == 12 + 4 * words) {
        for (std::uint64_t k = 0; k < words; ++k) {
            std::uint64_t value = 0;
            if (!parseHex(command, 12 + 4 * k, 4, value) || index + k >= m_secondFlash.size())
                return refuse();
            // Programming can clear bits but not set them, as in real flash: 0x1234 written over
            // with 0x00FF becomes 0x0034. A word has to be erased to 0xFFFF to take any value.
            m_secondFlash[index + k] &= static_cast<std::uint16_t>(value);
        }
        return ok("US0");
    }
    if (command.rfind("UR", 0) == 0 && command.size() == 12) {
        if (m_faults.secondReadsWithoutData)
            return ok("US0");
        // The count is repeated from the command, and the words follow with their high byte first.
        std::string data = command.substr(10, 2);
        for (std::uint64_t k = 0; k < words; ++k) {
            const std::uint16_t word = index + k < m_secondFlash.size() ? m_secondFlash[index + k] : 0xFFFF;
            data +=
                upperHex(static_cast<std::uint8_t>(word >> 8)) + upperHex(static_cast<std::uint8_t>(word));
        }
        return ok("US0" + data);
    }
    silence = false;
    return refuse();
}

// Serves the boot loader and a started kernel alike. The kernel may erase with UE0111 and write
// without enabling it first, and it alone accepts UL blocks.
std::string SimulatedBootLoader::answerBootLoader(const std::string &payload, bool &silence)
{
    auto ok = [](const std::string &text) { return text + std::string(1, blockCheck(text)); };
    if (payload.rfind("V", 0) == 0)
        return ok("US0");
    // The state query's "UI0" comes on the device's own framing.
    if (quilby8() && payload == "UI0")
        return ok("US0");
    if (payload.size() < 2 || payload.back() != blockCheck(payload.substr(0, payload.size() - 1))) {
        ++m_protocolErrors;
        return ok("US1");
    }
    const std::string command = payload.substr(0, payload.size() - 1);
    // Kept without the block check, so that tests compare plain commands.
    m_commands.push_back(command);
    if (const auto own = m_faults.replies.find(command); own != m_faults.replies.end())
        return own->second;
    // Refuses the next few commands, which are listed but not carried out. They don't count as
    // protocol errors, since the tool did nothing wrong.
    if (m_faults.wrongReplies > 0) {
        --m_faults.wrongReplies;
        return ok("US1");
    }
    const bool kernel = m_state == State::Kernel;
    auto refuse = [&] {
        ++m_protocolErrors;
        return ok("US1");
    };
    if (command == "UI0" || command == "UFC")
        return ok("US0");
    // The rate command is UC, a digit and four zeros: "UC80000" asks for 115200.
    if (command.size() == 7 && command.rfind("UC", 0) == 0 && command.substr(3) == "0000") {
        const std::uint32_t rate = rateOfCommandDigit(command[2]);
        if (rate == 0)
            return refuse();
        // The line moves once the acknowledgement is out.
        t_outgoing->push_back({"\x02" + ok("US0") + "\r\n", [this, rate] { m_lineRate = rate; }});
        silence = true;
        return {};
    }
    if (command == "UFE") {
        m_eraseEnabled = true;
        return ok("US0");
    }
    if (quilby8() && (command == "UD1" || command == "UD2" || command == "UD3"))
        return versionText(m_family, command);
    if (quilby8() && (command == "UE0510" || command == "UE0404" || command == "UE0000" ||
                      command == "UE0309" || command == "UE0202")) {
        if (!m_eraseEnabled)
            return refuse();
        m_erases.push_back(command);
        // The erase command tells the map: the flash moves to its address.
        const bool wide = m_flashBase >= 0x1000000;
        if (command == "UE0510")
            m_flashBase = 0xF80000;
        else if (command == "UE0404")
            m_flashBase = 0xFE0000;
        else if (command == "UE0309")
            m_flashBase = 0xFFF80000;
        else if (command == "UE0202")
            m_flashBase = 0xFFFE8000;
        else
            m_flashBase = wide ? 0xFFFF8000 : 0xFFC000;
        // The whole flash is cleared whichever erase command came.
        std::fill(m_flash.begin(), m_flash.end(), 0xFF);
        return ok("US0");
    }
    if (command == "UE0111") {
        if (!m_eraseEnabled && !kernel)
            return refuse();
        std::fill(m_flash.begin(), m_flash.end(), 0xFF);
        return ok("US0");
    }
    if (command == "UFW") {
        m_writeMode = true;
        return ok("US0");
    }
    if (command == "UFR")
        return ok("US0");
    if (command == "UA") {
        ++m_kernelsStarted;
        return ok("US0");
    }
    if (command == "UQ") {
        // The acknowledgement still leaves as the boot loader at the current rate; the application
        // and its normal rate take over after it.
        t_outgoing->push_back({"\x02" + ok("US0") + "\r\n", [this] {
                                   m_state = State::Application;
                                   m_lineRate = m_normalRate;
                               }});
        // Queued behind the acknowledgement, so the Dremo's rate parameter has the last word on
        // the line rate.
        if (m_family == Family::Dremo200)
            restartDremo();
        silence = true;
        return {};
    }
    std::uint64_t address = 0;
    // The size is also part of the command as decimal text, which shifts the data: a block of 32
    // starts at character 12, one of 256 at 13.
    const std::size_t block = quilby8() ? 256 : 32;
    const std::string count = std::to_string(block);
    if ((command.rfind("UW", 0) == 0 || command.rfind("UL", 0) == 0) &&
        command.size() == 2 + 8 + count.size() + 2 * block && parseHex(command, 2, 8, address) &&
        command.compare(10, count.size(), count) == 0) {
        if (m_faults.readsWithoutData)
            return ok("US0");
        // From here on an index into the flash. An address below the base wraps to a huge number,
        // which the size test at the write leaves out.
        address -= m_flashBase;
        // The block is decoded completely before the flash is touched, so a bad digit changes
        // nothing.
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < block; ++i) {
            std::uint64_t value = 0;
            if (!parseHex(command, 10 + count.size() + 2 * i, 2, value))
                return refuse();
            bytes.push_back(static_cast<std::uint8_t>(value));
        }
        // A load command is checked and acknowledged, but its bytes are not kept.
        if (command[1] == 'L')
            return kernel ? ok("US0") : refuse();
        if (!m_writeMode && !kernel)
            return refuse();
        // With a limit of 2 the first two blocks are written and the third gets no answer.
        // m_silenced then makes onBytes() drop what follows until new faults are set.
        if (m_faults.silentAfterBlock >= 0 && m_blocksWritten >= m_faults.silentAfterBlock) {
            m_silenced = true;
            silence = true;
            return {};
        }
        for (std::size_t i = 0; i < block; ++i)
            if (address + i < m_flash.size())
                m_flash[address + i] &= bytes[i];
        ++m_blocksWritten;
        if (m_faults.closeAfterBlock >= 0 && m_blocksWritten >= m_faults.closeAfterBlock) {
            // The acknowledgement goes out before the port dies. This runs on the device's own
            // thread with the lock held, hence the variant that neither joins nor locks.
            t_outgoing->push_back({"\x02" + ok("US0") + "\r\n", [this] {
                                       m_stopping = true;
                                       closeMasterLocked();
                                   }});
            silence = true;
            return {};
        }
        return ok("US0");
    }
    if (command.rfind("UR", 0) == 0 && command.size() == 10 + count.size() &&
        parseHex(command, 2, 8, address) && command.compare(10, count.size(), count) == 0) {
        if (m_faults.readsWithoutData)
            return ok("US0");
        address -= m_flashBase;
        std::vector<std::uint8_t> bytes;
        for (std::uint64_t i = address; i < address + block; ++i) {
            // Places past the end of the flash read as erased.
            std::uint8_t byte = i < m_flash.size() ? m_flash[i] : 0xFF;
            // The position is a flash index, not an address. One bit differs in the reply while
            // the flash itself stays as written.
            if (m_faults.changedReadBackAt >= 0 &&
                i == static_cast<std::uint64_t>(m_faults.changedReadBackAt))
                byte ^= 0x01;
            bytes.push_back(byte);
        }
        // A device whose check comes out "$": the printable XOR of
        // upper-case digits never does for a block of 32.
        if (m_faults.dollarCheckAt >= 0 && address == static_cast<std::uint64_t>(m_faults.dollarCheckAt)) {
            std::string reply = readBackReply(bytes);
            reply.back() = '$';
            return reply;
        }
        return readBackReply(bytes);
    }
    // Unknown commands end up here, and so do block commands with a wrong length or count.
    return refuse();
}
