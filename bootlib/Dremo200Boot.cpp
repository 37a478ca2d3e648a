/*
 * Loads or verifies the firmware of a device with two processors, whose parts share one S-record
 * file. SetDataSet comes first: it fills the main byte image and the second word image, checks
 * their control blocks and, when state is 1, reads the kernels. Boot then either verifies with two
 * step lists or asks the device for its state and picks the lists that fit. RunList executes one
 * list, with StepRunner doing the exchanges and local lambdas handling word blocks, the rate
 * parameter and the reset. m_set holds the images, ranges and line rate between these calls, and
 * failures leave as exceptions.
 */
#include "Dremo200Boot.h"

#include "BootText.h"
#include "BootTiming.h"
#include "SRecordReader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace bootlib {

namespace {

using namespace std::chrono_literals;

// Callers go on without a return after a raise, and the runner's exchange loop has no other exit
// once its tries are used up, so this must throw.
[[noreturn]] void raiseDremo(std::uint8_t code)
{
    throw DREMO_200_BOOT_EXPN(code);
}

constexpr const char *kMainName = "tarnel30.mot";
constexpr const char *kSecondName = "dremo200.mot";
// Progress values of the second processor's words, apart from the main image's.
constexpr std::uint32_t kSecondProgress = 0x64000;
// Half of kSecondProgress, because read-back positions are reported halved: 0x64000 / 2 = 0x32000.
constexpr std::uint32_t kSecondReadBack = 0x32000;

// The engine's own steps.
enum Own : int {
    RateParameterBoot,
    RateParameterLine,
    RangeSecondControlBlock,
    WriteWordsSlowly,
    RangeSecondImage,
    WriteWords,
    ReadBackWords,
    Reset,
};

// Lists 0 and 8 write and read back the main image, lists 9 and 11 the second one. They are paired
// by rate: 0 and 8 send the rate parameter for the boot rate, while 9 and 11 open the line at that
// rate and send the parameter for the line rate before the reset. The order is therefore 0 then 9,
// or 8 then 11. The vectors here are static, so the returned references stay valid.
const StepList &stepsOf(int list)
{
    using namespace steps;
    using namespace std::chrono_literals;
    // The rate parameter's query and the start message go without a block
    // check; the second processor's commands on a longer time-out, its
    // answers with its own progress and a pause.
    static constexpr StepRow rateQuery{.command = "PR30129001", .answer = {.expected = "PT30129"}, .bcc = 0};
    static constexpr StepRow ui0Framed{.command = "UI0", .bcc = 2};
    // This row has no command: the runner listens for an "s" first and, if none comes, repeats the
    // UQ sent before it.
    static constexpr StepRow awaitStart{.answer = {.expected = "s"}};
    static constexpr StepRow versionCheck{.command = "V", .answer = {.expected = "DREMO200"}, .bcc = 0};
    // reopenTimeout makes the runner close the line and open it again with a time-out of 120,
    // which stays in force until RangeSecondControlBlock or ReadBackWords sets 10.
    static constexpr StepRow ui4{.command = "UI4", .bcc = 2, .reopenTimeout = 120};
    static constexpr Answer secondAnswer{.second = true, .settle = 15ms};
    static constexpr StepRow ue0004{.command = "UE0004", .answer = secondAnswer, .reopenTimeout = 120};
    static constexpr StepRow uqSecond{.command = "UQ", .answer = secondAnswer};
    static const StepList list0 = {
        rateQuery, own(RateParameterBoot), ui0Framed,  ufc,         rateCommand, reopen, ufe,       ue0111,
        ufw,       applicationBlock,       writeRange, application, writeRange,  uq,     awaitStart};
    static const StepList list8 = {
        rateQuery, own(RateParameterBoot), ui0Framed, ufc,       rateCommand, reopen,
        ufr,       readBackRange,          uq,        awaitStart};
    static const StepList list9 = {versionCheck,
                                   ui4,
                                   ue0004,
                                   own(RangeSecondControlBlock),
                                   own(WriteWordsSlowly),
                                   own(RangeSecondImage),
                                   own(WriteWords),
                                   uqSecond,
                                   own(RateParameterLine),
                                   own(Reset)};
    static const StepList list11 = {versionCheck,           ui4,       own(ReadBackWords), uq,
                                    own(RateParameterLine), own(Reset)};
    switch (list) {
    case 0:
        return list0;
    case 8:
        return list8;
    case 9:
        return list9;
    case 11:
        return list11;
    default:
        // The lists the main processor shares with the Quilby 2x devices.
        return quilby2xList(list);
    }
}

std::string wordDigits(const std::vector<std::uint16_t> &words, std::uint32_t from, std::uint32_t count)
{
    char buffer[5];
    std::string digits;
    for (std::uint32_t i = from; i < from + count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%04x", i < words.size() ? words[i] : 0xFFFFu);
        digits += buffer;
    }
    return digits;
}

// The count in a word command is decimal and in bytes: 16 words give 32, 3 words give 06 and none
// give 00. The callers stay at 32 or below, so two digits are enough.
std::string twoDigits(unsigned n)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02u", n);
    return buffer;
}

} // namespace

std::string dremoRateCode(std::uint32_t rate)
{
    switch (rate) {
    case 1200:
        return "04";
    case 2400:
        return "05";
    case 4800:
        return "06";
    case 9600:
        return "07";
    case 19200:
        return "08";
    case 38400:
        return "09";
    case 57600:
        return "0A";
    default:
        return "0B";
    }
}

// Runs the reflected CCITT polynomial 0x8408 over 16-bit words, low bit first, from a start value
// of 0. Both from and to are included, and words past the image are left out. A lone word 0x8000
// meets the polynomial on its last bit and gives 0x8408; 0x0001 meets it on the first, goes
// through 15 more steps and gives 0x19d8.
std::uint16_t wordCrc16(const std::vector<std::uint16_t> &words, std::uint32_t from, std::uint32_t to)
{
    unsigned crc = 0;
    for (std::uint64_t i = from; i <= to && i < words.size(); ++i) {
        unsigned w = words[i];
        for (int bit = 0; bit < 16; ++bit) {
            crc = ((crc ^ w) & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
            w >>= 1;
        }
    }
    return static_cast<std::uint16_t>(crc);
}

DREMO_200_BOOT_DATA_SET::DREMO_200_BOOT_DATA_SET() : secondImage(secondImageWords)
{
    bootBaudRate = 115200;
}

DREMO_200_BOOT_DATA_SET::DREMO_200_BOOT_DATA_SET(std::uint8_t deviceCode, const BOOT_COMM_PARAMETER &comm,
                                                 const BOOT_PARAMETER &boot)
    : QUILBY_2X_BOOT_DATA_SET(deviceCode, comm, boot), secondImage(secondImageWords)
{
    kind = deviceCode == 200 ? 1 : 0;
    // Both halves of the word are the fill byte: 0x5a gives 90 * 256 + 90 = 0x5a5a.
    fillWord = static_cast<std::uint16_t>(boot.fillByte * 256 + boot.fillByte);
}

// The words of secondImage are not copied: this object keeps its own, and SetDataSet fills them
// from the file after the assignment.
DREMO_200_BOOT_DATA_SET &DREMO_200_BOOT_DATA_SET::operator=(const DREMO_200_BOOT_DATA_SET &other)
{
    if (this == &other)
        return *this;
    QUILBY_2X_BOOT_DATA_SET::operator=(other);
    kind = other.kind;
    fillWord = other.fillWord;
    return *this;
}

// The steps build on each other: a control block can be checked only once its part is in the
// image, and the checks supply the ranges that Boot uses. A set of another type is refused before
// m_set changes. state decides how much is read: above 1 nothing, at 0 the application file, at 1
// the kernels as well. After a later throw m_set may be partly filled, so a Boot needs a
// SetDataSet that returned normally.
void DREMO_200_BOOT::SetDataSet(const BOOT_DATA_SET &set)
{
    const auto *own = dynamic_cast<const DREMO_200_BOOT_DATA_SET *>(&set);
    if (own == nullptr)
        throw std::invalid_argument("not a data set of this engine");
    m_set = *own;
    if (m_set.state > 1)
        return;
    const BOOT_CALLBACK cb = m_set.callback;
    report(cb, raiseDremo,
           m_set.state == 0 ? bootevent::FirstPartFileBegins : bootevent::ApplicationFileBegins);
    readMainPart();
    const ImageRange application = checkControlBlock(m_set.image, m_set.applicationControlBlock,
                                                     enginecode::ApplicationCrcWrong, raiseDremo);
    const ImageRange bootLoader = checkControlBlock(m_set.image, m_set.bootLoaderControlBlock,
                                                    enginecode::BootLoaderCrcWrong, raiseDremo);
    m_set.applicationStart = application.start;
    m_set.applicationEnd = application.end;
    m_set.bootLoaderStart = bootLoader.start;
    m_set.bootLoaderEnd = bootLoader.end;
    // Both boot modes read the second part: lists 9 and 11 send and compare it.
    report(cb, raiseDremo, bootevent::SecondPartFileBegins);
    readSecondPart();
    checkSecondControlBlock();
    const std::uint32_t from = m_set.applicationControlBlock;
    const std::uint32_t to = std::min(m_set.applicationControlBlockEnd, imageSize);
    report(cb, raiseDremo, bootevent::ControlBlockRead,
           from < to ? std::string(m_set.image.begin() + from, m_set.image.begin() + to) : std::string());
    std::string head;
    for (std::uint32_t i = 0; i < 63; ++i) {
        head += static_cast<char>(m_set.secondImage[i] >> 8);
        head += static_cast<char>(m_set.secondImage[i] & 0xFF);
    }
    report(cb, raiseDremo, bootevent::SecondControlBlockRead, head);
    // ReadDeviceState does not choose the kernel path when it finds state 0, so the kernels are
    // not needed then.
    if (m_set.state != 1)
        return;
    using K = QUILBY_2X_BOOT_DATA_SET;
    struct KernelRead {
        BOOT_EVENT event;
        K::Kernel kernel;
        FileKind kind;
    };
    const KernelRead kernels[] = {{bootevent::BootKernelFileBegins, K::BootKernel, FileKind::BootKernel},
                                  {bootevent::EraseKernelFileBegins, K::Erase, FileKind::EraseKernel},
                                  {bootevent::ConfigKernelFileBegins, K::Config, FileKind::ConfigKernel},
                                  {bootevent::WriteKernelFileBegins, K::Write, FileKind::WriteKernel}};
    SRecordReader reader(cb, raiseDremo, m_set.fillByte, false);
    for (const KernelRead &k : kernels) {
        report(cb, raiseDremo, k.event);
        reader.readKernel(m_set.kernelFile[k.kernel], k.kind, m_set.slot(k.kernel),
                          m_set.kernelStart[k.kernel], m_set.kernelEnd[k.kernel]);
    }
}

namespace {

// One part of the application file: the lines after its own header, up to
// the other part's header. A file cut short, or one without this part's
// header, data or end, is refused.
template <typename Store>
void readPart(const std::string &path, std::uint8_t kind, const char *ownName, const char *otherName,
              std::uint32_t progressTotal, BOOT_CALLBACK cb, Store store, auto onHeader)
{
    if (kind != 1)
        raiseDremo(enginecode::WrongApplicationFile);
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        raiseDremo(enginecode::ApplicationFileNotOpened);
    bool headerSeen = false;
    bool inPart = false;
    bool dataSeen = false;
    bool endSeen = false;
    std::uint32_t lastStored = 0;
    std::string line;
    SRecord record;
    while (std::getline(file, line)) {
        // Each pass checks the lines of the other part too, so a damaged line anywhere refuses the
        // file.
        if (line.size() > maxLineLength || !parseSRecord(line, record))
            raiseDremo(enginecode::LineChecksumWrong);
        switch (record.type) {
        case 0: {
            const std::string name(record.data.begin(), record.data.end());
            if (equalNoCase(name, ownName)) {
                // Filling the image only at the first header keeps the data already stored when
                // the part's header turns up again later in the file.
                if (!headerSeen)
                    onHeader();
                headerSeen = true;
                inPart = true;
            } else if (equalNoCase(name, otherName)) {
                inPart = false;
            } else {
                raiseDremo(enginecode::WrongApplicationFile);
            }
            break;
        }
        case 1:
        case 2:
        case 3:
            if (inPart) {
                dataSeen = true;
                // A dropped record reports where the image stands.
                if (store(record))
                    lastStored = record.address;
            }
            report(cb, raiseDremo, bootevent::DataLineRead, {}, lastStored, progressTotal);
            break;
        case 7:
        case 8:
        case 9:
            // An end record counts once this part has data, whichever part it follows. In a file
            // of main header, main data, second header, second data and S7, that one S7 completes
            // both passes. An end record ahead of the data does not count.
            if (dataSeen)
                endSeen = true;
            break;
        default:
            if (!(headerSeen && dataSeen && endSeen))
                raiseDremo(enginecode::LineTypeNotAllowed);
            break;
        }
    }
    if (!(headerSeen && dataSeen && endSeen))
        raiseDremo(enginecode::WrongApplicationFile);
}

} // namespace

void DREMO_200_BOOT::readMainPart()
{
    readPart(
        m_set.applicationFile, m_set.kind, kMainName, kSecondName, imageSize, m_set.callback,
        [&](const SRecord &record) {
            bool stored = false;
            // The 64-bit address cannot wrap, so bytes past the top of the 32-bit range are
            // dropped rather than stored from 0. A record that crosses imageSize keeps the bytes
            // below it and counts as stored.
            std::uint64_t address = record.address;
            for (const std::uint8_t byte : record.data) {
                if (address < imageSize) {
                    m_set.image[address] = byte;
                    stored = true;
                }
                ++address;
            }
            return stored;
        },
        [&] { std::fill(m_set.image.begin(), m_set.image.end(), m_set.fillByte); });
}

void DREMO_200_BOOT::readSecondPart()
{
    readPart(
        m_set.applicationFile, m_set.kind, kSecondName, kMainName, secondImageWords, m_set.callback,
        [&](const SRecord &record) {
            // Addresses of this part count words, so each pair of data bytes takes one: a record
            // at base + 16 with the bytes 12 34 56 78 sets word 16 to 0x1234 and word 17 to
            // 0x5678. An odd last byte is ignored. Unlike in the main part, a word outside the
            // image is an error.
            for (std::size_t k = 0; 2 * k + 1 < record.data.size(); ++k) {
                const std::uint64_t index = static_cast<std::uint64_t>(record.address) + k;
                if (index < m_set.secondBaseAddress || index - m_set.secondBaseAddress >= secondImageWords)
                    raiseDremo(enginecode::WrongReadKernelFile);
                m_set.secondImage[index - m_set.secondBaseAddress] =
                    static_cast<std::uint16_t>(record.data[2 * k] * 256 + record.data[2 * k + 1]);
            }
            return true;
        },
        [&] { std::fill(m_set.secondImage.begin(), m_set.secondImage.end(), m_set.fillWord); });
}

void DREMO_200_BOOT::checkSecondControlBlock()
{
    const auto &w = m_set.secondImage;
    const std::uint32_t start = (static_cast<std::uint32_t>(w[16]) << 16) | w[17];
    const std::uint32_t end = (static_cast<std::uint32_t>(w[18]) << 16) | w[19];
    const std::uint32_t stored = (static_cast<std::uint32_t>(w[20]) << 16) | w[21];
    const std::uint32_t base = m_set.secondBaseAddress;
    // Every word sent or compared must lie in the image.
    if (start < base || end < start || end - base >= secondImageWords)
        raiseDremo(enginecode::ApplicationCrcWrong);
    // The range check has to come first, as it keeps both subtractions from going below zero. The
    // stored value is compared at 32 bits, so its high word must be 0.
    if (stored != wordCrc16(w, start - base, end - base))
        raiseDremo(enginecode::ApplicationCrcWrong);
    m_set.secondStart = start;
    m_set.secondEnd = end;
}

// Sets state from the answer to V: 1 when the application answers, 2 when the boot loader does, at
// the line rate or at the boot rate, and 3 when neither does. If state was 0 on entry, SetDataSet
// read no kernels, so a silent device leaves it at 0 and boot raises StateUnknown. The old value
// must be read before state is cleared.
void DREMO_200_BOOT::ReadDeviceState()
{
    const bool primaryAllowed = m_set.state != 0;
    const BOOT_CALLBACK cb = m_set.callback;
    report(cb, raiseDremo, bootevent::StateQueryBegins);
    m_set.state = 0;
    TSERIALFRAME &frame = m_set.frame;
    auto ask = [&](TSERIALFRAME &line, const char *command) {
        line.Send(command);
        std::string reply;
        line.Receive(reply, 99);
        return reply;
    };
    std::string reply;
    {
        CloseOnExit closer{frame};
        frame.Open();
        reply = ask(frame, "V");
    }
    if (!reply.empty() && reply.find("DREMO") != std::string::npos) {
        m_set.state = 1;
        report(cb, raiseDremo, bootevent::ApplicationRuns, reply);
        CloseOnExit closer{frame};
        frame.Open();
        const std::pair<const char *, BOOT_EVENT> queries[] = {{"VK", bootevent::FirstVersionReply},
                                                               {"VB", bootevent::SecondVersionReply},
                                                               {"VDK", bootevent::ThirdVersionReply},
                                                               {"VDB", bootevent::FourthVersionReply}};
        for (const auto &[command, event] : queries)
            report(cb, raiseDremo, event, ask(frame, command));
        return;
    }
    if (!reply.empty() && reply.find("US") != std::string::npos) {
        m_set.state = 2;
        report(cb, raiseDremo, bootevent::BootLoaderAnswers);
        return;
    }
    TSERIALFRAME probe(0);
    probe.SetPortName(frame.GetPortName());
    probe.SetBaudRate(m_set.bootBaudRate);
    std::string probeReply;
    {
        CloseOnExit closer{probe};
        probe.Open();
        probeReply = ask(probe, "V");
    }
    if (probeReply.find("US") != std::string::npos) {
        // The block above has closed the probe by now. From here m_set.frame is the frame that
        // reached the boot loader, and RunList takes its port name and line rate from it.
        m_set.frame = probe;
        m_set.state = 2;
        report(cb, raiseDremo, bootevent::BootLoaderAnswers);
    } else if (primaryAllowed) {
        m_set.state = 3;
        report(cb, raiseDremo, bootevent::DeviceSilent);
    }
}

void DREMO_200_BOOT::Boot(std::int32_t mode)
{
    // The destructor puts state back on exceptions too. ReadDeviceState overwrites state but also
    // reads it to decide whether the kernels may be used: with a set loaded at state 0, a run that
    // found 1 would otherwise make the next run treat the kernels as loaded.
    struct RestoreState {
        std::uint8_t &state;
        std::uint8_t saved;
        ~RestoreState() { state = saved; }
    } restore{m_set.state, m_set.state};
    boot(mode);
}

void DREMO_200_BOOT::boot(std::int32_t mode)
{
    if (mode != 0 && mode != 1)
        return;
    // Without a rate command the device would stay at its rate while the
    // port moved: refused before a byte goes out.
    if (rateCommandOf(m_set.bootBaudRate).empty())
        throw TCOMM_EXPN(serialcode::BaudRate);
    const BOOT_CALLBACK cb = m_set.callback;
    if (mode == 0) {
        for (const int list : {8, 11}) {
            report(cb, raiseDremo, bootevent::VerifyListBegins);
            RunList(list);
            report(cb, raiseDremo, bootevent::VerifyListEnded);
        }
        report(cb, raiseDremo, bootevent::VerifyEnded);
        return;
    }
    ReadDeviceState();
    using K = QUILBY_2X_BOOT_DATA_SET;
    const std::uint32_t base = m_set.secondBaseAddress;
    switch (m_set.state) {
    case 1:
        report(cb, raiseDremo, bootevent::FirstPartWriteBegins, {}, m_set.applicationStart,
               m_set.applicationEnd);
        RunList(0);
        report(cb, raiseDremo, bootevent::DownloadListEnded);
        report(cb, raiseDremo, bootevent::SecondPartWriteBegins, {},
               (m_set.secondStart - base) / 2 + kSecondReadBack,
               (m_set.secondEnd - base) / 2 + kSecondReadBack);
        RunList(9);
        break;
    case 2:
        report(cb, raiseDremo, bootevent::ApplicationWriteBegins, {}, m_set.applicationStart,
               m_set.applicationEnd);
        RunList(1);
        break;
    case 3:
        report(cb, raiseDremo, bootevent::PrimaryBootBegins, {}, m_set.kernelStart[K::BootKernel],
               m_set.kernelEnd[K::BootKernel]);
        downloadBootKernel(m_set, raiseDremo, false);
        report(cb, raiseDremo, bootevent::PrimaryBootEnded);
        runKernelsThenApplication(m_set, raiseDremo, [this](int list) { RunList(list); });
        break;
    default:
        raiseDremo(enginecode::StateUnknown);
    }
    report(cb, raiseDremo, bootevent::DownloadListEnded);
}

// Works on a frame of its own, so the rate, time-out and check mode changes of a list leave
// m_set.frame at the line rate, which RateParameterLine and Reset still need. Lists 9 and 11 start
// at the boot rate, lists 3 and 4 at the rate the frame was built with, the others at the line
// rate. The runner and the lambdas refer to locals, so they must not outlive the call.
void DREMO_200_BOOT::RunList(int list)
{
    const std::uint32_t base = m_set.secondBaseAddress;
    TSERIALFRAME frame(1);
    frame.SetPortName(m_set.frame.GetPortName());
    if (list == 9 || list == 11)
        frame.SetBaudRate(m_set.bootBaudRate);
    else if (list != 3 && list != 4)
        frame.SetBaudRate(m_set.frame.GetBaudRate());

    StepSettings settings = quilby2xSteps(m_set, raiseDremo, nullptr);
    settings.pauseAfterOpen = false;
    // The runner has already moved position past the block when it asks for these numbers. For a
    // 32-byte block with position 96 and end 512 they are 64 and 512, and readBackAt below gives
    // the halves, 32 and 256.
    settings.progress = [](std::uint64_t position, std::uint64_t end, bool second) {
        const std::uint32_t offset = second ? kSecondProgress : 0;
        return std::optional{std::pair{static_cast<std::uint32_t>(position) - 32u + offset,
                                       static_cast<std::uint32_t>(end) + offset}};
    };
    settings.readBackAt = [](std::uint64_t position, std::uint64_t end) {
        return std::pair{(static_cast<std::uint32_t>(position) - 32u) / 2,
                         static_cast<std::uint32_t>(end) / 2};
    };
    StepRunner runner(frame, std::move(settings));
    std::tie(runner.position, runner.end) = quilby2xListStart(m_set, list);
    // List 11 has no range row, so its word range is set here. The end is the last word itself,
    // unlike the byte ranges, whose loops stop before end.
    if (list == 11) {
        runner.position = m_set.secondStart - base;
        runner.end = m_set.secondEnd - base;
    }

    // Up to 16 words from position while position <= end.
    auto takeWords = [&](std::uint32_t &count) {
        // From position 0 with end 20, the first call takes 16 words from 0, the next takes 5 from
        // 16, and a further one takes none.
        const auto first = static_cast<std::uint32_t>(runner.position);
        count = 0;
        while (count < 16 && runner.position <= runner.end) {
            ++count;
            ++runner.position;
        }
        return first;
    };
    auto writeWords = [&](bool slowly) {
        while (runner.position <= runner.end) {
            if (slowly)
                pause(500ms);
            std::uint32_t count = 0;
            const std::uint32_t first = takeWords(count);
            runner.exchange("UW" + hexAddress(base + first) + twoDigits(2 * count) +
                                wordDigits(m_set.secondImage, first, count),
                            {.second = true, .settle = 15ms});
        }
    };
    // With position 0 and end 20, two turns take 16 and 5 words. position is then 21, still within
    // 20 + 5, so a third turn runs: it reports the reply for the 5 words, asks for 00 bytes and
    // leaves by the break. withData is false there, or a short answer would be refused until the
    // tries ran out.
    auto readBackWords = [&] {
        runner.frame.SetTimeout(10);
        std::string expected;
        std::uint32_t lastCount = 0;
        // The word range is inclusive and each reply is reported when
        // the next block is asked for: the last request asks for none.
        while (runner.position <= runner.end + lastCount) {
            const auto position = static_cast<std::uint32_t>(runner.position);
            runner.reportReadBack(expected, (position - 32) / 2 + kSecondReadBack,
                                  static_cast<std::uint32_t>(runner.end) / 2 + kSecondReadBack);
            std::uint32_t count = 0;
            const std::uint32_t first = takeWords(count);
            expected = wordDigits(m_set.secondImage, first, count);
            lastCount = count;
            // The last request asks for no words: its reply has none.
            runner.exchange("UR" + hexAddress(base + first) + twoDigits(2 * count), {.withData = count > 0});
            if (count == 0)
                break;
        }
    };
    auto rateParameter = [&](std::uint32_t rate) {
        // Mode 3 stays set afterwards; the step that follows in each list chooses its own mode.
        // For 115200 the command is PT3001290B.
        runner.frame.SetBccMode(3);
        runner.exchange("PT300129" + dremoRateCode(rate), {.expected = "PS0"});
    };

    CloseOnExit closer{frame};
    runner.open();
    runner.run(stepsOf(list), [&](const StepRow &row) {
        switch (row.which) {
        case RateParameterBoot:
            rateParameter(m_set.bootBaudRate);
            break;
        case RateParameterLine:
            rateParameter(m_set.frame.GetBaudRate());
            break;
        case RangeSecondControlBlock:
            pause(2000ms);
            runner.position = 0;
            runner.end = m_set.secondControlBlockEnd - base;
            runner.frame.SetTimeout(10);
            break;
        case RangeSecondImage:
            runner.position = m_set.secondStart - base;
            runner.end = m_set.secondEnd - base;
            break;
        case WriteWordsSlowly:
            writeWords(true);
            break;
        case WriteWords:
            writeWords(false);
            break;
        case ReadBackWords:
            readBackWords();
            break;
        case Reset:
            runner.frame.SetBccMode(0);
            runner.frame.Purge();
            runner.frame.Send("r");
            // The "r" bypasses exchange because the line must change its rate before the answer is
            // awaited. Setting lastCommand by hand makes a repeat send "r" again; without it the
            // rate parameter command would be repeated.
            runner.lastCommand = "r";
            runner.reopen(m_set.frame.GetBaudRate());
            runner.exchange({}, {.expected = "s"});
            break;
        default:
            break;
        }
    });
}

bool DREMO_200_BOOT::SetFactoryDefault()
{
    return factoryDefaultByPC20(m_set.frame, m_set.callback);
}

} // namespace bootlib
