#pragma once

#include "LinePace.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

// A device of the Quilby 2x boot engine's families on the master side of a
// pseudo-terminal, from its application down to its primary loader:
//  - Application: answers "V", "VK" and "VB" with its family's version
//    texts (name, "V" version, date, checksum at the firmware dialog's
//    columns) and "PC20" with "PS0"; "UI0" starts its boot loader.
//  - BootLoader: answers every command on kind-1 frames (STX, command and
//    block check, CR LF), checking the framing and the block check, with
//    "US0" (plus the data of "UR"); "UCn0000" moves its line to that rate,
//    "UQ" restarts the application at the normal rate. The 256 KiB flash
//    is erased by "UE0111" after "UFE" and written by "UW" after "UFW"
//    (bits only cleared, as flash does).
//  - Primary: silent to frames; speaks the primary loader's byte protocol
//    at 9600 baud and then serves the kernel lists (Kernel: "UL", "UA",
//    "UE0111", "UCn0000", "UW").
// The Quilby 8 family (Quilby 8, Tarnel 8, Korvel 7) differs: its flash is
// 512 KiB from the application control block (flashBase), its application
// answers "UI0" (with "US0", or the fault's text), the Tarnel 8 parameter
// "PR30480001" with "PT3004800" and a digit, "PT..." with "PS0", "CIH?" with
// its interface mode ("CIH=S", "CIH=H" switch it) and "PC20" with "PS0" only
// in mode S; its boot loader answers "UD1" to "UD3" with version texts,
// erases on the map's erase commands and takes "UW"/"UR" blocks of 256.
// The Dremo 200 keeps a rate parameter ("PR30129001" answered "PT30129" and
// its code, "PT300129" and a code sets it, "PS0"): its application restarts
// at that rate after the boot loader's "UQ" or after "r", and then sends
// the start message "s". "UI4" enters its second processor's loader, which
// erases its 0x20000 words on "UE0004", takes "UW" blocks of up to 16 words
// (address, count of bytes as two decimal digits, four digits a word),
// answers "UR" with them and leaves on "UQ".
// A frame is understood only when the tool's side of the line (the slave's
// settings) runs at the device's rate. The device keeps the line's pace: 10
// bits per byte at its rate, in both directions, unless pacing is off.
class SimulatedBootLoader {
public:
    enum class Family { Quilby2x, Tarnel3x, Gimsa90, Quilby8, Tarnel8, Korvel7, Dremo200 };
    // Second: the Dremo 200's second processor takes its word commands.
    enum class State { Application, BootLoader, Primary, Kernel, Second };

    struct Faults {
        bool silent = false;                 // answers nothing at all
        int wrongReplies = 0;                // the next n boot commands get "US1"
        int silentAfterBlock = -1;           // no answer after this many "UW" blocks
        int closeAfterBlock = -1;            // the master closes after answering this many "UW" blocks
        long changedReadBackAt = -1;         // this flash address reads back changed
        long dollarCheckAt = -1;             // the read of the block here ends in the check "$"
        bool readsWithoutData = false;       // "UR" is answered with a bare "US0"
        bool secondReadsWithoutData = false; // the same of the Dremo 200's second processor
        std::chrono::milliseconds late{0};   // every answer comes this much later
        std::string factoryReply = "PS0";    // the answer to "PC20"
        std::string versionReply{};          // not empty: the application's answer to "V"
        std::string ui0Reply = "US0";        // Quilby 8 application: the answer to "UI0"
        char parameterDigit = '1';           // Tarnel 8: the value "PR30480001" reports
        char interfaceMode = 'H';            // Quilby 8: the interface mode at the start
        std::map<std::string, std::string> replies{}; // an answer by command, before any other
    };

    struct Frame {
        std::string payload;
        std::uint32_t rate; // the tool's line rate when the frame came
        bool understood;
    };

    static constexpr std::size_t flashSize = 0x40000;
    static constexpr std::size_t quilby8FlashSize = 0x80000;

    explicit SimulatedBootLoader(Family family, std::uint32_t normalRate = 9600);
    // Quilby 8 family: the address of the flash's first byte (0xF80000 by
    // default); each erase command moves it to its map's control block.
    void setFlashBase(std::uint32_t base);
    // The erase commands the boot loader carried out, in order.
    std::vector<std::string> erases() const;
    char interfaceMode() const;
    // Dremo 200: the second processor's words, and the rate parameter.
    std::vector<std::uint16_t> secondFlash() const;
    std::uint32_t rateParameter() const;
    ~SimulatedBootLoader();
    SimulatedBootLoader(const SimulatedBootLoader &) = delete;
    SimulatedBootLoader &operator=(const SimulatedBootLoader &) = delete;

    const std::string &portPath() const { return m_path; }

    // The state and the rate its line runs at (0: the normal rate).
    void setState(State state, std::uint32_t lineRate = 0);
    State state() const;
    std::uint32_t lineRate() const;
    void setFaults(const Faults &faults);
    void setPaced(bool paced);

    std::vector<std::uint8_t> flash() const;
    void setFlash(const std::vector<std::uint8_t> &bytes);

    std::vector<Frame> frames() const;
    // The boot commands understood, without their block check.
    std::vector<std::string> commands() const;
    // Frames whose block check or form was wrong.
    int protocolErrors() const;
    std::size_t bytesReceived() const;
    std::size_t bytesSent() const;
    // The time the bytes of both directions took on the line, each at the
    // rate it went at (0 when unpaced).
    std::chrono::nanoseconds lineTime() const;
    // The kernel bytes the primary loader took, and the kernel lists' "UL" bytes.
    std::vector<std::uint8_t> primaryKernel() const;
    int kernelsStarted() const;

    // The tool's side of the line, read through the device's own hold on it.
    std::uint32_t slaveRate() const;
    termios slaveSettings() const;

    // The device goes away: the master side closes.
    void closeMaster();

    // Whether the device is still busy with what the tool sent: bytes on
    // their way to it, or an answer it has not sent yet.
    bool busy() const;
    // The same of any simulated boot loader alive: the boot library's tests
    // let its time-outs wait while it holds (bootlib::setPeerBusy).
    static bool anyBusy();

    // The version text of the family for "V", "VK" or "VB".
    static std::string versionText(Family family, const std::string &query);
    // A Quilby 8 family version text: the fields at the columns the firmware
    // dialog reads (name 12 from 8, version 8 from 21, date 10 from 31,
    // checksum 8 from 61), the marker after them.
    static std::string fixedFieldText(const std::string &name, const std::string &version,
                                      const std::string &date, const std::string &checksum,
                                      const std::string &marker);
    // The block check of the boot frames (printable XOR of the payload).
    static char blockCheck(const std::string &payload);
    // The boot loader's reply to "UR" for the bytes read, block check
    // included: "US0", their count, their digits.
    static std::string readBackReply(const std::vector<std::uint8_t> &bytes);

private:
    void run();
    void onBytes(const std::uint8_t *data, std::size_t size);
    void onPrimaryByte(std::uint8_t byte);
    void onFrame(const std::string &payload);
    std::string answerApplication(const std::string &payload, bool &silence);
    std::string answerBootLoader(const std::string &payload, bool &silence);
    void reply(const std::string &bytes, bool framed);
    void writeRaw(const std::string &bytes);
    std::string answerQuilby8(const std::string &payload, bool &silence);
    std::string answerDremo(const std::string &payload, bool &silence);
    std::string answerSecond(const std::string &payload, bool &silence);
    // The application restarts at its rate parameter and says so.
    void restartDremo();
    bool quilby8() const;
    // The rate the line keeps its pace at (0: no pace).
    std::uint32_t pacedRate() const;
    void closeMasterLocked();

    Family m_family;
    std::uint32_t m_normalRate;
    int m_master = -1;
    int m_slave = -1;
    int m_wake = -1;
    std::string m_path;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_busy{false};

    mutable std::mutex m_mutex;
    State m_state = State::Application;
    std::uint32_t m_lineRate;
    Faults m_faults;
    bool m_paced = true;
    std::vector<std::uint8_t> m_flash;
    std::uint32_t m_flashBase = 0;
    std::vector<std::string> m_erases;
    char m_interfaceMode = 'H';
    std::uint32_t m_rateParameter;
    std::vector<std::uint16_t> m_secondFlash;
    std::vector<Frame> m_frames;
    std::vector<std::string> m_commands;
    int m_protocolErrors = 0;
    std::size_t m_received = 0;
    std::size_t m_sent = 0;
    bool m_eraseEnabled = false;
    bool m_writeMode = false;
    int m_blocksWritten = 0;
    int m_kernelsStarted = 0;
    bool m_silenced = false;
    std::string m_partial;
    bool m_inFrame = false;
    // Primary loader: 0 wait for sync, 1 synced, 2 length high, 3 length low, 4 kernel bytes.
    int m_primaryStep = 0;
    unsigned m_kernelLength = 0;
    std::vector<std::uint8_t> m_primaryKernel;
    LinePace m_line;
};
