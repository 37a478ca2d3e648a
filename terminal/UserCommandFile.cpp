#include "UserCommandFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace usercommands {

namespace {

bool equalNoCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

std::string trimmed(const std::string &text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), blank).base();
    return std::string(first, last);
}

} // namespace

IniFile IniFile::parse(const std::string &text)
{
    IniFile file;
    Section *current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string bare = trimmed(line);
        if (!bare.empty() && bare.front() == '[') {
            const std::size_t close = bare.find(']');
            const std::string name = trimmed(bare.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            auto same = std::find_if(file.m_sections.begin(), file.m_sections.end(),
                                     [&](const Section &s) { return equalNoCase(s.name, name); });
            if (same == file.m_sections.end()) {
                file.m_sections.push_back({name, {}});
                current = &file.m_sections.back();
            } else {
                current = &*same;
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!current || equals == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, equals));
        if (key.empty())
            continue;
        std::string value = trimmed(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        const bool known = std::any_of(current->entries.begin(), current->entries.end(),
                                       [&](const auto &entry) { return equalNoCase(entry.first, key); });
        if (!known)
            current->entries.emplace_back(key, std::move(value));
    }
    return file;
}

std::optional<IniFile> IniFile::read(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return parse(text);
}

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

} // namespace usercommands
