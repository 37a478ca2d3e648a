#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One receiver of the events of TXMLNotificationManager: filters (depth,
// element name, attribute names) and up to four callbacks.
class TXMLNotificationInfoBase {
public:
    // Name and value pairs sorted by name, each name once: a map kept as one
    // flat list, so that the manager can refill the same list for every
    // element without allocating. Looked up by any text type without a copy.
    class Attributes {
    public:
        using value_type = std::pair<std::string, std::string>;
        using const_iterator = std::vector<value_type>::const_iterator;

        Attributes() = default;
        // As a map is built from pairs: sorted, and the first of a name counts.
        Attributes(std::initializer_list<value_type> pairs);

        const_iterator begin() const { return m_pairs.begin(); }
        const_iterator end() const { return m_pairs.begin() + static_cast<std::ptrdiff_t>(m_size); }
        bool empty() const { return m_size == 0; }
        std::size_t size() const { return m_size; }
        const_iterator find(std::string_view name) const;
        // Adds the pair unless the name is there; true when added.
        bool emplace(std::string_view name, std::string_view value);
        void clear() { m_size = 0; }
        bool operator==(const Attributes &other) const;

        // The manager's refill: the name and value pairs of an element, in
        // the order given, reusing the texts of earlier elements.
        void assign(const char *const *pairs);
        // A single pair, reusing its texts.
        void assignOne(std::string_view name, std::string_view value);

    private:
        value_type &append();
        // Pairs beyond m_size are spare texts kept for reuse; the iterators
        // run over the first m_size only.
        std::vector<value_type> m_pairs;
        std::size_t m_size = 0;
    };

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
