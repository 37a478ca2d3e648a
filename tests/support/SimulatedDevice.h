#pragma once

#include "LinePace.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

// A device on the master side of a pseudo-terminal pair. The tool opens the
// slave side (portPath(), or "COMn" after mapComPort) as its serial port. A
// thread reads what the tool sends, cuts it into frames between prefix and
// suffix and calls onFrame for each; the default answers with the next
// scripted reply, else with the responder's answer, else stays silent.
//
// Family devices derive and override onFrame to answer their telegrams. The
// reader calls onFrame on its own thread. It starts when the tool is first led
// to the device (portPath or mapComPort), so after every constructor has run;
// a derived class calls stop() first in its destructor.
class SimulatedDevice {
public:
    // A reply: its pieces are written one by one with the pause between them
    // (a reply split across reads).
    struct Reply {
        std::vector<std::string> pieces;
        std::chrono::milliseconds pause{0};
    };

    SimulatedDevice();
    virtual ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice &) = delete;
    SimulatedDevice &operator=(const SimulatedDevice &) = delete;

    // The slave's device path, e.g. /dev/pts/7.
    const std::string &portPath() const
    {
        startReader();
        return m_path;
    }
    // The terminal settings of the port, read through the device's own hold
    // on it: a port opened for exclusive use cannot be opened a second time.
    termios portSettings() const;
    // Leads "COMn" to this device until the device goes.
    void mapComPort(unsigned number);

    // What a frame is cut by (STX and CR LF at first).
    void setDelimiters(const std::string &prefix, const std::string &suffix);

    // Every byte received so far, and the frames cut from them.
    std::string received() const;
    std::vector<std::string> frames() const;
    void clearReceived();
    bool waitForBytes(std::size_t count, std::chrono::milliseconds timeout) const;
    bool waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;

    // Sent after the next frame received, in the order scripted.
    void queueReply(const std::string &bytes);
    void queueReply(const Reply &reply);
    // Answers every frame that finds no scripted reply; empty: silence.
    void setResponder(std::function<std::string(const std::string &frame)> responder);

    // Keeps the line's pace (off at first): each byte received or sent
    // takes 10 bit times at the rate the tool set the port to, one after the
    // other, and a frame is taken once its last byte is through.
    void setPaced(bool paced) { m_paced = paced; }
    // The bytes written to the tool so far.
    std::size_t bytesSent() const;

    // Writes at once (as a device that talks unasked).
    void send(const std::string &bytes);
    void send(const Reply &reply);
    // The device goes away: the master side closes.
    void closeMaster();
    // Ends the reader; safe to call more than once.
    void stop();

    // STX, body, CR LF.
    static std::string frame(const std::string &body);
    // The body followed by its block check character in mode 1..3 (the
    // device's side of the check: XOR of the bytes, 7 bits, lifted by mode).
    static std::string withBcc(const std::string &body, int mode);

protected:
    // One frame: the bytes between prefix and suffix. Its answer's pace
    // starts when the frame's last byte was through, as a device answers at
    // once, not when this thread happened to wake.
    virtual void onFrame(const std::string &frame);
    // An answer held back on purpose: its pace starts when it goes.
    static void answerFromNow();

private:
    void startReader() const;
    void readLoop();
    void writeAll(const std::string &bytes);
    void writeRaw(const char *data, std::size_t size);
    // The port's rate while the line keeps its pace, else 0.
    std::uint32_t pacedRate() const;

    int m_master = -1;
    int m_slave = -1;
    int m_wake = -1;
    std::string m_path;
    std::vector<unsigned> m_mapped;
    // Started once, from the const portPath() as well.
    mutable std::mutex m_readerMutex;
    mutable std::thread m_reader;
    mutable bool m_readerStarted = false;
    std::atomic<bool> m_stopping{false};
    std::mutex m_writeMutex;
    std::atomic<bool> m_paced{false};
    // Innermost lock: taken under the others.
    mutable std::mutex m_paceMutex;
    LinePace m_line;
    std::size_t m_sent = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_received;
    std::vector<std::string> m_frames;
    std::string m_prefix = "\x02";
    std::string m_suffix = "\r\n";
    std::string m_partial;
    bool m_inFrame = false;
    std::deque<Reply> m_replies;
    std::function<std::string(const std::string &)> m_responder;
};
