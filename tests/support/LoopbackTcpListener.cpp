/*
 * Plays the server side of a TCP connection on the loopback address. The constructor binds and
 * listens, accept() hands out one Connection at a time, and that object owns its descriptor from
 * then on. Waits go through waitReadable() before the blocking call, so a silent peer costs no
 * more than the given time.
 */
#include "LoopbackTcpListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A hang-up makes a socket readable as well as data does, so callers still have to look at what
// recv returns.
bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline)
{
    pollfd p{fd, POLLIN, 0};
    return platform::pollUntil(&p, 1, deadline) > 0;
}
} // namespace

LoopbackTcpListener::LoopbackTcpListener()
{
    m_fd.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!m_fd.valid())
        throw std::runtime_error("cannot open the test listener");
    const int one = 1;
    ::setsockopt(m_fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname below writes the chosen port back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(m_fd.get(), reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(m_fd.get(), 4) != 0 || ::getsockname(m_fd.get(), reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        throw std::runtime_error("cannot bind the test listener");
    m_port = ntohs(addr.sin_port);
}

LoopbackTcpListener::~LoopbackTcpListener() = default;

std::unique_ptr<LoopbackTcpListener::Connection> LoopbackTcpListener::accept(std::chrono::milliseconds wait)
{
    if (!waitReadable(m_fd.get(), std::chrono::steady_clock::now() + wait))
        return nullptr;
    const int fd = ::accept4(m_fd.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<Connection>(fd);
}

LoopbackTcpListener::Connection::~Connection()
{
    close();
}

void LoopbackTcpListener::Connection::close()
{
    // The check lets the destructor run after an explicit close() without a second shutdown.
    if (m_fd.valid()) {
        ::shutdown(m_fd.get(), SHUT_RDWR);
        m_fd.reset();
    }
}

std::string LoopbackTcpListener::Connection::read(std::chrono::milliseconds wait)
{
    if (!m_fd.valid() || !waitReadable(m_fd.get(), std::chrono::steady_clock::now() + wait))
        return {};
    char buffer[4096];
    const ssize_t n = ::recv(m_fd.get(), buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool LoopbackTcpListener::Connection::readUntil(std::string &out, std::string_view terminator,
                                                std::chrono::milliseconds wait)
{
    // One deadline covers the whole loop, so bytes that trickle in don't extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!out.ends_with(terminator)) {
        if (!m_fd.valid() || !waitReadable(m_fd.get(), deadline))
            return false;
        // Taking one byte at a time leaves whatever follows the terminator in the socket for the
        // next read.
        char c = 0;
        if (::recv(m_fd.get(), &c, 1, 0) != 1)
            return false;
        out.push_back(c);
    }
    return true;
}

bool LoopbackTcpListener::Connection::waitForClose(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    char buffer[256];
    while (m_fd.valid() && waitReadable(m_fd.get(), deadline)) {
        const ssize_t n = ::recv(m_fd.get(), buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative result an error such as a reset; both count as
        // closed.
        if (n <= 0)
            return true;
    }
    return false;
}

void LoopbackTcpListener::Connection::write(std::string_view bytes)
{
    while (m_fd.valid() && !bytes.empty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would
        // end the test program. A partial send is continued with the rest.
        const ssize_t n = ::send(m_fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}
