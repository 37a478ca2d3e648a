#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The User Command File: a text file in the layout of an initialisation file
// with one section "[UserCommandFile]" and one line "name=stored text" per
// user command, in the order of the commands; the index of an entry (0 for
// the first) decides its hot key.
//
// Reading rules: section and key names compare without regard to case; a
// value is the text after the first "=" up to the line's end, trimmed of
// blanks, with one pair of enclosing double quotes removed; keys keep their
// file order, and of two equal keys the first one counts. A section without
// keys counts as missing. Lines end in CR LF or LF; lines outside a section,
// without "=" or with an empty name are passed over.
//
// Writing rules: writing a key replaces its first line in the section by
// "key=value", or appends that line at the end of the section (the section at
// the end of the file when it is missing); every line is written with CR LF,
// and all other lines stay byte for byte.
namespace usercommands {

inline constexpr const char *sectionName = "UserCommandFile";
// The settings value, at the device's terminal key, naming the file in use.
inline constexpr const char *settingsValueName = "UserCmdFile";
inline constexpr const char *defaultFileName = ".//default.ucf";
// Entries 0 to 23 have the hot keys F1 to F12 and Ctrl+F1 to Ctrl+F12.
inline constexpr int hotKeyEntries = 24;

// Section and key names compare so: ASCII letters without regard to case.
bool equalNoCase(const std::string &a, const std::string &b);

class IniFile {
public:
    IniFile() = default;
    // The whole text of a file.
    static IniFile parse(const std::string &text);
    // Nothing when the file cannot be read.
    static std::optional<IniFile> read(const std::filesystem::path &file);

    bool hasSection(const std::string &section) const;
    // The key names of the section in file order, each once.
    std::vector<std::string> keys(const std::string &section) const;
    // The value of the key's first line; nothing when missing.
    std::optional<std::string> value(const std::string &section, const std::string &key) const;

    void setValue(const std::string &section, const std::string &key, const std::string &value);
    // The file's bytes.
    std::string text() const;

private:
    struct Section {
        std::string name;
        std::size_t end = 0; // the line after the section's last non-blank line
        std::vector<std::pair<std::string, std::string>> entries; // first of equal keys only
        std::vector<std::size_t> entryLines;
    };
    void index();
    const Section *find(const std::string &section) const;

    std::vector<std::string> m_lines; // without their line ends
    std::vector<Section> m_sections;
};

// One user command: its name and its raw command bytes.
struct Entry {
    std::string name;
    std::string command;
    bool operator==(const Entry &) const = default;
};

// A stored command text back to the raw command: a byte of 0x80 or more
// stands for that byte less 0x80, others stay.
std::string decodeStoredText(const std::string &stored);
// A raw command to its stored text: control characters (0x00 to 0x1F) become
// 0x80 to 0x9F, so they survive the line-oriented file; bytes of 0x80 or
// more become that byte less 0x80 (they do not come back, see storable).
std::string encodeStoredText(const std::string &raw);
// True when the command comes back unchanged from the file: no byte of 0x80
// or more.
bool storable(const std::string &raw);

// The section's entries in file order, commands decoded.
std::vector<Entry> entries(const IniFile &file);
// The entries of the named file (resolved as the settings hold it); none
// when it cannot be read.
std::vector<Entry> readEntries(const std::string &fileName);
// The file's text for the entries: the section header, then each entry with a
// name by the writing rule, its stored text in double quotes. Entries without
// a name are not written.
std::string fileText(const std::vector<Entry> &entries);
// A new file: the section header and the one command Version sending V.
std::string newFileText();

// The hot-key label of entry `index`: "F1" to "F12", then the Ctrl text,
// " + " and "F1" to "F12"; empty from entry 24 on.
std::string hotKeyLabel(int index, const std::string &ctrlText);
// The Ctrl text of the labels: section TERMINAL_CMD_DEF, key label_cmd_ctrl;
// "Ctrl" without a language reader.
std::string ctrlText();
// The name, with " [" label "]" for entries that have a label.
std::string displayName(const std::string &name, int index, const std::string &ctrlText);

// A file name as the settings hold it, as a path: a relative name lies in
// the program's per-user data folder (created when missing), not in the
// working folder.
std::filesystem::path resolve(const std::string &fileName);

// Replaces the file's contents through a temporary file in its folder: a
// save that fails leaves the old file as it was. Empty on success, else the
// reason.
std::string save(const std::filesystem::path &file, const std::string &text);

// What reading a file in use found.
struct Loaded {
    enum class State {
        Read,        // the file was read
        Created,     // it did not exist: a new file was written
        Unreadable,  // it exists and cannot be read; it stays as it is
        CannotCreate // it did not exist and could not be written
    };
    State state = State::Read;
    IniFile file;      // empty unless Read or Created
    std::string error; // why, for the last two states
};
// Reads the file; a file that does not exist is created with newFileText.
Loaded loadOrCreate(const std::filesystem::path &file);

// The settings value "UserCmdFile" at the key (created when missing);
// nothing when the value is missing.
std::optional<std::string> storedFileName(const std::string &key);
void storeFileName(const std::string &key, const std::string &fileName);
// The stored name; the default, written, when the value is missing.
std::string storedFileNameOrDefault(const std::string &key);

} // namespace usercommands
