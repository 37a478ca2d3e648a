#include "TXMLNotificationInfoBase.h"

#include <algorithm>

const std::string TXMLNotificationInfoBase::CHARACTER_DATA_KEY = "xml_notify_character_data";

using Attributes = TXMLNotificationInfoBase::Attributes;

Attributes::Attributes(std::initializer_list<value_type> pairs)
{
    for (const auto &[name, value] : pairs)
        emplace(name, value);
}

Attributes::const_iterator Attributes::find(std::string_view name) const
{
    // An element has a handful of attributes: a walk beats a search.
    for (auto it = begin(); it != end(); ++it)
        if (it->first == name)
            return it;
    return end();
}

Attributes::value_type &Attributes::append()
{
    if (m_size == m_pairs.size())
        m_pairs.emplace_back();
    return m_pairs[m_size++];
}

bool Attributes::emplace(std::string_view name, std::string_view value)
{
    auto at = begin();
    while (at != end() && std::string_view(at->first) < name)
        ++at;
    if (at != end() && at->first == name)
        return false;
    const auto position = at - begin();
    value_type &added = append();
    added.first.assign(name);
    added.second.assign(value);
    std::rotate(m_pairs.begin() + position, m_pairs.begin() + static_cast<std::ptrdiff_t>(m_size) - 1,
                m_pairs.begin() + static_cast<std::ptrdiff_t>(m_size));
    return true;
}

bool Attributes::operator==(const Attributes &other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

void Attributes::assign(const char *const *pairs)
{
    m_size = 0;
    for (const char *const *a = pairs; a[0] != nullptr && a[1] != nullptr; a += 2) {
        value_type &pair = append();
        pair.first.assign(a[0]);
        pair.second.assign(a[1]);
    }
    // Sorted in place by swapping, so the texts keep their buffers.
    for (std::size_t i = 1; i < m_size; ++i)
        for (std::size_t j = i; j > 0 && m_pairs[j].first < m_pairs[j - 1].first; --j)
            std::swap(m_pairs[j], m_pairs[j - 1]);
}

void Attributes::assignOne(std::string_view name, std::string_view value)
{
    m_size = 0;
    value_type &pair = append();
    pair.first.assign(name);
    pair.second.assign(value);
}

TXMLNotificationInfoBase::TXMLNotificationInfoBase(std::int32_t depthFilter, std::string nameFilter,
                                                   Attributes attributeFilter, StartCallback onStart,
                                                   EndCallback onEnd, CommentCallback onComment,
                                                   CharacterDataCallback onCharacterData)
    : m_depthFilter(depthFilter), m_nameFilter(std::move(nameFilter)),
      m_attributeFilter(std::move(attributeFilter)), m_onStart(std::move(onStart)), m_onEnd(std::move(onEnd)),
      m_onComment(std::move(onComment)), m_onCharacterData(std::move(onCharacterData))
{
}

TXMLNotificationInfoBase::~TXMLNotificationInfoBase() = default;

bool TXMLNotificationInfoBase::hasCallback(int kind) const
{
    switch (kind) {
    case START:
        return static_cast<bool>(m_onStart);
    case END:
        return static_cast<bool>(m_onEnd);
    case COMMENT:
        return static_cast<bool>(m_onComment);
    case CHARACTER_DATA:
        return static_cast<bool>(m_onCharacterData);
    default:
        return false;
    }
}

bool TXMLNotificationInfoBase::notify(std::int32_t depth, const std::string &name,
                                      const Attributes &attributes, int kind)
{
    if (m_depthFilter != ANY_DEPTH && m_depthFilter != depth)
        return false;
    if (!m_nameFilter.empty() && m_nameFilter != name)
        return false;
    switch (kind) {
    case START: {
        auto wanted = m_attributeFilter.begin();
        for (auto given = attributes.begin(); wanted != m_attributeFilter.end() && given != attributes.end();
             ++wanted, ++given)
            if (wanted->first != given->first)
                return false;
        if (m_onStart)
            m_onStart(depth, name, attributes);
        return true;
    }
    case END:
        if (m_onEnd)
            m_onEnd(depth, name);
        return true;
    case COMMENT:
        if (m_onComment)
            m_onComment(depth, name);
        return true;
    case CHARACTER_DATA:
        if (m_onCharacterData) {
            static const std::string none;
            const auto text = attributes.find(CHARACTER_DATA_KEY);
            m_onCharacterData(depth, name, text == attributes.end() ? none : text->second);
        }
        return true;
    default:
        return false;
    }
}
