/*
 * Exchanges single datagrams over the loopback address: the constructor binds to a port the kernel
 * picks and reads it back, receive() reports the sender's port, and sendTo() can answer to that
 * port.
 */
#include "LoopbackUdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

LoopbackUdpSocket::LoopbackUdpSocket()
{
    m_fd.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!m_fd.valid())
        throw std::runtime_error("cannot open the test UDP socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(m_fd.get(), reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::getsockname(m_fd.get(), reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        throw std::runtime_error("cannot bind the test UDP socket");
    m_port = ntohs(addr.sin_port);
}

LoopbackUdpSocket::~LoopbackUdpSocket() = default;

std::optional<LoopbackUdpSocket::Datagram> LoopbackUdpSocket::receive(std::chrono::milliseconds wait)
{
    pollfd p{m_fd.get(), POLLIN, 0};
    if (platform::pollUntil(&p, 1, std::chrono::steady_clock::now() + wait) <= 0)
        return std::nullopt;
    Datagram datagram;
    // Larger than the biggest UDP payload, so no datagram is cut off; the vector shrinks to the
    // real length below.
    datagram.bytes.resize(65536);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(m_fd.get(), datagram.bytes.data(), datagram.bytes.size(), 0,
                                 reinterpret_cast<sockaddr *>(&from), &len);
    // An empty datagram gives 0 here and is returned with no bytes, which keeps it apart from
    // nullopt for a timeout or an error.
    if (n < 0)
        return std::nullopt;
    datagram.bytes.resize(static_cast<std::size_t>(n));
    datagram.fromPort = ntohs(from.sin_port);
    return datagram;
}

void LoopbackUdpSocket::sendTo(std::uint16_t port, const std::vector<std::uint8_t> &bytes)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Ports are kept in host order in this class and swapped at the socket calls.
    to.sin_port = htons(port);
    ::sendto(m_fd.get(), bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
}
