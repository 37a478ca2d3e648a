/*
 * Sends one datagram from a fresh non-blocking socket, then goes back and forth between pollUntil
 * and recvfrom until the probed host answers or the time is up; the socket serves this one call
 * only.
 */
#include "UdpProbe.h"

#include "Descriptor.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

std::optional<std::vector<std::uint8_t>> UdpProbe::exchange(const std::string &host, std::uint16_t port,
                                                            const std::vector<std::uint8_t> &datagram,
                                                            std::chrono::milliseconds wait,
                                                            std::size_t maxAnswer)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    // The text must be a dotted IPv4 address; inet_pton looks up no host names.
    if (::inet_pton(AF_INET, host.c_str(), &peer.sin_addr) != 1)
        return std::nullopt;

    const FdOwner socket(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        return std::nullopt;
    const int fd = socket.get();

    if (::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr *>(&peer),
                 sizeof peer) != static_cast<ssize_t>(datagram.size()))
        return std::nullopt;

    // Fixed once before the loop, so that dropped datagrams and retries do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // recvfrom cuts a longer datagram to this size. The buffer has one byte even for a maxAnswer
    // of 0.
    std::vector<std::uint8_t> answer(maxAnswer > 0 ? maxAnswer : 1);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (pollUntil(&p, 1, deadline) <= 0)
            return std::nullopt;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n =
            ::recvfrom(fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ECONNREFUSED)
                continue; // ECONNREFUSED: an ICMP error of an earlier datagram, not an answer
            return std::nullopt;
        }
        if (fromLen == sizeof from && from.sin_family == AF_INET &&
            from.sin_addr.s_addr == peer.sin_addr.s_addr && from.sin_port == peer.sin_port) {
            // Shrinks the buffer to what came: of 512 bytes with 20 received, 20 are left. An
            // empty datagram gives an empty vector, which is not the same as no value.
            answer.resize(static_cast<std::size_t>(n));
            return answer;
        }
        // Someone else's datagram: keep waiting for the probed host.
    }
}

} // namespace platform
