/*
 * Plays a serial device on the master side of a pseudo-terminal. The reader thread polls the
 * master, cuts the incoming bytes into frames and passes them to onFrame, whose reply goes back
 * through writeAll and writeRaw. The test's own threads may script replies, send and read the
 * records meanwhile, so m_mutex guards the records and scripts, m_writeMutex keeps writers apart,
 * and m_paceMutex, taken last, guards the line's clock and the sent count. The reader starts with
 * the first portPath or mapComPort and has to end before the descriptors close.
 */
#include "SimulatedDevice.h"

#include "SerialPort.h"
#include "SerialSpeed.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Set by the read loop while it answers a frame: when that frame's last
// byte was through.
thread_local LinePace::Clock::time_point t_answerFrom{};

} // namespace

SimulatedDevice::SimulatedDevice()
{
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    char name[128] = {};
    if (::ttyname_r(m_slave, name, sizeof name) != 0)
        throw std::runtime_error("no name for the pseudo-terminal");
    m_path = name;
    // Raw at once: nothing the tool sends before it set the line is echoed.
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // The reader polls without a timeout, so stop() needs this descriptor to wake it.
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

termios SimulatedDevice::portSettings() const
{
    termios tio{};
    if (::tcgetattr(m_slave, &tio) != 0)
        throw std::runtime_error("cannot read the settings of " + m_path);
    return tio;
}

// Starts at most one reader, and none once stop() has begun. stop() sets m_stopping before it
// takes m_readerMutex, so a thread is either not started here or found and joined there.
void SimulatedDevice::startReader() const
{
    std::lock_guard guard(m_readerMutex);
    if (m_readerStarted || m_stopping)
        return;
    m_readerStarted = true;
    // Not from the constructor: the reader calls the derived onFrame, which
    // must not run (nor its object be read) before the derived part is built.
    m_reader = std::thread([self = const_cast<SimulatedDevice *>(this)] { self->readLoop(); });
}

SimulatedDevice::~SimulatedDevice()
{
    // The reader polls the master and the wake descriptor, so it must have ended before they are
    // closed.
    stop();
    for (const unsigned number : m_mapped)
        platform::setComPortPath(number, {});
    if (m_master >= 0)
        ::close(m_master);
    // The slave stays open until here, so the pty lives while the tool opens
    // and closes its side.
    ::close(m_slave);
    ::close(m_wake);
}

void SimulatedDevice::mapComPort(unsigned number)
{
    startReader();
    platform::setComPortPath(number, m_path);
    m_mapped.push_back(number);
}

// The first call does the work; a later one returns at once, without waiting for a join still
// under way. Not to be called from onFrame: the reader cannot join itself.
void SimulatedDevice::stop()
{
    if (m_stopping.exchange(true))
        return;
    // An eventfd takes a 64-bit count. Nobody reads it back, so it stays readable and the reader
    // sees it even if it was not yet in poll.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(m_wake, &one, sizeof one);
    // The handle is taken under the lock but joined outside it, so an onFrame that calls
    // portPath() meanwhile does not block the join.
    std::thread reader;
    {
        std::lock_guard guard(m_readerMutex);
        reader = std::move(m_reader);
    }
    if (reader.joinable())
        reader.join();
}

void SimulatedDevice::setDelimiters(const std::string &prefix, const std::string &suffix)
{
    std::lock_guard guard(m_mutex);
    m_prefix = prefix;
    m_suffix = suffix;
}

std::string SimulatedDevice::received() const
{
    std::lock_guard guard(m_mutex);
    return m_received;
}

std::vector<std::string> SimulatedDevice::frames() const
{
    std::lock_guard guard(m_mutex);
    return m_frames;
}

// A frame begun but not finished stays in m_partial, so it is still completed and recorded after
// the clearing.
void SimulatedDevice::clearReceived()
{
    std::lock_guard guard(m_mutex);
    m_received.clear();
    m_frames.clear();
}

// The count runs from the last clearReceived(), and bytes that are already there satisfy it at
// once. Returns false when the time runs out first.
bool SimulatedDevice::waitForBytes(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock guard(m_mutex);
    return m_changed.wait_for(guard, timeout, [&] { return m_received.size() >= count; });
}

bool SimulatedDevice::waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock guard(m_mutex);
    return m_changed.wait_for(guard, timeout, [&] { return m_frames.size() >= count; });
}

void SimulatedDevice::queueReply(const std::string &bytes)
{
    queueReply(Reply{{bytes}, {}});
}

void SimulatedDevice::queueReply(const Reply &reply)
{
    std::lock_guard guard(m_mutex);
    m_replies.push_back(reply);
}

void SimulatedDevice::setResponder(std::function<std::string(const std::string &)> responder)
{
    std::lock_guard guard(m_mutex);
    m_responder = std::move(responder);
}

// 0 stands for no pacing, and also for a port whose speed cannot be read; the callers then skip
// the clock.
std::uint32_t SimulatedDevice::pacedRate() const
{
    return m_paced ? platform::lineSpeed(m_slave).value_or(0) : 0;
}

std::size_t SimulatedDevice::bytesSent() const
{
    std::lock_guard guard(m_paceMutex);
    return m_sent;
}

// The lock is held for the whole paced write, so bytes sent by a test thread and by the reader do
// not mix. At 9600 baud a byte takes 10 / 9600 s, about 1.04 ms.
void SimulatedDevice::writeAll(const std::string &bytes)
{
    std::lock_guard guard(m_writeMutex);
    const std::uint32_t rate = pacedRate();
    if (rate == 0) {
        writeRaw(bytes.data(), bytes.size());
        return;
    }
    // Each byte goes out once the line has carried it: those due by now at
    // once, then the next when its time comes.
    std::vector<LinePace::Clock::time_point> due(bytes.size());
    {
        // The answer to a frame follows its last byte at once, also when
        // this thread woke a little after it.
        const LinePace::Clock::time_point from =
            t_answerFrom != LinePace::Clock::time_point{} ? t_answerFrom : LinePace::Clock::now();
        // Used up by the first write after a frame; a second piece after a pause is timed from its
        // own start.
        t_answerFrom = {};
        std::lock_guard pace(m_paceMutex);
        for (auto &at : due)
            at = m_line.takeFrom(from, 1, rate);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::this_thread::sleep_until(due[done]);
        const auto now = LinePace::Clock::now();
        // A late wake-up is caught up in one write: with bytes due at 1, 2 and 3 ms and a wake at
        // 2.5 ms, the first two go together and the third waits.
        std::size_t upTo = done + 1;
        while (upTo < bytes.size() && due[upTo] <= now)
            ++upTo;
        writeRaw(bytes.data() + done, upTo - done);
        done = upTo;
    }
}

// The caller holds m_writeMutex, so closeMaster() cannot close the descriptor in the middle of a
// write. The master does not block: when its buffer is full, poll waits up to 100 ms for room
// before the next try.
void SimulatedDevice::writeRaw(const char *data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size && m_master >= 0) {
        const ssize_t n = ::write(m_master, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd fd{m_master, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        } else {
            // On another error the rest is dropped, and m_sent grows by what was really written.
            break;
        }
    }
    std::lock_guard pace(m_paceMutex);
    m_sent += done;
}

void SimulatedDevice::send(const std::string &bytes)
{
    writeAll(bytes);
}

void SimulatedDevice::send(const Reply &reply)
{
    for (std::size_t i = 0; i < reply.pieces.size(); ++i) {
        if (i > 0 && reply.pause.count() > 0)
            std::this_thread::sleep_for(reply.pause);
        writeAll(reply.pieces[i]);
    }
}

void SimulatedDevice::closeMaster()
{
    // The reader uses m_master without m_writeMutex, so it has to be gone before the descriptor
    // closes. The -1 set below ends later writes and keeps the destructor from closing it again.
    stop();
    std::lock_guard guard(m_writeMutex);
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

// The time is kept per thread, so this has an effect when called on the reader's thread, from
// within onFrame.
void SimulatedDevice::answerFromNow()
{
    t_answerFrom = {};
}

// The reply is chosen under m_mutex but sent after its release, so a slow paced reply does not
// hold up received() or queueReply(). The responder runs with the lock held and must not call back
// into members that take it.
void SimulatedDevice::onFrame(const std::string &frame)
{
    Reply reply;
    {
        std::lock_guard guard(m_mutex);
        if (!m_replies.empty()) {
            reply = m_replies.front();
            m_replies.pop_front();
        } else if (m_responder) {
            reply.pieces.push_back(m_responder(frame));
        }
    }
    send(reply);
}

void SimulatedDevice::readLoop()
{
    // The line's pace to the byte: the sleeps here end on time, not up to
    // the kernel's default timer slack (50 us) late.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    char buffer[4096];
    while (!m_stopping) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents & POLLIN)
            return;
        if (!(fds[0].revents & POLLIN)) {
            // No slave side at the moment: wait for the tool to open it again.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        // A frame is taken when its last byte is through the line.
        std::vector<std::pair<std::string, LinePace::Clock::time_point>> complete;
        // Read once for the whole chunk, so a change of speed counts from the next read on.
        const std::uint32_t rate = pacedRate();
        {
            std::lock_guard guard(m_mutex);
            m_received.append(buffer, static_cast<std::size_t>(n));
            for (ssize_t i = 0; i < n; ++i) {
                LinePace::Clock::time_point through{};
                // Without pacing the time stays at the clock's epoch: the sleep below ends at once
                // and writeAll takes it as not set.
                if (rate != 0) {
                    std::lock_guard pace(m_paceMutex);
                    through = m_line.take(1, rate);
                }
                m_partial.push_back(buffer[i]);
                // Outside a frame the bytes pile up until they end in the prefix, then are dropped
                // with it. "ab", STX, "H", CR, LF gives the frame "H". m_partial and m_inFrame
                // outlast the read, so a frame may arrive in several pieces.
                if (!m_inFrame) {
                    if (m_partial.size() >= m_prefix.size() &&
                        m_partial.compare(m_partial.size() - m_prefix.size(), m_prefix.size(), m_prefix) ==
                            0) {
                        m_inFrame = true;
                        m_partial.clear();
                    }
                } else if (m_partial.size() >= m_suffix.size() &&
                           m_partial.compare(m_partial.size() - m_suffix.size(), m_suffix.size(), m_suffix) ==
                               0) {
                    complete.emplace_back(m_partial.substr(0, m_partial.size() - m_suffix.size()), through);
                    m_frames.push_back(complete.back().first);
                    m_partial.clear();
                    m_inFrame = false;
                }
            }
        }
        // Waiters wake before the answers go out, so waitForFrames() can return while the reply is
        // still to come.
        m_changed.notify_all();
        // Handled after m_mutex is released, since onFrame locks it again.
        for (const auto &[frame, through] : complete) {
            std::this_thread::sleep_until(through);
            t_answerFrom = through;
            onFrame(frame);
            // Cleared for an onFrame that sent nothing, or the old time would linger on this
            // thread.
            t_answerFrom = {};
        }
    }
}

std::string SimulatedDevice::frame(const std::string &body)
{
    return "\x02" + body + "\r\n";
}

// The XOR of "AB" is 3: mode 1 lifts it to 51 ('3'), modes 2 and 3 to 35 ('#'). Mode 1 yields 48
// to 111, taking 112 and above down by 16; mode 3 also turns 127 into 32. Any other mode appends
// the bare 7-bit value.
std::string SimulatedDevice::withBcc(const std::string &body, int mode)
{
    unsigned v = 0;
    for (const char c : body)
        v ^= static_cast<unsigned char>(c);
    v &= 0x7F;
    if (mode == 1)
        v = v < 48 ? v + 48 : (v >= 112 ? v - 16 : v);
    else if (mode == 2)
        v = v < 32 ? v + 32 : v;
    else if (mode == 3)
        v = v < 32 ? v + 32 : (v == 127 ? 32 : v);
    return body + static_cast<char>(v);
}
