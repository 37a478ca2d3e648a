/*
 * Parses a language file into panels of items and answers text lookups from them. Loading runs in
 * one pass: FileType::open() yields the stream, LangParser reads the pieces and parse() turns them
 * into LangContainer objects, until an exception ends it at the first error. read() and
 * replaceTexts() hold m_lock while they change the panels. The global lookups reach the reader
 * through KelSingleInstance and turn missing entries and exceptions into a plain return value.
 */
#include "LangReader.h"

#include "KelAsciiTable.h"
#include "KelSaveBasicIFStream.h"
#include "KelSingleInstanceExceptions.h"
#include "germanNumpunct.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

constexpr char Q = '"';

// Atomic, so that it can be installed while another thread looks up a text. Null means that there
// are no layout texts.
std::atomic<LangConfigurationSource> g_configurationSource{nullptr};

// Reads the grammar of a language file; every failure is EX_BadInputFormat
// with the text of the step.
class LangParser {
public:
    explicit LangParser(std::istream &in) : m_in(in) {}

    // Does not return, so the code after a check in parse() runs only when that step succeeded.
    [[noreturn]] static void fail(const std::string &step) { throw LangReader::EX_BadInputFormat(step); }

    // Skipping reads up to one of the characters; 0 at the end of the input.
    char skipTo(std::string_view wanted)
    {
        char c = 0;
        // The formatted read drops white space. Other characters before a wanted one, such as a
        // comma between two items, are passed over without an error.
        while (m_in >> c) {
            if (wanted.find(c) != std::string_view::npos)
                return c;
        }
        return 0;
    }

    // The next character of a skipping read; 0 at the end.
    char nextSkipping()
    {
        char c = 0;
        // 0 differs from Q, so callers treat the end of the input like a wrong character.
        return m_in >> c ? c : 0;
    }

    // Reaching the end sets eof and fail but not bad, so parse() can tell the normal end after a
    // panel from a broken stream.
    bool atReadError() const { return m_in.bad(); }

    // Raw reads up to Q. Without escapes the stop character is an error; with
    // escapes "}" is one, even after a backslash. False on an error or the
    // end of the input; text holds what was read.
    bool quoted(std::string &text, char stop, bool escapes)
    {
        text.clear();
        char c = 0;
        // get() keeps white space, which belongs to the text; the operator >> would drop it.
        while (m_in.get(c)) {
            if (c == Q)
                return true;
            // Catches a forgotten closing quote near its place, before the read swallows the
            // following panels.
            if (c == stop)
                return false;
            if (escapes && c == '\\') {
                if (!m_in.get(c) || c == stop)
                    return false;
                // The backslash does not protect a quote: it still ends the text.
                if (c == Q)
                    return true;
                // For example, a, backslash, n, b becomes a, line feed, b, and two backslashes
                // become one.
                c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
            text += c;
        }
        return false;
    }

    // A number above 65535 fails just as a missing one does.
    bool number(std::uint16_t &value) { return static_cast<bool>(m_in >> value); }

    void putBack(char c) { m_in.putback(c); }

private:
    std::istream &m_in;
};

std::string trimmed(std::string text)
{
    trim(text);
    return text;
}

} // namespace

LangReader::EX_InvalidFile::EX_InvalidFile(const std::string &fileName)
    : EX_Base("LangReader::EX_InvalidFile")
{
    stream() << "invalid file given: " << fileName;
}

LangReader::EX_BadInputFormat::EX_BadInputFormat(const std::string &step)
    : EX_Base("LangReader::EX_BadInputFormat")
{
    stream() << "this is not the right input-format for the class LangReader\nError: " << step << ".";
}

LangReader::EX_ReaderNotDeleted::EX_ReaderNotDeleted() : EX_Base("LangReader::EX_ReaderNotDeleted")
{
    stream() << "LangReader-object cannot be deleted.";
}

std::istream &LangReader::FileType::open(const std::string &fileName)
{
    // One stream per object: m_stream stays set even when the check below fails, so a second
    // open() on the same object throws.
    if (m_stream)
        throw EX_InvalidFile(fileName);
    if (m_type != 0)
        m_stream = std::make_unique<KelSaveIFStream>(fileName, std::ios::in, true);
    else
        m_stream = std::make_unique<std::ifstream>(fileName, std::ios::in | std::ios::binary);
    // A folder opens here but is no file to read.
    std::error_code ignored;
    if (m_stream->fail() || (m_type == 0 && std::filesystem::is_directory(fileName, ignored)))
        throw EX_InvalidFile(fileName);
    return *m_stream;
}

LangReader::LangReader(const std::string &fileName, std::uint8_t fileType)
    : m_registration(std::make_unique<KelSingleInstance<LangReader>>(this)),
      m_lock(std::make_unique<KelLockable>("lang-lock")), m_fileType(fileType)
{
    read(fileName);
}

LangReader::LangReader(const LangReader &other)
    : KelBase(other), m_registration(std::make_unique<KelSingleInstance<LangReader>>(this)),
      m_lock(std::make_unique<KelLockable>("lang-lock")), m_locale(other.m_locale),
      m_languageNumber(other.m_languageNumber), m_fileType(other.m_fileType)
{
    for (const auto &[name, panel] : other.m_panels)
        m_panels.emplace(name, std::make_unique<LangContainer>(*panel));
}

LangReader::~LangReader()
{
    KelLockGuard guard(*m_lock);
    // No exception may leave a destructor. clear() throws only EX_ReaderNotDeleted, so catching
    // EX_Base is enough.
    try {
        clear();
    } catch (const EX_Base &error) {
        KelSingleInstanceExceptions::reportFromDestructor(error);
    }
    // Given up here, while the lock and the panel map still exist; as the first member it would
    // otherwise go after both.
    m_registration.reset();
}

// Takes no lock itself: read() and the destructor call it with m_lock held. Pointers from
// getPanel() are invalid afterwards.
void LangReader::clear()
{
    try {
        m_panels.clear();
    } catch (...) {
        throw EX_ReaderNotDeleted();
    }
}

void LangReader::read(const std::string &fileName)
{
    KelLockGuard guard(*m_lock);
    clear();
    try {
        // The object owns the stream, so it must live until parse() has returned.
        FileType file(m_fileType);
        parse(file.open(fileName));
    } catch (...) {
        clear();
        throw;
    }
}

void LangReader::replaceTexts(const std::string &fileName, std::uint8_t fileType)
{
    KelLockGuard guard(*m_lock);
    // The new file needs an empty map, or its panels would clash with the old names. Moving keeps
    // the LangContainer objects themselves, so pointers from getPanel() survive a failed load, but
    // not a successful one.
    auto panels = std::move(m_panels);
    // parse() writes the locale and the number before it reaches the panels, so a late error must
    // restore them too.
    const std::locale locale = m_locale;
    const std::uint16_t number = m_languageNumber;
    const std::uint8_t type = m_fileType;
    m_panels.clear();
    try {
        m_fileType = fileType;
        FileType file(m_fileType);
        parse(file.open(fileName));
    } catch (...) {
        m_panels = std::move(panels);
        m_locale = locale;
        m_languageNumber = number;
        m_fileType = type;
        throw;
    }
}

void LangReader::replaceTexts(const LangReader &other)
{
    if (&other == this)
        return;
    // The copy is built under the other reader's lock and put in place under this one's. The two
    // are not held together, so two readers copying from each other cannot deadlock, and a failed
    // copy leaves this reader unchanged.
    decltype(m_panels) panels;
    {
        KelLockGuard source(*other.m_lock);
        for (const auto &[name, panel] : other.m_panels)
            panels.emplace(name, std::make_unique<LangContainer>(*panel));
    }
    KelLockGuard guard(*m_lock);
    m_panels = std::move(panels);
    m_languageNumber = other.m_languageNumber;
    m_fileType = other.m_fileType;
    // A package's copy writes numbers as the program's language does.
    m_locale = other.m_locale;
}

void LangReader::parse(std::istream &in)
{
    LangParser p(in);
    std::string text;

    // The language id must be present but is not kept; text is reused for the strings that follow.
    if (!p.skipTo("\""))
        p.fail("search for text-start-character of the lang-id");
    if (!p.quoted(text, '{', false))
        p.fail("read lang-id: " + text);
    if (!p.number(m_languageNumber))
        p.fail("read lang-number ");
    // A quote starts the optional locale, a brace the first panel. The input may not end here,
    // though it may after a locale: "x" 2 fails, while "x" 2 "de_DE" is a valid file without
    // panels.
    const char next = p.skipTo("\"{");
    if (!next)
        p.fail("search for text-start-character of the lang-id");
    if (next == Q) {
        if (!p.quoted(text, '{', false))
            p.fail("read lang-id: " + text);
        // Only the exact text de_DE leads to another locale; any other name keeps this one.
        m_locale = std::locale::classic();
        if (text == "de_DE") {
            try {
                m_locale = std::locale(std::locale(""), new germanNumpunct(""));
            } catch (const std::runtime_error &) {
                // The environment names no usable locale: the German punctuation alone.
                m_locale = std::locale(std::locale::classic(), new germanNumpunct("C"));
            }
        }
    } else {
        // The panel loop looks for the brace itself, so without this the first panel would be
        // skipped.
        p.putBack(next);
    }

    while (true) {
        if (!p.skipTo("{")) {
            if (p.atReadError())
                p.fail("search for panel-start-character");
            return;
        }
        if (!p.skipTo("\""))
            p.fail("search for text-start-character of the panel-name");
        std::string name;
        if (!p.quoted(name, '}', false))
            p.fail("read panel-name: " + name);
        // Made uniform before the duplicate test, so " main " and "MAIN" count as the same panel.
        trim(name);
        upperCase(name);
        if (m_panels.count(name))
            p.fail("panel-name " + name + " is already defined.");
        LangContainer &panel = *m_panels.emplace(name, std::make_unique<LangContainer>()).first->second;
        panel.setName(name);

        // The quote must be the next visible character. skipTo() would run past the brace of an
        // empty panel and take a string of the next one as the headline.
        if (p.nextSkipping() != Q)
            p.fail("search for text-start-character for the headline of the panel " + name);
        if (!p.quoted(text, '}', true))
            p.fail("read headline from panel " + name);
        panel.setHeadline(trimmed(text));

        while (true) {
            // Either the next item begins or the panel closes. The end of the input here means
            // that the closing brace is missing.
            const char c = p.skipTo("\"}");
            if (!c)
                p.fail("search for text-start-character of the language-part of panel " + name);
            if (c == '}')
                break;
            std::string id;
            if (!p.quoted(id, '}', false))
                p.fail("read id from panel " + name);
            trim(id);
            std::string itemText;
            std::string description;
            if (p.nextSkipping() != Q)
                p.fail("search text-start-character for text of the id: " + id);
            if (!p.quoted(itemText, '}', true))
                p.fail("read text of id " + id);
            if (p.nextSkipping() != Q)
                p.fail("search text-start-character for description of id " + id);
            if (!p.quoted(description, '}', true))
                p.fail("read description of id " + id);
            std::uint16_t count = 0;
            if (!p.number(count))
                p.fail("read array-size of id " + id);
            std::vector<std::string> elements;
            // The counter is wider than count: with 16 bits it would wrap from 65535 to 0 and the
            // loop would not end for a count of 65535.
            for (unsigned i = 1; i <= count; ++i) {
                const std::string which = std::to_string(i) + " of the id " + id;
                if (p.nextSkipping() != Q)
                    p.fail("search for text-start-character for the array-element " + which);
                if (!p.quoted(text, '}', true))
                    p.fail("read array-element " + which);
                elements.push_back(trimmed(text));
            }
            // Text and description go in untrimmed, unlike the headline and the elements. Ids that
            // differ only in case, such as "ok" and "OK", throw EX_SameID, which leaves parse() as
            // it is and not as EX_BadInputFormat.
            panel.addItem(std::make_unique<LangContainer::LangItem>(id, itemText, description, elements));
        }
    }
}

const LangContainer *LangReader::getPanel(const std::string &panel) const
{
    const auto found = m_panels.find(panel);
    return found == m_panels.end() ? nullptr : found->second.get();
}

std::string LangReader::itemText(const std::string &panel, const std::string &id,
                                 const std::string &(LangContainer::LangItem::*field)() const) const
{
    // An exception ends like a missing panel or item: the caller gets the id back and can still
    // show something.
    try {
        if (const LangContainer *container = getPanel(panel)) {
            if (const LangContainer::LangItem *item = container->getItem(id))
                return (item->*field)();
        }
    } catch (...) {
    }
    return id;
}

std::string LangReader::getText(const std::string &panel, const std::string &id) const
{
    return itemText(panel, id, &LangContainer::LangItem::getText);
}

std::string LangReader::getDescription(const std::string &panel, const std::string &id) const
{
    return itemText(panel, id, &LangContainer::LangItem::getDescription);
}

std::string LangReader::getHeadline(const std::string &panel) const
{
    try {
        if (const LangContainer *container = getPanel(panel))
            return container->getHeadline();
    } catch (...) {
    }
    return panel;
}

void setLangConfigurationSource(LangConfigurationSource source)
{
    g_configurationSource = source;
}

std::string getConfigurationText(const LangReader *reader, const std::string &id, std::uint8_t kind)
{
    try {
        // Loaded once, so that the test and the call below use the same pointer even if another
        // source is installed meanwhile.
        const LangConfigurationSource source = g_configurationSource.load();
        if (!reader || !source)
            return {};
        const LangConfigurationTexts texts = source(id);
        if (texts.empty())
            return {};
        // The layout numbers its languages differently from the language files.
        const std::uint16_t number = reader->languageNumber();
        // Number 2 gives 0, 3 gives 2, and every other number, such as 1 or 7, gives 1.
        const std::uint8_t language = number == 2 ? 0 : number == 3 ? 2 : 1;
        // The outer key is the language, the inner one the kind. A missing language is not
        // replaced by another; the result is empty.
        const auto byLanguage = texts.find(language);
        if (byLanguage == texts.end())
            return {};
        const auto text = byLanguage->second.find(kind);
        return text == byLanguage->second.end() ? std::string() : text->second;
    } catch (...) {
        return {};
    }
}

namespace {

// getLangText and getLangDescription: the layout first for "CONFIGURATION".
template <typename Lookup>
std::string lookUp(const std::string &panel, const std::string &id, std::uint8_t kind, Lookup lookup)
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return id;
    try {
        // Throws when the reader went away after the test above; the result is then the empty
        // text, not the id.
        KelSingleInstance<LangReader>::User reader;
        // Case matters here, unlike in getPanel(): "Configuration" goes straight to the language
        // file. So does a parameter whose layout text is empty.
        if (panel == "CONFIGURATION") {
            std::string text = getConfigurationText(reader.get(), id, kind);
            if (!text.empty())
                return text;
        }
        return lookup(*reader.get());
    } catch (...) {
        return {};
    }
}

} // namespace

std::string getLangText(const std::string &panel, const std::string &id)
{
    return lookUp(panel, id, 0, [&](const LangReader &reader) { return reader.getText(panel, id); });
}

std::string getLangDescription(const std::string &panel, const std::string &id)
{
    return lookUp(panel, id, 1, [&](const LangReader &reader) { return reader.getDescription(panel, id); });
}

std::string getLangHeadline(const std::string &panel)
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return panel;
    try {
        KelSingleInstance<LangReader>::User reader;
        return reader->getHeadline(panel);
    } catch (...) {
        return {};
    }
}

std::string fillPlaceholders(const std::string &text, const std::vector<std::string> &arguments)
{
    std::string result;
    std::size_t next = 0;
    std::size_t start = 0;
    while (next < arguments.size()) {
        // The search runs over the text only, so a "%s" inside an argument is not filled. "%s of
        // %s" with the arguments "%s" and "9" finds places at 0 and 6 and gives "%s of 9".
        const std::size_t at = text.find("%s", start);
        if (at == std::string::npos)
            break;
        result.append(text, start, at - start);
        result += arguments[next++];
        start = at + 2;
    }
    // start may equal the text's size, which append() accepts and adds nothing. Arguments without
    // a place are dropped.
    result.append(text, start, std::string::npos);
    return result;
}
