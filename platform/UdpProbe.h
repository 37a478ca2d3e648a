#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One request/answer exchange over UDP with an IPv4 host.
class UdpProbe {
public:
    // Sends the datagram to host:port and waits up to `wait` for an answer of
    // at most maxAnswer bytes. Only a datagram from that host and port counts;
    // others are read and dropped while the wait goes on. No value when the
    // host text is no IPv4 address, the socket or the send fails, or no answer
    // came in time.
    static std::optional<std::vector<std::uint8_t>> exchange(const std::string &host, std::uint16_t port,
                                                             const std::vector<std::uint8_t> &datagram,
                                                             std::chrono::milliseconds wait,
                                                             std::size_t maxAnswer);
};

} // namespace platform
