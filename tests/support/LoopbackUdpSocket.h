#pragma once

#include "Descriptor.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A UDP socket bound to 127.0.0.1 on a port the system chooses, for tests that
// answer (or ignore) datagrams as a device would.
class LoopbackUdpSocket {
public:
    struct Datagram {
        std::vector<std::uint8_t> bytes;
        std::uint16_t fromPort = 0;
    };

    LoopbackUdpSocket();
    ~LoopbackUdpSocket();
    LoopbackUdpSocket(const LoopbackUdpSocket &) = delete;
    LoopbackUdpSocket &operator=(const LoopbackUdpSocket &) = delete;

    std::uint16_t port() const { return m_port; }
    std::optional<Datagram> receive(std::chrono::milliseconds wait);
    void sendTo(std::uint16_t port, const std::vector<std::uint8_t> &bytes);
    int fd() const { return m_fd.get(); }

private:
    platform::FdOwner m_fd;
    std::uint16_t m_port = 0;
};
