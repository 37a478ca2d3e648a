#include "SkarnCfgConfigData.h"

#include "AthControl.h"
#include "AthInterface.h"
#include "KelProgress.h"

#include <algorithm>
#include <ios>
#include <new>
#include <utility>

namespace {
const char kHexDigits[] = "0123456789abcdef";
} // namespace

SkarnCfgConfigData::EX_NoDataCreated::EX_NoDataCreated() : EX_Base("SkarnCfgConfigData::EX_NoDataCreated")
{
    stream() << "no configuration data-block was created";
}

SkarnCfgConfigData::EX_DataIsNotValid::EX_DataIsNotValid() : EX_Base("SkarnCfgConfigData::EX_DataIsNotValid")
{
    stream() << "use of invalid configuration data";
}

SkarnCfgConfigData::EX_InvalidAdress::EX_InvalidAdress(std::uint32_t address)
    : EX_Base("SkarnCfgConfigData::EX_InvalidAdress"), m_address(address)
{
    stream() << "invalid access to outbound adress " << std::hex << address;
}

SkarnCfgConfigData::EX_InvalidIDRead::EX_InvalidIDRead(std::uint16_t id)
    : EX_Base("SkarnCfgConfigData::EX_InvalidIDRead"), m_id(id)
{
    stream() << "read invalid system-id 0x" << std::hex << id << " while reading from file";
}

SkarnCfgConfigData::EX_InvalidFile::EX_InvalidFile() : EX_Base("SkarnCfgConfigData::EX_InvalidFile")
{
    stream() << "invalid file given";
}

SkarnCfgConfigData::EX_ErrorWhileStoring::EX_ErrorWhileStoring(const std::string &reason)
    : EX_Base("SkarnCfgConfigData::EX_ErrorWhileStoring")
{
    stream() << "error while storing the config-data: " << reason;
}

SkarnCfgConfigData::EX_ErrorWhileLoading::EX_ErrorWhileLoading(const std::string &reason)
    : EX_Base("SkarnCfgConfigData::EX_ErrorWhileLoading")
{
    stream() << "error while loading the config-data: " << reason;
}

unsigned char &SkarnCfgConfigData::Iterator::read(std::uint32_t address)
{
    if (!m_data.m_bytes)
        throw EX_NoDataCreated();
    if (!m_data.isAddressInRange(address))
        throw EX_InvalidAdress(address);
    if (!m_data.m_valid)
        throw EX_DataIsNotValid();
    return m_data.m_bytes[address - m_data.m_start];
}

unsigned char SkarnCfgConfigData::Iterator::write(std::uint32_t address, unsigned char byte)
{
    read(address) = byte;
    return byte;
}

SkarnCfgConfigData::SkarnCfgConfigData(std::uint32_t size, bool withAuthorityLevel)
    : m_withAuthorityLevel(withAuthorityLevel), m_imageSize(size)
{
    setData(0, size - 1, nullptr, false, nullptr);
}

SkarnCfgConfigData::SkarnCfgConfigData(const SkarnCfgConfigData &other)
    : KelBase(other), m_withAuthorityLevel(other.m_withAuthorityLevel), m_imageSize(other.m_imageSize)
{
    copyFrom(other);
}

SkarnCfgConfigData::~SkarnCfgConfigData() = default;

void SkarnCfgConfigData::clear()
{
    release();
}

void SkarnCfgConfigData::clearRange(std::uint32_t from, std::uint32_t to)
{
    if (!m_bytes)
        throw EX_NoDataCreated();
    if (!isAddressInRange(from))
        throw EX_InvalidAdress(from);
    if (!isAddressInRange(to))
        throw EX_InvalidAdress(to);
    m_valid = false;
    if (from <= to)
        std::fill(m_bytes.get() + (from - m_start), m_bytes.get() + (to - m_start) + 1, 0);
}

void SkarnCfgConfigData::clearAll()
{
    clearRange(m_start, m_stop);
}

int SkarnCfgConfigData::storeAll()
{
    return store(m_start, m_stop, true);
}

int SkarnCfgConfigData::loadAll()
{
    return load(m_start, m_stop);
}

int SkarnCfgConfigData::store(std::uint32_t, std::uint32_t, bool)
{
    throw EX_PureVirtualFunctionCalled("src\\skarncfgconfigdata");
}

int SkarnCfgConfigData::load(std::uint32_t, std::uint32_t)
{
    throw EX_PureVirtualFunctionCalled("src\\skarncfgconfigdata");
}

void SkarnCfgConfigData::writeToStream(std::ostream &stream)
{
    if (!stream)
        throw EX_InvalidFile();
    if (!m_bytes)
        throw EX_NoDataCreated();
    if (!m_valid)
        throw EX_DataIsNotValid();

    const auto check = [&stream](const char *reason) {
        if (!stream)
            throw EX_ErrorWhileStoring(reason);
    };
    stream << std::hex << "{ ";
    check("writing begin to file");
    stream << getSystemId() << ' ';
    check("writing system-id to file");
    if (m_withAuthorityLevel) {
        KelSingleInstance<AthInterface>::User access;
        stream << AthControl::currentLevel() << ' ';
        check("writing authority-level to file");
    }
    stream << m_start << ' ';
    check("writing start-adress to file");
    stream << m_stop << ' ';
    check("writing stop-adress to file");

    const std::uint32_t size = getSize();
    KelProgress::setTotal(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        if (i % 25 == 0)
            stream.put('\n');
        const unsigned char byte = m_bytes[i];
        const char text[3] = {kHexDigits[byte >> 4], kHexDigits[byte & 0xF], ' '};
        stream.write(text, sizeof text);
        check("writing data to file");
        KelProgress::setCurrent(i);
    }
    KelProgress::setCurrent(size);
    stream << "\n}\n";
    check("writing end to file");
    stream << std::dec;
}

void SkarnCfgConfigData::readFromStream(std::istream &stream)
{
    if (!stream || stream.peek() == std::istream::traits_type::eof())
        throw EX_InvalidFile();
    clear();
    try {
        readBlock(stream);
    } catch (...) {
        clear();
        throw;
    }
}

void SkarnCfgConfigData::readBlock(std::istream &stream)
{
    char c = 0;
    do {
        if (!(stream >> c))
            throw EX_InvalidFile();
    } while (c != '{');

    stream >> std::hex;
    const auto readNumber = [&stream](auto &value, const char *reason) {
        stream >> value;
        if (stream.fail() || stream.eof())
            throw EX_ErrorWhileLoading(reason);
    };

    std::uint16_t id = 0;
    readNumber(id, "reading system-id from file");
    if (id != getSystemId()) {
        stream.setstate(std::ios::badbit);
        throw EX_InvalidIDRead(id);
    }
    if (m_withAuthorityLevel)
        readNumber(m_authorityLevel, "reading authority-level from file");
    std::uint32_t start = 0;
    std::uint32_t stop = 0;
    readNumber(start, "reading start-adress from file");
    readNumber(stop, "reading stop-adress from file");
    // The range comes from outside: never allocate more than this image holds.
    const std::uint64_t size = static_cast<std::uint64_t>(std::max(start, stop)) - std::min(start, stop) + 1;
    if (size > m_imageSize)
        throw EX_ErrorWhileLoading("reading stop-adress from file");

    m_start = start;
    m_stop = stop;
    allocate();

    const std::uint32_t count = getSize();
    KelProgress::setTotal(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t value = 0;
        readNumber(value, "reading data from file");
        if (isByteLoadable(i))
            m_bytes[i] = static_cast<unsigned char>(value & 0xFF);
        KelProgress::setCurrent(i);
    }
    KelProgress::setCurrent(count);

    do {
        if (!(stream >> c))
            throw EX_InvalidFile();
    } while (c != '}');

    if (!hasData())
        throw EX_ErrorWhileLoading("checking data after loading from file");
    m_valid = true;
}

void SkarnCfgConfigData::assign(const SkarnCfgConfigData &other)
{
    if (&other == this)
        return;
    copyFrom(other);
}

void SkarnCfgConfigData::copyFrom(const SkarnCfgConfigData &other)
{
    release();
    setData(other.m_start, other.m_stop, other.m_bytes.get(), other.m_valid, &other.m_crc);
    m_authorityLevel = other.m_authorityLevel;
    m_withAuthorityLevel = other.m_withAuthorityLevel;
}

bool SkarnCfgConfigData::isAddressInRange(std::uint32_t address) const
{
    return m_start <= address && address <= m_stop;
}

void SkarnCfgConfigData::allocate()
{
    m_bytes.reset();
    m_crc.setData(nullptr, 0);
    if (m_stop < m_start)
        std::swap(m_start, m_stop);
    // The whole 32-bit address space is no parameter memory.
    if (m_start == 0 && m_stop == 0xFFFFFFFFu)
        throw EX_NoDataCreated();
    try {
        m_bytes = std::make_unique_for_overwrite<unsigned char[]>(getSize());
    } catch (const std::bad_alloc &) {
        throw EX_NoDataCreated();
    }
    clearRange(m_start, m_stop);
    m_crc.setData(m_bytes.get(), getSize());
}

std::uint16_t SkarnCfgConfigData::getCrc() const
{
    return m_crc.computeData();
}

bool SkarnCfgConfigData::isByteLoadable(std::uint32_t) const
{
    return true;
}

void SkarnCfgConfigData::release()
{
    m_bytes.reset();
    m_start = 0;
    m_stop = 0;
    m_valid = false;
    m_crc.setData(nullptr, 0);
}

void SkarnCfgConfigData::setData(std::uint32_t start, std::uint32_t stop, const unsigned char *source,
                                 bool valid, const KelCRC *crc)
{
    m_start = start;
    m_stop = stop;
    allocate();
    if (source && m_bytes)
        std::copy(source, source + getSize(), m_bytes.get());
    m_valid = valid;
    if (crc) {
        m_crc = *crc;
        m_crc.setData(m_bytes.get(), getSize());
    }
}
