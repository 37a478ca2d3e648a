/*
 * Holds a block of configuration bytes for an inclusive address range, together with a valid flag
 * and a checksum object that points at the same bytes, and converts it to and from a hexadecimal
 * text block in braces. A new block comes from allocate, which orders the bounds and zeroes the
 * bytes; release gives it up. These two keep bytes, bounds and checksum pointer in step. The valid
 * flag is set last, once the content is complete, and writeToStream refuses a block without it.
 * store and load only throw here and are left to derived classes.
 */
#include "SkarnCfgConfigData.h"

#include "AthControl.h"
#include "AthInterface.h"
#include "KelAsciiTable.h"
#include "KelProgress.h"

#include <algorithm>
#include <array>
#include <ios>
#include <locale>
#include <new>
#include <utility>

namespace {

constexpr std::uint32_t kBytesPerLine = 25;

// The numbers of the data bytes. The form the writer gives, one to eight
// digits between white space, is parsed from a piece copied out of the
// stream's buffer, and what is not taken goes back into it; anything else (a
// sign, "0x", a number at the very end, a locale that groups digits) goes
// through the stream's own extraction, so every text reads as the stream
// alone would read it.
class DataNumbers {
public:
    // Keeps references into the stream's buffer and locale, so neither may be exchanged while the
    // object lives. The direct way reads hexadecimal regardless of the stream's flags, so the
    // stream must be set to std::hex beforehand for both ways to agree.
    explicit DataNumbers(std::istream &stream)
        : m_stream(stream), m_buffer(*stream.rdbuf()),
          m_ctype(std::use_facet<std::ctype<char>>(stream.getloc())),
          m_direct((stream.flags() & std::ios::skipws) != 0 &&
                   std::use_facet<std::numpunct<char>>(stream.getloc()).grouping().empty())
    {
        // What the extraction's sentry would do first.
        if (stream.tie())
            stream.tie()->flush();
    }

    // Reads up to max numbers and keeps their low 8 bits; how many, 0 when
    // the next number could not be read or ended the stream.
    std::uint32_t read(unsigned char *bytes, std::uint32_t max)
    {
        if (m_direct) {
            try {
                // A result of 0 is no error: the next number is not in the plain form or not
                // wholly buffered, and the extraction below takes that single one.
                if (const std::uint32_t got = readDirect(bytes, max))
                    return got;
            } catch (...) {
                // As the extraction reports a failing buffer.
                m_stream.setstate(std::ios::badbit);
                return 0;
            }
        }
        std::uint32_t value = 0;
        m_stream >> value;
        // A number that runs into the end of the stream counts as unread, since at least the
        // closing brace has to follow.
        if (m_stream.fail() || m_stream.eof())
            return 0;
        bytes[0] = static_cast<unsigned char>(value & 0xFF);
        return 1;
    }

private:
    // Built once for all 256 byte values, so the inner loops need one lookup per character.
    // Characters that are no digit have a negative entry.
    static const std::array<signed char, 256> &digitValues()
    {
        static const std::array<signed char, 256> values = [] {
            std::array<signed char, 256> table{};
            for (int c = 0; c < 256; ++c)
                table[static_cast<std::size_t>(c)] =
                    static_cast<signed char>(hexDigitValue(static_cast<char>(c)));
            return table;
        }();
        return values;
    }

    std::uint32_t readDirect(unsigned char *bytes, std::uint32_t max)
    {
        // Only what lies in the buffer: that is what can be given back.
        const std::streamsize available = m_buffer.in_avail();
        if (available <= 0)
            return 0;
        // Three characters per number and some spare for line ends, limited by what is buffered
        // and by the piece. For 1024 numbers that is 3104 characters. If the text needs more,
        // fewer numbers come back and the caller asks again.
        const std::size_t wanted = std::min<std::size_t>(
            {static_cast<std::size_t>(available), std::size_t{max} * 3 + 32, m_piece.size()});
        const auto length =
            static_cast<std::size_t>(m_buffer.sgetn(m_piece.data(), static_cast<std::streamsize>(wanted)));
        // Tables in locals: the stores into bytes could alias any member.
        const signed char *const values = digitValues().data();
        const std::ctype_base::mask *const classes = m_ctype.table();
        const auto isSpace = [classes](char c) {
            return (classes[static_cast<unsigned char>(c)] & std::ctype_base::space) != 0;
        };
        const char *p = m_piece.data();
        const char *const end = p + length;
        std::uint32_t got = 0;
        while (got < max) {
            // A blank, two digits and a blank, as written: the common case.
            // The blank after one number is the blank before the next.
            while (got < max && end - p >= 4 && isSpace(p[0])) {
                const int high = values[static_cast<unsigned char>(p[1])];
                const int low = values[static_cast<unsigned char>(p[2])];
                // A negative value on either side keeps the OR negative, so one test covers both
                // digits. For "0a" the values 0 and 10 give the byte 10. A blank followed by a
                // line end fails here and is left to the slower part below.
                if ((high | low) < 0 || !isSpace(p[3]))
                    break;
                bytes[got++] = static_cast<unsigned char>(high << 4 | low);
                p += 3;
            }
            if (got == max)
                break;
            // Handles line starts and numbers of other lengths. After one number the loop returns
            // to the fast part.
            while (p < end && isSpace(*p))
                ++p;
            const char *const token = p;
            std::uint32_t number = 0;
            // Goes as far as a ninth digit, so that the length test below can tell nine digits
            // from eight and leave the longer number to the stream.
            for (int d; p < end && p - token <= 8 && (d = values[static_cast<unsigned char>(*p)]) >= 0; ++p)
                number = number << 4 | static_cast<std::uint32_t>(d);
            // Followed by white space inside the piece, or it is not the plain form.
            if (p == token || p - token > 8 || p == end || !isSpace(*p)) {
                // Back to the first digit, so that the whole number is returned to the buffer. One
                // that touches the end of the piece may continue in the stream, so its value is
                // not known yet.
                p = token;
                break;
            }
            // Only the low 8 bits count: "1ff" gives 0xff.
            bytes[got++] = static_cast<unsigned char>(number & 0xFF);
        }
        // Puts back each character not taken, so the stream continues right behind the last
        // number. White space already skipped is not restored, which does not matter to a stream
        // that skips it anyway.
        for (auto rest = end - p; rest > 0; --rest)
            m_buffer.sungetc();
        return got;
    }

    std::istream &m_stream;
    std::streambuf &m_buffer;
    const std::ctype<char> &m_ctype;
    bool m_direct;
    std::array<char, 4096> m_piece;
};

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
    return at(address);
}

// Picks the exception for a refused access and does not return. The missing block is tested first
// because release leaves both bounds at 0, so address 0 would pass the range test.
void SkarnCfgConfigData::Iterator::refuse(std::uint32_t address) const
{
    if (!m_data.m_bytes)
        throw EX_NoDataCreated();
    if (!m_data.isAddressInRange(address))
        throw EX_InvalidAdress(address);
    throw EX_DataIsNotValid();
}

unsigned char SkarnCfgConfigData::Iterator::write(std::uint32_t address, unsigned char byte)
{
    read(address) = byte;
    return byte;
}

SkarnCfgConfigData::SkarnCfgConfigData(std::uint32_t size, bool withAuthorityLevel)
    : m_withAuthorityLevel(withAuthorityLevel), m_imageSize(size)
{
    // The block starts zeroed and not valid. A size of 0 makes the last address wrap to
    // 0xFFFFFFFF, which allocate refuses with EX_NoDataCreated. m_imageSize keeps the size as the
    // limit for blocks read from a stream.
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

// Both ends are inclusive, so equal addresses clear one byte. The data loses its valid flag even
// when from lies above to and nothing is cleared.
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

// storeAll ends here, and loadAll in load below, unless a derived class supplies the transfer.
int SkarnCfgConfigData::store(std::uint32_t, std::uint32_t, bool)
{
    throw EX_PureVirtualFunctionCalled("src\\skarncfgconfigdata");
}

int SkarnCfgConfigData::load(std::uint32_t, std::uint32_t)
{
    throw EX_PureVirtualFunctionCalled("src\\skarncfgconfigdata");
}

// Writes brace, system id, optional authority level, first and last address and then the bytes,
// all in hexadecimal. readBlock expects the same order, so the two must change together. On
// success the stream is left in decimal, whatever it was before; after an exception it may still
// be in hexadecimal.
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
        // The level written is the one in force now, not the m_authorityLevel an earlier read
        // stored. The access object lives until the level has been queried.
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
    // Whole lines at a time, each its line end, then two digits and a blank
    // per byte.
    constexpr std::uint32_t linesPerWrite = 32;
    // Holds 32 lines of one line end and 25 times three characters, 2432 characters for 800 data
    // bytes.
    char text[linesPerWrite * (1 + 3 * kBytesPerLine)];
    for (std::uint32_t first = 0; first < size;) {
        // Each piece starts at a multiple of 800 and thus of 25, which keeps the line breaks in
        // step. A block of 1000 bytes goes out as 800 and 200. Comparing with size - first keeps
        // the sum from wrapping.
        const std::uint32_t end = first + std::min(linesPerWrite * kBytesPerLine, size - first);
        char *out = text;
        for (std::uint32_t i = first; i < end; ++i, out += 3) {
            if (i % kBytesPerLine == 0)
                *out++ = '\n';
            writeHexByte(m_bytes[i], out, HexCase::lower);
            out[2] = ' ';
        }
        stream.write(text, out - text);
        check("writing data to file");
        KelProgress::setCurrentEach(first, end - 1);
        first = end;
    }
    KelProgress::setCurrent(size);
    stream << "\n}\n";
    check("writing end to file");
    stream << std::dec;
}

void SkarnCfgConfigData::readFromStream(std::istream &stream)
{
    // Nothing has been changed up to this point, so an unusable or empty stream leaves the old
    // data in place.
    if (!stream || stream.peek() == std::istream::traits_type::eof())
        throw EX_InvalidFile();
    // The old block is dropped before reading and a partly read one on failure, so the object ends
    // up with a complete block or none.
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
    // Text in front of the opening brace is skipped.
    do {
        if (!(stream >> c))
            throw EX_InvalidFile();
    } while (c != '{');

    stream >> std::hex;
    const auto readNumber = [&stream](auto &value, const char *reason) {
        stream >> value;
        // The end of the stream right behind a header number is an error too, as more has to
        // follow.
        if (stream.fail() || stream.eof())
            throw EX_ErrorWhileLoading(reason);
    };

    std::uint16_t id = 0;
    readNumber(id, "reading system-id from file");
    if (id != getSystemId()) {
        // Marks the stream as bad, so that a caller who goes on reading from it fails as well.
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
    // The size is taken in 64 bits because 0 to 0xFFFFFFFF would wrap to 0 in 32 bits and pass
    // this test. The bounds may come in either order: 0x1f and 0x10 give 16 bytes, and allocate
    // swaps them.
    if (size > m_imageSize)
        throw EX_ErrorWhileLoading("reading stop-adress from file");

    m_start = start;
    m_stop = stop;
    allocate();

    const std::uint32_t count = getSize();
    KelProgress::setTotal(count);
    DataNumbers numbers(stream);
    unsigned char piece[1024];
    for (std::uint32_t i = 0; i < count;) {
        // Never asks for more than the block still lacks, so i + k stays inside it.
        const std::uint32_t got = numbers.read(piece, std::min<std::uint32_t>(count - i, sizeof piece));
        if (got == 0)
            throw EX_ErrorWhileLoading("reading data from file");
        // A byte that isByteLoadable rejects is consumed from the text but not stored, and keeps
        // the 0 from allocate. The argument is the offset in the block, not the address.
        for (std::uint32_t k = 0; k < got; ++k)
            if (isByteLoadable(i + k))
                m_bytes[i + k] = piece[k];
        KelProgress::setCurrentEach(i, i + got - 1);
        i += got;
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
    // copyFrom releases the own block first, which in a self-assignment would destroy the source.
    if (&other == this)
        return;
    copyFrom(other);
}

// Takes over everything but m_imageSize, so an assigned object keeps its own limit for later
// reads.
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
    // Without this the checksum object would still point at the freed bytes if one of the
    // exceptions below is thrown.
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
    // The new bytes are uninitialized until this call. It also resets the valid flag, so callers
    // have to set the flag after allocate.
    clearRange(m_start, m_stop);
    m_crc.setData(m_bytes.get(), getSize());
}

std::uint16_t SkarnCfgConfigData::getCrc() const
{
    // Computed at each call over the bytes m_crc points at; allocate, setData and release keep
    // that pointer current.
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

// The source must hold as many bytes as the range spans; with a null source the block stays
// zeroed. The valid flag is stored only after allocate, which clears it.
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
        // The copy brings the other object's settings but also its pointer to foreign bytes, so
        // m_crc is pointed back at the own block right after.
        m_crc = *crc;
        m_crc.setData(m_bytes.get(), getSize());
    }
}
