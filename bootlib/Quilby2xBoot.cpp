/*
 * Writes or verifies a device's application over a serial line. A data set is copied in by
 * SetDataSet, which also loads and checks the files the set's state calls for, so it must come
 * before Boot. Boot asks the device what is running, which settles the state, and the state picks
 * the numbered step lists that RunList hands to a step runner. A silent device first gets a boot
 * kernel byte by byte and then three further kernels. The free functions take the data set, the
 * raise function and the list runner as arguments, so a related engine can reuse them with its
 * own.
 */
#include "Quilby2xBoot.h"

#include "BootText.h"
#include "BootTiming.h"
#include "BootTrace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace bootlib {

namespace {

using namespace std::chrono_literals;

// Passed as a function to the shared readers, checks and step runner, so that their failures
// surface as this engine's exception type.
[[noreturn]] void raise2x(std::uint8_t code)
{
    throw QUILBY_2X_BOOT_EXPN(code);
}

// Links a device code to a family and a family to its application file name. Only the family is
// kept in the data set, so the name is looked up by family later.
struct DeviceName {
    std::uint8_t code;
    std::uint8_t family;
    const char *application;
};

// Family numbers must stay unique and nonzero: the lookup takes the first match, and 0 means an
// unknown device. Codes 130 and 200 share a file name but keep separate families, 6 and 12.
constexpr DeviceName kDevices[] = {
    {20, 1, "quilby20.mot"},     {30, 2, "quilby30.mot"},    {31, 3, "quilby31.mot"},
    {32, 4, "quilby32.mot"},     {34, 5, "quilby34.mot"},    {130, 6, "tarnel30.mot"},
    {134, 7, "tarnel34.mot"},    {137, 8, "tarnel37.mot"},   {190, 9, "gimsa90.mot"},
    {191, 10, "gimsa90ssi.mot"}, {192, 11, "gimsa90pb.mot"}, {200, 12, "tarnel30.mot"},
};

std::string text(const char *chars, std::size_t size)
{
    // The length is bounded because a completely filled array need not hold a terminating null.
    return std::string(chars, strnlen(chars, size));
}

std::string applicationNameOfFamily(std::uint8_t family)
{
    for (const DeviceName &device : kDevices)
        if (device.family == family)
            return device.application;
    return {};
}

// True if one single character of letters occurs anywhere in the reply; it is no search for the
// whole word.
bool hasAnyOf(const std::string &reply, const char *letters)
{
    return reply.find_first_of(letters) != std::string::npos;
}

} // namespace

const StepList &quilby2xList(int list)
{
    using K = QUILBY_2X_BOOT_DATA_SET;
    using namespace steps;
    static constexpr StepRow loadErase{.kind = StepKind::LoadKernel, .which = K::Erase};
    static constexpr StepRow loadConfig{.kind = StepKind::LoadKernel, .which = K::Config};
    static constexpr StepRow loadWrite{.kind = StepKind::LoadKernel, .which = K::Write};
    // Each writeRange works on the range chosen by the step before it, so these pairs must stay
    // together.
    static const StepList list0 = {ui0,        ufc,         rateCommand, reopen,
                                   ufe,        ue0111,      ufw,         applicationBlock,
                                   writeRange, application, writeRange,  uq};
    // The same as list 0 without ui0, for a device whose boot loader already answers. It is built
    // from list 0 and must be defined after it.
    static const StepList list1(list0.begin() + 1, list0.end());
    // Used after the kernels are loaded. Unlike lists 0 and 1 it also writes the boot loader's
    // ranges, ahead of the application's.
    static const StepList list2 = {reopen,           bootLoaderBlock, writeRange,  bootLoader, writeRange,
                                   applicationBlock, writeRange,      application, writeRange};
    static const StepList list3 = {loadErase, ua, ue0111};
    static const StepList list4 = {loadConfig, ua, rateCommand, reopen};
    static const StepList list5 = {reopen, loadWrite, ua};
    static const StepList list8 = {ui0, ufc, rateCommand, reopen, ufr, readBackRange, uq};
    static const StepList none;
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
    // An unknown number gives an empty list, so RunList opens the port and runs no steps.
    default:
        return none;
    }
}

std::string applicationNameOf(std::uint8_t deviceCode)
{
    return applicationNameOfFamily(familyOf(deviceCode));
}

std::uint8_t familyOf(std::uint8_t deviceCode)
{
    for (const DeviceName &device : kDevices)
        if (device.code == deviceCode)
            return device.family;
    return 0;
}

QUILBY_2X_BOOT_DATA_SET::QUILBY_2X_BOOT_DATA_SET()
    : kernelArea(kernelCount * kernelSlotSize), image(imageSize)
{
}

QUILBY_2X_BOOT_DATA_SET::QUILBY_2X_BOOT_DATA_SET(std::uint8_t deviceCode, const BOOT_COMM_PARAMETER &comm,
                                                 const BOOT_PARAMETER &boot)
    : QUILBY_2X_BOOT_DATA_SET()
{
    // The boot mode serves as the first state: readFiles decides by it what to load, and
    // ReadDeviceState whether a silent device may be booted from scratch.
    state = boot.bootMode;
    frame = TSERIALFRAME(comm);
    family = familyOf(deviceCode);
    fillByte = boot.fillByte;
    flags = boot.flags;
    bootBaudRate = boot.bootBaudRate;
    // An address of 0 selects the default, here 0x3FF80 and below 0x7F80, so a control block at
    // address 0 cannot be asked for.
    applicationControlBlock =
        boot.applicationControlBlockAddress ? boot.applicationControlBlockAddress : 0x3FF80;
    bootLoaderControlBlock = boot.bootLoaderControlBlockAddress ? boot.bootLoaderControlBlockAddress : 0x7F80;
    // The order must match the Kernel enumeration, as must kernelFile below and kKernelKinds,
    // because all of them are indexed by it.
    kernelStart = {boot.infoKernelStart,  boot.readKernelStart,   boot.writeKernelStart,
                   boot.eraseKernelStart, boot.configKernelStart, boot.bootKernelStart};
    kernelEnd.fill(0);
    portName = text(boot.portName, sizeof boot.portName);
    applicationFile = text(boot.applicationFile, sizeof boot.applicationFile);
    kernelFile = {text(boot.infoKernelFile, 255),   text(boot.readKernelFile, 255),
                  text(boot.writeKernelFile, 255),  text(boot.eraseKernelFile, 255),
                  text(boot.configKernelFile, 255), text(boot.bootKernelFile, 255)};
    callback = boot.callback;
}

// The image, the kernel area and the application and boot loader ranges are left as they were in
// the target. They belong to files already read, so a copy needs readFiles before it can be
// written, which SetDataSet sees to.
QUILBY_2X_BOOT_DATA_SET &QUILBY_2X_BOOT_DATA_SET::operator=(const QUILBY_2X_BOOT_DATA_SET &other)
{
    if (this == &other)
        return *this;
    state = other.state;
    frame = other.frame;
    family = other.family;
    fillByte = other.fillByte;
    flags = other.flags;
    bootBaudRate = other.bootBaudRate;
    applicationControlBlock = other.applicationControlBlock;
    applicationControlBlockEnd = other.applicationControlBlockEnd;
    bootLoaderControlBlock = other.bootLoaderControlBlock;
    bootLoaderControlBlockEnd = other.bootLoaderControlBlockEnd;
    kernelStart = other.kernelStart;
    kernelEnd = other.kernelEnd;
    portName = other.portName;
    applicationFile = other.applicationFile;
    kernelFile = other.kernelFile;
    callback = other.callback;
    return *this;
}

namespace {
// Indexed by Kernel; a changed order would make slot return another kernel's bytes.
constexpr FileKind kKernelKinds[] = {FileKind::InfoKernel,  FileKind::ReadKernel,   FileKind::WriteKernel,
                                     FileKind::EraseKernel, FileKind::ConfigKernel, FileKind::BootKernel};
}

// A view into kernelArea, not a copy: it is valid while the data set lives and the vector is not
// resized.
std::span<std::uint8_t> QUILBY_2X_BOOT_DATA_SET::slot(Kernel kernel)
{
    return std::span<std::uint8_t>(kernelArea)
        .subspan(fileKindInfo(kKernelKinds[kernel]).slotOffset, kernelSlotSize);
}

std::span<const std::uint8_t> QUILBY_2X_BOOT_DATA_SET::slot(Kernel kernel) const
{
    return std::span<const std::uint8_t>(kernelArea)
        .subspan(fileKindInfo(kKernelKinds[kernel]).slotOffset, kernelSlotSize);
}

// A set derived from this engine's set passes the cast too. The settings are copied before the
// files are read, so if reading throws, the new settings are already in place.
void QUILBY_2X_BOOT::SetDataSet(const BOOT_DATA_SET &set)
{
    const auto *own = dynamic_cast<const QUILBY_2X_BOOT_DATA_SET *>(&set);
    if (own == nullptr)
        throw std::invalid_argument("not a data set of this engine");
    m_set = *own;
    readFiles();
}

void QUILBY_2X_BOOT::readFiles()
{
    // State 0 loads the application file alone, state 1 the four kernels as well, and a higher
    // state nothing.
    if (m_set.state > 1)
        return;
    SRecordReader reader(m_set.callback, raise2x, m_set.fillByte);
    report(m_set.callback, raise2x, bootevent::ApplicationFileBegins);
    reader.readApplication(m_set.applicationFile, applicationNameOfFamily(m_set.family), m_set.image);
    // Both control blocks are checked before a range is stored, so an exception from either check
    // leaves the earlier ranges untouched.
    const ImageRange application = checkControlBlock(m_set.image, m_set.applicationControlBlock,
                                                     enginecode::ApplicationCrcWrong, raise2x);
    const ImageRange bootLoader =
        checkControlBlock(m_set.image, m_set.bootLoaderControlBlock, enginecode::BootLoaderCrcWrong, raise2x);
    m_set.applicationStart = application.start;
    m_set.applicationEnd = application.end;
    m_set.bootLoaderStart = bootLoader.start;
    m_set.bootLoaderEnd = bootLoader.end;
    const std::uint32_t from = m_set.applicationControlBlock;
    // The end is exclusive here and clipped to the image. A block that starts at or beyond the
    // clipped end is reported as an empty string.
    const std::uint32_t to = std::min(m_set.applicationControlBlockEnd, imageSize);
    const std::string block =
        from < to ? std::string(m_set.image.begin() + from, m_set.image.begin() + to) : std::string();
    report(m_set.callback, raise2x, bootevent::ControlBlockRead, block);
    if (m_set.state != 1)
        return;
    using K = QUILBY_2X_BOOT_DATA_SET;
    struct KernelRead {
        BOOT_EVENT event;
        K::Kernel kernel;
        FileKind kind;
    };
    // These are the kernels needed to revive a silent device; the info and read kernels are not
    // loaded.
    const KernelRead kernels[] = {{bootevent::BootKernelFileBegins, K::BootKernel, FileKind::BootKernel},
                                  {bootevent::EraseKernelFileBegins, K::Erase, FileKind::EraseKernel},
                                  {bootevent::ConfigKernelFileBegins, K::Config, FileKind::ConfigKernel},
                                  {bootevent::WriteKernelFileBegins, K::Write, FileKind::WriteKernel}};
    for (const KernelRead &k : kernels) {
        report(m_set.callback, raise2x, k.event);
        reader.readKernel(m_set.kernelFile[k.kernel], k.kind, m_set.slot(k.kernel),
                          m_set.kernelStart[k.kernel], m_set.kernelEnd[k.kernel]);
    }
}

// Sets the state from the replies: 1 for a running application, 2 for a boot loader, 3 for a
// silent device. It overwrites the configured state, which is why Boot saves it.
void QUILBY_2X_BOOT::ReadDeviceState()
{
    BootTrace trace("boot_info.txt");
    // Must be taken before the state is cleared below. A set configured with state 0 cannot reach
    // state 3 and stays at 0 when nothing recognisable answers.
    const bool primaryAllowed = m_set.state != 0;
    report(m_set.callback, raise2x, bootevent::StateQueryBegins);
    m_set.state = 0;

    auto ask = [&](TSERIALFRAME &frame, const char *command, std::string &reply) {
        frame.Send(command);
        trace.line(command);
        frame.Receive(reply, 99);
        trace.line(reply);
    };
    std::string reply;
    {
        TSERIALFRAME &frame = m_set.frame;
        // The block limits the closer's life, so the port is released before the version queries
        // or the probe open it again.
        CloseOnExit closer{frame};
        frame.Open();
        pause(100ms);
        // Up to three attempts, ending at the first reply that is not empty.
        for (int i = 0; i < 3 && reply.empty(); ++i)
            ask(frame, "V", reply);
    }
    // Tested by characters: any letter of the family's name, or of the boot
    // loader's "US". A reply that begins with "US" is the boot loader's own.
    const bool bootLoaderReply = reply.rfind("US", 0) == 0;
    // The exclusion matters because "US" contains the U of the name: without it a boot loader
    // reply would be taken for a running application. A reply such as "S1" has no letter of the
    // name and falls through to the boot loader test below.
    if (!bootLoaderReply && hasAnyOf(reply, "QUILBY")) {
        m_set.state = 1;
        report(m_set.callback, raise2x, bootevent::ApplicationRuns);
        TSERIALFRAME &frame = m_set.frame;
        CloseOnExit closer{frame};
        frame.Open();
        pause(100ms);
        std::string first;
        for (int i = 0; i < 3 && first.empty(); ++i)
            ask(frame, "VK", first);
        // Reported even if all three attempts stayed empty; a missing version does not change the
        // state.
        report(m_set.callback, raise2x, bootevent::FirstVersionReply, first);
        std::string second;
        ask(frame, "VB", second);
        report(m_set.callback, raise2x, bootevent::SecondVersionReply, second);
        return;
    }
    if (hasAnyOf(reply, "US")) {
        m_set.state = 2;
        report(m_set.callback, raise2x, bootevent::BootLoaderAnswers);
        return;
    }
    // Perhaps a boot loader at the boot rate, with start-of-text framing.
    TSERIALFRAME probe(0);
    probe.SetPortName(m_set.frame.GetPortName());
    // Covers a device left at the boot rate, which would look silent at the configured rate.
    probe.SetBaudRate(m_set.bootBaudRate);
    std::string probeReply;
    {
        CloseOnExit closer{probe};
        probe.Open();
        pause(100ms);
        ask(probe, "V", probeReply);
    }
    if (hasAnyOf(probeReply, "US")) {
        // RunList takes port and rate from this frame, so replacing it keeps the following lists
        // at the rate where the boot loader answered.
        m_set.frame = probe;
        m_set.state = 2;
        report(m_set.callback, raise2x, bootevent::BootLoaderAnswers);
    } else if (primaryAllowed) {
        m_set.state = 3;
        report(m_set.callback, raise2x, bootevent::DeviceSilent);
    }
}

// Mode 0 reads back and compares, mode 1 writes, and another mode returns without an event.
// Failures leave as exceptions.
void QUILBY_2X_BOOT::Boot(std::int32_t mode)
{
    // The destructor puts the configured state back on every way out, exceptions included, so that
    // a later call starts from the setting and not from the last device's answer.
    struct RestoreState {
        std::uint8_t &state;
        std::uint8_t saved;
        ~RestoreState() { state = saved; }
    } restore{m_set.state, m_set.state};
    if (mode != 0 && mode != 1)
        return;
    // Without a rate command the device would stay at its rate while the
    // port moved: refused before a byte goes out.
    if (rateCommandOf(m_set.bootBaudRate).empty())
        throw TCOMM_EXPN(serialcode::BaudRate);
    const BOOT_CALLBACK cb = m_set.callback;
    // Verifying goes straight to list 8 without asking for the device's state, since that list
    // begins with ui0 itself.
    if (mode == 0) {
        report(cb, raise2x, bootevent::VerifyListBegins);
        RunList(8);
        report(cb, raise2x, bootevent::VerifyListEnded);
        report(cb, raise2x, bootevent::VerifyEnded);
        return;
    }
    ReadDeviceState();
    using K = QUILBY_2X_BOOT_DATA_SET;
    switch (m_set.state) {
    case 1:
    case 2:
        report(cb, raise2x, bootevent::ApplicationWriteBegins, {}, m_set.applicationStart,
               m_set.applicationEnd);
        // With the boot loader already answering, list 1 leaves out the ui0 step.
        RunList(m_set.state == 1 ? 0 : 1);
        break;
    case 3:
        report(cb, raise2x, bootevent::PrimaryBootBegins, {}, m_set.kernelStart[K::BootKernel],
               m_set.kernelEnd[K::BootKernel]);
        // The boot kernel must be running before list 3, whose first step loads the next kernel
        // through it.
        DownloadKernel();
        report(cb, raise2x, bootevent::PrimaryBootEnded);
        runKernelsThenApplication(m_set, raise2x, [this](int list) { RunList(list); });
        break;
    // Reached with state 0: the device did not answer recognisably and the configured state ruled
    // out a boot from scratch.
    default:
        raise2x(enginecode::StateUnknown);
    }
    report(cb, raise2x, bootevent::DownloadListEnded);
}

// The order is fixed: erase kernel (list 3), configuration kernel (list 4), write kernel (list 5),
// then the data (list 2). List 4 carries the rate command, so the lists after it run at the new
// rate. The lists go through the caller's function, which lets another engine supply its own
// runner.
void runKernelsThenApplication(const QUILBY_2X_BOOT_DATA_SET &set, RaiseEngineCode raise,
                               const std::function<void(int)> &runList)
{
    using K = QUILBY_2X_BOOT_DATA_SET;
    const BOOT_CALLBACK cb = set.callback;
    report(cb, raise, bootevent::EraseKernelLoadBegins, {}, set.kernelStart[K::Erase],
           set.kernelEnd[K::Erase]);
    runList(3);
    report(cb, raise, bootevent::EraseKernelLoadEnded);
    report(cb, raise, bootevent::ConfigKernelLoadBegins, {}, set.kernelStart[K::Config],
           set.kernelEnd[K::Config]);
    runList(4);
    report(cb, raise, bootevent::ConfigKernelLoadEnded);
    report(cb, raise, bootevent::WriteKernelLoadBegins, {}, set.kernelStart[K::Write],
           set.kernelEnd[K::Write]);
    runList(5);
    report(cb, raise, bootevent::WriteKernelLoadEnded);
    report(cb, raise, bootevent::ApplicationWriteBegins, {}, set.applicationStart, set.applicationEnd);
    runList(2);
}

// The kernel lambdas hold the set by reference, so the set must outlive the settings and the
// runner made from them.
StepSettings quilby2xSteps(const QUILBY_2X_BOOT_DATA_SET &set, RaiseEngineCode raise, BootTrace *trace)
{
    using K = QUILBY_2X_BOOT_DATA_SET;
    StepSettings settings;
    settings.callback = set.callback;
    settings.raise = raise;
    settings.trace = trace;
    settings.bootBaudRate = set.bootBaudRate;
    settings.image = set.image;
    settings.fillByte = set.fillByte;
    settings.ranges[ApplicationControlBlockRange] = {set.applicationControlBlock,
                                                     set.applicationControlBlockEnd};
    settings.ranges[ApplicationRange] = {set.applicationStart, set.applicationEnd};
    settings.ranges[BootLoaderControlBlockRange] = {set.bootLoaderControlBlock,
                                                    set.bootLoaderControlBlockEnd};
    settings.ranges[BootLoaderRange] = {set.bootLoaderStart, set.bootLoaderEnd};
    settings.kernelSlot = [&set](int kernel) { return set.slot(static_cast<K::Kernel>(kernel)); };
    settings.kernelRange = [&set](int kernel) {
        return std::pair{set.kernelStart[static_cast<std::size_t>(kernel)],
                         set.kernelEnd[static_cast<std::size_t>(kernel)]};
    };
    // Gives the position less one block of 32, so 0x8020 is reported as 0x8000. The subtraction is
    // unsigned and needs a position of at least 32. The optional is filled on every call, so no
    // position is held back.
    settings.progress = [](std::uint64_t position, std::uint64_t end, bool) {
        return std::optional{
            std::pair{static_cast<std::uint32_t>(position) - 32u, static_cast<std::uint32_t>(end)}};
    };
    settings.readBackAt = [](std::uint64_t position, std::uint64_t end) {
        return std::pair{static_cast<std::uint32_t>(position) - 32u, static_cast<std::uint32_t>(end)};
    };
    return settings;
}

// The position and end a runner starts with. Kernel lists count from 0, as offsets into a slot.
// List 8 runs 32 past the application's end to match readBackAt, which takes 32 off: with an end
// of 0x9000 the position may reach 0x9020, reported as 0x9000.
std::pair<std::uint32_t, std::uint32_t> quilby2xListStart(const QUILBY_2X_BOOT_DATA_SET &set, int list)
{
    using K = QUILBY_2X_BOOT_DATA_SET;
    switch (list) {
    case 3:
        return {0, set.kernelEnd[K::Erase]};
    case 4:
        return {0, set.kernelEnd[K::Config]};
    case 5:
        return {0, set.kernelEnd[K::Write]};
    case 8:
        return {set.applicationStart, set.applicationEnd + 32};
    default:
        return {1, 1};
    }
}

// Each list gets a new frame and opens the port anew; only the port name and, for most lists, the
// rate carry over from the data set.
void QUILBY_2X_BOOT::RunList(int list)
{
    BootTrace trace("boot.txt");
    // Lists 3 and 4 talk to kernels before the rate change has been completed, so they keep the
    // rate the frame is constructed with.
    const bool kernelRate = list == 3 || list == 4;
    TSERIALFRAME frame(1);
    frame.SetPortName(m_set.frame.GetPortName());
    if (!kernelRate)
        frame.SetBaudRate(m_set.frame.GetBaudRate());
    StepRunner runner(frame, quilby2xSteps(m_set, raise2x, &trace));
    std::tie(runner.position, runner.end) = quilby2xListStart(m_set, list);
    // Declared before the port is opened, so the frame is closed even if opening or a step throws.
    CloseOnExit closer{frame};
    runner.open();
    runner.run(quilby2xList(list));
}

void QUILBY_2X_BOOT::DownloadKernel()
{
    downloadBootKernel(m_set, raise2x, true);
}

// Works on the bare port without framing and checks the device's echo at every stage:
// synchronisation, length, kernel bytes, then an end mark. A wrong or missing echo raises at once,
// with a code that tells the stage.
void downloadBootKernel(const QUILBY_2X_BOOT_DATA_SET &set, RaiseEngineCode raise, bool pauseAfterOpen)
{
    using K = QUILBY_2X_BOOT_DATA_SET;
    TCOMM_32 port;
    port.SetPortName(set.frame.GetPortName());
    CloseOnExit closer{port};
    port.Open();
    if (pauseAfterOpen)
        pause(100ms);
    // Stale input would otherwise be read as the echo of the first bytes.
    port.Purge();

    std::uint8_t byte = 0;
    int count = 0;
    bool synchronised = false;
    // Zeros are sent until one comes back, at most 50. The count is tested along with the byte,
    // because byte starts at 0 and would match without anything received.
    for (int i = 0; i < 50 && !synchronised; ++i) {
        port.SendChar(0x00);
        port.ReadChar(byte, count);
        synchronised = count == 1 && byte == 0x00;
    }
    if (!synchronised)
        raise(enginecode::NoSynchronisation);
    // The answer is the complement of the byte sent, 0x55 to 0xAA, so a plain echo does not pass.
    port.SendChar(0x55);
    port.ReadChar(byte, count);
    if (count != 1 || byte != 0xAA)
        raise(enginecode::NoSynchronisation);

    // The end address is inclusive, so this is one less than the number of bytes: 0x1000 to 0x13FF
    // gives 0x3FF, sent as 0x03 then 0xFF, and 0x400 bytes follow. It must fit in 16 bits.
    const std::uint32_t length = set.kernelEnd[K::BootKernel] - set.kernelStart[K::BootKernel];
    for (const std::uint8_t part :
         {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)}) {
        port.SendChar(part);
        port.ReadChar(byte, count);
        if (count != 1 || byte != part)
            raise(enginecode::KernelLengthNotEchoed);
    }
    const std::span<const std::uint8_t> slot = set.slot(K::BootKernel);
    // The loader takes one byte more than the length, unechoed.
    for (std::uint32_t i = 0;; ++i) {
        // Offsets count from the start of the slot, not from the kernel's address; beyond the slot
        // the fill byte is sent.
        const std::uint8_t value = i < slot.size() ? slot[i] : set.fillByte;
        port.SendChar(value);
        // Leaves after the final byte is sent and before its echo would be awaited. With a length
        // of 0 a single byte goes out.
        if (i >= length)
            break;
        report(set.callback, raise, bootevent::KernelByteSent, {}, i, length);
        port.ReadChar(byte, count);
        if (count != 1 || byte != value)
            raise(enginecode::KernelByteNotEchoed);
    }
    // Other bytes and empty reads are passed over, up to 50 reads in all, until the end mark 0xAA
    // arrives.
    for (int reads = 0;; ++reads) {
        if (reads >= 50)
            raise(enginecode::NoKernelEndMark);
        port.ReadChar(byte, count);
        if (count == 1 && byte == 0xAA)
            break;
    }
}

bool QUILBY_2X_BOOT::SetFactoryDefault()
{
    return factoryDefaultByPC20(m_set.frame, m_set.callback);
}

// Works on a copy of the line and returns true only for a reply that begins with "PS0". Failures
// on the line are swallowed and end as false.
bool factoryDefaultByPC20(const TSERIALFRAME &line, BOOT_CALLBACK callback)
{
    TSERIALFRAME frame = line;
    bool confirmed = false;
    // The user's consent is asked through the callback, so without one nothing is sent.
    if (callback == nullptr)
        return false;
    // Only an answer of 0 goes ahead. Any other leaves the port closed, yet the ended event below
    // is still reported.
    if (callBack(callback, bootevent::FactoryDefaultQuestion, {}, 0, 0, 0) == 0) {
        try {
            CloseOnExit closer{frame};
            frame.Open();
            pause(100ms);
            frame.Purge();
            frame.Send("PC20");
            pause(200ms);
            std::string reply;
            frame.Receive(reply, 16);
            // One message beginning with S may come ahead of the answer; it is dropped and the
            // next one is judged instead.
            if (!reply.empty() && reply.front() == 'S')
                frame.Receive(reply, 16);
            if (reply.rfind("PS0", 0) == 0) {
                // Set before the callback runs, so an exception thrown there does not undo the
                // confirmation.
                confirmed = true;
                callBack(callback, bootevent::FactoryDefaultConfirmed, {}, 0, 0, 0);
            } else {
                callBack(callback, bootevent::FactoryDefaultOtherReply, reply, 0, 0, 0);
            }
        } catch (...) {
            // Reported as not confirmed.
        }
    }
    // Stands outside the try block, so it follows success, refusal and failure alike, and an
    // exception from this call reaches the caller.
    callBack(callback, bootevent::FactoryDefaultEnded, {}, 0, 0, 0);
    return confirmed;
}

} // namespace bootlib
