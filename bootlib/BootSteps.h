#pragma once

// The step runner the three engines share. A step list is a table of rows:
// a command with the answer it waits for, a move of the line to the boot
// rate, a range, or a block loop over the image or a kernel slot. Each
// command is sent until its answer begins as expected, five sends at most,
// then the runner raises the engine's "no answer" code; event 6 follows
// every send. A row of the engine's own kind goes back to the engine.

#include "Boot.h"
#include "BootTrace.h"
#include "TSerialFrame.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace bootlib {

// The boot loader's rate command for a boot rate; empty for a rate without one.
std::string rateCommandOf(std::uint32_t bootBaudRate);

enum class StepKind : std::uint8_t {
    Command,     // send the row's command (none: await an answer)
    RateCommand, // the boot rate's "UC" command
    Reopen,      // the line moves to the boot rate
    Range,       // position and end become the row's range
    Write,       // "UW" blocks of the image from position to end
    LoadKernel,  // "UL" blocks of the row's kernel slot
    ReadBack,    // "UR" blocks, each reply reported against the image
    Own,         // the engine's own step, by the row's number
};

// The ranges a row can name.
enum StepRange : int {
    ApplicationControlBlockRange,
    ApplicationRange,
    BootLoaderControlBlockRange,
    BootLoaderRange,
};

// What a command waits for.
struct Answer {
    // The answer begins so: its first three characters, ignoring case.
    std::string_view expected = "US0";
    // A read: the answer carries its data too, or nothing would be compared.
    bool withData = false;
    // Reported with the progress of the Dremo 200's second processor.
    bool second = false;
    // A pause after the accepted answer.
    std::chrono::milliseconds settle{0};
};

struct StepRow {
    StepKind kind = StepKind::Command;
    const char *command = nullptr;
    Answer answer{};
    int bcc = -1;                    // the frame's block check mode first (-1: as it is)
    std::uint16_t reopenTimeout = 0; // the line reopened with this per-byte time-out first
    int which = 0;                   // Range: a StepRange; LoadKernel: the kernel; Own: the engine's step
};
using StepList = std::vector<StepRow>;

// The rows the engines' lists share.
namespace steps {
inline constexpr StepRow ui0{.command = "UI0"};
inline constexpr StepRow ufc{.command = "UFC"};
inline constexpr StepRow ufe{.command = "UFE"};
inline constexpr StepRow ufw{.command = "UFW"};
inline constexpr StepRow ufr{.command = "UFR"};
inline constexpr StepRow ua{.command = "UA"};
inline constexpr StepRow ue0111{.command = "UE0111"};
inline constexpr StepRow uq{.command = "UQ"};
inline constexpr StepRow rateCommand{.kind = StepKind::RateCommand};
inline constexpr StepRow reopen{.kind = StepKind::Reopen};
inline constexpr StepRow writeRange{.kind = StepKind::Write};
inline constexpr StepRow readBackRange{.kind = StepKind::ReadBack, .answer = {.withData = true}};
inline constexpr StepRow applicationBlock{.kind = StepKind::Range, .which = ApplicationControlBlockRange};
inline constexpr StepRow application{.kind = StepKind::Range, .which = ApplicationRange};
inline constexpr StepRow bootLoaderBlock{.kind = StepKind::Range, .which = BootLoaderControlBlockRange};
inline constexpr StepRow bootLoader{.kind = StepKind::Range, .which = BootLoaderRange};
constexpr StepRow own(int step)
{
    return {.kind = StepKind::Own, .which = step};
}
} // namespace steps

// What an engine gives the runner.
struct StepSettings {
    BOOT_CALLBACK callback = nullptr;
    RaiseEngineCode raise = nullptr;
    BootTrace *trace = nullptr; // null: nothing traced
    int reads = 255;            // single-byte reads an answer may take
    bool pauseAfterOpen = true; // 100 ms after the line opens
    std::uint32_t blockSize = 32;
    std::uint32_t bootBaudRate = 9600;
    // The image with its first byte's address, and the fill byte past it.
    std::span<const std::uint8_t> image;
    std::uint64_t imageBase = 0;
    std::uint8_t fillByte = 0xFF;
    // The ranges the rows name, by StepRange.
    std::pair<std::uint64_t, std::uint64_t> ranges[4]{};
    // The kernels' slots and their start and end addresses, by kernel.
    std::function<std::span<const std::uint8_t>(int kernel)> kernelSlot;
    std::function<std::pair<std::uint32_t, std::uint32_t>(int kernel)> kernelRange;
    // Event 6's numbers after a send (none: no event), from position, end
    // and whether the answer is the second processor's.
    std::function<std::optional<std::pair<std::uint32_t, std::uint32_t>>(std::uint64_t, std::uint64_t, bool)>
        progress;
    // Event 81's numbers for the block read before position.
    std::function<std::pair<std::uint32_t, std::uint32_t>(std::uint64_t, std::uint64_t)> readBackAt;
};

class StepRunner {
public:
    StepRunner(TSERIALFRAME &frame, StepSettings settings);

    // Opens the line (and waits, when the engine does) and purges it.
    void open();
    // The rows in order; Own rows go to own.
    void run(const StepList &rows, const std::function<void(const StepRow &)> &own = {});

    // Sends the command (empty: awaits an answer first, then sends the last
    // command again) until the answer is accepted.
    void exchange(const std::string &command, const Answer &answer = {});
    // The boot rate's "UC" command; a rate without one raises serial code 2.
    void rateCommand();
    // Closes the line, sets its rate (0: as it is), its time-out (0: as it
    // is) and its block check (-1: as it is), opens it again.
    void reopen(std::uint32_t rate, std::uint16_t timeout = 0, int bcc = -1);
    // "UW" blocks from position to end, or up to stop; digits gives a block's.
    void write(const std::function<std::string(std::uint64_t)> &digits, std::uint64_t stop = ~0ull);
    // "UR" blocks from position to end; each block's reply is reported
    // against its expected digits when the next one is asked for.
    void readBack(const std::function<std::string(std::uint64_t)> &digits, bool withData = true);
    // Event 81 for the last reply against the expected digits when it
    // carries data: answer 2 raises 53, any other non-zero answer 51.
    void reportReadBack(const std::string &expected, std::uint32_t a, std::uint32_t b);

    // The image's digits of a block; bytes past the image are the fill byte.
    std::string imageDigits(std::uint64_t block, std::uint64_t count) const;

    TSERIALFRAME &frame;
    StepSettings settings;
    std::uint64_t position = 1;
    std::uint64_t end = 1;
    std::string lastReply;
    std::string lastCommand;
};

} // namespace bootlib
