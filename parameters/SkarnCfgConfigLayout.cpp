#include "SkarnCfgConfigLayout.h"

#include "KelAsciiTable.h"

#include <algorithm>
#include <bit>
#include <cstring>

SkarnCfgConfigLayout::EX_NoConfigLayoutCreated::EX_NoConfigLayoutCreated()
    : EX_Base("SkarnCfgConfigLayout::EX_NoConfigLayoutCreated")
{
    stream() << "Object of the class SkarnCfgConfigLayout cannot be created.";
}

SkarnCfgConfigLayout::EX_NoConfigLayoutCreated::EX_NoConfigLayoutCreated(const std::string &cause)
    : EX_NoConfigLayoutCreated()
{
    m_cause = cause;
}

SkarnCfgConfigLayout::EX_InvalidSkarnCfgFile::EX_InvalidSkarnCfgFile()
    : EX_Base("SkarnCfgConfigLayout::EX_InvalidSkarnCfgFile")
{
    stream() << "Configuration-file is not valid.";
}

SkarnCfgConfigLayout::EX_InvalidSkarnCfgFile::EX_InvalidSkarnCfgFile(const std::string &detail)
    : EX_InvalidSkarnCfgFile()
{
    stream() << " " << detail;
}

SkarnCfgConfigLayout::SkarnCfgConfigLayout() = default;

SkarnCfgConfigLayout::SkarnCfgConfigLayout(SkarnCfgConfigLayout &&other) noexcept
    : KelBase(other), m_fileName(std::move(other.m_fileName)), m_parameters(std::move(other.m_parameters)),
      m_idCounter(other.m_idCounter), m_topLevelNames(std::move(other.m_topLevelNames))
{
    other.m_parameters.clear();
    other.m_topLevelNames.clear();
    other.markIndexStale();
    for (const auto &parameter : m_parameters)
        parameter->attachTo(m_indexState);
}

SkarnCfgConfigLayout::~SkarnCfgConfigLayout() = default;

void SkarnCfgConfigLayout::clear()
{
    m_parameters.clear();
    m_topLevelNames.clear();
    markIndexStale();
}

bool SkarnCfgConfigLayout::addParameter(std::unique_ptr<Parameter> parameter)
{
    if (!parameter)
        return true;
    const bool known = m_topLevelNames.count(parameter->GetName()) != 0;
    if (known && !parameter->IsArrayElement())
        return false;
    if (!known)
        m_topLevelNames.insert(parameter->GetName());
    parameter->attachTo(m_indexState);
    m_parameters.push_back(std::move(parameter));
    markIndexStale();
    return true;
}

void SkarnCfgConfigLayout::markIndexStale()
{
    m_indexState->stale.store(true, std::memory_order_release);
}

SkarnCfgConfigLayout::Parameter *SkarnCfgConfigLayout::findParameter(const std::string &key) const
{
    const ValueFields *found = findValueFields(key);
    return found ? found->parameter : nullptr;
}

const SkarnCfgConfigLayout::ValueFields *SkarnCfgConfigLayout::findValueFields(std::string_view key) const
{
    if (m_indexState->stale.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> guard(m_indexMutex);
        if (m_indexState->stale.load(std::memory_order_acquire))
            rebuildIndex();
    }
    return m_index.find(key);
}

namespace {
// The count of clearings a flag hint carries above its byte of bits.
constexpr std::uint64_t kClearingsMask = (std::uint64_t{1} << 56) - 1;

std::uint64_t flagHint(std::uint64_t clearings, unsigned char bits)
{
    return (clearings & kClearingsMask) << 8 | bits;
}
} // namespace

SkarnCfgConfigLayout::KnownFlags SkarnCfgConfigLayout::knownFlags(const ValueFields &fields) const
{
    KnownFlags known;
    known.clearings = m_indexState->managerBitsCleared.load(std::memory_order_acquire);
    if ((fields.flagHint >> 8) == (known.clearings & kClearingsMask))
        known.bits = static_cast<unsigned char>(fields.flagHint & MANAGER_FLAGS);
    return known;
}

void SkarnCfgConfigLayout::noteFlagsSet(const ValueFields &fields, const KnownFlags &before,
                                        unsigned char bits) const
{
    fields.flagHint =
        flagHint(before.clearings, static_cast<unsigned char>((before.bits | bits) & MANAGER_FLAGS));
}

void SkarnCfgConfigLayout::rebuildIndex() const
{
    // Counted before the flags are read: a clearing while they are read
    // leaves the hints outdated, never wrong.
    m_index.clear(m_indexState->managerBitsCleared.load(std::memory_order_acquire));
    indexList(m_parameters, std::string(), m_index);
    m_indexState->stale.store(false, std::memory_order_release);
}

namespace {
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

const KelAsciiTable &caseTable()
{
    static const KelAsciiTable table;
    return table;
}

// Eight characters as one number.
std::uint64_t word(const char *text)
{
    std::uint64_t w;
    std::memcpy(&w, text, sizeof w);
    return w;
}

// Fewer than eight.
std::uint64_t shortWord(const char *text, std::size_t length)
{
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < length; ++i)
        w |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return w;
}

// Eight ASCII characters with their letters upper-cased, as the table does.
std::uint64_t upperAscii(std::uint64_t w)
{
    const std::uint64_t fromA = w + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = w + kOnes * (0x80 - 'z' - 1);
    return w ^ (((fromA & ~pastZ) & kHighBits) >> 2);
}

// given in any case, stored upper-cased by the table.
bool equalIgnoringCase(std::uint64_t given, std::uint64_t stored, const char *givenText,
                       const char *storedText, std::size_t length)
{
    if ((given & kHighBits) == 0)
        return upperAscii(given) == stored;
    const KelAsciiTable &table = caseTable();
    for (std::size_t i = 0; i < length; ++i)
        if (table.toUpper(givenText[i]) != storedText[i])
            return false;
    return true;
}

// What the hash sees of eight characters: case partners look the same (the
// 0x20 bit of ASCII, every character above 0x7F as 0x80), so keys equal but
// for case hash alike.
std::uint64_t hashedPart(std::uint64_t w)
{
    const std::uint64_t above = ((w & kHighBits) >> 7) * 0x7F;
    return w & ~(kOnes * 0x20) & ~above;
}

// Sixteen characters folded into eight by one wide product. The constants
// have the 0x20 bit in every byte, which a hashed part never has, so a word
// never cancels its constant to a factor of 0.
std::uint64_t fold(std::uint64_t a, std::uint64_t b)
{
    // The compilers' own 128-bit type, which plain ISO C++ does not have.
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a ^ 0xA0763D6478BD642Fu) * (b ^ 0xE7237EF1A0B428FBu);
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Runs over whole words of eight characters; the last two words of a key of
// eight or more end with the key and may overlap the ones before them.
// Inlined into the lookup: the calls were a tenth of a lookup's time.
[[gnu::always_inline]] inline std::uint32_t keyHash(std::string_view key)
{
    const char *text = key.data();
    const std::size_t size = key.size();
    if (size < 8)
        return static_cast<std::uint32_t>(fold(hashedPart(shortWord(text, size)), size));
    if (size <= 16)
        return static_cast<std::uint32_t>(
            fold(hashedPart(word(text)) ^ size, hashedPart(word(text + size - 8))));
    std::uint64_t h = size;
    for (std::size_t i = 0; i + 16 < size; i += 16)
        h = fold(hashedPart(word(text + i)) ^ h, hashedPart(word(text + i + 8)));
    return static_cast<std::uint32_t>(
        fold(hashedPart(word(text + size - 16)) ^ h, hashedPart(word(text + size - 8))));
}

// given: a key in any case; stored: one upper-cased by the table.
[[gnu::always_inline]] inline bool sameKey(std::string_view given, std::string_view stored)
{
    const std::size_t size = given.size();
    if (size != stored.size())
        return false;
    const char *a = given.data();
    const char *b = stored.data();
    if (size < 8)
        return equalIgnoringCase(shortWord(a, size), shortWord(b, size), a, b, size);
    for (std::size_t i = 0; i + 8 < size; i += 8)
        if (!equalIgnoringCase(word(a + i), word(b + i), a + i, b + i, 8))
            return false;
    const std::size_t last = size - 8;
    return equalIgnoringCase(word(a + last), word(b + last), a + last, b + last, 8);
}
} // namespace

void SkarnCfgConfigLayout::KeyIndex::clear(std::uint64_t clearings)
{
    m_table.clear();
    m_count = 0;
    m_keys.clear();
    m_clearings = clearings;
}

void SkarnCfgConfigLayout::KeyIndex::grow()
{
    decltype(m_table) old(std::max<std::size_t>(16, m_table.size() * 2));
    old.swap(m_table);
    const std::size_t mask = m_table.size() - 1;
    for (const Entry &entry : old) {
        if (entry.value.parameter == nullptr)
            continue;
        std::size_t i = entry.hash & mask;
        while (m_table[i].value.parameter != nullptr)
            i = (i + 1) & mask;
        m_table[i] = entry;
    }
}

void SkarnCfgConfigLayout::KeyIndex::insert(std::string_view key, Parameter *parameter)
{
    // At most three quarters full, so that a miss ends soon.
    if (4 * (m_count + 1) > 3 * m_table.size())
        grow();
    std::string stored(key);
    upperCase(stored);
    const std::uint32_t h = keyHash(stored);
    const std::size_t mask = m_table.size() - 1;
    std::size_t i = h & mask;
    for (; m_table[i].value.parameter != nullptr; i = (i + 1) & mask)
        if (m_table[i].hash == h && sameKey(stored, keyOf(m_table[i])))
            return;
    Entry &entry = m_table[i];
    const std::uint32_t type = parameter->GetType();
    entry.value = ValueFields{parameter,
                              parameter->GetAddress(),
                              parameter->GetAddition(),
                              parameter->GetBitMask(),
                              type >= NO_VALUE_TYPE ? NO_VALUE_TYPE : static_cast<std::uint16_t>(type),
                              parameter->IsSigned(),
                              flagHint(m_clearings, parameter->GetFlags().value() & MANAGER_FLAGS)};
    entry.hash = h;
    entry.keyLength = static_cast<std::uint32_t>(stored.size());
    if (stored.size() <= kInlineKey) {
        std::memcpy(entry.inlineKey, stored.data(), stored.size());
    } else {
        entry.keyBegin = static_cast<std::uint32_t>(m_keys.size());
        m_keys.append(stored);
    }
    ++m_count;
}

const SkarnCfgConfigLayout::ValueFields *SkarnCfgConfigLayout::KeyIndex::find(std::string_view key) const
{
    if (m_table.empty())
        return nullptr;
    const std::uint32_t h = keyHash(key);
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t i = h & mask; m_table[i].value.parameter != nullptr; i = (i + 1) & mask) {
        const Entry &entry = m_table[i];
        if (entry.hash == h && sameKey(key, keyOf(entry)))
            return &entry.value;
    }
    return nullptr;
}

// A walk of the tree takes, per level, the first parameter whose component
// matches and only descends into that one; the index keeps exactly those
// parameters, so it answers as the walk would.
void SkarnCfgConfigLayout::indexList(const ParameterList &list, const std::string &prefix, Index &index)
{
    std::unordered_set<std::string> seen;
    for (const auto &parameter : list) {
        std::string component = parameter->GetName();
        if (parameter->IsArrayElement())
            component += "#" + std::to_string(parameter->GetIndex());
        // A key component never holds a ".", so such a name is unreachable.
        if (component.find('.') != std::string::npos || !seen.insert(component).second)
            continue;
        std::string key = prefix + component;
        index.insert(key, parameter.get());
        if (!parameter->GetSubParameters().empty())
            indexList(parameter->GetSubParameters(), key + ".", index);
    }
}

std::string SkarnCfgConfigLayout::getParameterPath(const Parameter *parameter)
{
    // Sized once and written from the front: the tree asks for a path per row.
    std::size_t size = 0;
    for (const Parameter *p = parameter; p != nullptr; p = p->GetParent())
        size += p->GetName().size() + (p == parameter ? 0 : 1);
    std::string path(size, '\0');
    std::size_t end = size;
    for (const Parameter *p = parameter; p != nullptr; p = p->GetParent()) {
        const std::string &name = p->GetName();
        if (p != parameter)
            path[--end] = '.';
        end -= name.size();
        path.replace(end, name.size(), name);
    }
    return path;
}

std::string SkarnCfgConfigLayout::getParameterKey(const Parameter *parameter)
{
    std::string key;
    for (const Parameter *p = parameter; p != nullptr; p = p->GetParent()) {
        std::string component = p->GetName();
        if (p->GetParent() == nullptr && p->IsArrayElement())
            component += "#" + std::to_string(p->GetIndex());
        key = key.empty() ? component : component + "." + key;
    }
    return key;
}

bool SkarnCfgConfigLayout::isParameterType(std::uint32_t code)
{
    return code <= THREE_BYTE_SELECTION;
}

std::uint32_t SkarnCfgConfigLayout::getTypeSize(std::uint32_t code)
{
    switch (code) {
    case STRING:
    case BIT:
    case BYTE:
    case BITFIELD:
    case BYTE_SELECTION:
    case CHARACTER:
        return 1;
    case WORD:
    case WORD_SELECTION:
    case SELECTION_ITEM:
        return 2;
    case THREE_BYTE_SELECTION:
        return 3;
    case DWORD:
        return 4;
    default:
        return 0;
    }
}

bool SkarnCfgConfigLayout::isValidAddition(std::uint32_t type, std::uint32_t addition)
{
    switch (type) {
    case NO_TYPE:
    case WORD:
    case DWORD:
    case BYTE:
    case CHARACTER:
        return addition == 0;
    case STRING:
    case STRUCTURE:
    case WORD_SELECTION:
    case BYTE_SELECTION:
    case THREE_BYTE_SELECTION:
        return addition != 0;
    case BIT:
        return addition <= 7;
    case BITFIELD: {
        if (addition == 0 || addition > 0xFF)
            return false;
        // One run of set bits: shifted down to bit 0 it is 2^n - 1.
        const std::uint32_t run = addition >> std::countr_zero(addition);
        return (run & (run + 1)) == 0;
    }
    case SELECTION_ITEM:
        return true;
    default:
        return false;
    }
}

SkarnCfgConfigLayout::SerialIterator::SerialIterator(const SkarnCfgConfigLayout &layout)
{
    m_stack.push_back({&layout.getParameters(), 0});
}

bool SkarnCfgConfigLayout::SerialIterator::hasNext() const
{
    // Any open list on the way down with an entry left.
    for (const Position &position : m_stack)
        if (position.index < position.list->size())
            return true;
    return false;
}

SkarnCfgConfigLayout::Parameter *SkarnCfgConfigLayout::SerialIterator::next()
{
    while (!m_stack.empty()) {
        Position &top = m_stack.back();
        if (top.index >= top.list->size()) {
            if (m_stack.size() == 1)
                return nullptr;
            m_stack.pop_back();
            continue;
        }
        Parameter *parameter = (*top.list)[top.index++].get();
        if (!parameter->GetSubParameters().empty())
            m_stack.push_back({&parameter->GetSubParameters(), 0});
        return parameter;
    }
    return nullptr;
}
