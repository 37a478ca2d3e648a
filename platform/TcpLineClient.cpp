/*
 * Keeps one telnet connection over a non-blocking socket. connect() starts a reader thread, which
 * feeds received bytes to the splitter, sends the negotiation replies and hands the lines to the
 * handler. Callers' data and the reader's replies both go through writeRaw() and take turns under
 * m_writeMutex. An eventfd ends the reader's poll when the connection is closed. A handler may
 * close its own connection, but a thread cannot join itself, so the reader and its eventfd are
 * then left for a later call to clear away.
 */
#include "TcpLineClient.h"

#include "Descriptor.h"

#include "SystemError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace platform {

TcpLineClient::TcpLineClient(LineHandler onLine) : m_onLine(std::move(onLine)) {}

TcpLineClient::~TcpLineClient()
{
    disconnect();
    if (m_reader.joinable())
        m_reader.join();
}

void TcpLineClient::setHost(const std::string &host)
{
    std::lock_guard lock(m_mutex);
    m_host = host;
}

std::string TcpLineClient::host() const
{
    std::lock_guard lock(m_mutex);
    return m_host;
}

void TcpLineClient::setPort(std::uint16_t port)
{
    std::lock_guard lock(m_mutex);
    m_port = port;
}

std::uint16_t TcpLineClient::port() const
{
    std::lock_guard lock(m_mutex);
    return m_port;
}

void TcpLineClient::setConnectTimeout(std::chrono::milliseconds timeout)
{
    std::lock_guard lock(m_mutex);
    m_connectTimeout = timeout;
}

void TcpLineClient::setWriteTimeout(std::chrono::milliseconds timeout)
{
    std::lock_guard lock(m_mutex);
    m_writeTimeout = timeout;
}

bool TcpLineClient::isConnected() const
{
    // Takes no lock, so a caller does not wait behind a connect() that holds m_mutex until its
    // time-out.
    return m_alive.load();
}

void TcpLineClient::connect()
{
    std::unique_lock lock(m_mutex);
    if (m_alive)
        return;
    // On the reader's own thread closeLocked() would leave m_reader joinable, and assigning a new
    // thread to a joinable one ends the program.
    if (m_reader.joinable() && m_reader.get_id() == std::this_thread::get_id())
        throw Error("cannot connect again from the line handler");
    closeLocked(lock); // a connection the peer ended: reap its reader first

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(m_port);
    if (::inet_pton(AF_INET, m_host.c_str(), &peer.sin_addr) != 1)
        throw Error("no valid IPv4 address: \"" + m_host + "\"");
    const std::string where = m_host + ":" + std::to_string(m_port);

    FdOwner fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        throw Error("cannot open a socket: " + errorText(errno));
    const auto deadline = std::chrono::steady_clock::now() + m_connectTimeout;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&peer), sizeof peer) != 0) {
        // A non-blocking connect normally reports EINPROGRESS and goes on in the background; other
        // errors are final.
        if (errno != EINPROGRESS)
            throw Error("cannot connect to " + where + ": " + errorText(errno));
        pollfd p{fd.get(), POLLOUT, 0};
        const int ready = pollUntil(&p, 1, deadline);
        if (ready == 0)
            throw Error("cannot connect to " + where + ": no answer within " +
                        std::to_string(m_connectTimeout.count()) + " ms");
        // A writable socket only means that the attempt has ended. SO_ERROR tells how: 0 for
        // success, ECONNREFUSED for a refused one.
        int err = 0;
        socklen_t len = sizeof err;
        if (ready < 0)
            err = errno;
        else
            ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0)
            throw Error("cannot connect to " + where + ": " + errorText(err));
    }
    const int one = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one); // commands go out a byte at a time

    FdOwner wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (wake.get() < 0)
        throw Error("cannot create the reader's wake-up: " + errorText(errno));

    // Half a line or half a telnet command from the last connection must not run into this one.
    // The reset comes before the new reader starts because the splitter has no lock of its own.
    m_splitter.reset();
    {
        std::lock_guard writing(m_writeMutex);
        m_fd = fd.release();
    }
    m_wakeFd = wake.release();
    // Both flags are set before the thread starts. A reader that still saw m_stopping from the
    // last close would drop its first lines, and setting m_alive later could hide that the peer
    // has already gone.
    m_alive = true;
    m_stopping = false;
    // The reader gets its descriptors by value, so it can poll them without a lock and compare its
    // own fd with m_fd to notice a close.
    m_reader = std::thread(&TcpLineClient::readLoop, this, m_fd, m_wakeFd);
}

void TcpLineClient::disconnect()
{
    std::unique_lock lock(m_mutex);
    closeLocked(lock);
}

// Called with m_mutex held and returns with it held, but lets go of it during the join, so members
// read before the call may have changed after it.
void TcpLineClient::closeLocked(std::unique_lock<std::mutex> &lock)
{
    m_stopping = true;
    m_alive = false;
    // The reader never drains the eventfd, so one write is enough even while it is busy in the
    // handler: its next poll returns at once.
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_reader.joinable() && m_reader.get_id() != std::this_thread::get_id()) {
        // The reader's handler may need m_mutex (isConnected, write): let go while joining.
        std::thread reader = std::move(m_reader);
        lock.unlock();
        reader.join();
        lock.lock();
    }
    if (m_fd >= 0) {
        // Waits until a send in progress is over. Otherwise the descriptor could be closed, and
        // its number reused, under the writer.
        std::lock_guard writing(m_writeMutex);
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_fd = -1;
    }
    // Closed from the reader's own handler: the reader still polls the wake-up,
    // so it is closed after the join at the next connect, disconnect or destruction.
    if (!m_reader.joinable() && m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
}

void TcpLineClient::write(std::string_view bytes)
{
    std::string data;
    data.reserve(bytes.size());
    for (const char c : bytes) {
        data.push_back(c);
        // Telnet reads a single 255 as the start of a command, so the data 65 255 66 goes out as
        // 65 255 255 66.
        if (static_cast<unsigned char>(c) == 255)
            data.push_back(c);
    }
    // Fetched before m_writeMutex is taken, because writeTimeout() locks m_mutex, which comes
    // first in the lock order.
    const auto timeout = writeTimeout();
    std::lock_guard writing(m_writeMutex);
    // Checked under m_writeMutex, the lock under which m_fd is cleared. m_alive also catches a
    // peer that has gone while the socket is still open here.
    if (!m_alive || m_fd < 0)
        throw Error("not connected");
    writeRaw(m_fd, data, timeout);
}

std::chrono::milliseconds TcpLineClient::writeTimeout() const
{
    std::lock_guard lock(m_mutex);
    return m_writeTimeout;
}

// Sends everything or throws; the caller holds m_writeMutex. One deadline covers all the waits
// together, so a peer that takes a few bytes at a time does not start the time-out afresh.
void TcpLineClient::writeRaw(int fd, std::string_view bytes, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (pollUntil(&p, 1, deadline) > 0)
                continue;
            // Part of the bytes may be out already, so the connection is given up rather than
            // continued in the middle of a message.
            m_alive = false;
            throw Error("the peer takes no data");
        }
        const int err = errno;
        m_alive = false;
        throw Error("cannot send: " + errorText(err));
    }
}

void TcpLineClient::readLoop(int fd, int wakeFd)
{
    char buffer[4096];
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    bool replying = true; // until an answer cannot be sent; reading goes on to the end
    for (;;) {
        fds[0].revents = fds[1].revents = 0;
        const int ready = pollForever(fds, 2);
        // The wake-up is looked at before the socket, so a close wins over data that is still
        // waiting.
        if (ready < 0 || fds[1].revents != 0)
            break;
        // The socket's own revents need no look: recv() reports data, the peer's close and errors
        // alike.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) { // peer closed or socket failed: the connection is gone
            // Only the flag changes here. The descriptors stay open until closeLocked() runs.
            m_alive = false;
            break;
        }
        const auto lines = m_splitter.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        const std::string reply = m_splitter.takeReply();
        // Replies go out before the lines are handed on, so a slow handler does not hold up the
        // negotiation.
        if (!reply.empty() && replying) {
            const auto timeout = writeTimeout();
            std::lock_guard writing(m_writeMutex);
            // Once the connection is closed m_fd no longer equals fd, and that number may already
            // belong to another descriptor.
            if (m_fd == fd) {
                try {
                    writeRaw(fd, reply, timeout);
                } catch (const Error &) {
                    // writeRaw marked the connection dead; the lines that came
                    // before the peer went are still its last words.
                    replying = false;
                }
            }
        }
        for (const auto &line : lines) {
            // Looked at again for each line, since the handler may have called disconnect() during
            // the one before.
            if (m_stopping)
                break; // disconnected meanwhile: the rest is no longer wanted
            if (m_onLine)
                m_onLine(line);
        }
    }
}

} // namespace platform
