#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reading a User Command File, a text file in the layout of an
// initialisation file: "[Section]" lines, then "name=value" lines.
//
// Section and key names compare without regard to case; a value is the text
// after the first "=" up to the line's end, trimmed of blanks, with one pair
// of enclosing double quotes removed; keys keep their file order, and of two
// equal keys the first one counts. A section without keys counts as missing.
// Lines end in CR LF or LF; lines outside a section, without "=" or with an
// empty name are passed over.
namespace usercommands {

inline constexpr const char *sectionName = "UserCommandFile";

class IniFile {
public:
    // The whole text of a file.
    static IniFile parse(const std::string &text);
    // Nothing when the file cannot be read.
    static std::optional<IniFile> read(const std::filesystem::path &file);

    bool hasSection(const std::string &section) const;
    // The key names of the section in file order, each once.
    std::vector<std::string> keys(const std::string &section) const;
    // The value of the key's first line; nothing when missing.
    std::optional<std::string> value(const std::string &section, const std::string &key) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries; // first of equal keys only
    };
    const Section *find(const std::string &section) const;

    std::vector<Section> m_sections;
};

// A stored command text back to the raw command: a byte of 0x80 or more
// stands for that byte less 0x80, others stay.
std::string decodeStoredText(const std::string &stored);

} // namespace usercommands
