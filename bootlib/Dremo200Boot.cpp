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

[[noreturn]] void raiseDremo(std::uint8_t code)
{
    throw DREMO_200_BOOT_EXPN(code);
}

constexpr const char *kMainName = "tarnel30.mot";
constexpr const char *kSecondName = "dremo200.mot";
// Progress values of the second processor's words, apart from the main image's.
constexpr std::uint32_t kSecondProgress = 0x64000;
constexpr std::uint32_t kSecondReadBack = 0x32000;

enum class Step {
    UI0,
    UFC,
    UFE,
    UFW,
    UFR,
    UA,
    UE0111,
    UQ,
    RateCommand,
    Reopen,
    RangeApplicationControlBlock,
    RangeApplication,
    RangeBootLoaderControlBlock,
    RangeBootLoader,
    Write,
    LoadErase,
    LoadConfig,
    LoadWrite,
    ReadBack,
    RateQuery,
    RateParameterBoot,
    RateParameterLine,
    AwaitStart,
    VersionCheck,
    UI4,
    UE0004,
    RangeSecondControlBlock,
    WriteWordsSlowly,
    RangeSecondImage,
    WriteWords,
    UQSecond,
    ReadBackWords,
    Reset,
};

const std::vector<Step> &stepsOf(int list)
{
    using S = Step;
    static const std::vector<Step> list0 = {S::RateQuery,   S::RateParameterBoot,
                                            S::UI0,         S::UFC,
                                            S::RateCommand, S::Reopen,
                                            S::UFE,         S::UE0111,
                                            S::UFW,         S::RangeApplicationControlBlock,
                                            S::Write,       S::RangeApplication,
                                            S::Write,       S::UQ,
                                            S::AwaitStart};
    static const std::vector<Step> list1 = {
        S::UFC,   S::RateCommand,      S::Reopen, S::UFE, S::UE0111, S::UFW, S::RangeApplicationControlBlock,
        S::Write, S::RangeApplication, S::Write,  S::UQ};
    static const std::vector<Step> list2 = {
        S::Reopen, S::RangeBootLoaderControlBlock,  S::Write, S::RangeBootLoader,
        S::Write,  S::RangeApplicationControlBlock, S::Write, S::RangeApplication,
        S::Write};
    static const std::vector<Step> list3 = {S::LoadErase, S::UA, S::UE0111};
    static const std::vector<Step> list4 = {S::LoadConfig, S::UA, S::RateCommand, S::Reopen};
    static const std::vector<Step> list5 = {S::Reopen, S::LoadWrite, S::UA};
    static const std::vector<Step> list8 = {
        S::RateQuery, S::RateParameterBoot, S::UI0, S::UFC,       S::RateCommand, S::Reopen,
        S::UFR,       S::ReadBack,          S::UQ,  S::AwaitStart};
    static const std::vector<Step> list9 = {
        S::VersionCheck,     S::UI4,        S::UE0004,   S::RangeSecondControlBlock, S::WriteWordsSlowly,
        S::RangeSecondImage, S::WriteWords, S::UQSecond, S::RateParameterLine,       S::Reset};
    static const std::vector<Step> list11 = {S::VersionCheck,      S::UI4,  S::ReadBackWords, S::UQ,
                                             S::RateParameterLine, S::Reset};
    static const std::vector<Step> none;
    switch (list) {
    case 0:
        return list0;
    case 1:
        return list1;
    case 2:
        return list2;
    case 3:
        return list3;
    case 4:
        return list4;
    case 5:
        return list5;
    case 8:
        return list8;
    case 9:
        return list9;
    case 11:
        return list11;
    default:
        return none;
    }
}

const char *commandOf(Step step)
{
    switch (step) {
    case Step::UFC:
        return "UFC";
    case Step::UFE:
        return "UFE";
    case Step::UFW:
        return "UFW";
    case Step::UFR:
        return "UFR";
    case Step::UA:
        return "UA";
    case Step::UE0111:
        return "UE0111";
    case Step::UQ:
        return "UQ";
    default:
        return nullptr;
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
    fillWord = static_cast<std::uint16_t>(boot.fillByte * 256 + boot.fillByte);
}

DREMO_200_BOOT_DATA_SET &DREMO_200_BOOT_DATA_SET::operator=(const DREMO_200_BOOT_DATA_SET &other)
{
    if (this == &other)
        return *this;
    QUILBY_2X_BOOT_DATA_SET::operator=(other);
    kind = other.kind;
    fillWord = other.fillWord;
    return *this;
}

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
        if (line.size() > maxLineLength || !parseSRecord(line, record))
            raiseDremo(enginecode::LineChecksumWrong);
        switch (record.type) {
        case 0: {
            const std::string name(record.data.begin(), record.data.end());
            if (equalNoCase(name, ownName)) {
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
                lastStored = record.address;
                store(record);
            }
            report(cb, raiseDremo, bootevent::DataLineRead, {}, lastStored, progressTotal);
            break;
        case 7:
        case 8:
        case 9:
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
            std::uint64_t address = record.address;
            for (const std::uint8_t byte : record.data) {
                if (address < imageSize)
                    m_set.image[address] = byte;
                ++address;
            }
        },
        [&] { std::fill(m_set.image.begin(), m_set.image.end(), m_set.fillByte); });
}

void DREMO_200_BOOT::readSecondPart()
{
    readPart(
        m_set.applicationFile, m_set.kind, kSecondName, kMainName, secondImageWords, m_set.callback,
        [&](const SRecord &record) {
            for (std::size_t k = 0; 2 * k + 1 < record.data.size(); ++k) {
                const std::uint64_t index = static_cast<std::uint64_t>(record.address) + k;
                if (index < m_set.secondBaseAddress || index - m_set.secondBaseAddress >= secondImageWords)
                    raiseDremo(enginecode::WrongReadKernelFile);
                m_set.secondImage[index - m_set.secondBaseAddress] =
                    static_cast<std::uint16_t>(record.data[2 * k] * 256 + record.data[2 * k + 1]);
            }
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
    if (stored != wordCrc16(w, start - base, end - base))
        raiseDremo(enginecode::ApplicationCrcWrong);
    m_set.secondStart = start;
    m_set.secondEnd = end;
}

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

void DREMO_200_BOOT::RunList(int list)
{
    using K = QUILBY_2X_BOOT_DATA_SET;
    const BOOT_CALLBACK cb = m_set.callback;
    const std::uint32_t base = m_set.secondBaseAddress;
    TSERIALFRAME frame(1);
    frame.SetPortName(m_set.frame.GetPortName());
    if (list == 9 || list == 11)
        frame.SetBaudRate(m_set.bootBaudRate);
    else if (list != 3 && list != 4)
        frame.SetBaudRate(m_set.frame.GetBaudRate());

    std::uint32_t position = 1;
    std::uint32_t end = 1;
    switch (list) {
    case 3:
        position = 0;
        end = m_set.kernelEnd[K::Erase];
        break;
    case 4:
        position = 0;
        end = m_set.kernelEnd[K::Config];
        break;
    case 5:
        position = 0;
        end = m_set.kernelEnd[K::Write];
        break;
    case 8:
        position = m_set.applicationStart;
        end = m_set.applicationEnd + 32;
        break;
    case 11:
        position = m_set.secondStart - base;
        end = m_set.secondEnd - base;
        break;
    default:
        break;
    }

    CloseOnExit closer{frame};
    frame.Open();
    frame.Purge();
    std::string lastReply;
    std::string command;

    // Sends (unless awaiting) until the reply begins as expected, five
    // receptions at most; the second path reports the second processor's
    // values and waits 15 ms after an accepted reply. A read's reply must
    // carry its data too, or nothing would be compared.
    auto exchange = [&](const std::string &text, const std::string &expected, bool second = false,
                        bool await = false, bool withData = false) {
        if (!await)
            command = text;
        const std::string head = expected.substr(0, 3);
        for (int tries = 5;;) {
            if (!await) {
                frame.Purge();
                frame.Send(command);
            }
            await = false;
            if (second)
                report(cb, raiseDremo, bootevent::CommandSent, lastReply, position - 32 + kSecondProgress,
                       end + kSecondProgress);
            else
                report(cb, raiseDremo, bootevent::CommandSent, lastReply, position - 32, end);
            --tries;
            std::string reply;
            frame.Receive(reply, 255);
            lastReply = reply;
            if (startsWithNoCase(reply, head) && (!withData || carriesData(reply))) {
                if (second)
                    pause(15ms);
                return;
            }
            if (tries <= 0)
                raiseDremo(enginecode::NoAnswer);
        }
    };
    auto reopen = [&](std::uint32_t rate, std::uint16_t timeout, int bcc) {
        frame.Close();
        if (rate)
            frame.SetBaudRate(rate);
        if (timeout)
            frame.SetTimeout(timeout);
        if (bcc >= 0)
            frame.SetBccMode(bcc);
        frame.Open();
    };
    auto loadKernel = [&](K::Kernel kernel) {
        const std::uint32_t start = m_set.kernelStart[kernel];
        const std::span<const std::uint8_t> slot = std::as_const(m_set).slot(kernel);
        while (start + position < m_set.kernelEnd[kernel]) {
            const std::uint32_t block = position;
            position += 32;
            exchange("UL" + hexAddress(start + block) + "32" + hexBytes(slot, block, 32, m_set.fillByte),
                     "US0");
        }
    };
    // Up to 16 words from position while position <= end.
    auto takeWords = [&](std::uint32_t &count) {
        const std::uint32_t first = position;
        count = 0;
        while (count < 16 && position <= end) {
            ++count;
            ++position;
        }
        return first;
    };
    auto writeWords = [&](bool slowly) {
        while (position <= end) {
            if (slowly)
                pause(500ms);
            std::uint32_t count = 0;
            const std::uint32_t first = takeWords(count);
            exchange("UW" + hexAddress(base + first) + twoDigits(2 * count) +
                         wordDigits(m_set.secondImage, first, count),
                     "US0", true);
        }
    };

    std::string expected;
    std::uint32_t lastCount = 0;
    for (const Step step : stepsOf(list)) {
        if (const char *text = commandOf(step)) {
            exchange(text, "US0");
            continue;
        }
        switch (step) {
        case Step::UI0:
            frame.SetBccMode(2);
            exchange("UI0", "US0");
            break;
        case Step::RateQuery:
            frame.SetBccMode(0);
            exchange("PR30129001", "PT30129");
            break;
        case Step::RateParameterBoot:
            frame.SetBccMode(3);
            exchange("PT300129" + dremoRateCode(m_set.bootBaudRate), "PS0");
            break;
        case Step::RateParameterLine:
            frame.SetBccMode(3);
            exchange("PT300129" + dremoRateCode(m_set.frame.GetBaudRate()), "PS0");
            break;
        case Step::AwaitStart:
            exchange({}, "s", false, true);
            break;
        case Step::VersionCheck:
            frame.SetBccMode(0);
            exchange("V", "DREMO200");
            break;
        case Step::UI4:
            reopen(0, 120, 2);
            exchange("UI4", "US0");
            break;
        case Step::UE0004:
            reopen(0, 120, -1);
            exchange("UE0004", "US0", true);
            break;
        case Step::RateCommand: {
            const std::string rate = rateCommandOf(m_set.bootBaudRate);
            if (rate.empty())
                throw TCOMM_EXPN(serialcode::BaudRate);
            exchange(rate, "US0");
            break;
        }
        case Step::Reopen:
            reopen(m_set.bootBaudRate, 0, -1);
            break;
        case Step::RangeApplicationControlBlock:
            position = m_set.applicationControlBlock;
            end = m_set.applicationControlBlockEnd;
            break;
        case Step::RangeApplication:
            position = m_set.applicationStart;
            end = m_set.applicationEnd;
            break;
        case Step::RangeBootLoaderControlBlock:
            position = m_set.bootLoaderControlBlock;
            end = m_set.bootLoaderControlBlockEnd;
            break;
        case Step::RangeBootLoader:
            position = m_set.bootLoaderStart;
            end = m_set.bootLoaderEnd;
            break;
        case Step::RangeSecondControlBlock:
            pause(2000ms);
            position = 0;
            end = m_set.secondControlBlockEnd - base;
            frame.SetTimeout(10);
            break;
        case Step::RangeSecondImage:
            position = m_set.secondStart - base;
            end = m_set.secondEnd - base;
            break;
        case Step::Write:
            while (position < end) {
                const std::uint32_t block = position;
                position += 32;
                exchange("UW" + hexAddress(block) + "32" + hexBytes(m_set.image, block, 32, m_set.fillByte),
                         "US0");
            }
            break;
        case Step::WriteWordsSlowly:
            writeWords(true);
            break;
        case Step::WriteWords:
            writeWords(false);
            break;
        case Step::UQSecond:
            exchange("UQ", "US0", true);
            break;
        case Step::LoadErase:
            loadKernel(K::Erase);
            break;
        case Step::LoadConfig:
            loadKernel(K::Config);
            break;
        case Step::LoadWrite:
            loadKernel(K::Write);
            break;
        case Step::ReadBack:
            while (position < end) {
                if (carriesData(lastReply) && cb) {
                    const std::uint8_t answer =
                        callBack(cb, bootevent::BlockReadBack, lastReply + "$$" + expected,
                                 (position - 32) / 2, end / 2);
                    if (answer == 2)
                        raiseDremo(enginecode::ReadBackDiffers);
                    if (answer != 0)
                        raiseDremo(enginecode::Canceled);
                }
                const std::uint32_t block = position;
                expected = hexBytes(m_set.image, block, 32, m_set.fillByte);
                position += 32;
                exchange("UR" + hexAddress(block) + "32", "US0", false, false, true);
            }
            break;
        case Step::ReadBackWords:
            frame.SetTimeout(10);
            // The word range is inclusive and each reply is reported when
            // the next block is asked for: the last request asks for none.
            while (static_cast<std::uint64_t>(position) <= static_cast<std::uint64_t>(end) + lastCount) {
                if (carriesData(lastReply) && cb) {
                    const std::uint8_t answer =
                        callBack(cb, bootevent::BlockReadBack, lastReply + "$$" + expected,
                                 (position - 32) / 2 + kSecondReadBack, end / 2 + kSecondReadBack);
                    if (answer == 2)
                        raiseDremo(enginecode::ReadBackDiffers);
                    if (answer != 0)
                        raiseDremo(enginecode::Canceled);
                }
                std::uint32_t count = 0;
                const std::uint32_t first = takeWords(count);
                expected = wordDigits(m_set.secondImage, first, count);
                lastCount = count;
                // The last request asks for no words: its reply has none.
                exchange("UR" + hexAddress(base + first) + twoDigits(2 * count), "US0", false, false, count > 0);
                if (count == 0)
                    break;
            }
            break;
        case Step::Reset:
            frame.SetBccMode(0);
            frame.Purge();
            frame.Send("r");
            command = "r";
            reopen(m_set.frame.GetBaudRate(), 0, -1);
            exchange({}, "s", false, true);
            break;
        default:
            break;
        }
    }
}

bool DREMO_200_BOOT::SetFactoryDefault()
{
    return factoryDefaultByPC20(m_set.frame, m_set.callback);
}

} // namespace bootlib
