/*
 * Converts rich-text bytes to runs of equally styled text and back, and reads plain text into the
 * same runs. The reader goes through the bytes once: braces save and restore a formatting state,
 * control words change it, and characters go to the document or a header table according to the
 * current destination. Font and colour numbers are resolved when a run starts, so the tables have
 * to precede the text that uses them. The writer first collects its tables from all runs, then
 * writes the text with only the changes of style between runs.
 */
#include "TerminalRtf.h"

#include "KelAsciiTable.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view richTextMark = "{\\rtf";
// The longest control word and number the format allows (32 letters, a
// signed 16-bit value, written with at most 10 digits by lenient writers).
constexpr std::size_t maxWordLength = 32;
// Ten digits also keep the sum in control() far inside a long long.
constexpr std::size_t maxDigits = 10;
// 24 half points are 12 points; this size stands in wherever none, or none above zero, is given.
constexpr int defaultHalfPoints = 24;

// Plain ASCII ranges: the result does not depend on the locale, and bytes above 127 are no
// letters.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Destinations whose text is not part of the document (what a rich-edit
// control, or a word processor before it, puts around the text).
bool isSkippedDestination(std::string_view word)
{
    static constexpr std::string_view skipped[] = {
        "aftncn",       "aftnsep",
        "aftnsepc",     "annotation",
        "atnauthor",    "atnid",
        "author",       "bkmkend",
        "bkmkstart",    "colorschememapping",
        "comment",      "company",
        "datastore",    "doccomm",
        "docvar",       "fldinst",
        "filetbl",      "footer",
        "footerf",      "footerl",
        "footerr",      "footnote",
        "ftncn",        "ftnsep",
        "ftnsepc",      "generator",
        "header",       "headerf",
        "headerl",      "headerr",
        "info",         "keywords",
        "latentstyles", "listoverridetable",
        "listtable",    "listtext",
        "nonshppict",   "object",
        "objdata",      "operator",
        "pgdsctbl",     "pict",
        "pn",           "pntext",
        "pntxta",       "pntxtb",
        "revtbl",       "rsidtbl",
        "shp",          "shppict",
        "stylesheet",   "subject",
        "tc",           "template",
        "themedata",    "title",
        "userprops",    "xmlnstbl",
    };
    return std::find(std::begin(skipped), std::end(skipped), word) != std::end(skipped);
}

// Decides what character() does with a byte: add it to the document, gather a font name, watch for
// the end of a colour, or drop it.
enum class Destination { Text, FontTable, ColorTable, Skip };

// What an opening brace saves and the closing one brings back. The tables, the default font and
// the pending fallback count are kept in Reader instead, as they must outlive the group or end
// with it.
struct GroupState {
    Destination destination = Destination::Text;
    int font = -1; // -1: the default font of the header
    int halfPoints = defaultHalfPoints;
    int color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int unicodeSkip = 1;
};

// Reads one document. It holds a reference to the bytes, which must outlive it, and run() moves
// the result out, so a Reader serves for one run.
class Reader {
public:
    explicit Reader(const std::string &bytes) : m_in(bytes) {}

    TerminalRtf::Document run()
    {
        // This check also guarantees that the first byte opens a group. Since run() returns as
        // soon as the last group closes, closeGroup never meets an empty stack.
        if (!TerminalRtf::isRichText(m_in))
            throw TerminalRtf::EX_InvalidRichText("the file does not begin with {\\rtf", 0);
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos++];
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                if (m_groups.empty())
                    return std::move(m_document); // what follows the document is not read
                break;
            case '\\':
                control();
                break;
            // Raw line ends only break up the file; paragraphs come from \par. They leave
            // m_groupStart alone, so a group's destination may stand on the line after its brace.
            case '\r':
            case '\n':
            case '\0':
                break;
            default:
                character(c);
                break;
            }
        }
        throw TerminalRtf::EX_InvalidRichText("the file ends inside a group", m_pos);
    }

private:
    void fail(const std::string &what) const { throw TerminalRtf::EX_InvalidRichText(what, m_pos); }

    // The inner group inherits the whole state, destination included, so everything nested in a
    // skipped group is skipped too.
    void openGroup()
    {
        // 200 open groups are accepted, the next brace fails. The limit bounds the memory for
        // saved states.
        if (static_cast<int>(m_groups.size()) >= TerminalRtf::maxNesting)
            fail("groups nested too deeply");
        m_groups.push_back(m_state);
        m_groupStart = true;
        m_ignorable = false;
        m_fallback = 0;
    }

    void closeGroup()
    {
        // A font name may end with its group instead of a semicolon. This has to happen before the
        // outer state returns. A skipped group inside an entry has the destination Skip and so
        // does not end the entry around it.
        if (m_state.destination == Destination::FontTable)
            commitFont();
        m_state = m_groups.back();
        m_groups.pop_back();
        m_groupStart = false;
        m_ignorable = false;
        m_fallback = 0;
        // Only asks character() to compare styles; if the restored style equals that of the last
        // run, the text still joins that run.
        m_styleChanged = true;
    }

    // Called with m_pos just behind the backslash. Takes a one-byte symbol, or a word with an
    // optional number and one optional blank.
    void control()
    {
        if (m_pos >= m_in.size())
            fail("the file ends after a backslash");
        const char c = m_in[m_pos];
        if (!isLetter(c)) {
            ++m_pos;
            symbol(c);
            return;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_in.size() && isLetter(m_in[m_pos]))
            ++m_pos;
        if (m_pos - start > maxWordLength)
            fail("a control word is too long");
        const std::string_view word(m_in.data() + start, m_pos - start);
        std::optional<int> parameter;
        bool negative = false;
        // A minus belongs to the number only when a digit follows: \b-x switches to bold and shows
        // "-x".
        if (m_pos < m_in.size() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() &&
            isDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        if (m_pos < m_in.size() && isDigit(m_in[m_pos])) {
            const std::size_t digitsStart = m_pos;
            long long value = 0;
            while (m_pos < m_in.size() && isDigit(m_in[m_pos])) {
                if (m_pos - digitsStart == maxDigits)
                    fail("a control word's number is too long");
                value = value * 10 + (m_in[m_pos++] - '0');
            }
            value = negative ? -value : value;
            // Ten digits can exceed an int: 9999999999 becomes 2147483647 instead of wrapping
            // round.
            parameter = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
        }
        // One blank ends the word and is not text; a second one is shown.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        controlWord(word, parameter);
    }

    void symbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            character(c, true);
            break;
        // The byte is passed on as escaped, so \'3b inside a font name is a semicolon of the name
        // and not its end. \'e4 gives 14 * 16 + 4 = 228.
        case '\'': {
            if (m_pos + 2 > m_in.size())
                fail("the file ends inside \\'hh");
            const int high = hexDigitValue(m_in[m_pos]);
            const int low = hexDigitValue(m_in[m_pos + 1]);
            if (high < 0 || low < 0)
                fail("\\' is not followed by two hexadecimal digits");
            m_pos += 2;
            character(static_cast<char>(high * 16 + low), true);
            break;
        }
        case '*':
            // Returning here keeps m_groupStart set; clearing it would make controlWord miss the
            // destination that follows \*.
            m_ignorable = true;
            return; // the group may still start with its destination
        case '~':
            character('\xA0', true);
            break;
        case '_':
            character('-', true);
            break;
        // A backslash at the end of a line acts as \par. With CR LF it takes the CR, and run()
        // drops the LF, so only one paragraph ends.
        case '\r':
        case '\n':
            endParagraph();
            break;
        default:
            break; // \- \: \| and the like show nothing
        }
        m_groupStart = false;
    }

    void controlWord(std::string_view word, std::optional<int> parameter)
    {
        // Both marks hold for the first word of a group only, so they are taken and cleared before
        // anything can return.
        const bool atStart = m_groupStart;
        const bool ignorable = m_ignorable;
        m_groupStart = false;
        m_ignorable = false;
        // This comes before the test for skipped groups: pictures are skipped, yet their binary
        // bytes may contain braces that would upset the group count.
        if (word == "bin") {
            // Binary data: its bytes are no control words, whatever they hold.
            const long long count = parameter.value_or(0);
            // Comparing with the bytes left, instead of adding to m_pos, cannot overflow.
            if (count < 0 || static_cast<unsigned long long>(count) > m_in.size() - m_pos)
                fail("\\bin runs past the end of the file");
            m_pos += static_cast<std::size_t>(count);
            return;
        }
        if (m_state.destination == Destination::Skip)
            return;
        if (atStart) {
            if (word == "fonttbl") {
                m_state.destination = Destination::FontTable;
                return;
            }
            if (word == "colortbl") {
                m_state.destination = Destination::ColorTable;
                return;
            }
            // After \* any word but the two tables above hides its group, even one this reader
            // would otherwise obey.
            if (ignorable || isSkippedDestination(word)) {
                m_state.destination = Destination::Skip;
                return;
            }
        }
        // A word without a number counts as 1 and as on: \b and \b1 switch bold on, \b0 off.
        const int value = parameter.value_or(1);
        const bool on = !parameter || *parameter != 0;
        // Sets the field and asks for a comparison at the next character. Switching on and off
        // again with no text between therefore leaves no empty run.
        auto style = [this](auto &field, auto to) {
            field = to;
            m_styleChanged = true;
        };
        if (word == "par" || word == "line")
            endParagraph();
        else if (word == "tab")
            character('\t', true);
        else if (word == "f") {
            if (m_state.destination == Destination::FontTable) {
                // In the font table \f begins an entry, so a name still open from the entry before
                // is stored first.
                commitFont();
                m_fontEntry = value;
            } else {
                style(m_state.font, value);
            }
        } else if (word == "deff")
            m_defaultFont = value;
        else if (word == "fs")
            style(m_state.halfPoints, value > 0 ? value : defaultHalfPoints);
        else if (word == "cf")
            style(m_state.color, value);
        else if (word == "b")
            style(m_state.bold, on);
        else if (word == "i")
            style(m_state.italic, on);
        else if (word == "strike")
            style(m_state.strike, on);
        else if (word == "ulnone")
            style(m_state.underline, false);
        else if (word == "ul" || word == "uld" || word == "uldb" || word == "uldash" || word == "ulw" ||
                 word == "ulwave" || word == "ulth")
            style(m_state.underline, on);
        else if (word == "plain") {
            const GroupState plain;
            m_state.font = plain.font;
            m_state.halfPoints = plain.halfPoints;
            m_state.color = plain.color;
            m_state.bold = m_state.italic = m_state.underline = m_state.strike = false;
            m_styleChanged = true;
        } else if (word == "red" || word == "green" || word == "blue") {
            // The parts wait in m_colorPart until the semicolon that ends the colour.
            const int part = std::clamp(value, 0, 255);
            m_colorPart[word == "red" ? 0 : word == "green" ? 1 : 2] = part;
        } else if (word == "uc")
            m_state.unicodeSkip = std::clamp(value, 0, 16);
        else if (word == "u")
            unicode(value);
        else if (word == "lquote" || word == "rquote")
            character('\'', true);
        else if (word == "ldblquote" || word == "rdblquote")
            character('"', true);
        else if (word == "endash" || word == "emdash")
            character('-', true);
        else if (word == "enspace" || word == "emspace" || word == "qmspace")
            character(' ', true);
        else if (word == "bullet")
            character('\xB7', true);
        // Any other control word changes nothing the monitor shows.
    }

    // Codes above 32767 are written as negative 16-bit numbers: -3913 means 61623.
    void unicode(int value)
    {
        const int code = value < 0 ? value + 65536 : value;
        m_fallback = 0;
        if (code >= 0 && code < 256) {
            character(static_cast<char>(code), true);
            m_fallback = m_state.unicodeSkip;
        } else if (m_state.unicodeSkip == 0) {
            character('?', true);
        }
        // Otherwise the fallback text that follows stands for the character.
    }

    void endParagraph()
    {
        // Without this test a \par inside the font table would put a line end into a font name.
        if (m_state.destination == Destination::Text)
            character('\n', true);
    }

    // The single way into the document. The escaped flag tells a literal semicolon from one that
    // ends a table entry.
    void character(char c, bool escaped = false)
    {
        m_groupStart = false;
        switch (m_state.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (c == ';' && !escaped)
                commitFont();
            else
                m_fontName += c;
            return;
        case Destination::ColorTable:
            // Colour values arrive as control words; of the plain characters only the semicolon
            // matters here.
            if (c == ';' && !escaped)
                commitColor();
            return;
        case Destination::Text:
            break;
        }
        // Only characters meant for the document use up the fallback count.
        if (m_fallback > 0) {
            --m_fallback;
            return;
        }
        if (m_styleChanged || m_document.empty()) {
            TerminalRtf::Style style = currentStyle();
            // A new run starts only when the style really differs: "{\b a}{\b b}" becomes one bold
            // run "ab".
            if (m_document.empty() || !(m_document.back().style == style))
                m_document.push_back({std::move(style), {}});
            m_styleChanged = false;
        }
        m_document.back().text += c;
    }

    // Turns the state's numbers into a name and a colour. An unknown font number gives an empty
    // name; colour 0, a number outside the table or an "auto" entry gives 0.
    TerminalRtf::Style currentStyle() const
    {
        TerminalRtf::Style style;
        const auto font = m_fonts.find(m_state.font >= 0 ? m_state.font : m_defaultFont);
        if (font != m_fonts.end())
            style.font = font->second;
        style.halfPoints = m_state.halfPoints;
        if (m_state.color > 0 && static_cast<std::size_t>(m_state.color) < m_colors.size())
            style.color = m_colors[static_cast<std::size_t>(m_state.color)].value_or(0);
        style.bold = m_state.bold;
        style.italic = m_state.italic;
        style.underline = m_state.underline;
        style.strike = m_state.strike;
        return style;
    }

    // Reached at a semicolon, at the next \f and at a closing brace. Because the entry number is
    // reset at the end, a second call for the same font stores nothing.
    void commitFont()
    {
        if (m_fontEntry >= 0 && !m_fontName.empty()) {
            const auto first = m_fontName.find_first_not_of(' ');
            const auto last = m_fontName.find_last_not_of(' ');
            m_fonts[m_fontEntry] =
                first == std::string::npos ? std::string() : m_fontName.substr(first, last - first + 1);
        } else if (m_fontEntry >= 0 && !m_fonts.count(m_fontEntry)) {
            // An entry without a name still becomes known, but does not replace a name stored
            // earlier under its number.
            m_fonts[m_fontEntry] = {};
        }
        m_fontName.clear();
        m_fontEntry = -1;
    }

    void commitColor()
    {
        if (m_colorPart[0] < 0 && m_colorPart[1] < 0 && m_colorPart[2] < 0) {
            m_colors.emplace_back(); // "auto": the default text colour
        } else {
            // A part that was not given counts as 0: \green128 alone makes 0x00008000.
            const auto part = [this](int i) {
                return static_cast<std::uint32_t>(std::max(m_colorPart[i], 0));
            };
            m_colors.emplace_back(part(0) | part(1) << 8 | part(2) << 16);
        }
        m_colorPart = {-1, -1, -1};
    }

    const std::string &m_in;
    std::size_t m_pos = 0;
    GroupState m_state;
    std::vector<GroupState> m_groups;
    bool m_groupStart = false;
    bool m_ignorable = false;
    int m_fallback = 0;
    bool m_styleChanged = true;
    std::map<int, std::string> m_fonts;
    int m_defaultFont = 0;
    // -1 while no entry is open; text gathered then is thrown away by commitFont.
    int m_fontEntry = -1;
    std::string m_fontName;
    // The position in this list is the number used by \cf, so "auto" entries must keep their
    // place.
    std::vector<std::optional<std::uint32_t>> m_colors;
    std::array<int, 3> m_colorPart{-1, -1, -1};
    TerminalRtf::Document m_document;
};

// Inside a table the semicolon is a separator and paragraphs have no meaning, so there semicolons,
// line ends and tabs go out as \'hh.
void appendEscaped(std::string &out, const std::string &text, bool inTable)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\n' && !inTable) {
            // The line end after \par both ends the word and is ignored by the reader.
            out += "\\par\r\n";
        } else if (c == '\t' && !inTable) {
            // The blank ends the control word; without it a letter that follows would become part
            // of the word.
            out += "\\tab ";
        } else if (byte < 0x20 || byte >= 0x80 || (inTable && c == ';')) {
            char digits[2];
            writeHexByte(byte, digits, HexCase::lower);
            out += "\\'";
            out.append(digits, 2);
        } else {
            out += c;
        }
    }
}

} // namespace

TerminalRtf::EX_InvalidRichText::EX_InvalidRichText(const std::string &what, std::size_t offset)
    : EX_Base("TerminalRtf::EX_InvalidRichText")
{
    stream() << what << " (byte " << offset << ")";
}

bool TerminalRtf::isRichText(const std::string &bytes)
{
    // compare cuts the range at the end of the text, so input shorter than the mark is simply
    // unequal.
    return bytes.compare(0, richTextMark.size(), richTextMark) == 0;
}

TerminalRtf::Document TerminalRtf::read(const std::string &bytes)
{
    return Reader(bytes).run();
}

std::string TerminalRtf::write(const Document &document)
{
    std::vector<std::string> fonts;
    std::vector<std::uint32_t> colors;
    // Returns the position of a value and appends it when new. The first pass fills the lists; in
    // the second every value is already there, so the numbers match the tables written in between.
    const auto indexOf = [](auto &list, const auto &value) {
        const auto at = std::find(list.begin(), list.end(), value);
        if (at != list.end())
            return static_cast<int>(at - list.begin());
        list.push_back(value);
        return static_cast<int>(list.size() - 1);
    };
    for (const Run &run : document) {
        indexOf(fonts, run.style.font);
        indexOf(colors, run.style.color);
    }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
        appendEscaped(out, fonts[i], true);
        out += ";}";
    }
    // The leading semicolon makes entry 0 the automatic colour, so the colour at list position i
    // is \cf i+1.
    out += "}\r\n{\\colortbl ;";
    for (const std::uint32_t color : colors)
        out += "\\red" + std::to_string(color & 0xFF) + "\\green" + std::to_string((color >> 8) & 0xFF) +
               "\\blue" + std::to_string((color >> 16) & 0xFF) + ";";
    out += "}\r\n\\viewkind4\\pard";

    Style written;
    bool first = true;
    for (const Run &run : document) {
        const Style &s = run.style;
        const std::size_t before = out.size();
        if (first || s.font != written.font)
            out += "\\f" + std::to_string(indexOf(fonts, s.font));
        // Size 0 is written as 24 and therefore reads back as 24, not as 0.
        if (first || s.halfPoints != written.halfPoints)
            out += "\\fs" + std::to_string(s.halfPoints > 0 ? s.halfPoints : defaultHalfPoints);
        if (first || s.color != written.color)
            out += "\\cf" + std::to_string(indexOf(colors, s.color) + 1);
        const auto flag = [&](bool now, bool was, const char *on, const char *off) {
            // The first run names only the styles that are on, since a document starts with all of
            // them off.
            if (first ? now : now != was)
                out += now ? on : off;
        };
        flag(s.bold, written.bold, "\\b", "\\b0");
        flag(s.italic, written.italic, "\\i", "\\i0");
        flag(s.underline, written.underline, "\\ul", "\\ulnone");
        flag(s.strike, written.strike, "\\strike", "\\strike0");
        // The blank ends the last control word and is swallowed by the reader. It is written only
        // after a control word; otherwise it would show as text.
        if (out.size() != before)
            out += ' ';
        written = s;
        first = false;
        appendEscaped(out, run.text, false);
    }
    out += "}\r\n";
    return out;
}

namespace terminalfile {

TerminalRtf::Document runsOfFile(const std::string &bytes)
{
    if (TerminalRtf::isRichText(bytes))
        return TerminalRtf::read(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly before LF goes; a single CR stays in the text.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    // An empty file gives no runs at all, not one empty run.
    if (text.empty())
        return {};
    return {{TerminalRtf::Style{}, std::move(text)}};
}

} // namespace terminalfile
