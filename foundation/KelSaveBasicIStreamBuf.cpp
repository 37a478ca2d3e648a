/*
 * Loads a whole container into memory, finds its tagged elements as offsets, checks it and serves
 * the payload from the same bytes. Construction depends on its order: load() fills m_bytes, scan()
 * sets the offsets, checksumMatches() reads size and checksum through them, and the payload is
 * unscrambled after that. A failed check leads to one more scan with the other closing rule before
 * the exception. Later underflow() points the get area straight into m_bytes, so that vector must
 * not be resized once reading starts.
 */
#include "KelSaveBasicIStreamBuf.h"

#include "KelSaveStreamFormat.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::size_t putBackSize = 4;
constexpr std::size_t refillSize = 512;

std::istringstream contentStream(std::string_view content)
{
    return std::istringstream(std::string(content));
}

} // namespace

KelSaveBasicIStreamBuf<char>::KelSaveBasicIStreamBuf(std::istream &source, bool scramble, bool secondFlag)
    : m_source(source), m_scramble(scramble), m_secondFlag(secondFlag)
{
    load();

    // A payload may hold the text of its own closing tag; the writer's tag is
    // the last one before the size. Containers made by hand with repeated data
    // elements were read up to the first closing tag, which stays accepted.
    scan(DataClosing::LastBeforeSize);
    if (!checksumMatches()) {
        scan(DataClosing::First);
        if (!checksumMatches())
            throw std::runtime_error("invalid checksum in stream");
    }

    // The offsets come from the scan whose checksum matched. scan() enters the listed names up
    // front, found or not; a name missing from that list would make at() throw.
    const Element &data = m_elements.at(std::string(KelSaveStreamFormat::dataElement));
    // Without a closing tag m_hasData stays false, and underflow() reports the end at once.
    if (data.found) {
        m_hasData = true;
        m_dataBegin = m_readPos = data.begin;
        m_dataEnd = data.end;
        if (m_scramble)
            std::transform(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_dataBegin),
                           m_bytes.begin() + static_cast<std::ptrdiff_t>(m_dataEnd),
                           m_bytes.begin() + static_cast<std::ptrdiff_t>(m_dataBegin),
                           KelSaveStreamFormat::scramble);
    }
    if (const Element &name = m_elements.at(std::string(KelSaveStreamFormat::nameElement)); name.found)
        contentStream(content(name)) >> m_userName;
    if (const Element &time = m_elements.at(std::string(KelSaveStreamFormat::timeElement)); time.found) {
        auto in = contentStream(content(time));
        in >> m_time;
    }
    m_checking = false;
}

void KelSaveBasicIStreamBuf<char>::load()
{
    // A stream that cannot seek (a pipe) is read from where it stands.
    m_source.clear();
    // A seek does nothing while failbit is set, hence the clear before it; the one after it drops
    // the error of a failed seek.
    m_source.seekg(0);
    m_source.clear();
    try {
        if (std::streambuf *source = m_source.rdbuf()) {
            // One read of the size the stream tells (a folder tells nonsense,
            // so only a plausible one), then whatever else follows in pieces.
            constexpr std::streamoff plausible = std::streamoff{1} << 30;
            const auto here = source->pubseekoff(0, std::ios::cur, std::ios::in);
            const auto end = source->pubseekoff(0, std::ios::end, std::ios::in);
            // The seek back to here comes before the size is judged, so an implausible size still
            // leaves the source at its old position for the loop below.
            if (here != std::streampos(-1) && end != std::streampos(-1) &&
                source->pubseekpos(here, std::ios::in) == here && end > here && end - here < plausible) {
                m_bytes.resize(static_cast<std::size_t>(end - here));
                // Trims the buffer to what was really delivered.
                m_bytes.resize(static_cast<std::size_t>(
                    source->sgetn(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()))));
            }
            constexpr std::size_t piece = 64 * 1024;
            // A short read ends the loop. After a read of exactly 64 KiB one more pass runs, gets
            // 0 bytes and stops.
            for (std::size_t got = piece; got == piece;) {
                const std::size_t at = m_bytes.size();
                m_bytes.resize(at + piece);
                got = static_cast<std::size_t>(source->sgetn(m_bytes.data() + at, piece));
                m_bytes.resize(at + got);
            }
        }
    } catch (const std::exception &) {
        // Unreadable (a folder, an I/O error): no container, refused below.
        m_bytes.clear();
    }
    m_source.clear();
    m_source.seekg(0);
}

std::string_view KelSaveBasicIStreamBuf<char>::content(const Element &element) const
{
    return std::string_view(m_bytes.data() + element.begin, element.end - element.begin);
}

void KelSaveBasicIStreamBuf<char>::scan(DataClosing rule)
{
    m_elements.clear();
    for (std::string_view name : KelSaveStreamFormat::elements)
        m_elements[std::string(name)] = Element{std::string(name), 0, 0, false};

    const std::string_view all(m_bytes.data(), m_bytes.size());
    // The last size tag is taken, as the payload before it may hold the same text.
    const std::size_t sizeTag = all.rfind("<" + std::string(KelSaveStreamFormat::sizeElement) + ">");
    std::size_t pos = 0;
    while (pos < all.size()) {
        const std::size_t open = all.find('<', pos);
        if (open == std::string_view::npos || open + 1 >= all.size())
            break;
        const std::size_t close = all.find('>', open + 1);
        // A byte must follow the ">", which keeps close + 2 within the buffer: with 20 bytes,
        // close is at most 18 and pos at most 20.
        if (close == std::string_view::npos || close + 1 >= all.size())
            break;
        const std::string tag(all.substr(open + 1, close - open - 1));
        // Past the ">" and the blank the writer puts after it.
        pos = close + 2;
        // An unknown tag is skipped alone, so elements nested inside it are still found.
        const auto element = m_elements.find(tag);
        if (element == m_elements.end())
            continue;

        const std::string closing = KelSaveStreamFormat::closeTag(tag);
        std::size_t end = std::string_view::npos;
        // With a closing tag of 7 bytes and the size tag at 50, the backward search starts at 43,
        // so a match ends no later than the size tag. The condition keeps that subtraction from
        // wrapping.
        if (tag == KelSaveStreamFormat::dataElement && rule == DataClosing::LastBeforeSize &&
            sizeTag != std::string_view::npos && sizeTag >= pos + closing.size()) {
            end = all.rfind(closing, sizeTag - closing.size());
            // The backward search can run past the start of the payload; such a hit is dropped and
            // the forward search decides.
            if (end < pos)
                end = std::string_view::npos;
        }
        if (end == std::string_view::npos)
            end = all.find(closing, pos);

        Element &target = element->second;
        target.found = end != std::string_view::npos;
        target.begin = std::min(pos, all.size());
        // An unclosed element runs to the end of the buffer, and the scan stops there.
        target.end = std::max(target.begin, target.found ? end : all.size());
        pos = target.found ? end + closing.size() : all.size();
    }
}

bool KelSaveBasicIStreamBuf<char>::checksumMatches()
{
    // Reset on each call, so a second attempt keeps nothing of the first.
    m_remainingSize = 0;
    if (const Element &size = m_elements.at(std::string(KelSaveStreamFormat::sizeElement)); size.found) {
        std::uint32_t value = 0;
        auto in = contentStream(content(size));
        if (in >> std::hex >> value)
            m_remainingSize = static_cast<std::int32_t>(value);
    }
    // Without a readable checksum this value stays, and it differs from the 0 computed when no
    // size is found, so a source without elements is refused.
    std::uint32_t expected = 0xFFFF;
    if (const Element &checksum = m_elements.at(std::string(KelSaveStreamFormat::checksumElement));
        checksum.found) {
        std::uint32_t value = 0;
        auto in = contentStream(content(checksum));
        if (in >> std::hex >> value)
            expected = value;
    }
    const std::string_view data = content(m_elements.at(std::string(KelSaveStreamFormat::dataElement)));
    // The CRC covers the whole data element, not just the stored size.
    const std::uint16_t computed = m_remainingSize > 0 ? m_crc.compute(data.data(), data.size(), 0) : 0;
    return computed == expected;
}

KelSaveBasicIStreamBuf<char>::int_type KelSaveBasicIStreamBuf<char>::underflow()
{
    if (m_checking || m_remainingSize < 1 || !m_hasData)
        return traits_type::eof();
    // A payload of 1000 bytes with size 1000 is served as 512, then 488.
    const std::size_t n =
        std::min({refillSize, m_dataEnd - m_readPos, static_cast<std::size_t>(m_remainingSize)});
    if (n == 0)
        return traits_type::eof();
    // The bytes are in place: the get area moves over them.
    char *const start = m_bytes.data() + m_readPos;
    // The first refill has nothing before it and keeps 0 bytes; the second can step back 4.
    const std::size_t keep = std::min(putBackSize, m_readPos - m_dataBegin);
    // Both counters move by the whole refill, before the reader has consumed any of it.
    m_readPos += n;
    m_remainingSize -= static_cast<std::int32_t>(n);
    setg(start - keep, start, start + n);
    return traits_type::to_int_type(*gptr());
}
