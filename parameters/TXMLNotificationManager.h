#pragma once

#include "KelLockable.h"
#include "TXMLNotificationInfoBase.h"

#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Turns an XML document into start, end, comment and character-data events
// (parsed by Expat) and hands each to the registered handlers, in the order
// of their registration names. An event reaches a handler only when its
// element-name filter fits and it has a callback for the event's kind.
//
// Depths: a start event has the depth of its element (the document element
// 0); character data inside an element of depth d comes with depth d + 1 and
// that element's name ("" after a child's end tag); an end event has the depth
// of its start. Every operation takes the lock "xml-notify-lock", so the
// callbacks must not call back into the same manager.
class TXMLNotificationManager {
public:
    TXMLNotificationManager();
    ~TXMLNotificationManager();
    TXMLNotificationManager(const TXMLNotificationManager &) = delete;
    TXMLNotificationManager &operator=(const TXMLNotificationManager &) = delete;

    // Takes the handler and returns true when the name is free; otherwise
    // false, and the handler stays with the caller.
    bool registerInfo(const std::string &name, std::unique_ptr<TXMLNotificationInfoBase> &&info);
    // Deletes the handler of that name; true, or false after an exception.
    bool unregisterInfo(const std::string &name);
    // Feeds the stream to Expat in blocks of 1024 bytes. True when the whole
    // input was parsed without an error; false on an XML error, or when the
    // stream fails (end of file alone is no failure). Events delivered before
    // an error stand. An exception in a callback ends that one event only.
    bool parse(std::istream &input);
    // What ended the last parse and where ("mismatched tag at line 4, column
    // 2"); empty after a parse without error.
    const std::string &errorText() const { return m_errorText; }
    // The line of that error; 0 without one.
    std::uint64_t errorLine() const { return m_errorLine; }

private:
    struct Context;
    using Handlers = std::vector<TXMLNotificationInfoBase *>;
    // An element name with its handlers by kind.
    using Dispatch = std::pair<const std::string, std::array<Handlers, 4>>;

    // Whether the handler may be passed over for events its filter or its
    // callbacks refuse: a derived class may override notify, so it hears all.
    static bool mayFilter(const TXMLNotificationInfoBase &info);
    static bool wants(const TXMLNotificationInfoBase &info, const std::string &name, int kind);
    const Dispatch &dispatchFor(const std::string &name);
    void deliver(const Handlers &handlers, std::int32_t depth, const std::string &name,
                 const TXMLNotificationInfoBase::Attributes &attributes, int kind);

    static void onStart(void *userData, const char *name, const char **attributes);
    static void onEnd(void *userData, const char *name);
    static void onComment(void *userData, const char *text);
    static void onCharacterData(void *userData, const char *text, int length);

    std::map<std::string, std::unique_ptr<TXMLNotificationInfoBase>> m_handlers;
    std::string m_currentElement;
    KelLockable m_lock;
    std::string m_errorText;
    std::uint64_t m_errorLine = 0;
    // Handlers by element name and kind, worked out on first use; dropped on
    // every registration change.
    std::unordered_map<std::string, std::array<Handlers, 4>> m_dispatch;
    // During a parse: the dispatch of each open element, innermost last, and
    // of the element that character data belongs to.
    std::vector<const Dispatch *> m_open;
    const Dispatch *m_textDispatch = nullptr;
    const Dispatch *m_outsideDispatch = nullptr; // of the name "" (after an end tag)
    // The attributes of the current start event and the text of the current
    // character data, refilled for each event so that an event costs no
    // allocation once the texts have grown.
    TXMLNotificationInfoBase::Attributes m_attributes;
    TXMLNotificationInfoBase::Attributes m_text;
};
