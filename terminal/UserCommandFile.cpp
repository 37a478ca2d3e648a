/*
 * Reads, changes and writes user commands kept in an INI-style file. IniFile holds the raw lines
 * as the master copy, and index() derives sections and entries from them after parsing and after
 * each change, so lines it does not understand survive an edit. Above it, entries and fileText
 * translate between raw commands and their stored form. loadOrCreate makes a new file only when
 * none exists and reports every other failure without touching the disk.
 */
#include "UserCommandFile.h"

#include "KelSingleInstance.h"
#include "LangReader.h"
#include "ReplaceFile.h"
#include "SystemError.h"
#include "TraceFolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_set>

namespace usercommands {

namespace {

// ASCII letters only, so names compare alike in every locale; other bytes must match exactly.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), lower);
    return text;
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string &text)
{
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    // The backward search stops at first, so a text of blanks alone gives an empty string.
    auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), blank).base();
    return std::string(first, last);
}

std::string sectionHeader(const std::string &name)
{
    return "[" + name + "]";
}

} // namespace

bool equalNoCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// A line end at the very end adds no empty line, and a CR before LF is dropped; text() puts CR LF
// back.
IniFile IniFile::parse(const std::string &text)
{
    IniFile file;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        file.m_lines.push_back(std::move(line));
    }
    file.index();
    return file;
}

// Must run after every change of m_lines, since entries refer to lines by their position.
void IniFile::index()
{
    m_sections.clear();
    // The lowered keys seen so far, one set for each section and in step with m_sections. They
    // make the first of several equal keys win.
    std::vector<std::unordered_set<std::string>> known;
    std::size_t current = std::string::npos;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const std::string &line = m_lines[i];
        const std::string bare = trimmed(line);
        if (!bare.empty() && bare.front() == '[') {
            const std::size_t close = bare.find(']');
            // Without a closing bracket the rest of the line is the name. For "[ab]" the bracket
            // is at 3, so two characters are taken from position 1.
            const std::string name = trimmed(bare.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            auto same = std::find_if(m_sections.begin(), m_sections.end(),
                                     [&](const Section &s) { return equalNoCase(s.name, name); });
            if (same == m_sections.end()) {
                m_sections.push_back({name, i + 1, {}, {}});
                known.emplace_back();
                current = m_sections.size() - 1;
            } else {
                current = static_cast<std::size_t>(same - m_sections.begin());
                // A repeated header continues the earlier section, and its end moves here, so new
                // keys are added in the later part.
                same->end = i + 1;
            }
            continue;
        }
        // Lines before the first header belong to no section but stay in the file.
        if (current == std::string::npos)
            continue;
        Section &section = m_sections[current];
        // The end follows the last line that is not blank, so a new key goes before the blank
        // lines that separate sections.
        if (!bare.empty())
            section.end = i + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = trimmed(line.substr(0, equals));
        // There is no comment syntax: ";a=b" counts as the key ";a".
        if (key.empty() || !known[current].insert(lowered(key)).second)
            continue;
        std::string value = trimmed(line.substr(equals + 1));
        // One pair of quotes comes off, which protects blanks at the ends of a value; a single
        // quote character stays.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        section.entries.emplace_back(std::move(key), std::move(value));
        section.entryLines.push_back(i);
    }
}

std::optional<IniFile> IniFile::read(const std::filesystem::path &file)
{
    // Plain reads, so that a folder or a device error is a failure with its
    // errno, not an exception of the stream.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // close may change errno, which loadOrCreate reads for its message.
            const int err = errno;
            ::close(fd);
            errno = err;
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return parse(text);
}

// A section without entries counts as not there.
const IniFile::Section *IniFile::find(const std::string &section) const
{
    for (const Section &s : m_sections)
        if (equalNoCase(s.name, section) && !s.entries.empty())
            return &s;
    return nullptr;
}

bool IniFile::hasSection(const std::string &section) const
{
    return find(section) != nullptr;
}

std::vector<std::string> IniFile::keys(const std::string &section) const
{
    std::vector<std::string> names;
    if (const Section *s = find(section))
        for (const auto &entry : s->entries)
            names.push_back(entry.first);
    return names;
}

std::optional<std::string> IniFile::value(const std::string &section, const std::string &key) const
{
    if (const Section *s = find(section))
        for (const auto &entry : s->entries)
            if (equalNoCase(entry.first, key))
                return entry.second;
    return std::nullopt;
}

void IniFile::setValue(const std::string &section, const std::string &key, const std::string &value)
{
    const std::string line = key + "=" + value;
    // Searches the sections directly, not through find, so that a header without entries is used
    // instead of being written twice.
    auto s = std::find_if(m_sections.begin(), m_sections.end(),
                          [&](const Section &candidate) { return equalNoCase(candidate.name, section); });
    if (s == m_sections.end()) {
        m_lines.push_back(sectionHeader(section));
        m_lines.push_back(line);
    } else {
        const auto at = std::find_if(s->entries.begin(), s->entries.end(),
                                     [&](const auto &entry) { return equalNoCase(entry.first, key); });
        if (at != s->entries.end())
            m_lines[s->entryLines[static_cast<std::size_t>(at - s->entries.begin())]] = line;
        else
            m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(s->end), line);
    }
    // An insertion shifts the positions of later lines, so the index is rebuilt; s and at are
    // invalid from here on.
    index();
}

std::string IniFile::text() const
{
    std::string bytes;
    for (const std::string &line : m_lines)
        bytes += line + "\r\n";
    return bytes;
}

std::string decodeStoredText(const std::string &stored)
{
    std::string raw = stored;
    for (char &c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            c = static_cast<char>(byte - 0x80);
    }
    return raw;
}

// The shift keeps control characters out of the file's lines: a CR, 0x0D, is stored as 0x8D and
// does not end the line.
std::string encodeStoredText(const std::string &raw)
{
    std::string stored = raw;
    for (char &c : stored) {
        // Read as a signed byte, 0x00 to 0x1F and 0x80 to 0xFF are below 32.
        if (static_cast<signed char>(c) < 32)
            c = static_cast<char>(static_cast<unsigned char>(c) + 0x80);
    }
    return stored;
}

// Tells whether a command survives storing. A raw byte from 0x80 up does not: 0xE4 wraps to 0x64
// and reads back as "d".
bool storable(const std::string &raw)
{
    return std::none_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Lists every key of the section in file order, so the Version line of a new file appears as an
// entry too.
std::vector<Entry> entries(const IniFile &file)
{
    std::vector<Entry> result;
    for (const std::string &key : file.keys(sectionName))
        result.push_back({key, decodeStoredText(file.value(sectionName, key).value_or(std::string()))});
    return result;
}

std::vector<Entry> readEntries(const std::string &fileName)
{
    const std::optional<IniFile> file = IniFile::read(resolve(fileName));
    // A file that cannot be read looks the same as one without commands.
    return file ? entries(*file) : std::vector<Entry>();
}

// Entries without a name are left out. Of two names that differ only in case, the later replaces
// the earlier at its place. The quotes keep blanks at the ends of a command, which index() would
// trim.
std::string fileText(const std::vector<Entry> &list)
{
    IniFile file = IniFile::parse(sectionHeader(sectionName));
    for (const Entry &entry : list)
        if (!entry.name.empty())
            file.setValue(sectionName, entry.name, "\"" + encodeStoredText(entry.command) + "\"");
    return file.text();
}

std::string newFileText()
{
    // The Version line gives the section an entry; with the header alone hasSection would not find
    // it.
    return sectionHeader(sectionName) + "\r\nVersion=V\r\n";
}

// The first half of the entries has plain function keys, the second half the same keys with ctrl.
// With 24 entries, index 13 gives F2 with the ctrl text before it. Other indexes give an empty
// label.
std::string hotKeyLabel(int index, const std::string &ctrl)
{
    constexpr int perRow = hotKeyEntries / 2;
    if (index < 0 || index >= hotKeyEntries)
        return {};
    const std::string key = "F" + std::to_string(index % perRow + 1);
    return index < perRow ? key : ctrl + " + " + key;
}

std::string ctrlText()
{
    // Without a language reader the label falls back to the English text.
    if (!KelSingleInstance<LangReader>::instanceExists())
        return "Ctrl";
    return getLangText("TERMINAL_CMD_DEF", "label_cmd_ctrl");
}

std::string displayName(const std::string &name, int index, const std::string &ctrl)
{
    const std::string label = hotKeyLabel(index, ctrl);
    return label.empty() ? name : name + " [" + label + "]";
}

std::filesystem::path resolve(const std::string &fileName)
{
    const std::filesystem::path path(fileName);
    // An empty name stays empty; joined to the folder it would name the folder itself.
    if (fileName.empty() || path.is_absolute())
        return path;
    return platform::userDataFolder() / path;
}

std::string save(const std::filesystem::path &file, const std::string &text)
{
    return platform::replaceFile(file.string(), text);
}

Loaded loadOrCreate(const std::filesystem::path &file)
{
    Loaded loaded;
    if (auto read = IniFile::read(file)) {
        loaded.file = std::move(*read);
        return loaded;
    }
    // Taken at once, because the file system call below may change errno.
    const int readError = errno;
    // The link itself is examined, not its target, so a link to a missing file counts as present
    // and is not replaced. If the status cannot be found out, the type is not not_found and the
    // file stays as well.
    std::error_code ignored;
    // Only a file that is not there is made anew; one that cannot be read
    // is the user's and stays.
    if (std::filesystem::symlink_status(file, ignored).type() != std::filesystem::file_type::not_found) {
        loaded.state = Loaded::State::Unreadable;
        loaded.error = "cannot read " + file.string() + ": " + platform::errorText(readError != 0 ? readError : EIO);
        return loaded;
    }
    loaded.error = save(file, newFileText());
    if (!loaded.error.empty()) {
        loaded.state = Loaded::State::CannotCreate;
        return loaded;
    }
    loaded.state = Loaded::State::Created;
    // Parsed from the same text that was saved, so no second read can fail.
    loaded.file = IniFile::parse(newFileText());
    return loaded;
}

} // namespace usercommands
