#pragma once

#include "TelnetLineSplitter.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// A telnet line connection to one IPv4 host over a TCP socket. A reader thread
// splits the received bytes into lines (TelnetLineSplitter) and hands each
// complete line, in order, to the line handler; a line longer than
// TelnetLineSplitter::maxLineLength is dropped whole. What the peer sent
// before it went away is handed out even when the answer to its negotiation
// can no longer be sent. The handler runs on the reader
// thread; it may call write() and isConnected(), and disconnect() (which then
// leaves the join to the next connect or the destructor).
class TcpLineClient {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    using LineHandler = std::function<void(std::string line)>;

    explicit TcpLineClient(LineHandler onLine);
    ~TcpLineClient();
    TcpLineClient(const TcpLineClient &) = delete;
    TcpLineClient &operator=(const TcpLineClient &) = delete;

    // Dotted IPv4 address of the peer; takes effect at the next connect.
    void setHost(const std::string &host);
    std::string host() const;
    void setPort(std::uint16_t port);
    std::uint16_t port() const;
    void setConnectTimeout(std::chrono::milliseconds timeout);
    // Longest wait for the socket to take more bytes in write().
    void setWriteTimeout(std::chrono::milliseconds timeout);

    // Opens the connection and starts the reader; nothing when already
    // connected. Throws Error with the reason (bad host, refused, time-out).
    void connect();
    // Stops the reader and closes the socket; safe when not connected.
    void disconnect();
    // True from a successful connect until disconnect or until the peer
    // closed the connection or the socket failed.
    bool isConnected() const;
    // Sends the bytes as telnet data (a byte 255 is doubled). Throws Error when
    // not connected or when the socket fails or stays full past the write
    // time-out; a failure ends the connection.
    void write(std::string_view bytes);

private:
    void readLoop(int fd, int wakeFd);
    void writeRaw(int fd, std::string_view bytes, std::chrono::milliseconds timeout);
    std::chrono::milliseconds writeTimeout() const;
    void closeLocked(std::unique_lock<std::mutex> &lock);

    LineHandler m_onLine;
    // Lock order: m_mutex, then m_writeMutex. m_fd changes only under both.
    mutable std::mutex m_mutex;
    std::mutex m_writeMutex; // one writer at a time on the socket
    std::string m_host;
    std::uint16_t m_port = 23;
    std::chrono::milliseconds m_connectTimeout{500};
    std::chrono::milliseconds m_writeTimeout{1000};
    int m_fd = -1;
    int m_wakeFd = -1;
    std::thread m_reader;
    std::atomic<bool> m_alive{false};
    std::atomic<bool> m_stopping{false}; // disconnect asked: no line is handed out any more
    TelnetLineSplitter m_splitter; // reader thread only
};

} // namespace platform
