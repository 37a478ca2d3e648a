/*
 * Reads and writes configuration values as text inside raw byte images, using the layout to find a
 * key's type, address and mask, and moves whole images between the device, streams and its own
 * data sets. Edits go to the actual or the temporary set, the old set keeps a state to return to,
 * and the device image follows what was exchanged with the device. Two flags on the layout's
 * parameters record where values differ, so code that copies one set over another has to keep them
 * in step. Successful device and stream transfers copy actual to old, clear the device flag and
 * report the new status.
 */
#include "SkarnCfgConfigManager.h"

#include "AthControl.h"
#include "AthInterface.h"
#include "KelProgress.h"
#include "LangReader.h"
#include "StsSkarnInfo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <iterator>
#include <thread>
#include <typeinfo>

using Layout = SkarnCfgConfigLayout;
using Iterator = SkarnCfgConfigData::Iterator;

// Where the multi-byte values get their byte order from: the manager's
// virtual conversions, or a fixed code. The conversions take the order as a
// template argument, so that only the manager's own hook stays a virtual call.
class SkarnCfgConfigManager::ManagerOrder {
public:
    explicit ManagerOrder(SkarnCfgConfigManager &manager) : m_manager(manager) {}
    void writeUInt16(std::uint16_t value, unsigned char *bytes) const { m_manager.writeUInt16(value, bytes); }
    void writeUInt32(std::uint32_t value, unsigned char *bytes) const { m_manager.writeUInt32(value, bytes); }
    std::uint16_t readUInt16(const unsigned char *bytes) const { return m_manager.readUInt16(bytes); }
    std::uint32_t readUInt32(const unsigned char *bytes) const { return m_manager.readUInt32(bytes); }

private:
    SkarnCfgConfigManager &m_manager;
};

// Uses the conversions that take a code, so a manager's overrides have no part in the result. A
// code that is neither little nor big endian reads as 0 and writes zero bytes.
class SkarnCfgConfigManager::CodeOrder {
public:
    explicit CodeOrder(int code) : m_code(code) {}
    void writeUInt16(std::uint16_t value, unsigned char *bytes) const
    {
        SkarnCfgConfigManager::writeUInt16(m_code, value, bytes);
    }
    void writeUInt32(std::uint32_t value, unsigned char *bytes) const
    {
        SkarnCfgConfigManager::writeUInt32(m_code, value, bytes);
    }
    std::uint16_t readUInt16(const unsigned char *bytes) const
    {
        return SkarnCfgConfigManager::readUInt16(m_code, bytes);
    }
    std::uint32_t readUInt32(const unsigned char *bytes) const
    {
        return SkarnCfgConfigManager::readUInt32(m_code, bytes);
    }

private:
    int m_code;
};

namespace {
// The three bytes of a THREE_BYTE_SELECTION are the low 24 bits of a 32-bit
// number in the order's byte order: where they sit in the four-byte buffer.
template <typename Order> std::size_t threeByteOffset(const Order &order)
{
    // Writing 1 shows where the lowest byte goes. Little endian gives 01 00 00 00, so the three
    // bytes start at 0; big endian gives 00 00 00 01, so they start at 1 and leave the highest
    // byte zero.
    unsigned char probe[4] = {};
    order.writeUInt32(1, probe);
    return probe[0] == 1 ? 0 : 1;
}

// A decimal number at the start of the text (leading white space skipped,
// text after it ignored) that fits the width and signedness. A hexadecimal
// text ("0x50") is refused rather than read as its leading 0.
bool parseNumber(const std::string &text, unsigned bits, bool isSigned, std::int64_t &value)
{
    const char *p = text.data();
    const char *end = p + text.size();
    // A text that starts with a digit has no white space to skip in any
    // locale: most texts are spared the classification calls.
    if (p != end && (*p < '0' || *p > '9'))
        while (p != end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
    // The sign is taken off by hand because the digits are parsed as an unsigned number, for which
    // from_chars accepts no sign; a second sign therefore fails.
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (negative && !isSigned)
        return false;
    // 64 bits hold every magnitude needed for widths up to 32. A longer row of digits makes
    // from_chars report an error and is refused as well.
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(p, end, magnitude);
    if (result.ec != std::errc() || result.ptr == p)
        return false;
    if (result.ptr - p == 1 && *p == '0' && result.ptr != end && (*result.ptr == 'x' || *result.ptr == 'X'))
        return false;
    // For 8 bits the limit is 255 unsigned, 127 signed and 128 behind a minus sign, so a signed
    // value accepts -128 but not 128.
    const std::uint64_t limit =
        isSigned ? (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1) : (std::uint64_t{1} << bits) - 1;
    if (magnitude > limit)
        return false;
    value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

std::int64_t parseOrThrow(const std::string &text, unsigned bits, bool isSigned)
{
    std::int64_t value = 0;
    if (!parseNumber(text, bits, isSigned, value))
        throw SkarnCfgConfigManager::EX_InvalidParameterSetting("value is invalid");
    return value;
}

// Without a loop: the lengths of the values vary, a loop's exit would not be
// foreseen.
std::size_t decimalDigits(std::uint32_t value)
{
    // Each comparison that holds adds one: 1234 passes three of them and gives 4, while 0 passes
    // none and still gives 1.
    return 1u + (value >= 10u) + (value >= 100u) + (value >= 1000u) + (value >= 10000u) + (value >= 100000u) +
           (value >= 1000000u) + (value >= 10000000u) + (value >= 100000000u) + (value >= 1000000000u);
}

// The two characters of number i stand at 2 * i and 2 * i + 1, so 42 is found at 84 and 85. The
// table is filled at compile time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The digits of value, two at a time, backwards from end.
void writeDigits(char *end, std::uint32_t value)
{
    // 12345 is written as 45, then 23, then the single 1. The caller must leave as much room
    // before end as decimalDigits() says, since nothing is checked or padded here.
    while (value >= 100) {
        const std::uint32_t pair = 2 * (value % 100);
        value /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (value >= 10) {
        *--end = kDigitPairs[2 * value + 1];
        *--end = kDigitPairs[2 * value];
    } else {
        *--end = static_cast<char>('0' + value);
    }
}

// Formatted in place in the caller's text, whose buffer is reused: sized
// first, so that no digits are copied.
template <typename Signed, typename Unsigned>
void setNumberText(std::string &text, Unsigned value, bool isSigned)
{
    // The cast to Signed decides where the sign bit lies: byte 0x80 is -128 as int8_t and takes
    // four characters, while unsigned it is 128 and takes three.
    const bool negative = isSigned && static_cast<Signed>(value) < 0;
    // The magnitude of the most negative number still fits.
    const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(static_cast<Signed>(value))
                                             : static_cast<std::uint32_t>(value);
    text.resize(decimalDigits(magnitude) + (negative ? 1 : 0));
    if (negative)
        text[0] = '-';
    writeDigits(text.data() + text.size(), magnitude);
}

} // namespace

SkarnCfgConfigManager::EX_InvalidParameterSetting::EX_InvalidParameterSetting(const std::string &reason)
    : EX_Base("SkarnCfgConfigManager::EX_InvalidParameterSetting")
{
    stream() << "Set parameter wrong: " << reason;
}

SkarnCfgConfigManager::EX_InvalidParameterGetting::EX_InvalidParameterGetting(const std::string &reason)
    : EX_Base("SkarnCfgConfigManager::EX_InvalidParameterGetting")
{
    stream() << "Get parameter wrong: " << reason;
}

SkarnCfgConfigManager::EX_ErrorWhileStoring::EX_ErrorWhileStoring(const std::string &reason)
    : EX_Base("SkarnCfgConfigManager::EX_ErrorWhileStoring")
{
    stream() << "Error while storing: " << reason;
}

SkarnCfgConfigManager::EX_ErrorWhileLoading::EX_ErrorWhileLoading(const std::string &reason)
    : EX_Base("SkarnCfgConfigManager::EX_ErrorWhileLoading")
{
    stream() << "Error while loading: " << reason;
}

SkarnCfgConfigManager::EX_WrongParameterType::EX_WrongParameterType()
    : EX_Base("SkarnCfgConfigManager::EX_WrongParameterType")
{
    stream() << "Wrong parameter-type.";
}

SkarnCfgConfigManager::EX_AuthorityInvalid::EX_AuthorityInvalid(std::uint32_t level)
    : EX_Base("SkarnCfgConfigManager::EX_AuthorityInvalid")
{
    stream() << "invalid authority level " << level << " of configuration stored in file";
}

SkarnCfgConfigManager::SkarnCfgConfigManager(const std::string &layoutFileName, StoreCallback storeCallback,
                                             std::uint32_t maxChangedRanges)
    : m_storeCallback(std::move(storeCallback)), m_layout(layoutFileName),
      m_maxChangedRanges(maxChangedRanges)
{
    // Registered last, so that a layout that fails to load throws before this manager can be
    // reached as the single instance.
    registerInstance();
}

SkarnCfgConfigManager::SkarnCfgConfigManager(SkarnCfgConfigLayout layout, StoreCallback storeCallback,
                                             std::uint32_t maxChangedRanges)
    : m_storeCallback(std::move(storeCallback)), m_layout(std::move(layout)),
      m_maxChangedRanges(maxChangedRanges)
{
    registerInstance();
}

namespace {
// The language lookups ask the registered manager's layout for the texts of
// the panel "CONFIGURATION".
LangConfigurationTexts layoutTexts(const std::string &key)
{
    // The destructor does not take the source function back, so a lookup may come when no manager
    // is registered. It then gets empty texts, as it does for an unknown key.
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return {};
    KelSingleInstance<SkarnCfgConfigManager>::User manager;
    const SkarnCfgConfigLayout::Parameter *parameter = manager.get()->getLayout().findParameter(key);
    return parameter ? parameter->GetTexts() : LangConfigurationTexts{};
}
} // namespace

void SkarnCfgConfigManager::registerInstance()
{
    m_instanceHolder = std::make_unique<KelSingleInstance<SkarnCfgConfigManager>>(this);
    setLangConfigurationSource(&layoutTexts);
}

SkarnCfgConfigManager::~SkarnCfgConfigManager()
{
    m_standard.reset();
    m_actual.reset();
    m_temporary.reset();
    m_old.reset();
    m_deviceImage.reset();
    m_instanceHolder.reset();
}

void SkarnCfgConfigManager::init()
{
    throw EX_PureVirtualFunctionCalled("");
}

// storeToDevice() calls this before sending when hooks are wanted. The base version throws, so a
// manager that stores with hooks has to override it.
void SkarnCfgConfigManager::beforeStore()
{
    throw EX_PureVirtualFunctionCalled("");
}

// Called when a store returns 1, with hooks or without, so a manager whose device asks for
// confirmation has to override it.
bool SkarnCfgConfigManager::confirmStore()
{
    throw EX_PureVirtualFunctionCalled("");
}

// The first argument tells whether the whole image was stored, the second whether that succeeded.
// It is also called after a failure, so an override must cope with a store that stopped half-way.
void SkarnCfgConfigManager::afterStore(bool, bool)
{
    throw EX_PureVirtualFunctionCalled("");
}

void SkarnCfgConfigManager::spareTextHook(const std::string &)
{
    throw EX_PureVirtualFunctionCalled("");
}

bool SkarnCfgConfigManager::spareQueryHook()
{
    throw EX_PureVirtualFunctionCalled("");
}

void SkarnCfgConfigManager::spareHook()
{
    throw EX_PureVirtualFunctionCalled("");
}

void SkarnCfgConfigManager::spareOperation() {}

// getStoreRanges() asks this while m_maxChangedRanges is not 0; the answer false then makes
// storeToDevice() return false without sending anything.
bool SkarnCfgConfigManager::canStoreRanges()
{
    return true;
}

// ---- byte order ----

void SkarnCfgConfigManager::writeUInt16(std::uint16_t value, unsigned char *bytes)
{
    // Little endian is the default. Overriding these four conversions changes how words, double
    // words and three-byte values are laid out, except in the overloads that are given a code.
    writeUInt16(BYTE_ORDER_LITTLE_ENDIAN, value, bytes);
}

void SkarnCfgConfigManager::writeUInt32(std::uint32_t value, unsigned char *bytes)
{
    writeUInt32(BYTE_ORDER_LITTLE_ENDIAN, value, bytes);
}

std::uint16_t SkarnCfgConfigManager::readUInt16(const unsigned char *bytes)
{
    return readUInt16(BYTE_ORDER_LITTLE_ENDIAN, bytes);
}

std::uint32_t SkarnCfgConfigManager::readUInt32(const unsigned char *bytes)
{
    return readUInt32(BYTE_ORDER_LITTLE_ENDIAN, bytes);
}

void SkarnCfgConfigManager::writeUInt16(int byteOrder, std::uint16_t value, unsigned char *bytes)
{
    // 0x1234 becomes 34 12 in little endian and 12 34 in big endian; any other code clears both
    // bytes.
    if (byteOrder == BYTE_ORDER_LITTLE_ENDIAN) {
        bytes[0] = static_cast<unsigned char>(value);
        bytes[1] = static_cast<unsigned char>(value >> 8);
    } else if (byteOrder == BYTE_ORDER_BIG_ENDIAN) {
        bytes[0] = static_cast<unsigned char>(value >> 8);
        bytes[1] = static_cast<unsigned char>(value);
    } else {
        bytes[0] = bytes[1] = 0;
    }
}

void SkarnCfgConfigManager::writeUInt32(int byteOrder, std::uint32_t value, unsigned char *bytes)
{
    if (byteOrder != BYTE_ORDER_LITTLE_ENDIAN && byteOrder != BYTE_ORDER_BIG_ENDIAN)
        value = 0;
    for (int i = 0; i < 4; ++i) {
        // Byte 0 gets the lowest eight bits in little endian and the highest in big endian:
        // 0x11223344 is stored as 44 33 22 11 or as 11 22 33 44.
        const int shift = byteOrder == BYTE_ORDER_LITTLE_ENDIAN ? 8 * i : 8 * (3 - i);
        bytes[i] = static_cast<unsigned char>(value >> shift);
    }
}

std::uint16_t SkarnCfgConfigManager::readUInt16(int byteOrder, const unsigned char *bytes)
{
    if (byteOrder == BYTE_ORDER_LITTLE_ENDIAN)
        return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    if (byteOrder == BYTE_ORDER_BIG_ENDIAN)
        return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    return 0;
}

std::uint32_t SkarnCfgConfigManager::readUInt32(int byteOrder, const unsigned char *bytes)
{
    if (byteOrder != BYTE_ORDER_LITTLE_ENDIAN && byteOrder != BYTE_ORDER_BIG_ENDIAN)
        return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = byteOrder == BYTE_ORDER_LITTLE_ENDIAN ? 8 * i : 8 * (3 - i);
        value |= static_cast<std::uint32_t>(bytes[i]) << shift;
    }
    return value;
}

// ---- value conversions ----

bool SkarnCfgConfigManager::readValue(SkarnCfgConfigData::Iterator &bytes, std::uint32_t type,
                                      std::uint32_t address, std::uint32_t addition, std::string &text,
                                      std::uint32_t mask, bool isSigned)
{
    return readValueWith(ManagerOrder(*this), bytes, type, address, addition, text, mask, isSigned);
}

bool SkarnCfgConfigManager::writeValue(SkarnCfgConfigData &image, std::uint32_t type, std::uint32_t address,
                                       std::uint32_t addition, const std::string &text, std::uint32_t mask,
                                       bool isSigned)
{
    return writeValueWith(ManagerOrder(*this), image, type, address, addition, text, mask, isSigned);
}

bool SkarnCfgConfigManager::readValue(int byteOrder, SkarnCfgConfigData::Iterator &bytes, std::uint32_t type,
                                      std::uint32_t address, std::uint32_t addition, std::string &text,
                                      std::uint32_t mask, bool isSigned)
{
    return readValueWith(CodeOrder(byteOrder), bytes, type, address, addition, text, mask, isSigned);
}

bool SkarnCfgConfigManager::writeValue(int byteOrder, SkarnCfgConfigData &image, std::uint32_t type,
                                       std::uint32_t address, std::uint32_t addition, const std::string &text,
                                       std::uint32_t mask, bool isSigned)
{
    return writeValueWith(CodeOrder(byteOrder), image, type, address, addition, text, mask, isSigned);
}

// Turns the bytes at address into text. The result is false for a SELECTION_ITEM, whose text is
// left alone; structures, untyped parameters and unknown types throw. The mask applies to the
// byte, word, double-word and three-byte types, while STRING, BIT and BITFIELD ignore both it and
// isSigned.
template <typename Order>
bool SkarnCfgConfigManager::readValueWith(const Order &order, Iterator &bytes, std::uint32_t type,
                                          std::uint32_t address, std::uint32_t addition, std::string &text,
                                          std::uint32_t mask, bool isSigned)
{
    // A plain iterator's checks are called directly, saving a virtual call
    // per byte; any other iterator reads each byte through its own read.
    const bool plain = typeid(bytes) == typeid(Iterator);
    const auto byteAt = [&bytes, plain](std::uint32_t at) -> unsigned char {
        return plain ? bytes.at(at) : bytes.read(at);
    };
    unsigned char buffer[4] = {};
    switch (type) {
    case Layout::STRING: {
        // Grown byte by byte: an addition larger than the image fails at the
        // image's end instead of allocating it first.
        std::string value;
        // The zero bytes that fill up a short string are kept, so AB in a field of 4 comes back as
        // a text of length 4.
        for (std::uint32_t i = 0; i < addition; ++i)
            value += static_cast<char>(byteAt(address + i));
        text = std::move(value);
        return true;
    }
    case Layout::WORD:
    case Layout::WORD_SELECTION: {
        buffer[0] = byteAt(address);
        buffer[1] = byteAt(address + 1);
        // The masked bits keep their place and are not shifted down: 0x1234 with mask 0x00F0 gives
        // 0x0030, shown as 48.
        const auto value = static_cast<std::uint16_t>(order.readUInt16(buffer) & mask & 0xFFFF);
        setNumberText<std::int16_t>(text, value, isSigned);
        return true;
    }
    case Layout::THREE_BYTE_SELECTION: {
        const std::size_t offset = threeByteOffset(order);
        for (std::uint32_t i = 0; i < 3; ++i)
            buffer[offset + i] = byteAt(address + i);
        // The fourth byte of the buffer stays 0, so the number is at most 16777215 and is shown
        // without a minus sign even when isSigned is set.
        const std::uint32_t value = order.readUInt32(buffer) & mask;
        setNumberText<std::int32_t>(text, value, isSigned);
        return true;
    }
    case Layout::DWORD: {
        for (std::uint32_t i = 0; i < 4; ++i)
            buffer[i] = byteAt(address + i);
        const std::uint32_t value = order.readUInt32(buffer) & mask;
        setNumberText<std::int32_t>(text, value, isSigned);
        return true;
    }
    case Layout::BIT:
        // For BIT the addition is the bit's number, counted from the lowest: byte 0x08 with
        // addition 3 gives 1.
        if (addition > 7)
            throw EX_InvalidParameterGetting("invalid bit-number");
        text = (byteAt(address) >> addition) & 1u ? "1" : "0";
        return true;
    case Layout::BYTE:
    case Layout::BYTE_SELECTION:
    case Layout::CHARACTER: {
        const auto value = static_cast<std::uint8_t>(byteAt(address) & mask & 0xFF);
        setNumberText<std::int8_t>(text, value, isSigned);
        return true;
    }
    case Layout::BITFIELD: {
        // For BITFIELD the addition is the mask itself. A mask of 0 has no lowest set bit:
        // countr_zero would give 32, which is too far to shift a 32-bit value.
        if (addition == 0)
            throw EX_InvalidParameterGetting("invalid bit-mask");
        // Mask 0x38 starts at bit 3, so byte 0x2A is masked to 0x28 and shifted down to 5.
        text = std::to_string((byteAt(address) & addition) >> std::countr_zero(addition));
        return true;
    }
    case Layout::STRUCTURE:
        throw EX_InvalidParameterGetting("parameter is a structure");
    case Layout::NO_TYPE:
        throw EX_InvalidParameterGetting("parameter has no type");
    case Layout::SELECTION_ITEM:
        return false;
    default:
        throw EX_WrongParameterType();
    }
}

// The counterpart of readValueWith(). The text is parsed and the places in the image are looked up
// before a byte changes, so a refused value leaves the image as it was. Types with a mask merge
// the new value into the old one and keep the bits outside the mask.
template <typename Order>
bool SkarnCfgConfigManager::writeValueWith(const Order &order, SkarnCfgConfigData &image, std::uint32_t type,
                                           std::uint32_t address, std::uint32_t addition,
                                           const std::string &text, std::uint32_t mask, bool isSigned)
{
    Iterator &bytes = image.iterator();
    unsigned char buffer[4] = {};
    switch (type) {
    case Layout::STRING:
        if (text.size() > addition)
            throw EX_InvalidParameterSetting("string to long");
        // Every byte is checked before the first is written, so a string that
        // runs past the image's end changes nothing.
        for (std::uint32_t i = 0; i < addition; ++i)
            bytes.at(address + i);
        // A shorter text is filled up with zero bytes, which removes the rest of a longer old
        // value: AB in a field of 4 is stored as 41 42 00 00.
        for (std::uint32_t i = 0; i < addition; ++i)
            bytes.at(address + i) = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        return true;
    case Layout::WORD:
    case Layout::WORD_SELECTION: {
        const auto value = static_cast<std::uint16_t>(parseOrThrow(text, 16, isSigned));
        // Each byte checked once: it is read and written at the same place.
        unsigned char &low = bytes.at(address);
        unsigned char &high = bytes.at(address + 1);
        buffer[0] = low;
        buffer[1] = high;
        const std::uint16_t old = order.readUInt16(buffer);
        const auto m = static_cast<std::uint16_t>(mask);
        // Old 0x1234 and new 0x5678 under mask 0x00FF give 0x1278. The merge works on decoded
        // numbers, so the same mask selects the same bits of the value in either byte order.
        order.writeUInt16(static_cast<std::uint16_t>((old & ~m) | (value & m)), buffer);
        low = buffer[0];
        high = buffer[1];
        return true;
    }
    case Layout::DWORD: {
        const auto value = static_cast<std::uint32_t>(parseOrThrow(text, 32, isSigned));
        unsigned char *at[4];
        // All four places are looked up before the first is written, so a number that runs past
        // the image's end changes nothing.
        for (std::uint32_t i = 0; i < 4; ++i)
            buffer[i] = *(at[i] = &bytes.at(address + i));
        const std::uint32_t old = order.readUInt32(buffer);
        order.writeUInt32((old & ~mask) | (value & mask), buffer);
        for (std::uint32_t i = 0; i < 4; ++i)
            *at[i] = buffer[i];
        return true;
    }
    case Layout::THREE_BYTE_SELECTION: {
        // A signed -1 becomes 0xFFFFFFFF here. The test below lets it through with mask 0xFFFFFF
        // and refuses it with a full 32-bit mask.
        const auto value = static_cast<std::uint32_t>(parseOrThrow(text, 32, isSigned));
        // Bits above the three bytes would be dropped without a word.
        if ((value & mask) > 0xFFFFFFu)
            throw EX_InvalidParameterSetting("value is invalid");
        const std::size_t offset = threeByteOffset(order);
        unsigned char *at[3];
        for (std::uint32_t i = 0; i < 3; ++i)
            buffer[offset + i] = *(at[i] = &bytes.at(address + i));
        const std::uint32_t old = order.readUInt32(buffer);
        // old has no bits above the low 24, so turning the mask over within those 24 bits is
        // enough to keep the unselected ones.
        order.writeUInt32((old & (mask ^ 0xFFFFFFu)) | (value & mask), buffer);
        for (std::uint32_t i = 0; i < 3; ++i)
            *at[i] = buffer[offset + i];
        return true;
    }
    case Layout::BIT: {
        std::int64_t value = 0;
        if (!parseNumber(text, 32, false, value) || value > 1)
            throw EX_InvalidParameterSetting("value is invalid");
        if (addition > 7)
            throw EX_InvalidParameterSetting("invalid bit-number");
        const auto bit = static_cast<unsigned char>(1u << addition);
        unsigned char &byte = bytes.at(address);
        byte = value ? static_cast<unsigned char>(byte | bit) : static_cast<unsigned char>(byte & ~bit);
        return true;
    }
    case Layout::BYTE:
    case Layout::BYTE_SELECTION:
    case Layout::CHARACTER: {
        // The text is a number even for CHARACTER: the letter A is set with 65. A signed -1 is cut
        // to 0xFF.
        const auto value = static_cast<unsigned char>(parseOrThrow(text, 8, isSigned) & 0xFF);
        unsigned char &byte = bytes.at(address);
        const auto m = static_cast<unsigned char>(mask);
        byte = static_cast<unsigned char>((byte & ~m) | (value & m));
        return true;
    }
    case Layout::BITFIELD: {
        const auto value = static_cast<std::uint32_t>(parseOrThrow(text, 8, false));
        if (!Layout::isValidAddition(Layout::BITFIELD, addition))
            throw EX_InvalidParameterSetting("invalid bitfield-mask");
        const int shift = std::countr_zero(addition);
        // With mask 0x38 the shift is 3: 7 becomes 0x38 and fits, while 8 becomes 0x40, falls
        // outside the field and is refused.
        if ((value << shift) & ~addition)
            throw EX_InvalidParameterSetting("value is invalid");
        unsigned char &byte = bytes.at(address);
        byte = static_cast<unsigned char>((byte & ~addition) | ((value << shift) & addition));
        return true;
    }
    case Layout::STRUCTURE:
        throw EX_InvalidParameterSetting("parameter is a structure");
    case Layout::NO_TYPE:
        throw EX_InvalidParameterSetting("parameter has no type");
    case Layout::SELECTION_ITEM:
        return false;
    default:
        throw EX_WrongParameterType();
    }
}

// ---- parameters by key ----

SkarnCfgConfigLayout::ValueFields SkarnCfgConfigManager::valueFieldsFor(const std::string &key) const
{
    // An unknown key ends in EX_NoDataCreated, the same exception setParameter() uses for a
    // missing data set. The fields are returned as a copy, so the caller does not depend on an
    // index entry that a change of the layout could replace.
    const Layout::ValueFields *fields = m_layout.findValueFields(key);
    if (!fields)
        throw SkarnCfgConfigData::EX_NoDataCreated();
    return *fields;
}

// Writes one value into the actual or the temporary set and records the change in the flag that
// belongs to that set. The key is looked up before the id is checked, and a failed conversion
// throws before a flag is touched. The old and standard sets can be read through getParameter()
// but not written here.
bool SkarnCfgConfigManager::setParameter(const std::string &key, const std::string &text, unsigned char id)
{
    const Layout::ValueFields parameter = valueFieldsFor(key);
    SkarnCfgConfigData *data = nullptr;
    if (id == ID_ACTUAL)
        data = m_actual.get();
    else if (id == ID_TEMPORARY)
        data = m_temporary.get();
    else
        throw EX_InvalidParameterSetting("Wrong config-data-id.");
    if (!data)
        throw SkarnCfgConfigData::EX_NoDataCreated();
    const std::uint32_t bit =
        id == ID_ACTUAL ? Layout::FLAG_DIFFERS_FROM_DEVICE : Layout::FLAG_CHANGED_IN_TEMPORARY;
    // A repeated edit finds its flag set in the index and leaves the
    // parameter alone: on a large layout, that access is a cache miss.
    const Layout::KnownFlags known = m_layout.knownFlags(parameter);
    const bool knownSet = known.bits & (1u << bit);
    if (!knownSet) // looked at below: start that miss beside the conversion
        __builtin_prefetch(&parameter.parameter->GetFlags());

    const bool written = writeValue(*data, parameter.type, parameter.address, parameter.addition, text,
                                    parameter.bitMask, parameter.isSigned);
    if (written) {
        if (!knownSet) {
            // Written only when it changes, so that the line stays clean.
            KelBitField<unsigned char> &flags = parameter.parameter->GetFlags();
            if (!flags.IsSet(bit))
                flags.Set(bit);
            // Found again: the conversion may have changed the layout and
            // with it the index the copy came from.
            const Layout::ValueFields *entry = m_layout.findValueFields(key);
            if (entry && entry->parameter == parameter.parameter)
                m_layout.noteFlagsSet(*entry, known, static_cast<unsigned char>(1u << bit));
        }
        markParameterChanged();
    }
    return written;
}

// Reads from one of the four sets that have an id. A missing set and an unknown id throw
// EX_InvalidParameterGetting, but an unknown key throws EX_NoDataCreated from valueFieldsFor().
bool SkarnCfgConfigManager::getParameter(const std::string &key, std::string &text, unsigned char id)
{
    const Layout::ValueFields parameter = valueFieldsFor(key);
    SkarnCfgConfigData *data = nullptr;
    if (id == ID_ACTUAL) {
        if (!(data = m_actual.get()))
            throw EX_InvalidParameterGetting("actual config-data not given.");
    } else if (id == ID_TEMPORARY) {
        if (!(data = m_temporary.get()))
            throw EX_InvalidParameterGetting("temporary config-data not given.");
    } else if (id == ID_OLD) {
        if (!(data = m_old.get()))
            throw EX_InvalidParameterGetting("old config-data not given.");
    } else if (id == ID_STANDARD) {
        if (!(data = m_standard.get()))
            throw EX_InvalidParameterGetting("standard config-data not given.");
    } else {
        throw EX_InvalidParameterGetting("invalid config-data-id");
    }
    return readValue(data->iterator(), parameter.type, parameter.address, parameter.addition, text,
                     parameter.bitMask, parameter.isSigned);
}

// ---- ranges ----

bool SkarnCfgConfigManager::getChangedRanges(std::vector<ChangedRange> &ranges, std::uint32_t &count)
{
    ranges.clear();
    // A limit of 0 fails at once. With a limit but no changed parameter the call succeeds with a
    // count of 0.
    if (m_maxChangedRanges == 0) {
        count = 0;
        return false;
    }
    std::vector<const Layout::Parameter *> changed;
    Layout::SerialIterator it(m_layout);
    while (const Layout::Parameter *parameter = it.next()) {
        const std::uint32_t type = parameter->GetType();
        if (type != Layout::STRUCTURE && type != Layout::NO_TYPE &&
            parameter->GetFlags().IsSet(Layout::FLAG_DIFFERS_FROM_DEVICE))
            changed.push_back(parameter);
    }
    std::stable_sort(changed.begin(), changed.end(),
                     [](const auto *a, const auto *b) { return a->GetAddress() < b->GetAddress(); });
    for (const Layout::Parameter *parameter : changed) {
        std::uint32_t size = Layout::getTypeSize(parameter->GetType());
        if (parameter->GetType() == Layout::STRING)
            size *= parameter->GetAddition();
        const std::uint32_t from = parameter->GetAddress();
        // A size of 0 is treated as one byte, since from - 1 would end the range before its start,
        // or wrap at address 0.
        const std::uint32_t to = from + (size == 0 ? 0 : size - 1);
        // Joined when it begins right behind the last range: 10 to 11 and 12 to 15 become 10 to
        // 15. A parameter at an address that is already covered opens a range of its own.
        if (!ranges.empty() && from == ranges.back().second + 1) {
            ranges.back().second = to;
            continue;
        }
        // Past the limit, ranges holds what was gathered so far and count is not set, so the
        // caller must look at the result first.
        if (ranges.size() >= m_maxChangedRanges)
            return false;
        ranges.emplace_back(from, to);
    }
    count = static_cast<std::uint32_t>(ranges.size());
    return true;
}

// Offers the whole image as a single range; the result of getChangedRanges() does not enter here.
// An empty answer makes storeToDevice() return false.
std::vector<SkarnCfgConfigManager::AdressRange> SkarnCfgConfigManager::getStoreRanges()
{
    if (!m_actual)
        return {};
    if (m_maxChangedRanges != 0 && !canStoreRanges())
        return {};
    return {AdressRange{m_actual->getStart(), m_actual->getStop(), false}};
}

// ---- device transfers ----

bool SkarnCfgConfigManager::confirmWithCallback(bool wholeImage)
{
    // The callback runs before the confirmation. A whole image takes two calls, the second with
    // all words at 1; afterwards the words are left at 0 with 99 in the first place for the next
    // time.
    if (m_storeCallback) {
        if (!m_confirmLock)
            m_confirmLock = std::make_unique<KelLockable>("SkarnCfgConfigManager");
        KelLockGuard guard(*m_confirmLock);
        m_storeCallback(*this, m_confirmWords);
        if (wholeImage) {
            m_confirmWords.fill(1);
            m_storeCallback(*this, m_confirmWords);
            m_confirmWords.fill(0);
            m_confirmWords[0] = 99;
        }
    }
    m_confirmState = 0;
    return confirmStore();
}

// Sends the ranges one by one. Each is copied from the actual set into the device image just
// before it is stored, and the last one is marked as such. A store that returns 1 ends in an
// exception, so the ranges behind it are not sent.
void SkarnCfgConfigManager::storeRanges(const std::vector<AdressRange> &ranges, bool wholeImage,
                                        bool &afterStoreCalled)
{
    if (!m_actual || !m_deviceImage)
        throw SkarnCfgConfigData::EX_NoDataCreated();
    Iterator source(*m_actual);
    Iterator target(*m_deviceImage);
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        std::this_thread::sleep_for(m_rangePause);
        const AdressRange &range = ranges[r];
        // The loop leaves on equality because a test for address <= range.to would stay true for a
        // range that ends at the highest 32-bit address. This needs from to be no larger than to.
        for (std::uint32_t address = range.from;; ++address) {
            target.write(address, source.read(address));
            if (address == range.to)
                break;
        }
        if (m_deviceImage->store(range.from, range.to, r + 1 == ranges.size()) == 1) {
            m_confirmState = 0;
            confirmStore();
            // Set before the call, so that storeToDevice() does not call afterStore() a second
            // time for the exception below, or for one from afterStore() itself.
            afterStoreCalled = true;
            afterStore(wholeImage, false);
            throw EX_ErrorWhileStoring("Config-data should be confirmed.");
        }
    }
}

bool SkarnCfgConfigManager::storeToDevice(bool withHooks)
{
    // After a stream was saved or loaded, the flags say nothing about the device, so all
    // parameters are taken as different.
    if (!m_inSyncWithDevice)
        setFlagOnAll(Layout::FLAG_DIFFERS_FROM_DEVICE, true);

    bool wholeImage = false;
    bool success = false;
    bool afterStoreCalled = false;
    try {
        const std::vector<AdressRange> ranges = getStoreRanges();
        // With nothing to store the method ends before beforeStore(), so no hook runs.
        if (ranges.empty())
            return false;
        if (!m_actual)
            throw SkarnCfgConfigData::EX_NoDataCreated();
        if (withHooks)
            beforeStore();
        wholeImage = ranges.front().from == m_actual->getStart() && ranges.front().to == m_actual->getStop();
        const bool forced =
            std::any_of(ranges.begin(), ranges.end(), [](const AdressRange &r) { return r.storeAsBlock; });
        if (wholeImage || forced) {
            const int result = wholeImage ? m_actual->storeAll()
                                          : m_actual->store(ranges.front().from, ranges.front().to, true);
            // A result of 1 asks for confirmation, and the answer of confirmStore() then decides.
            // The device image is updated after that; in the other branch storeRanges() has
            // already copied the bytes.
            success = result == 1 ? confirmWithCallback(wholeImage) : true;
            if (success)
                copyDataSet(m_deviceImage.get(), m_actual.get());
        } else {
            storeRanges(ranges, wholeImage, afterStoreCalled);
            success = true;
        }
        if (withHooks)
            afterStore(wholeImage, success);
    } catch (const EX_Base &) {
        if (withHooks && !afterStoreCalled)
            afterStore(wholeImage, false);
        throw;
    } catch (...) {
        if (withHooks && !afterStoreCalled)
            afterStore(wholeImage, false);
        throw EX_ErrorWhileStoring("Non-EX_Base-error occured");
    }

    // Without success the old set is not updated and the flags are not cleared, so the changes
    // still count as unsent at the next attempt.
    if (success) {
        copyDataSet(m_old.get(), m_actual.get());
        m_inSyncWithDevice = true;
        setFlagOnAll(Layout::FLAG_DIFFERS_FROM_DEVICE, false);
        reportTransfer(StsSkarnInfo::TransferDevice, false);
    }
    return success;
}

void SkarnCfgConfigManager::loadFromDevice()
{
    if (!m_actual)
        throw SkarnCfgConfigData::EX_NoDataCreated();
    // A negative result ends the load before the old set, the device image or a flag is changed.
    if (m_actual->loadAll() < 0)
        throw EX_ErrorWhileLoading("cannot load from connected Skarn");
    copyDataSet(m_old.get(), m_actual.get());
    m_inSyncWithDevice = true;
    copyDataSet(m_deviceImage.get(), m_actual.get());
    setFlagOnAll(Layout::FLAG_DIFFERS_FROM_DEVICE, false);
    reportTransfer(StsSkarnInfo::TransferDevice, false);
}

// ---- copies between data sets ----

bool SkarnCfgConfigManager::copyDataSet(SkarnCfgConfigData *target, const SkarnCfgConfigData *source)
{
    if (!target || !source)
        return false;
    target->assign(*source);
    return true;
}

void SkarnCfgConfigManager::restoreActualFromOld()
{
    if (!copyDataSet(m_actual.get(), m_old.get()))
        return;
    setFlagOnAll(Layout::FLAG_DIFFERS_FROM_DEVICE, false);
    // m_statusShown is the transfer state reported last, so this clears the change mark without
    // announcing a new transfer.
    reportTransfer(m_statusShown, false);
}

void SkarnCfgConfigManager::loadStandard()
{
    if (!copyDataSet(m_actual.get(), m_standard.get()))
        return;
    // Nothing here compares the standard values with the device, so all parameters count as
    // different, even those that happen to be equal.
    setFlagOnAll(Layout::FLAG_DIFFERS_FROM_DEVICE, true);
    reportTransfer(m_statusShown, true);
}

void SkarnCfgConfigManager::resetTemporaryToActual()
{
    if (copyDataSet(m_temporary.get(), m_actual.get()))
        setFlagOnAll(Layout::FLAG_CHANGED_IN_TEMPORARY, false);
}

// The temporary flags stay set after the copy. They are only added to the device flags, so a
// parameter already marked as different remains so.
void SkarnCfgConfigManager::applyTemporaryToActual()
{
    if (!copyDataSet(m_actual.get(), m_temporary.get()))
        return;
    Layout::SerialIterator it(m_layout);
    while (Layout::Parameter *parameter = it.next())
        if (parameter->GetFlags().IsSet(Layout::FLAG_CHANGED_IN_TEMPORARY))
            parameter->GetFlags().Set(Layout::FLAG_DIFFERS_FROM_DEVICE);
}

void SkarnCfgConfigManager::resetTemporaryToOld()
{
    if (copyDataSet(m_temporary.get(), m_old.get()))
        setFlagOnAll(Layout::FLAG_CHANGED_IN_TEMPORARY, false);
}

void SkarnCfgConfigManager::saveActualAsOld()
{
    if (!copyDataSet(m_old.get(), m_actual.get()))
        return;
    setFlagOnAll(Layout::FLAG_CHANGED_IN_TEMPORARY, false);
    setFlagOnAll(Layout::FLAG_DIFFERS_FROM_DEVICE, false);
}

void SkarnCfgConfigManager::setFlagOnAll(std::uint32_t bit, bool on)
{
    Layout::SerialIterator it(m_layout);
    while (Layout::Parameter *parameter = it.next()) {
        if (on)
            parameter->GetFlags().Set(bit);
        else
            parameter->GetFlags().Reset(bit);
    }
}

// ---- streams ----

void SkarnCfgConfigManager::saveToStream(std::ostream &stream)
{
    if (!m_actual)
        return;
    m_actual->writeToStream(stream);
    copyDataSet(m_old.get(), m_actual.get());
    // The image was last exchanged with a stream, so the next storeToDevice() marks all parameters
    // as different although the flags are cleared here.
    m_inSyncWithDevice = false;
    setFlagOnAll(Layout::FLAG_DIFFERS_FROM_DEVICE, false);
    reportTransfer(StsSkarnInfo::TransferStream, false);
}

void SkarnCfgConfigManager::loadFromStream(std::istream &stream)
{
    if (!m_actual || !m_temporary || !m_old)
        return;
    // Read into the temporary set first: a stream whose authority level is too high leaves the
    // actual and the old set alone, though the temporary one is already replaced.
    m_temporary->readFromStream(stream);
    // Not guarded: without an access-level service the load ends here.
    KelSingleInstance<AthInterface>::User access;
    const std::uint16_t level = AthControl::currentLevel();
    if (level < m_temporary->getAuthorityLevel())
        throw EX_AuthorityInvalid(m_temporary->getAuthorityLevel());
    copyDataSet(m_actual.get(), m_temporary.get());
    copyDataSet(m_old.get(), m_actual.get());
    m_inSyncWithDevice = false;
    setFlagOnAll(Layout::FLAG_DIFFERS_FROM_DEVICE, false);
    reportTransfer(StsSkarnInfo::TransferStream, false);
}

// ---- access rights and status ----

int SkarnCfgConfigManager::getAccessRight(const SkarnCfgConfigLayout::Parameter *parameter)
{
    // The answer is 0 for no access, 1 for reading and 2 for writing. An exception on the way
    // counts as no access.
    if (!parameter)
        return 0;
    try {
        KelSingleInstance<AthInterface>::User access;
        const std::uint16_t level = AthControl::currentLevel();
        // Level 3 against read level 5 and write level 2 starts as 0 here and ends as 2 unless the
        // parameter is read-only.
        int right = level >= parameter->GetReadLevel() ? 1 : 0;
        // The write test stands on its own and overrides the read result.
        if (!parameter->IsReadOnly() && level >= parameter->GetWriteLevel())
            right = 2;
        return right;
    } catch (...) {
        return 0;
    }
}

namespace {
// Runs the action on the status information when that service exists; its
// failures never fail an operation.
template <typename Action> void withStatus(Action action)
{
    try {
        if (!KelSingleInstance<StsInfoBase>::instanceExists())
            return;
        // The registered StsInfoBase has to be a StsSkarnInfo, since the cast below does not check
        // it.
        KelSingleInstance<StsInfoBase>::User base;
        KelSingleInstance<StsSkarnInfo>::User status(static_cast<StsSkarnInfo *>(base.get()));
        action(*status.get());
    } catch (...) {
    }
}
} // namespace

void SkarnCfgConfigManager::reportTransfer(std::uint8_t transferState, bool parameterChanged)
{
    if (!m_reportsStatus)
        return;
    withStatus([&](StsSkarnInfo &status) {
        status.transferState = transferState;
        status.parameterChanged = parameterChanged ? 1 : 0;
        // Noted inside the action, so the state is remembered only if the status service was there
        // to take it.
        m_statusShown = transferState;
    });
}

void SkarnCfgConfigManager::markParameterChanged()
{
    if (!m_reportsStatus)
        return;
    withStatus([](StsSkarnInfo &status) { status.parameterChanged = 1; });
}

// Waits first for a running connection to drop and then for a new one, with twice as many polls: a
// count of 10 allows 10 pauses and then 20. No result is returned, so a caller cannot tell from
// this whether the connection came back.
void SkarnCfgConfigManager::waitForConnection(std::uint16_t count)
{
    KelProgress::setText("WAIT_FOR_CONNECTION");
    if (!KelSingleInstance<StsInfoBase>::instanceExists())
        return;
    // Asked afresh on every poll: the service may go away while this waits.
    const auto connectedIs = [](bool wanted) {
        bool match = false;
        // match stays false when the service is gone, which ends either loop.
        withStatus([&](StsSkarnInfo &status) { match = status.isConnected() == wanted; });
        return match;
    };
    for (std::uint32_t i = 0; i < count && connectedIs(true); ++i)
        std::this_thread::sleep_for(m_pollInterval);
    KelProgress::advance(1);
    for (std::uint32_t i = 0; i < 2u * count && connectedIs(false); ++i)
        std::this_thread::sleep_for(m_pollInterval);
}
