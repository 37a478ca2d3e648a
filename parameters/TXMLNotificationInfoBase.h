#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// One receiver of the events of TXMLNotificationManager: filters (depth,
// element name, attribute names) and up to four callbacks.
class TXMLNotificationInfoBase {
public:
    // Sorted by name; looked up by any text type without a copy.
    using Attributes = std::map<std::string, std::string, std::less<>>;
    using StartCallback =
        std::function<void(std::int32_t depth, const std::string &name, const Attributes &)>;
    using EndCallback = std::function<void(std::int32_t depth, const std::string &name)>;
    using CommentCallback = std::function<void(std::int32_t depth, const std::string &text)>;
    using CharacterDataCallback =
        std::function<void(std::int32_t depth, const std::string &name, const std::string &text)>;

    enum Kind { START = 0, END = 1, COMMENT = 2, CHARACTER_DATA = 3 };
    // A character-data event carries its text under this attribute.
    static const std::string CHARACTER_DATA_KEY;
    static constexpr std::int32_t ANY_DEPTH = -1;

    // depthFilter ANY_DEPTH and an empty nameFilter accept every depth and
    // name. Only the keys of attributeFilter count (see notify).
    TXMLNotificationInfoBase(std::int32_t depthFilter, std::string nameFilter, Attributes attributeFilter,
                             StartCallback onStart, EndCallback onEnd, CommentCallback onComment,
                             CharacterDataCallback onCharacterData);
    virtual ~TXMLNotificationInfoBase();
    TXMLNotificationInfoBase(const TXMLNotificationInfoBase &) = delete;
    TXMLNotificationInfoBase &operator=(const TXMLNotificationInfoBase &) = delete;

    // True when the handler accepted the event (and called its callback, if
    // it has one for the kind). A start event passes the attribute filter
    // when the sorted attribute names and the sorted filter names agree pair
    // by pair as far as the shorter list goes; values are not compared.
    virtual bool notify(std::int32_t depth, const std::string &name, const Attributes &attributes, int kind);

    const std::string &nameFilter() const { return m_nameFilter; }
    // Whether notify would call a callback for this kind.
    bool hasCallback(int kind) const;

private:
    std::int32_t m_depthFilter;
    std::string m_nameFilter;
    Attributes m_attributeFilter;
    StartCallback m_onStart;
    EndCallback m_onEnd;
    CommentCallback m_onComment;
    CharacterDataCallback m_onCharacterData;
};
