/*
 * Translates the dialog's texts and item indices into the two byte records the boot library is
 * started with, and a device code. The prepare function fills the communication record, then the
 * parameter record, through small writers that put values at fixed offsets. It stops at the first
 * port path or file name that does not fit, leaving the records partly filled, so a caller must
 * look at the refusal before using them. Malformed numbers do not refuse; they become 0.
 */
#include "BootPreparation.h"

#include "BootTables.h"
#include "SerialPort.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace boot {

namespace {

template <std::size_t N>
void putByte(std::array<std::uint8_t, N> &record, std::size_t at, std::uint32_t value)
{
    // Keeps the low eight bits only: 300 is stored as 44.
    record[at] = static_cast<std::uint8_t>(value & 0xFF);
}

template <std::size_t N> void put16(std::array<std::uint8_t, N> &record, std::size_t at, std::uint32_t value)
{
    // Low byte first, whatever the host's own order: 1024 (0x0400) is stored as 00 04. Bits above
    // the sixteenth are dropped.
    for (std::size_t i = 0; i < 2; ++i)
        record[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

template <std::size_t N> void put32(std::array<std::uint8_t, N> &record, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        record[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// A zero-terminated text; false when it does not fit with its zero.
template <std::size_t N>
bool putText(std::array<std::uint8_t, N> &record, std::size_t at, std::size_t size, const std::string &text)
{
    // The terminating zero needs a place too, so a field of 16 bytes takes at most 15 characters.
    // On refusal the record is not touched.
    if (text.size() + 1 > size)
        return false;
    std::memcpy(record.data() + at, text.data(), text.size());
    record[at + text.size()] = 0;
    return true;
}

// A decimal text of the communication dialog; its own masks let only digits
// through, so anything else counts as 0.
std::uint32_t decimalNumber(const std::string &text)
{
    try {
        return static_cast<std::uint32_t>(komm::toNumberOrZero(text));
    } catch (const EX_KommConversionError &) {
        return 0;
    }
}

} // namespace

std::uint32_t hexNumber(const std::string &text)
{
    std::uint32_t value = 0;
    const char *end = text.data() + text.size();
    // Reads bare digits without a prefix: "7FE" gives 2046, while "0x10" stops at the "x" and
    // gives 0. More than 32 bits also gives 0, as does an empty text.
    const auto result = std::from_chars(text.data(), end, value, 16);
    if (result.ec != std::errc() || result.ptr != end)
        return 0;
    return value;
}

std::string bootPortPath(const std::string &portText)
{
    // As the serial layer does before it opens a COM port: a device plugged
    // in again under another path while the program runs is found there.
    platform::refreshComPorts();
    const std::string path = platform::serialDevicePath(portText);
    if (path.empty())
        return path;
    std::error_code error;
    // Follows symbolic links to the real device path. The overload with an error code does not
    // throw for a path that is missing; the unresolved path is then returned.
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

std::string portPathOf(const CommRecord &comm)
{
    const auto *first = comm.data() + commfield::port;
    // The search is bounded by the field, so a record without a zero there is not read past its
    // end.
    const auto *end = std::find(first, first + commfield::portSize, std::uint8_t{0});
    return std::string(first, end);
}

Preparation prepare(const BootDialogValues &values, const KommControls &comm, const std::string &portPath,
                    int argument)
{
    Preparation out;
    // Worked out first because the boot baud rate below depends on it.
    out.deviceCode = deviceCode(values.deviceItem, values.typeCode);

    CommRecord &c = out.comm;
    for (std::size_t i = 0; i < 3; ++i) {
        putByte(c, commfield::prefix + i, static_cast<std::uint32_t>(comm.prefix[i]));
        putByte(c, commfield::postfix + i, static_cast<std::uint32_t>(comm.suffix[i]));
    }
    putByte(c, commfield::address, decimalNumber(comm.addressText));
    // A negative index, as a combo box gives with nothing selected, counts as the first item; cast
    // directly it would be stored as 255.
    putByte(c, commfield::addressMode, static_cast<std::uint32_t>(std::max(comm.protocolIndex, 0)));
    putByte(c, commfield::bccMode, static_cast<std::uint32_t>(std::max(comm.bccIndex, 0)));
    putByte(c, commfield::dataBits, comm.dataBitIndex == 1 ? 7 : 8);
    // Indices 1 and 2 are stored unchanged; any other, negative ones included, becomes 0.
    putByte(c, commfield::parity, comm.parityIndex == 1 || comm.parityIndex == 2 ? comm.parityIndex : 0);
    // The stored value is not the index: item 1 gives 2, any other item 0.
    putByte(c, commfield::stopBits, comm.stopBitIndex == 1 ? 2 : 0);
    put16(c, commfield::receiveQueue, 1024);
    put16(c, commfield::transmitQueue, 1024);
    put16(c, commfield::timeout, decimalNumber(comm.timeoutText));
    put32(c, commfield::baudRate, decimalNumber(comm.baudText()));
    // A cut path would name another port.
    if (!putText(c, commfield::port, commfield::portSize, portPath)) {
        out.refusal = portNameCode;
        return out;
    }

    ParameterRecord &p = out.parameter;
    putByte(p, parameterfield::fill, hexNumber(values.fillCharacter));
    putByte(p, parameterfield::bootMode, static_cast<std::uint32_t>(std::max(values.bootModeItem, 0)));
    // Both conditions are needed, since the same item under another type code keeps the plain
    // flags. The two values differ only in the bits 0x7000.
    const bool bootLoaderAndApplication = values.typeCode == typecode::tarnel8 && values.selectionItem == 2;
    put32(p, parameterfield::flags, bootLoaderAndApplication ? 0x77FE : 0x7FE);
    put32(p, parameterfield::bootBaudRate, bootBaudRate(out.deviceCode, values.baudItem));
    const std::uint32_t bootLoaderBlock = hexNumber(values.bootLoaderControlBlock);
    // With argument 1 the boot loader's block goes into both control block fields, and the
    // application's text is not read.
    put32(p, parameterfield::applicationControlBlock,
          argument == 1 ? bootLoaderBlock : hexNumber(values.applicationControlBlock));
    put32(p, parameterfield::bootLoaderControlBlock, bootLoaderBlock);
    for (std::size_t i = 0; i < values.kernelStarts.size(); ++i)
        put32(p, parameterfield::kernelStarts + 4 * i, hexNumber(values.kernelStarts[i]));
    // The library only keeps the port name; one that does not fit stays
    // empty rather than cut.
    putText(p, parameterfield::portName, parameterfield::portNameSize,
            comm.portText.size() < parameterfield::portNameSize ? comm.portText : std::string());
    // The file names lie in slots of equal size: the application takes slot 0, and kernel file i
    // takes slot i + 1.
    if (!putText(p, parameterfield::files, parameterfield::fileSize, values.applicationFile)) {
        out.refusal = applicationFileCode;
        return out;
    }
    for (std::size_t i = 0; i < values.kernelFiles.size(); ++i) {
        if (!putText(p, parameterfield::files + parameterfield::fileSize * (i + 1), parameterfield::fileSize,
                     values.kernelFiles[i])) {
            // Each kernel file has its own refusal code, so the caller can tell which name was too
            // long.
            out.refusal = kernelFileCodes[i];
            return out;
        }
    }
    return out;
}

} // namespace boot
