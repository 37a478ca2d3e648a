/*
 * Serves a scripted bar-code reader over TCP and UDP from one polling thread. Bytes from the
 * client are cut into lines, recorded, and turned by playLocked into a reply, which goes back with
 * a new prompt; answer feeds the same path without a socket. Test threads change the behaviour and
 * read the records under m_mutex, and m_changed wakes those waiting for commands or connections.
 * Methods ending in Locked expect the caller to hold that mutex.
 */
#include "SimulatedNetworkReader.h"

#include "PtkTelnetClient.h"

#include "SimulatedFamilyDevice.h"

#include <sys/socket.h>

#include <charconv>
#include <cstdio>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// Returned in place of a reply to ask the caller to close the connection; the leading control
// character keeps it apart from ordinary reply texts.
const std::string dropMark = "\x01drop";

bool startsWith(const std::string &text, const std::string &start)
{
    // An empty start matches nothing, so an empty m_dropOn means that no drop is armed.
    return !start.empty() && text.compare(0, start.size(), start) == 0;
}

std::string lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Reads exactly count digits at pos, so "0100" gives 100. On failure value may already have been
// changed, so callers must not use it then.
bool decimal(const std::string &text, std::size_t pos, std::size_t count, std::size_t &value)
{
    if (text.size() < pos + count)
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    return true;
}
} // namespace

char SimulatedNetworkReader::bcc(const std::string &text)
{
    return SimulatedFamilyDevice::telegramBcc(text);
}

SimulatedNetworkReader::SimulatedNetworkReader()
{
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        throw std::runtime_error("cannot create the simulated reader's wake-up");
    // Started in the body and not in the initialiser list: m_thread is declared before the mutex
    // and the state that run uses, so an earlier start could reach members not yet constructed.
    m_thread = std::thread(&SimulatedNetworkReader::run, this);
}

SimulatedNetworkReader::~SimulatedNetworkReader()
{
    // The eventfd becomes readable and ends the poll at once. It may be closed only after the
    // join, since run still polls it until then.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    m_thread.join();
    ::close(m_wakeFd);
}

void SimulatedNetworkReader::run()
{
    for (;;) {
        int connectionFd = -1;
        {
            // The descriptor is copied under the lock, but the poll runs without it so that test
            // threads can get in meanwhile.
            std::lock_guard lock(m_mutex);
            if (m_connection)
                connectionFd = m_connection->fd();
        }
        pollfd fds[4] = {{m_wakeFd, POLLIN, 0},
                         {m_listener.fd(), POLLIN, 0},
                         {m_udp.fd(), POLLIN, 0},
                         {connectionFd, POLLIN, 0}};
        // The fourth entry is passed only while there is a client. The timeout lets the loop
        // notice within 200 ms that hangUp dropped the connection from another thread.
        const int ready = ::poll(fds, connectionFd >= 0 ? 4 : 3, 200);
        if (ready < 0)
            continue;
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN)
            onConnection();
        if (fds[2].revents & POLLIN)
            onProbe();
        // Any event counts here, not just POLLIN, so that a hang-up or error also reaches the read
        // below.
        if (connectionFd >= 0 && fds[3].revents) {
            std::unique_lock lock(m_mutex);
            // onConnection may have replaced the client earlier in this pass, or hangUp may have
            // removed it; the poll result then belongs to a connection that is gone.
            if (!m_connection || m_connection->fd() != connectionFd)
                continue;
            const std::string bytes = m_connection->read(0ms);
            if (bytes.empty()) { // the client closed
                m_connection.reset();
                m_pending.clear();
                m_changed.notify_all();
                continue;
            }
            // onBytes locks the same mutex itself.
            lock.unlock();
            onBytes(bytes);
        }
    }
}

void SimulatedNetworkReader::onConnection()
{
    auto connection = m_listener.accept(0ms);
    if (!connection)
        return;
    std::lock_guard lock(m_mutex);
    m_connection = std::move(connection); // a newer client replaces the old one
    // Half a line from the old client must not become the start of the new client's first command.
    m_pending.clear();
    ++m_connections;
    m_connection->write(m_welcome + "\r\n>");
    m_changed.notify_all();
}

void SimulatedNetworkReader::onProbe()
{
    auto datagram = m_udp.receive(0ms);
    if (!datagram)
        return;
    // Probes are counted and kept even in Silent mode, so a test can check that one arrived. The
    // mode is copied out so that the answer is sent without holding the lock.
    Probe probe;
    {
        std::lock_guard lock(m_mutex);
        ++m_probes;
        m_lastProbe = datagram->bytes;
        probe = m_probe;
        m_changed.notify_all();
    }
    // The answer's content is not examined by the client; a short tag will do.
    const std::vector<std::uint8_t> answer = {0x78, 0x32, 0x07, 0x1E, 0x65, 0, 0, 0};
    if (probe == Probe::Answer)
        m_udp.sendTo(datagram->fromPort, answer);
    else if (probe == Probe::WrongSender)
        m_stranger.sendTo(datagram->fromPort, answer);
}

void SimulatedNetworkReader::onBytes(const std::string &bytes)
{
    std::unique_lock lock(m_mutex);
    m_bytes += bytes;
    m_pending += bytes;
    std::size_t end;
    // One read may hold several commands or only part of one: after "V", CR LF and "PC", the V is
    // answered and "PC" waits in m_pending for the rest.
    while ((end = m_pending.find("\r\n")) != std::string::npos) {
        const std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 2);
        const std::string reply = handleLocked(line);
        // Lines behind the one that triggered the drop are thrown away with the connection.
        if (reply == dropMark) {
            m_connection.reset();
            m_pending.clear();
            m_changed.notify_all();
            return;
        }
        // An empty reply sends no prompt either, so the client sees complete silence. The
        // connection is checked because hangUp can run before this method gets the lock.
        if (!reply.empty() && m_connection)
            m_connection->write(reply + "\r\n>");
    }
}

std::string SimulatedNetworkReader::handleLocked(const std::string &line)
{
    // Recorded before it is played, so swallowed commands and those that cause a drop also show up
    // in commands.
    m_commands.push_back(line);
    m_changed.notify_all();
    return playLocked(line);
}

std::string SimulatedNetworkReader::answer(const std::string &command)
{
    std::lock_guard lock(m_mutex);
    const std::string reply = handleLocked(command);
    // There is no TCP connection to close on this path, so a drop shows as no reply, and a
    // connected TCP client stays connected.
    return reply == dropMark ? std::string() : reply;
}

std::string SimulatedNetworkReader::playLocked(const std::string &command)
{
    // A drop comes before the overrides, and both come before the built-in dialogue, so a test can
    // replace the answer to any command. Clearing the text makes the drop happen once.
    if (startsWith(command, m_dropOn)) {
        m_dropOn.clear();
        return dropMark;
    }
    for (auto it = m_overrides.begin(); it != m_overrides.end(); ++it) {
        if (startsWith(command, it->first)) {
            // Copied first, because erasing the entry destroys the stored reply.
            std::string reply = it->second.reply;
            if (it->second.once)
                m_overrides.erase(it);
            return reply;
        }
    }
    if (command == "V")
        return m_version;
    // Only the dynamic mode commands ignore case; the version query and the telegrams must match
    // exactly.
    const std::string low = lower(command);
    if (low == "dym?")
        return "DYM=" + m_dym;
    static const std::map<std::string, std::string> modes = {{"dym=011", "01"}, {"dym=100", "02"},
                                                             {"dym=111", "03"}, {"dym=101", "04"},
                                                             {"dym=110", "05"}, {"sos", "06"}};
    if (const auto mode = modes.find(low); mode != modes.end()) {
        m_dym = mode->second;
        // Leaving the dynamic mode is the one command that can lift the session lock, and only if
        // setSessionLocked allowed it.
        if (low == "dym=100" && m_unlockByLeave)
            m_locked = false;
        return "DS=00";
    }
    if (command == "PC31")
        return m_locked ? "PS=10" : "PS=00";
    if (command == "PC13" || command == "PC01")
        return "PS=00";
    if (startsWith(command, "PT301") || startsWith(command, "PT302")) {
        std::size_t address = 0;
        // Ten characters are the minimum: five of kind, four of decimal address and the check
        // character.
        if (command.size() < 10 || !decimal(command, 5, 4, address))
            return "PS=01";
        const std::string body = command.substr(0, command.size() - 1);
        if (bcc(body) != command.back())
            return "PS=01";
        const std::string data = body.substr(9);
        // Data comes as hex pairs that must fit into the memory. With address 0100, the data 0A1F
        // stores 0x0A at 100 and 0x1F at 101.
        if (data.size() % 2 != 0 || address + data.size() / 2 > m_memory.size())
            return "PS=01";
        for (std::size_t i = 0; i < data.size(); i += 2) {
            unsigned byte = 0;
            const auto [end, error] = std::from_chars(data.data() + i, data.data() + i + 2, byte, 16);
            // Both digits must be consumed: "1G" parses as 1 without an error but stops one
            // character early.
            if (error != std::errc() || end != data.data() + i + 2)
                return "PS=01";
            m_memory[address + i / 2] = static_cast<std::uint8_t>(byte);
        }
        return "PS=00";
    }
    if (startsWith(command, "PR33")) {
        std::size_t address = 0;
        std::size_t length = 0;
        // The fixed size is four characters of kind, four each of address and length, and the
        // check. The conditions run left to right, so the range test sees only parsed numbers.
        if (command.size() != 13 || !decimal(command, 4, 4, address) || !decimal(command, 8, 4, length) ||
            bcc(command.substr(0, 12)) != command.back() || address + length > m_memory.size())
            return "PS=01";
        char head[16];
        // The reply has the form of a write telegram, so a read of two bytes at 100 starts with
        // PT3010100, followed by two hex pairs and the check character.
        std::snprintf(head, sizeof head, "PT301%04zu", address);
        std::string reply = head;
        for (std::size_t i = 0; i < length; ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", m_memory[address + i]);
            reply += pair;
        }
        return reply + bcc(reply);
    }
    return "PS=01";
}

void SimulatedNetworkReader::sendRaw(const std::string &bytes)
{
    std::lock_guard lock(m_mutex);
    if (m_connection)
        m_connection->write(bytes);
}

void SimulatedNetworkReader::hangUp()
{
    std::lock_guard lock(m_mutex);
    m_connection.reset();
    m_pending.clear();
    m_changed.notify_all();
}

void SimulatedNetworkReader::finishSending()
{
    std::lock_guard lock(m_mutex);
    // The connection object stays, so run goes on reading and recording commands.
    if (m_connection)
        ::shutdown(m_connection->fd(), SHUT_WR);
}

void SimulatedNetworkReader::setWelcome(const std::string &line)
{
    std::lock_guard lock(m_mutex);
    m_welcome = line;
}

void SimulatedNetworkReader::setVersionReply(const std::string &reply)
{
    std::lock_guard lock(m_mutex);
    m_version = reply;
}

void SimulatedNetworkReader::setDynamicMode(const std::string &digits)
{
    std::lock_guard lock(m_mutex);
    m_dym = digits;
}

std::string SimulatedNetworkReader::dynamicMode() const
{
    std::lock_guard lock(m_mutex);
    return m_dym;
}

void SimulatedNetworkReader::setSessionLocked(bool locked, bool unlockByLeave)
{
    std::lock_guard lock(m_mutex);
    m_locked = locked;
    m_unlockByLeave = unlockByLeave;
}

void SimulatedNetworkReader::setProbe(Probe probe)
{
    std::lock_guard lock(m_mutex);
    m_probe = probe;
}

void SimulatedNetworkReader::overrideReply(const std::string &commandStart, const std::string &reply,
                                           bool once)
{
    std::lock_guard lock(m_mutex);
    // The first matching entry wins, so an earlier "PC" hides a later "PC31" until it is used up.
    m_overrides.push_back({commandStart, {reply, once}});
}

void SimulatedNetworkReader::dropConnectionOn(const std::string &commandStart)
{
    std::lock_guard lock(m_mutex);
    m_dropOn = commandStart;
}

std::vector<std::string> SimulatedNetworkReader::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

std::string SimulatedNetworkReader::receivedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

void SimulatedNetworkReader::clearRecords()
{
    std::lock_guard lock(m_mutex);
    // The connection and probe counts keep running; waitForCommands counts from zero again.
    m_commands.clear();
    m_bytes.clear();
}

int SimulatedNetworkReader::connectionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

int SimulatedNetworkReader::probeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_probes;
}

std::vector<std::uint8_t> SimulatedNetworkReader::lastProbe() const
{
    std::lock_guard lock(m_mutex);
    return m_lastProbe;
}

bool SimulatedNetworkReader::connected() const
{
    std::lock_guard lock(m_mutex);
    return m_connection != nullptr;
}

bool SimulatedNetworkReader::waitForCommands(std::size_t count, std::chrono::milliseconds wait) const
{
    std::unique_lock lock(m_mutex);
    // Returns false if the time runs out first; commands already recorded count too.
    return m_changed.wait_for(lock, wait, [&] { return m_commands.size() >= count; });
}

bool SimulatedNetworkReader::waitForConnections(int count, std::chrono::milliseconds wait) const
{
    std::unique_lock lock(m_mutex);
    // Counts connections ever accepted, including those closed since.
    return m_changed.wait_for(lock, wait, [&] { return m_connections >= count; });
}

std::vector<std::uint8_t> SimulatedNetworkReader::memory() const
{
    std::lock_guard lock(m_mutex);
    return m_memory;
}

void SimulatedNetworkReader::setMemory(std::size_t address, const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard lock(m_mutex);
    // Bytes that would fall beyond the end of the memory are dropped silently.
    for (std::size_t i = 0; i < bytes.size() && address + i < m_memory.size(); ++i)
        m_memory[address + i] = bytes[i];
}

void SimulatedNetworkReader::aim(PtkTelnetClient &client) const
{
    client.setPort(tcpPort());
    client.setProbePort(udpPort());
    client.setSendPauses(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
}
