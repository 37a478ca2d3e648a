#include "KelSaveBasicIStreamBuf.h"

#include "KelSaveStreamFormat.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::size_t putBackSize = 4;
constexpr std::size_t refillSize = 512;

std::istringstream contentStream(const KelSaveBasicIStreamBuf<char>::Element &element)
{
    return std::istringstream(std::string(element.bytes.begin(), element.bytes.end()));
}

} // namespace

KelSaveBasicIStreamBuf<char>::KelSaveBasicIStreamBuf(std::istream &source, bool scramble, bool secondFlag)
    : m_source(source), m_scramble(scramble), m_secondFlag(secondFlag)
{
    // A stream that cannot seek (a pipe) is read from where it stands.
    m_source.clear();
    m_source.seekg(0);
    m_source.clear();
    std::vector<char> bytes;
    try {
        if (m_source.rdbuf())
            bytes.assign(std::istreambuf_iterator<char>(m_source.rdbuf()), std::istreambuf_iterator<char>());
    } catch (const std::exception &) {
        // Unreadable (a folder, an I/O error): no container, refused below.
        bytes.clear();
    }
    m_source.clear();
    m_source.seekg(0);

    // A payload may hold the text of its own closing tag; the writer's tag is
    // the last one before the size. Containers made by hand with repeated data
    // elements were read up to the first closing tag, which stays accepted.
    scan(bytes, DataClosing::LastBeforeSize);
    if (!checksumMatches()) {
        scan(bytes, DataClosing::First);
        if (!checksumMatches())
            throw std::runtime_error("invalid checksum in stream");
    }

    const Element &data = m_elements.at(std::string(KelSaveStreamFormat::dataElement));
    if (data.found) {
        m_readPos = data.bytes.data();
        m_dataEnd = m_readPos + data.bytes.size();
    }
    if (const Element &name = m_elements.at(std::string(KelSaveStreamFormat::nameElement)); name.found)
        contentStream(name) >> m_userName;
    if (const Element &time = m_elements.at(std::string(KelSaveStreamFormat::timeElement)); time.found) {
        auto in = contentStream(time);
        in >> m_time;
    }
    m_checking = false;
}

void KelSaveBasicIStreamBuf<char>::scan(const std::vector<char> &bytes, DataClosing rule)
{
    m_elements.clear();
    for (std::string_view name : KelSaveStreamFormat::elements)
        m_elements[std::string(name)] = Element{std::string(name), {}, false};

    const std::string_view all(bytes.data(), bytes.size());
    const std::size_t sizeTag = all.rfind("<" + std::string(KelSaveStreamFormat::sizeElement) + ">");
    std::size_t pos = 0;
    while (pos < all.size()) {
        const std::size_t open = all.find('<', pos);
        if (open == std::string_view::npos || open + 1 >= all.size())
            break;
        const std::size_t close = all.find('>', open + 1);
        if (close == std::string_view::npos || close + 1 >= all.size())
            break;
        const std::string tag(all.substr(open + 1, close - open - 1));
        // Past the ">" and the blank the writer puts after it.
        pos = close + 2;
        const auto element = m_elements.find(tag);
        if (element == m_elements.end())
            continue;

        const std::string closing = KelSaveStreamFormat::closeTag(tag);
        std::size_t end = std::string_view::npos;
        if (tag == KelSaveStreamFormat::dataElement && rule == DataClosing::LastBeforeSize &&
            sizeTag != std::string_view::npos && sizeTag >= pos + closing.size()) {
            end = all.rfind(closing, sizeTag - closing.size());
            if (end < pos)
                end = std::string_view::npos;
        }
        if (end == std::string_view::npos)
            end = all.find(closing, pos);

        Element &target = element->second;
        target.found = end != std::string_view::npos;
        const std::size_t contentEnd = target.found ? end : all.size();
        target.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(pos, all.size())),
                            bytes.begin() + static_cast<std::ptrdiff_t>(contentEnd));
        pos = target.found ? end + closing.size() : all.size();
    }
}

bool KelSaveBasicIStreamBuf<char>::checksumMatches()
{
    m_remainingSize = 0;
    if (const Element &size = m_elements.at(std::string(KelSaveStreamFormat::sizeElement)); size.found) {
        std::uint32_t value = 0;
        auto in = contentStream(size);
        if (in >> std::hex >> value)
            m_remainingSize = static_cast<std::int32_t>(value);
    }
    std::uint32_t expected = 0xFFFF;
    if (const Element &checksum = m_elements.at(std::string(KelSaveStreamFormat::checksumElement));
        checksum.found) {
        std::uint32_t value = 0;
        auto in = contentStream(checksum);
        if (in >> std::hex >> value)
            expected = value;
    }
    const Element &data = m_elements.at(std::string(KelSaveStreamFormat::dataElement));
    const std::uint16_t computed =
        m_remainingSize > 0 ? m_crc.compute(data.bytes.data(), data.bytes.size(), 0) : 0;
    return computed == expected;
}

KelSaveBasicIStreamBuf<char>::int_type KelSaveBasicIStreamBuf<char>::underflow()
{
    if (m_checking || m_remainingSize < 1 || !m_readPos)
        return traits_type::eof();
    std::size_t keep = 0;
    if (eback()) {
        keep = std::min<std::size_t>(putBackSize, static_cast<std::size_t>(gptr() - eback()));
        std::memmove(m_buffer.data() + putBackSize - keep, gptr() - keep, keep);
    }
    const std::size_t n = std::min({refillSize, static_cast<std::size_t>(m_dataEnd - m_readPos),
                                    static_cast<std::size_t>(m_remainingSize)});
    if (n == 0)
        return traits_type::eof();
    char *const start = m_buffer.data() + putBackSize;
    std::memcpy(start, m_readPos, n);
    if (m_scramble)
        std::transform(start, start + n, start, KelSaveStreamFormat::scramble);
    m_readPos += n;
    m_remainingSize -= static_cast<std::int32_t>(n);
    setg(start - keep, start, start + n);
    return traits_type::to_int_type(*gptr());
}
