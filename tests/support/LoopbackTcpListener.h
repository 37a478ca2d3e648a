#pragma once

#include "Descriptor.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A TCP listener on 127.0.0.1 on a port the system chooses, for tests that
// play the device side of a network connection.
class LoopbackTcpListener {
public:
    // One accepted connection (the device side).
    class Connection {
    public:
        explicit Connection(int fd) : m_fd(fd) {}
        ~Connection();
        Connection(const Connection &) = delete;
        Connection &operator=(const Connection &) = delete;

        // Waits up to `wait` for bytes and returns what arrived (empty: none,
        // or the peer closed).
        std::string read(std::chrono::milliseconds wait);
        // Reads until `out` ends with the terminator; false when the wait ran out
        // or the peer closed first. Bytes read stay in `out`.
        bool readUntil(std::string &out, std::string_view terminator, std::chrono::milliseconds wait);
        // True when the peer closed the connection within the wait (bytes
        // arriving meanwhile are dropped).
        bool waitForClose(std::chrono::milliseconds wait);
        void write(std::string_view bytes);
        void close();
        int fd() const { return m_fd.get(); }

    private:
        platform::FdOwner m_fd;
    };

    LoopbackTcpListener();
    ~LoopbackTcpListener();
    LoopbackTcpListener(const LoopbackTcpListener &) = delete;
    LoopbackTcpListener &operator=(const LoopbackTcpListener &) = delete;

    std::uint16_t port() const { return m_port; }
    // The next connection, or null when none came within the wait.
    std::unique_ptr<Connection> accept(std::chrono::milliseconds wait);
    int fd() const { return m_fd.get(); }

private:
    platform::FdOwner m_fd;
    std::uint16_t m_port = 0;
};
