/*
 * Runs a table of steps against a boot loader on a serial line, sending commands and checking the
 * answers. run takes the rows in order and turns the command and block rows into calls of
 * exchange, which does the sending, waiting and repeating. Range rows set position and end, the
 * block loops move position on, and the progress numbers are made from both, so a range must be in
 * place before its loop starts. lastReply carries a read-back answer from exchange to
 * reportReadBack.
 */
#include "BootSteps.h"

#include "BootText.h"
#include "BootTiming.h"

namespace bootlib {

using namespace std::chrono_literals;

namespace {

struct RateCommand {
    std::uint32_t code;
    const char *command;
};

constexpr RateCommand kRateCommands[] = {
    {24, "UC20000"},  {48, "UC30000"},   {96, "UC40000"},   {192, "UC50000"},  {384, "UC60000"},
    {576, "UC70000"}, {1152, "UC80000"}, {1280, "UC10000"}, {2560, "UC90000"},
};

} // namespace

// Integer division drops the last two digits before the lookup, so 115200 becomes 1152 and gives
// UC80000, while 1200 becomes 12, matches no entry and gives an empty string.
std::string rateCommandOf(std::uint32_t bootBaudRate)
{
    for (const RateCommand &entry : kRateCommands)
        if (entry.code == bootBaudRate / 100)
            return entry.command;
    return {};
}

StepRunner::StepRunner(TSERIALFRAME &line, StepSettings given) : frame(line), settings(std::move(given)) {}

void StepRunner::open()
{
    frame.Open();
    if (settings.pauseAfterOpen)
        pause(100ms);
    frame.Purge();
}

// An empty command skips the first send: the runner listens once and then repeats lastCommand, up
// to four times. Any other command goes out up to five times. No more than three expected
// characters count, so PT30129 is compared as PT3. After the last try the loop has no exit but
// raise, which must therefore throw.
void StepRunner::exchange(const std::string &command, const Answer &answer)
{
    bool await = command.empty();
    if (!await)
        lastCommand = command;
    const std::string_view head = answer.expected.substr(0, 3);
    for (int tries = 5;;) {
        if (!await) {
            // Purging before a send keeps late bytes of an earlier answer from being taken as the
            // answer to this one.
            frame.Purge();
            frame.Send(lastCommand);
            if (settings.trace)
                settings.trace->line(lastCommand);
        }
        await = false;
        if (settings.callback && settings.progress)
            if (const auto numbers = settings.progress(position, end, answer.second))
                report(settings.callback, settings.raise, bootevent::CommandSent, lastReply, numbers->first,
                       numbers->second);
        --tries;
        std::string reply;
        frame.Receive(reply, settings.reads);
        if (settings.trace)
            settings.trace->line(reply);
        lastReply = reply;
        if (startsWithNoCase(reply, head) && (!answer.withData || carriesData(reply))) {
            if (answer.settle.count() > 0)
                pause(answer.settle);
            return;
        }
        if (tries <= 0)
            settings.raise(enginecode::NoAnswer);
    }
}

void StepRunner::rateCommand()
{
    const std::string command = rateCommandOf(settings.bootBaudRate);
    if (command.empty())
        throw TCOMM_EXPN(serialcode::BaudRate);
    exchange(command);
}

void StepRunner::reopen(std::uint32_t rate, std::uint16_t timeout, int bcc)
{
    frame.Close();
    if (rate)
        frame.SetBaudRate(rate);
    if (timeout)
        frame.SetTimeout(timeout);
    if (bcc >= 0)
        frame.SetBccMode(bcc);
    frame.Open();
}

std::string StepRunner::imageDigits(std::uint64_t block, std::uint64_t count) const
{
    return hexBytes(settings.image, block - settings.imageBase, count, settings.fillByte);
}

void StepRunner::write(const std::function<std::string(std::uint64_t)> &digits, std::uint64_t stop)
{
    const std::string count = std::to_string(settings.blockSize);
    while (position < end && position < stop) {
        const std::uint64_t block = position;
        // position moves on before the exchange, so the progress callback sees the end of the
        // block being sent, while block keeps its start for the address and digits. With a range
        // of 0 to 70 and blocks of 32, whole blocks go out at 0, 32 and 64.
        position += settings.blockSize;
        exchange("UW" + hexAddress(static_cast<std::uint32_t>(block)) + count + digits(block));
    }
}

void StepRunner::reportReadBack(const std::string &expected, std::uint32_t a, std::uint32_t b)
{
    if (!carriesData(lastReply) || !settings.callback)
        return;
    const std::uint8_t answer =
        callBack(settings.callback, bootevent::BlockReadBack, lastReply + "$$" + expected, a, b);
    if (answer == 2)
        settings.raise(enginecode::ReadBackDiffers);
    if (answer != 0)
        settings.raise(enginecode::Canceled);
}

void StepRunner::readBack(const std::function<std::string(std::uint64_t)> &digits, bool withData)
{
    const std::string count = std::to_string(settings.blockSize);
    std::string expected;
    while (position < end) {
        const auto [a, b] = settings.readBackAt(position, end);
        // At this point lastReply and expected both belong to the block before position, so the
        // report must come before expected is replaced. On the first turn the reply is still that
        // of an earlier command, and a short one is not reported.
        reportReadBack(expected, a, b);
        const std::uint64_t block = position;
        expected = digits(block);
        position += settings.blockSize;
        exchange("UR" + hexAddress(static_cast<std::uint32_t>(block)) + count, {.withData = withData});
    }
}

void StepRunner::run(const StepList &rows, const std::function<void(const StepRow &)> &own)
{
    for (const StepRow &row : rows) {
        switch (row.kind) {
        case StepKind::Command:
            if (row.reopenTimeout)
                reopen(0, row.reopenTimeout, row.bcc);
            else if (row.bcc >= 0)
                frame.SetBccMode(row.bcc);
            exchange(row.command ? row.command : "", row.answer);
            break;
        case StepKind::RateCommand:
            rateCommand();
            break;
        case StepKind::Reopen:
            frame.Close();
            frame.SetBaudRate(settings.bootBaudRate);
            frame.Open();
            if (settings.pauseAfterOpen)
                pause(100ms);
            break;
        case StepKind::Range:
            std::tie(position, end) = settings.ranges[row.which];
            break;
        case StepKind::Write:
            write([this](std::uint64_t block) { return imageDigits(block, settings.blockSize); });
            break;
        case StepKind::LoadKernel: {
            const std::span<const std::uint8_t> slot = settings.kernelSlot(row.which);
            const auto [start, kernelEnd] = settings.kernelRange(row.which);
            const std::string count = std::to_string(settings.blockSize);
            // Here position is an offset into the slot, not an address; start is added for the
            // comparison and the command. This row does not reset it, so it must hold the kernel's
            // first offset beforehand.
            while (static_cast<std::uint32_t>(start + position) < kernelEnd) {
                const std::uint64_t block = position;
                position += settings.blockSize;
                exchange("UL" + hexAddress(static_cast<std::uint32_t>(start + block)) + count +
                         hexBytes(slot, block, settings.blockSize, settings.fillByte));
            }
            break;
        }
        case StepKind::ReadBack:
            readBack([this](std::uint64_t block) { return imageDigits(block, settings.blockSize); },
                     row.answer.withData);
            break;
        case StepKind::Own:
            if (own)
                own(row);
            break;
        }
    }
}

} // namespace bootlib
