#pragma once

#include "LoopbackTcpListener.h"
#include "LoopbackUdpSocket.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A network bar-code reader on 127.0.0.1, for dialogue tests: telnet lines on
// a TCP port and the presence probe on a UDP port, both chosen by the system.
//
// On every connection it sends its welcome line and the prompt ">", and after
// each command line (CR LF) its reply line and the prompt again, so the client
// sees replies as ">reply". It plays the parameter dialogue of the network
// readers: version query "V", dynamic mode ("dym?", "DYM=nnn", "dym=100",
// "SOS"), session commands "PC31", "PC13", "PC01", item telegrams "PT301" /
// "PT302" (checked and written into its memory) and reads "PR33" (answered
// from its memory), each telegram with its mode-3 check character. A session
// lock makes "PC31" answer "PS=10" until the dynamic mode is left.
class PtkTelnetClient;

class SimulatedNetworkReader {
public:
    SimulatedNetworkReader();
    ~SimulatedNetworkReader();
    SimulatedNetworkReader(const SimulatedNetworkReader &) = delete;
    SimulatedNetworkReader &operator=(const SimulatedNetworkReader &) = delete;

    std::uint16_t tcpPort() const { return m_listener.port(); }
    std::uint16_t udpPort() const { return m_udp.port(); }
    // Points the client at this reader's ports, without its pauses between
    // characters, so that a dialogue takes milliseconds.
    void aim(PtkTelnetClient &client) const;

    // --- behaviour (each may be changed at any time) ---
    void setWelcome(const std::string &line);
    void setVersionReply(const std::string &reply);
    // Two-digit mode as "dym?" reports it ("02": no dynamic mode active).
    void setDynamicMode(const std::string &digits);
    std::string dynamicMode() const;
    // "PC31" answers "PS=10" while locked; "dym=100" unlocks when unlockByLeave.
    void setSessionLocked(bool locked, bool unlockByLeave = true);
    // Probe answers: off, from the probed port, or from a second socket.
    enum class Probe { Answer, Silent, WrongSender };
    void setProbe(Probe probe);
    // A command starting with this text is answered with `reply` (once when
    // `once`); an empty reply swallows it.
    void overrideReply(const std::string &commandStart, const std::string &reply, bool once = false);
    // A command starting with this text makes the reader close the connection
    // without answer, once.
    void dropConnectionOn(const std::string &commandStart);
    // Sends a raw text to the connected client.
    void sendRaw(const std::string &bytes);
    // Closes the current connection.
    void hangUp();
    // Sends nothing more on the current connection (the client sees its end)
    // but goes on reading it: a close with unread bytes would reset the
    // connection and drop what was still on its way to the client.
    void finishSending();

    // Plays one command as if it came over TCP (recorded, answered): the
    // reply, empty for none. For the reader on a serial line.
    std::string answer(const std::string &command);

    // --- what happened ---
    // Command lines as received, without CR LF, in order.
    std::vector<std::string> commands() const;
    // Every byte received over TCP.
    std::string receivedBytes() const;
    void clearRecords();
    int connectionCount() const;
    int probeCount() const;
    std::vector<std::uint8_t> lastProbe() const;
    bool connected() const;
    // Waits until `count` commands arrived in total.
    bool waitForCommands(std::size_t count, std::chrono::milliseconds wait) const;
    bool waitForConnections(int count, std::chrono::milliseconds wait) const;

    // The reader's parameter memory (hex digits are stored as bytes).
    std::vector<std::uint8_t> memory() const;
    void setMemory(std::size_t address, const std::vector<std::uint8_t> &bytes);

    // The check character of the telegrams (mode 3).
    static char bcc(const std::string &text);

private:
    void run();
    void onConnection();
    void onBytes(const std::string &bytes);
    void onProbe();
    std::string handleLocked(const std::string &line);  // records, then plays
    std::string playLocked(const std::string &command); // the reply, or the drop mark

    LoopbackTcpListener m_listener;
    LoopbackUdpSocket m_udp;
    LoopbackUdpSocket m_stranger;
    int m_wakeFd = -1;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::unique_ptr<LoopbackTcpListener::Connection> m_connection;
    std::string m_pending;
    std::string m_welcome = "Quilby 500 network reader";
    std::string m_version = "Quilby500 V 01.23";
    std::string m_dym = "02";
    bool m_locked = false;
    bool m_unlockByLeave = true;
    Probe m_probe = Probe::Answer;
    struct Override {
        std::string reply;
        bool once;
    };
    std::vector<std::pair<std::string, Override>> m_overrides;
    std::string m_dropOn;
    std::vector<std::string> m_commands;
    std::string m_bytes;
    int m_connections = 0;
    int m_probes = 0;
    std::vector<std::uint8_t> m_lastProbe;
    std::vector<std::uint8_t> m_memory = std::vector<std::uint8_t>(8192, 0);
};
