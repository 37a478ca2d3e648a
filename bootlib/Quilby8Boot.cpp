/*
 * Loads an S-record file into a memory image, finds out over the serial port whether the device
 * runs its application or a boot loader, and then downloads the image or reads the flash back.
 * SetDataSet has to come first: it copies the set, fills the image and takes the application range
 * from the control block. Boot then either runs the verify list or calls ReadDeviceState and picks
 * a download list by the state found. The lists run through a StepRunner on a frame of their own,
 * and RestoreDeviceParameter follows on the set's frame, so the two use the same port in turn.
 * Failures travel as exceptions carrying an engine code, and a cancel is one of them. The
 * factory-default reset stands apart, with its own frames and no step list.
 */
#include "Quilby8Boot.h"

#include "BootText.h"
#include "BootTiming.h"
#include "BootTrace.h"
#include "Quilby2xBoot.h"
#include "SRecordReader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace bootlib {

namespace {

using namespace std::chrono_literals;

// Handed to report and to the step runner as a function, so that shared helpers throw this
// engine's exception type. Boot catches that type to tell a cancel from other failures.
[[noreturn]] void raise8(std::uint8_t code)
{
    throw QUILBY_8_BOOT_EXPN(code);
}

// Shared by all engine objects: ReadDeviceState sets it from the device's reply, and
// RestoreDeviceParameter puts it into its command as the last digit.
std::uint8_t s_remembered = 0;

constexpr std::uint32_t kOtherMap = 0;
struct MapRow {
    std::uint32_t controlBlock;
    Quilby8Map map;
};
// The row with kOtherMap must stay last, because quilby8MapOf falls back on the last row for an
// address it does not find.
constexpr MapRow kMaps[] = {
    {0xF80000, {0xFE0000, "UE0510", '1', '1'}},     {0xFE0000, {0xFF0000, "UE0404", '3', '3'}},
    {0xFFC000, {0x1000000, "UE0000", '2', '1'}},    {0xFFF80000, {0xFFFE7FFE, "UE0309", '1', '1'}},
    {0xFFFE8000, {0xFFFEFFFE, "UE0202", '3', '3'}}, {0xFFFF8000, {0xFFFFFFFE, "UE0000", '2', '1'}},
    {kOtherMap, {0xFE0000, "UE0510", '1', '1'}},
};

// The 24-bit address of each 32-bit one, for the header name's remapping.
struct MapPair {
    std::uint32_t address24;
    std::uint32_t address32;
};
// Both columns must also be keys of kMaps, or an address changed by this table would get the
// fallback row.
constexpr MapPair kPairs[] = {{0xF80000, 0xFFF80000}, {0xFE0000, 0xFFFE8000}, {0xFFC000, 0xFFFF8000}};

// The addresses at which a Tarnel 8 has its parameter changed.
bool exchangeAddress(std::uint32_t controlBlock)
{
    // These are two of the three address pairs in both maps; 0xFE0000 and 0xFFFE8000 are left out,
    // and ReadDeviceState treats them the other way round.
    return controlBlock == 0xF80000 || controlBlock == 0xFFF80000 || controlBlock == 0xFFC000 ||
           controlBlock == 0xFFFF8000;
}

std::string text(const char *chars, std::size_t size)
{
    // The bounded length keeps the read inside the field when its characters fill it without a
    // terminating zero.
    return std::string(chars, strnlen(chars, size));
}

// Reads four bytes with the highest first: 00 F8 01 00 gives 0xF80100. There is no bounds check,
// so the caller must make sure that at + 3 lies in the image.
std::uint32_t be32(const std::vector<std::uint8_t> &image, std::size_t at)
{
    return (static_cast<std::uint32_t>(image[at]) << 24) | (static_cast<std::uint32_t>(image[at + 1]) << 16) |
           (static_cast<std::uint32_t>(image[at + 2]) << 8) | image[at + 3];
}

// The engine's own steps.
enum Own : int { EraseCommand, RateCommand, WriteToTop };

// The lists are static because the runner's caller gets a reference. An unknown number gives the
// empty list rather than an error.
const StepList &stepsOf(int list)
{
    using namespace steps;
    // The rate command must come before the reopening, since the device has to be told the new
    // rate before the port moves to it, and the erase must come before the writing.
    static const StepList download = {ufc, own(RateCommand), reopen,     ufe,         own(EraseCommand),
                                      ufw, applicationBlock, writeRange, application, own(WriteToTop),
                                      uq};
    // Unlike the download, this list has the ui0 step: Boot with mode 0 does not go through
    // ReadDeviceState, which sends "UI0" itself.
    static const StepList verify = {ui0, ufc, own(RateCommand), reopen, ufr, readBackRange, uq};
    static const StepList quit = {uq};
    static const StepList none;
    switch (list) {
    case 0:
    case 1:
        return download;
    case 8:
        return verify;
    case 10:
        return quit;
    default:
        return none;
    }
}

} // namespace

const Quilby8Map &quilby8MapOf(std::uint32_t controlBlock)
{
    // The match is exact, not by range: 0xF80000 finds the first row, while 0xF80080 falls through
    // to the last one.
    for (const MapRow &row : kMaps)
        if (row.controlBlock == controlBlock)
            return row.map;
    return kMaps[std::size(kMaps) - 1].map;
}

std::uint8_t quilby8KindOf(std::uint8_t deviceCode)
{
    switch (deviceCode) {
    case 8:
        return QUILBY_8_BOOT_DATA_SET::Quilby8;
    case 207:
        return QUILBY_8_BOOT_DATA_SET::Korvel7;
    case 108:
        return QUILBY_8_BOOT_DATA_SET::Tarnel8;
    default:
        // A device code without a kind is not refused here; readFile raises WrongApplicationFile
        // when it meets the header line.
        return QUILBY_8_BOOT_DATA_SET::NoKind;
    }
}

std::string quilby8NameOf(std::uint8_t kind, bool map32)
{
    switch (kind) {
    case QUILBY_8_BOOT_DATA_SET::Quilby8:
        return map32 ? "quilby8v2.mot" : "quilby8.mot";
    case QUILBY_8_BOOT_DATA_SET::Korvel7:
        return map32 ? "" : "korvel7.mot";
    case QUILBY_8_BOOT_DATA_SET::Tarnel8:
        return map32 ? "tarnel8v2.mot" : "tarnel8.mot";
    default:
        return {};
    }
}

// The image gets its full size once, and the index checks in readFile and readControlBlock rely on
// that size. It holds zeros until an accepted header fills it with the fill byte.
QUILBY_8_BOOT_DATA_SET::QUILBY_8_BOOT_DATA_SET() : image(quilby8ImageSize) {}

// Delegates to the default constructor for the image. The application range stays 0 to 0 until
// readControlBlock takes it from a loaded file.
QUILBY_8_BOOT_DATA_SET::QUILBY_8_BOOT_DATA_SET(std::uint8_t deviceCode, const BOOT_COMM_PARAMETER &comm,
                                               const BOOT_PARAMETER &boot)
    : QUILBY_8_BOOT_DATA_SET()
{
    // The boot mode doubles as a request: 0 or 1 makes SetDataSet load the file, and a value other
    // than 0 lets ReadDeviceState report a silent device as state 3.
    state = boot.bootMode;
    frame = TSERIALFRAME(comm);
    kind = quilby8KindOf(deviceCode);
    fillByte = boot.fillByte;
    flags = boot.flags;
    bootBaudRate = boot.bootBaudRate;
    applicationControlBlock = boot.applicationControlBlockAddress;
    applicationControlBlockEnd = applicationControlBlock + 128;
    bootLoaderControlBlock = boot.bootLoaderControlBlockAddress;
    bootLoaderControlBlockEnd = bootLoaderControlBlock + 128;
    portName = text(boot.portName, sizeof boot.portName);
    applicationFile = text(boot.applicationFile, sizeof boot.applicationFile);
    callback = boot.callback;
}

QUILBY_8_BOOT_DATA_SET &QUILBY_8_BOOT_DATA_SET::operator=(const QUILBY_8_BOOT_DATA_SET &other)
{
    if (this == &other)
        return *this;
    state = other.state;
    frame = other.frame;
    kind = other.kind;
    fillByte = other.fillByte;
    flags = other.flags;
    bootBaudRate = other.bootBaudRate;
    applicationControlBlock = other.applicationControlBlock;
    applicationControlBlockEnd = other.applicationControlBlockEnd;
    bootLoaderControlBlock = other.bootLoaderControlBlock;
    bootLoaderControlBlockEnd = other.bootLoaderControlBlockEnd;
    portName = other.portName;
    applicationFile = other.applicationFile;
    callback = other.callback;
    return *this;
}

std::uint8_t QUILBY_8_BOOT::rememberedValue()
{
    return s_remembered;
}

void QUILBY_8_BOOT::setRememberedValue(std::uint8_t value)
{
    s_remembered = value;
}

// A set of another engine is refused before m_set is touched. A failure while the file is read
// comes after the copy, so m_set then already holds the new settings.
void QUILBY_8_BOOT::SetDataSet(const BOOT_DATA_SET &set)
{
    const auto *own = dynamic_cast<const QUILBY_8_BOOT_DATA_SET *>(&set);
    if (own == nullptr)
        throw std::invalid_argument("not a data set of this engine");
    m_set = *own;
    // Above 1 no file is read, and the image and application range stay as they were, since the
    // assignment does not copy them.
    if (m_set.state > 1)
        return;
    // Equal control blocks mean that the file is a boot loader. This compares the addresses as
    // given, before the file's header may move them to the other map.
    report(m_set.callback, raise8,
           m_set.applicationControlBlock == m_set.bootLoaderControlBlock ? bootevent::BootLoaderFileBegins
                                                                         : bootevent::ApplicationFileBegins);
    readFile();
    readControlBlock();
    // These bytes include the start and end addresses at offsets 32 and 36. The string is built
    // from a range, so zero bytes inside it are kept.
    report(m_set.callback, raise8, bootevent::ControlBlockRead,
           std::string(m_set.image.begin(), m_set.image.begin() + 48));
}

// Works as a small state machine: a header must be accepted before data counts, and data must be
// seen before an end record counts. Data ahead of the header is skipped without an error, and the
// file is accepted when all three flags are set at its end.
void QUILBY_8_BOOT::readFile()
{
    BootTrace trace("boot.txt");
    BootTrace dump("dynamic_boot.txt");
    std::ifstream file(m_set.applicationFile, std::ios::binary);
    if (!file.is_open())
        raise8(enginecode::ApplicationFileNotOpened);

    bool headerAccepted = false;
    bool dataSeen = false;
    bool endSeen = false;
    std::uint32_t windowEnd = quilby8MapOf(m_set.applicationControlBlock).windowEnd;
    std::uint32_t reported = 0;
    bool first = true;
    std::string line;
    SRecord record;
    while (std::getline(file, line)) {
        // An empty line stands for the one after it (not so the first).
        if (!first && line.empty() && !std::getline(file, line))
            break;
        first = false;
        trace.line(line);
        // A line that is too long and one that does not parse are reported with the same code.
        if (line.size() > maxLineLength || !parseSRecord(line, record))
            raise8(enginecode::LineChecksumWrong);
        switch (record.type) {
        case 0: {
            // A later header is passed over; handling it again would refill the image and wipe the
            // data already loaded.
            if (headerAccepted)
                break;
            const std::string name(record.data.begin(), record.data.end());
            if (m_set.kind == QUILBY_8_BOOT_DATA_SET::NoKind)
                raise8(enginecode::WrongApplicationFile);
            const std::string name24 = quilby8NameOf(m_set.kind, false);
            const std::string name32 = quilby8NameOf(m_set.kind, true);
            const bool map24 = !name24.empty() && equalNoCase(name, name24);
            const bool map32 = !name32.empty() && equalNoCase(name, name32);
            if (!map24 && !map32)
                raise8(enginecode::WrongApplicationFile);
            // Moves the set to the map the file was made for. With a 24-bit name and a control
            // block at 0xFFFE8000, the control block becomes 0xFE0000 and the boot loader's
            // 0xFFC000. If the set is already in the file's map, no pair matches and both
            // addresses stay.
            for (const MapPair &pair : kPairs) {
                const std::uint32_t from = map24 ? pair.address32 : pair.address24;
                if (m_set.applicationControlBlock == from) {
                    m_set.applicationControlBlock = map24 ? pair.address24 : pair.address32;
                    m_set.bootLoaderControlBlock = map24 ? 0xFFC000 : 0xFFFF8000;
                    break;
                }
            }
            m_set.applicationControlBlockEnd = m_set.applicationControlBlock + 128;
            m_set.bootLoaderControlBlockEnd = m_set.bootLoaderControlBlock + 128;
            // The window must follow the control block just changed, or the data records would be
            // checked against the other map's end.
            windowEnd = quilby8MapOf(m_set.applicationControlBlock).windowEnd;
            headerAccepted = true;
            // Bytes that no record covers keep the fill byte.
            std::fill(m_set.image.begin(), m_set.image.end(), m_set.fillByte);
            break;
        }
        case 1:
        case 2:
        case 3:
            if (headerAccepted) {
                dataSeen = true;
                // Held in 64 bits so that the end of a record cannot wrap: 16 bytes at 0xFFFFFFF8
                // end at 0x100000008 and are rejected, where 32 bits would give 8 and let them in.
                const std::uint64_t a = record.address;
                const std::uint32_t cb = m_set.applicationControlBlock;
                // A record counts when it lies wholly in the window. Others are skipped without an
                // error, and their own address is reported instead of an offset.
                if (cb <= a && a + record.data.size() <= windowEnd) {
                    const std::uint64_t offset = a - cb;
                    // The window can be larger than the image: with a control block of 0 it
                    // reaches to 0xFE0000, and bytes from offset 0x80000 on are dropped.
                    for (std::size_t i = 0; i < record.data.size(); ++i)
                        if (offset + i < quilby8ImageSize)
                            m_set.image[offset + i] = record.data[i];
                    reported = static_cast<std::uint32_t>(offset);
                } else {
                    reported = record.address;
                }
            }
            // Also reached for data ahead of the header, where the position reported is still 0.
            report(m_set.callback, raise8, bootevent::DataLineRead, {}, reported, 0x40000);
            break;
        case 7:
        case 8:
        case 9:
            if (dataSeen)
                endSeen = true;
            break;
        // Another record type is tolerated once header, data and end have been seen; before that
        // it stops the load.
        default:
            if (!(headerAccepted && dataSeen && endSeen))
                raise8(enginecode::LineTypeNotAllowed);
            break;
        }
    }
    // Written before the completeness check, so the dump also exists for a file that is then
    // refused.
    dump.raw(std::string_view(reinterpret_cast<const char *>(m_set.image.data()), m_set.image.size()));
    // A file cut short, or one without a header or data, is no image to write.
    if (!(headerAccepted && dataSeen && endSeen))
        raise8(enginecode::WrongApplicationFile);
}

// Must run after readFile, which stores the records by their offset from the control block. A file
// at address 0 is therefore loaded with base 0 and gets its base here, but the two addresses
// inside its control block must already be the mapped ones.
void QUILBY_8_BOOT::readControlBlock()
{
    // A file placed at address 0 has its control block at the first map's.
    if (m_set.applicationControlBlock == 0) {
        m_set.applicationControlBlock = 0xF80000;
        m_set.applicationControlBlockEnd = 0xF80000 + 128;
    }
    const std::uint32_t cb = m_set.applicationControlBlock;
    m_set.applicationStart = be32(m_set.image, 32);
    m_set.applicationEnd = be32(m_set.image, 36);
    // Every block written or read back must lie in the image.
    const std::uint64_t start = m_set.applicationStart;
    const std::uint64_t end = m_set.applicationEnd;
    // The order of the tests keeps the subtraction from going below zero. A whole block must still
    // fit at the end address: with a control block of 0xF80000, an end of 0xFFFF00 gives exactly
    // 0x80000 and passes, and 0xFFFF01 fails.
    if (start < cb || end < start || end + quilby8BlockSize - cb > quilby8ImageSize)
        raise8(enginecode::ApplicationCrcWrong);
}

// Leaves its result in m_set.state: 1 for a running application, 2 for a boot loader, 3 for a
// silent device when the primary loader was requested, and 0 when nothing was found.
void QUILBY_8_BOOT::ReadDeviceState()
{
    BootTrace trace("boot_info.txt");
    // Must be taken before the state is cleared below, because the same member carries the request
    // in and the result out.
    const bool primaryRequested = m_set.state != 0;
    report(m_set.callback, raise8, bootevent::StateQueryBegins);
    m_set.state = 0;
    if (m_set.frame.GetStopBits() != 0)
        throw TCOMM_EXPN(serialcode::StopBits);
    const std::uint32_t cb = m_set.applicationControlBlock;
    TSERIALFRAME &frame = m_set.frame;
    std::string reply;
    {
        // The port has to be closed again when this block ends, because the frames further down
        // open the same port by name.
        CloseOnExit closer{frame};
        frame.Open();
        pause(100ms);
        if (m_set.kind == QUILBY_8_BOOT_DATA_SET::Tarnel8) {
            // The check mode applies to the sending alone and is back at 0 before the answer is
            // read. The answer itself is not examined.
            auto sendParameter = [&](const char *command) {
                frame.SetBccMode(3);
                frame.Send(command);
                frame.SetBccMode(0);
                std::string answer;
                frame.Receive(answer, 255);
            };
            frame.Send("PR30480001");
            std::string value;
            frame.Receive(value, 255);
            if (startsWithNoCase(value, "PT300480") && value.size() >= 10) {
                // The tenth character is the value: a reply of "PT30048001" gives 1.
                const char digit = value[9];
                // At an exchange address a 0 is remembered and changed to 1, while 1 or 2 is just
                // remembered. At another address a 1 or 2 is set to 0, but only if nothing but 0
                // has been remembered.
                if (digit == '0') {
                    if (exchangeAddress(cb)) {
                        s_remembered = 0;
                        sendParameter("PT30048001");
                    }
                } else if (digit == '1' || digit == '2') {
                    if (exchangeAddress(cb))
                        s_remembered = static_cast<std::uint8_t>(digit - '0');
                    else if (s_remembered == 0)
                        sendParameter("PT30048000");
                }
            }
        }
        // The frame keeps the new rate afterwards. That is how the rate at which the device
        // answered reaches the version queries and the step lists.
        auto reopenAt = [&](std::uint32_t rate) {
            frame.Close();
            frame.SetBaudRate(rate);
            frame.Open();
        };
        pause(200ms);
        frame.Send("UI0");
        trace.line("UI0");
        const std::uint32_t rate = frame.GetBaudRate();
        // The limit separates the maps: 0xFFC000 lies below it and 0xFFF80000 above. In the 32-bit
        // map at a rate other than 9600 the reply to "UI0" is not awaited; "V" is tried at 9600
        // first and then at the set's rate.
        if (rate == 9600 || cb < 0xFF000000) {
            pause(200ms);
            frame.Receive(reply, 255);
            if (reply.empty() && rate != 9600) {
                reopenAt(9600);
                frame.Send("UI0");
                pause(200ms);
                frame.Receive(reply, 255);
            }
        } else {
            reopenAt(9600);
            frame.Send("V");
            pause(200ms);
            frame.Receive(reply, 255);
            if (reply.empty()) {
                reopenAt(rate);
                frame.Send("V");
                pause(200ms);
                frame.Receive(reply, 255);
            }
        }
        trace.line(reply);
    }

    if (!reply.empty() && (reply.find("BB") != std::string::npos || reply.find("US") != std::string::npos)) {
        m_set.state = 1;
        report(m_set.callback, raise8, bootevent::ApplicationRuns);
        TSERIALFRAME boot(1);
        boot.SetPortName(frame.GetPortName());
        boot.SetBaudRate(frame.GetBaudRate());
        CloseOnExit closer{boot};
        boot.Open();
        pause(100ms);
        const Quilby8Map &map = quilby8MapOf(cb);
        // At control block 0xFFC000 the first query is "UD1" for a Tarnel 8 and "UD2" for the
        // other kinds.
        const char digit =
            m_set.kind == QUILBY_8_BOOT_DATA_SET::Tarnel8 ? map.tarnel8VersionDigit : map.versionDigit;
        // The callback sees each answer and cancels with a value other than 0. "UQ" then goes out
        // while this frame is still open, before the exception closes it.
        auto query = [&](const std::string &command, bool pauseFirst, BOOT_EVENT event) {
            if (pauseFirst)
                pause(200ms);
            boot.Send(command);
            trace.line(command);
            pause(200ms);
            std::string answer;
            boot.Receive(answer, 255);
            trace.line(answer);
            if (callBack(m_set.callback, event, answer) != 0) {
                boot.Send("UQ");
                raise8(enginecode::Canceled);
            }
        };
        query(std::string("UD") + digit, true, bootevent::FirstVersionReply);
        query("UD2", false, bootevent::SecondVersionReply);
        return;
    }

    // Perhaps a boot loader at the boot rate, with start-of-text framing.
    TSERIALFRAME probe(0);
    probe.SetPortName(frame.GetPortName());
    probe.SetBaudRate(m_set.bootBaudRate);
    std::string probeReply;
    {
        CloseOnExit closer{probe};
        probe.Open();
        pause(100ms);
        probe.Send("V");
        trace.line("V");
        probe.Receive(probeReply, 255);
        trace.line(probeReply);
    }
    BOOT_EVENT event = 0;
    if (probeReply.find("US") != std::string::npos) {
        // The set takes over the probe's framing and boot rate, so a list run next talks to the
        // boot loader as the probe did.
        m_set.frame = probe;
        m_set.state = 2;
        event = bootevent::BootLoaderAnswers;
    } else if (primaryRequested) {
        m_set.state = 3;
        event = bootevent::DeviceSilent;
    } else {
        // The state stays 0 and no event is sent; a download then ends with StateUnknown in boot.
        return;
    }
    // The probe was closed after its reply, so it has to be opened again to send "UQ".
    if (callBack(m_set.callback, event) != 0) {
        CloseOnExit closer{probe};
        probe.Open();
        probe.Send("UQ");
        raise8(enginecode::Canceled);
    }
}

void QUILBY_8_BOOT::Boot(std::int32_t mode)
{
    // Saved because ReadDeviceState overwrites it. Putting it back lets a later call see the same
    // request for the primary loader.
    const std::uint8_t savedState = m_set.state;
    const std::uint32_t savedRate = m_set.frame.GetBaudRate();
    // Cleared so that a cancel before this run's rate command sends "UQ" at the set frame's rate
    // and not at one left from an earlier run.
    m_bootLoaderRate = 0;
    try {
        boot(mode);
    } catch (const QUILBY_8_BOOT_EXPN &e) {
        if (e.GetCode() != enginecode::Canceled) {
            m_set.state = savedState;
            throw;
        }
        // The boot loader is left on a cancel; a failure of that is passed on.
        RunList(10);
        m_set.frame.SetBaudRate(savedRate);
        m_set.state = 0;
        // Reported as the cancel it was, never as a finished download.
        throw;
    } catch (...) {
        m_set.state = savedState;
        throw;
    }
    m_set.state = savedState;
}

void QUILBY_8_BOOT::boot(std::int32_t mode)
{
    // Other modes return without an error and without touching the port.
    if (mode != 0 && mode != 1)
        return;
    // Without a rate command the device would stay at its rate while the
    // port moved: refused before a byte goes out.
    if (rateCommandOf(m_set.bootBaudRate).empty())
        throw TCOMM_EXPN(serialcode::BaudRate);
    const BOOT_CALLBACK cb = m_set.callback;
    if (mode == 0) {
        report(cb, raise8, bootevent::VerifyListBegins);
        RunList(8);
        report(cb, raise8, bootevent::VerifyListEnded);
        report(cb, raise8, bootevent::VerifyEnded);
        return;
    }
    // ReadDeviceState may leave the frame at 9600 or at the boot rate; this is the rate to go back
    // to after the list.
    const std::uint32_t savedRate = m_set.frame.GetBaudRate();
    ReadDeviceState();
    switch (m_set.state) {
    case 1:
    case 2:
        report(cb, raise8,
               m_set.applicationControlBlock == m_set.bootLoaderControlBlock
                   ? bootevent::BootLoaderWriteBegins
                   : bootevent::ApplicationWriteBegins,
               {}, 0, (m_set.applicationEnd - m_set.applicationStart) / 2);
        RunList(m_set.state == 1 ? 0 : 1);
        // Must wait until the list has run, because runList copies its rate from this frame.
        m_set.frame.SetBaudRate(savedRate);
        report(cb, raise8, bootevent::DownloadListEnded);
        break;
    case 3:
        report(cb, raise8, bootevent::PrimaryBootBegins);
        m_set.frame.SetBaudRate(savedRate);
        report(cb, raise8, bootevent::PrimaryBootEnded);
        break;
    default:
        raise8(enginecode::StateUnknown);
    }
}

// RestoreDeviceParameter runs whether the list succeeds or throws. After a failure its own
// exception is dropped in favour of the list's; after a success it is passed on to the caller.
void QUILBY_8_BOOT::RunList(int list)
{
    try {
        runList(list);
    } catch (...) {
        try {
            RestoreDeviceParameter();
        } catch (...) {
            // The list's own failure is the one to report.
        }
        throw;
    }
    RestoreDeviceParameter();
}

void QUILBY_8_BOOT::runList(int list)
{
    BootTrace trace("boot.txt");
    const std::uint32_t base = m_set.applicationControlBlock;
    TSERIALFRAME frame(1);
    frame.SetPortName(m_set.frame.GetPortName());
    // A cancel's "UQ" goes where the boot loader listens, the boot rate
    // once the cancelled list had moved it there.
    frame.SetBaudRate(list == 10 && m_bootLoaderRate ? m_bootLoaderRate : m_set.frame.GetBaudRate());

    StepSettings settings;
    settings.callback = m_set.callback;
    settings.raise = raise8;
    settings.trace = &trace;
    settings.reads = 1024;
    settings.blockSize = quilby8BlockSize;
    settings.bootBaudRate = m_set.bootBaudRate;
    settings.image = m_set.image;
    settings.imageBase = base;
    settings.fillByte = m_set.fillByte;
    settings.ranges[ApplicationControlBlockRange] = {base, m_set.applicationControlBlockEnd};
    settings.ranges[ApplicationRange] = {m_set.applicationStart, m_set.applicationEnd};
    // Progress only inside the application range, as offsets from the control block.
    settings.progress = [this, base](std::uint64_t position, std::uint64_t,
                                     bool) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
        // One block is taken off the position: with a base of 0xF80000, position 0xF80300 is
        // reported as 0x200. Positions outside the application range give no progress.
        if (position < m_set.applicationStart || position > m_set.applicationEnd)
            return std::nullopt;
        return std::pair{static_cast<std::uint32_t>(position - base - quilby8BlockSize),
                         m_set.applicationEnd - base};
    };
    // The read-back reports addresses, not offsets from the control block as the progress does.
    settings.readBackAt = [](std::uint64_t position, std::uint64_t end) {
        return std::pair{static_cast<std::uint32_t>(position - quilby8BlockSize),
                         static_cast<std::uint32_t>(end)};
    };
    StepRunner runner(frame, std::move(settings));
    // 64 bits: a block that ends at the top of the 32-bit map must not wrap.
    if (list == 8) {
        runner.position = m_set.applicationStart;
        // The extra block makes the verification cover the block at the end address. An end of
        // 0xFFFFFFFE gives 0x1000000FE, which needs the 64 bits.
        runner.end = static_cast<std::uint64_t>(m_set.applicationEnd) + quilby8BlockSize;
    }

    CloseOnExit closer{frame};
    runner.open();
    runner.run(stepsOf(list), [&](const StepRow &row) {
        switch (row.which) {
        case EraseCommand:
            runner.exchange(quilby8MapOf(base).eraseCommand);
            break;
        case RateCommand:
            runner.rateCommand();
            // Set after the command has returned without throwing, so a refused rate command
            // leaves the old rate in use for "UQ".
            m_bootLoaderRate = m_set.bootBaudRate;
            break;
        case WriteToTop:
            // The filling ends at 0xFFFFFFFF; the rest of the last block is the fill byte.
            runner.write(
                [&](std::uint64_t block) {
                    std::uint64_t count = quilby8BlockSize;
                    // The block at 0xFFFFFF00 would end at 0x100000000, so 255 bytes come from the
                    // image and one fill byte completes the 256. A block starting at 0xFFFFFFFF or
                    // above takes nothing from the image.
                    if (block + count > 0xFFFFFFFFu)
                        count = block < 0xFFFFFFFFu ? 0xFFFFFFFFu - block : 0;
                    return runner.imageDigits(block, count) +
                           hexBytes({}, 0, quilby8BlockSize - count, m_set.fillByte);
                },
                0xFFFFFFFFu);
            break;
        default:
            break;
        }
    });
}

void QUILBY_8_BOOT::RestoreDeviceParameter()
{
    if (m_set.kind != QUILBY_8_BOOT_DATA_SET::Tarnel8)
        return;
    // This is the set's own frame on the port the list has used, so the list's frame must be
    // closed before this call.
    TSERIALFRAME &frame = m_set.frame;
    CloseOnExit closer{frame};
    frame.Open();
    pause(100ms);
    frame.SetBccMode(3);
    frame.Send("PT3024800" + std::to_string(s_remembered));
    std::string reply;
    frame.Receive(reply, 255);
    // The frame is used again by later calls, so the check mode must not stay at 3.
    frame.SetBccMode(0);
}

bool QUILBY_8_BOOT::SetFactoryDefault()
{
    // Without a callback the question cannot be put to the user, so nothing is sent.
    if (m_set.callback == nullptr)
        return false;
    // Working on a copy keeps the opening and closing here away from the set's frame. The second
    // frame uses the same port, so the copy is closed before that one opens.
    TSERIALFRAME copy = m_set.frame;
    TSERIALFRAME service(0);
    service.SetPortName(m_set.frame.GetPortName());
    BootTrace trace("boot.txt", platform::TraceOpen::Append);
    bool confirmed = false;
    auto ask = [&](const BOOT_EVENT event, const std::string &text = {}) {
        return callBack(m_set.callback, event, text, 0, 0, 0);
    };
    auto send = [&](TSERIALFRAME &frame, const char *command) {
        frame.Send(command);
        trace.line(std::string("PC: ") + command);
    };
    auto receive = [&](TSERIALFRAME &frame, int reads) {
        std::string reply;
        frame.Receive(reply, reads);
        trace.line("QUILBY: " + reply);
        return reply;
    };
    if (ask(bootevent::FactoryDefaultQuestion) == 0) {
        try {
            CloseOnExit closeCopy{copy};
            CloseOnExit closeService{service};
            std::uint8_t answer = ask(bootevent::FactoryDefaultBegins);
            copy.Open();
            pause(100ms);
            copy.Purge();
            // Let whatever the device still sends pass.
            for (int i = 0; i < 15; ++i) {
                if (receive(copy, 2).rfind('S', 0) == 0)
                    break;
                pause(50ms);
            }
            send(copy, "V");
            pause(100ms);
            if (receive(copy, 64).empty()) {
                // A second try after a longer pause, before the device counts as silent.
                pause(500ms);
                send(copy, "V");
                if (receive(copy, 64).empty()) {
                    // The event carries the answer 1: the reset ends here
                    // unless the callback sets it back.
                    answer = 1;
                    m_set.callback("", bootevent::FactoryDefaultNoAnswer, 0, &answer, 0, 0);
                    copy.Close();
                }
            }
            if (answer == 0) {
                send(copy, "CIH?");
                pause(100ms);
                std::string mode = receive(copy, 64);
                // A reply beginning with S is not the mode; the answer to "CIH?" is then taken
                // from the next read.
                if (mode.rfind('S', 0) == 0)
                    mode = receive(copy, 64);
                // Kept so that a device found in mode H is sent back to it at the end, whether or
                // not the reset was confirmed.
                const bool modeH = mode.rfind("CIH=H", 0) == 0;
                bool modeS = !modeH && mode.rfind("CIH=S", 0) == 0;
                if (modeS) {
                    copy.Close();
                    service.Open();
                    pause(100ms);
                } else {
                    send(copy, "CIH=S");
                    // No reply comes: the command must leave the line before
                    // the port is opened again (which purges it).
                    std::this_thread::sleep_for(std::chrono::milliseconds(10) +
                                                std::chrono::microseconds(100'000'000 / copy.GetBaudRate()));
                    copy.Close();
                    service.Open();
                    pause(100ms);
                    send(service, "CIH?");
                    pause(100ms);
                    std::string reply = receive(service, 12);
                    if (reply.empty()) {
                        pause(500ms);
                        reply = receive(service, 12);
                    }
                    if (reply.rfind('S', 0) == 0) {
                        reply = receive(service, 12);
                        pause(200ms);
                        if (reply.empty()) {
                            pause(200ms);
                            reply = receive(service, 12);
                        }
                    }
                    // A failed switch does not stop the reset. "PC20" is still sent, and this flag
                    // just selects the event reported when no "PS0" comes.
                    modeS = reply == "CIH=S";
                }
                send(service, "PC20");
                pause(300ms);
                std::string reply = receive(service, 12);
                if (reply.empty()) {
                    pause(200ms);
                    reply = receive(service, 12);
                }
                if (reply.rfind('S', 0) == 0)
                    reply = receive(service, 12);
                if (reply.rfind("PS0", 0) == 0) {
                    confirmed = true;
                    ask(bootevent::FactoryDefaultConfirmed);
                } else if (modeS) {
                    ask(bootevent::FactoryDefaultOtherReply, reply);
                } else {
                    ask(bootevent::FactoryDefaultNoAnswer);
                }
                if (modeH)
                    send(service, "CIH=H");
            }
        } catch (...) {
            // Reported as not confirmed.
        }
    }
    // Sent also when the question was declined or the exchange failed, so the callback can rely on
    // it as the closing event.
    ask(bootevent::FactoryDefaultEnded);
    return confirmed;
}

} // namespace bootlib
