#include "TXMLNotificationManager.h"

#include <expat.h>

#include <string_view>
#include <typeinfo>

struct TXMLNotificationManager::Context {
    TXMLNotificationManager *manager;
    std::int32_t depth;
};

namespace {

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

TXMLNotificationManager::TXMLNotificationManager() : m_lock("xml-notify-lock") {}

TXMLNotificationManager::~TXMLNotificationManager()
{
    KelLockGuard guard(m_lock);
    m_dispatch.clear();
    m_handlers.clear();
}

bool TXMLNotificationManager::registerInfo(const std::string &name,
                                           std::unique_ptr<TXMLNotificationInfoBase> &&info)
{
    KelLockGuard guard(m_lock);
    auto &slot = m_handlers[name];
    if (slot)
        return false;
    slot = std::move(info);
    m_dispatch.clear();
    return true;
}

bool TXMLNotificationManager::unregisterInfo(const std::string &name)
{
    KelLockGuard guard(m_lock);
    try {
        auto found = m_handlers.find(name);
        if (found != m_handlers.end())
            found->second.reset();
        m_dispatch.clear();
        return true;
    } catch (...) {
        return false;
    }
}

bool TXMLNotificationManager::mayFilter(const TXMLNotificationInfoBase &info)
{
    return typeid(info) == typeid(TXMLNotificationInfoBase);
}

bool TXMLNotificationManager::wants(const TXMLNotificationInfoBase &info, const std::string &name, int kind)
{
    if (!mayFilter(info))
        return true;
    return (info.nameFilter().empty() || info.nameFilter() == name) && info.hasCallback(kind);
}

const TXMLNotificationManager::Dispatch &TXMLNotificationManager::dispatchFor(const std::string &name)
{
    auto found = m_dispatch.find(name);
    if (found == m_dispatch.end()) {
        std::array<Handlers, 4> lists;
        for (const auto &[key, info] : m_handlers) {
            if (!info)
                continue;
            for (int k = 0; k < 4; ++k)
                if (wants(*info, name, k))
                    lists[static_cast<std::size_t>(k)].push_back(info.get());
        }
        found = m_dispatch.emplace(name, std::move(lists)).first;
    }
    // Elements of an unordered_map keep their address when it grows.
    return *found;
}

void TXMLNotificationManager::deliver(const Handlers &handlers, std::int32_t depth, const std::string &name,
                                      const TXMLNotificationInfoBase::Attributes &attributes, int kind)
{
    for (auto *info : handlers)
        info->notify(depth, name, attributes, kind);
}

void TXMLNotificationManager::onStart(void *userData, const char *name, const char **attributes)
{
    auto &context = *static_cast<Context *>(userData);
    auto &self = *context.manager;
    // Without a dispatch (only when building it failed) the next character
    // data works its own out from the current name.
    const Dispatch *dispatch = nullptr;
    try {
        self.m_currentElement = name;
        dispatch = &self.dispatchFor(self.m_currentElement);
        const auto &handlers = dispatch->second[TXMLNotificationInfoBase::START];
        if (!handlers.empty()) {
            self.m_attributes.assign(attributes);
            self.deliver(handlers, context.depth, self.m_currentElement, self.m_attributes,
                         TXMLNotificationInfoBase::START);
        }
    } catch (...) {
        // One event lost; the document goes on.
    }
    self.m_open.push_back(dispatch);
    self.m_textDispatch = dispatch;
    ++context.depth;
}

void TXMLNotificationManager::onEnd(void *userData, const char *name)
{
    auto &context = *static_cast<Context *>(userData);
    auto &self = *context.manager;
    --context.depth;
    const Dispatch *dispatch = nullptr;
    if (!self.m_open.empty()) {
        dispatch = self.m_open.back();
        self.m_open.pop_back();
    }
    try {
        self.m_currentElement.clear();
        self.m_textDispatch = self.m_outsideDispatch;
        // Expat reports an end tag only for the element it closes.
        if (dispatch == nullptr || dispatch->first != name)
            dispatch = &self.dispatchFor(name);
        const auto &handlers = dispatch->second[TXMLNotificationInfoBase::END];
        if (!handlers.empty())
            self.deliver(handlers, context.depth, dispatch->first, {}, TXMLNotificationInfoBase::END);
    } catch (...) {
    }
}

void TXMLNotificationManager::onComment(void *userData, const char *text)
{
    auto &context = *static_cast<Context *>(userData);
    auto &self = *context.manager;
    try {
        // The comment stands in the place of the element name, also for the
        // name filter; comments are rare, so no list is kept for them.
        const std::string comment(text);
        Handlers handlers;
        for (const auto &[key, info] : self.m_handlers)
            if (info && wants(*info, comment, TXMLNotificationInfoBase::COMMENT))
                handlers.push_back(info.get());
        self.deliver(handlers, context.depth, comment, {}, TXMLNotificationInfoBase::COMMENT);
    } catch (...) {
    }
}

void TXMLNotificationManager::onCharacterData(void *userData, const char *text, int length)
{
    auto &context = *static_cast<Context *>(userData);
    auto &self = *context.manager;
    try {
        if (self.m_textDispatch == nullptr)
            self.m_textDispatch = &self.dispatchFor(self.m_currentElement);
        const auto &handlers = self.m_textDispatch->second[TXMLNotificationInfoBase::CHARACTER_DATA];
        if (!handlers.empty()) {
            self.m_text.assignOne(TXMLNotificationInfoBase::CHARACTER_DATA_KEY,
                                  std::string_view(text, static_cast<std::size_t>(length)));
            self.deliver(handlers, context.depth, self.m_currentElement, self.m_text,
                         TXMLNotificationInfoBase::CHARACTER_DATA);
        }
    } catch (...) {
    }
}

bool TXMLNotificationManager::parse(std::istream &input)
{
    KelLockGuard guard(m_lock);
    m_errorText.clear();
    m_errorLine = 0;
    m_open.clear();
    m_textDispatch = nullptr;
    try {
        m_outsideDispatch = &dispatchFor(std::string());
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser(XML_ParserCreate(nullptr));
        if (!parser) {
            m_errorText = "out of memory";
            return false;
        }
        Context context{this, 0};
        XML_SetUserData(parser.get(), &context);
        XML_SetElementHandler(parser.get(), &TXMLNotificationManager::onStart,
                              &TXMLNotificationManager::onEnd);
        XML_SetCommentHandler(parser.get(), &TXMLNotificationManager::onComment);
        XML_SetCharacterDataHandler(parser.get(), &TXMLNotificationManager::onCharacterData);

        constexpr std::streamsize blockSize = 1024;
        bool final = false;
        do {
            if (input.fail()) {
                m_errorText = "the input could not be read";
                return false;
            }
            // Read straight into Expat's own buffer: one copy less per block.
            void *block = XML_GetBuffer(parser.get(), static_cast<int>(blockSize));
            if (block == nullptr) {
                m_errorText = "out of memory";
                return false;
            }
            input.read(static_cast<char *>(block), blockSize);
            const std::streamsize got = input.gcount();
            final = got < blockSize;
            if (XML_ParseBuffer(parser.get(), static_cast<int>(got), final ? 1 : 0) == XML_STATUS_ERROR) {
                m_errorLine = XML_GetCurrentLineNumber(parser.get());
                m_errorText = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                              std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", column " +
                              std::to_string(XML_GetCurrentColumnNumber(parser.get()) + 1);
                return false;
            }
        } while (!final);
        return true;
    } catch (...) {
        if (m_errorText.empty())
            m_errorText = "the parse was interrupted";
        return false;
    }
}
