#include "TXMLNotificationInfoBase.h"

const std::string TXMLNotificationInfoBase::CHARACTER_DATA_KEY = "xml_notify_character_data";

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
            const auto text = attributes.find(CHARACTER_DATA_KEY);
            m_onCharacterData(depth, name, text == attributes.end() ? std::string() : text->second);
        }
        return true;
    default:
        return false;
    }
}
