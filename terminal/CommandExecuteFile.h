#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A Command Execute File: the command vector of the command runner and its run
// settings (sections GENERAL, DISPLAY, DEBUG, PROTOCOL), read from the XML
// form (root element COMMAND_FILE) or the line-oriented text form.
//
// Qt-free: the runner window derives from it, so the command record is also
// TTerminalCmdExecuteForm::TCommand and the readers are the window's
// operations. Texts are byte strings: the XML form's texts go back from
// Expat's UTF-8 to Latin-1 bytes, the text form is taken byte for byte.
// Used from one thread at a time.

// What the runner window shows when a file is refused: an EXCEPTIONS key of
// the language file and the values of its "%s" places.
struct CommandFileError {
    std::string key;    // "error.cannot_open_file" or "error.invalid_command_file"
    std::string path;   // the command file
    std::string reason; // the parser's message, or why the line was refused
    unsigned long line = 0;

    // The language text with its "%s" places filled in order: the path, then
    // (for an invalid file) the reason and the line number.
    std::string format(const std::string &text) const;
};

class CommandExecuteFile {
public:
    static constexpr const char *cannotOpenFileKey = "error.cannot_open_file";
    static constexpr const char *invalidCommandFileKey = "error.invalid_command_file";
    // Written by StoreCommandVectorXMLExecute into the trace folder.
    static constexpr const char *storeFileName = "store_test.xml";
    // A line of the text form may hold at most this many characters.
    static constexpr std::size_t maxLineLength = 1023;

    // One command of the vector.
    class TCommand {
    public:
        TCommand(std::string send, std::string receive, std::uint32_t receiveTimeOut,
                 std::uint32_t receiveMessages, std::uint32_t timeOut, std::uint32_t loop, bool breakpoint);
        // One command line of the text form (without its line end).
        explicit TCommand(const std::string &line);

        const std::string &GetSend() const { return m_send; }
        const std::string &GetReceive() const { return m_receive; }
        std::uint32_t GetReceiveTimeOut() const { return m_receiveTimeOut; }
        std::uint32_t GetReceiveMessages() const { return m_receiveMessages; }
        std::uint32_t GetTimeOut() const { return m_timeOut; }
        std::uint32_t GetLoop() const { return m_loop; }
        bool GetBreakpoint() const { return m_breakpoint; }
        void SetBreakpoint(bool breakpoint) { m_breakpoint = breakpoint; }

        bool operator==(const TCommand &) const = default;

    private:
        std::string m_send;
        std::string m_receive;
        std::uint32_t m_receiveTimeOut = 0; // ms
        std::uint32_t m_receiveMessages = 0;
        std::uint32_t m_timeOut = 1000; // ms
        std::uint32_t m_loop = 1;
        bool m_breakpoint = false;
    };

    // Run settings, named after their keys; the defaults hold until a file
    // names the key.
    struct GeneralSettings {
        std::uint32_t Repeat = 0; // flag: run the vector Loop times
        std::uint32_t Loop = 1;
        bool operator==(const GeneralSettings &) const = default;
    };
    struct DisplaySettings {
        std::uint32_t Visible = 0; // flag: 0 runs without a window
        bool operator==(const DisplaySettings &) const = default;
    };
    struct DebugSettings {
        std::uint8_t Mode = 0; // low byte of the number read; 0 runs on, 1 steps
        std::uint32_t BreakOnFaild = 0;
        std::uint32_t HoldOnBreakpoint = 0;
        bool operator==(const DebugSettings &) const = default;
    };
    struct ProtocolSettings {
        std::string FileName; // the run log as the file names it (backslashes separate folders)
        std::uint32_t Send = 0;
        std::uint32_t Receive = 0;
        std::uint32_t Status = 0;
        std::uint32_t Date = 0;
        std::uint32_t Time = 0;
        bool operator==(const ProtocolSettings &) const = default;
    };
    struct Settings {
        GeneralSettings General;
        DisplaySettings Display;
        DebugSettings Debug;
        ProtocolSettings Protocol;
        bool operator==(const Settings &) const = default;
    };

    // In file order; the runner window owns the commands.
    using Commands = std::vector<std::unique_ptr<TCommand>>;

    CommandExecuteFile() = default;
    virtual ~CommandExecuteFile() = default;
    CommandExecuteFile(const CommandExecuteFile &) = delete;
    CommandExecuteFile &operator=(const CommandExecuteFile &) = delete;

    // Reads the file named by CommandFileName: a file whose first non-blank
    // character is "<" as XML, any other in the text form. Commands are
    // appended and settings changed only when the whole file reads; a file
    // refused leaves both as they were. Nothing on success.
    std::optional<CommandFileError> InitCommandVectorExecute();
    // The two forms alone, with the same all-or-nothing rule. The XML reader
    // clears XmlValid on a parse error.
    std::optional<CommandFileError> InitCommandVectorXMLExecute();
    std::optional<CommandFileError> InitCommandVectorTXTExecute();
    // The same readers over a stream; `path` only names the file in an error.
    std::optional<CommandFileError> readXml(std::istream &in, const std::string &path = {});
    std::optional<CommandFileError> readText(std::istream &in, const std::string &path = {});

    // Writes the vector and the settings in the XML form to "store_test.xml"
    // in the trace folder (never following a symbolic link). False when the
    // file could not be written.
    bool StoreCommandVectorXMLExecute() const;
    // The XML form's text as StoreCommandVectorXMLExecute writes it.
    std::string xmlText() const;

    // Deletes every command; the vector is empty afterwards.
    void DeleteCommandVectorExecute() { CommandVector.clear(); }

    // The value of a key in a text-form line: after the key's first
    // occurrence, the text between the double quotes that follow the first
    // equals sign; empty when none is closed.
    static std::string GetKeyValue(const std::string &line, const std::string &key);

    std::string CommandFileName; // set by the caller before reading
    bool XmlValid = true;
    Commands CommandVector;
    GeneralSettings General;
    DisplaySettings Display;
    DebugSettings Debug;
    ProtocolSettings Protocol;

    Settings settings() const { return {General, Display, Debug, Protocol}; }

private:
    using Reader = std::optional<CommandFileError> (CommandExecuteFile::*)(std::istream &,
                                                                           const std::string &);
    // Opens CommandFileName and hands it to the reader.
    std::optional<CommandFileError> readFile(Reader read);
    // The form the file's first character that is no blank names.
    std::optional<CommandFileError> readEither(std::istream &in, const std::string &path);
    // What a reader read, once the whole file is read: its settings, and its
    // commands after those already held.
    void take(const Settings &read, Commands &commands);
};

// The reading of numbers in both forms: leading white space skipped, digits
// up to the first other character, the rest ignored. Nothing when the text
// does not begin with a number (a sign counts as none for the unsigned
// reading) or the number does not fit.
namespace commandfile {
std::optional<std::uint32_t> readUnsigned(const std::string &text);
// Signed 32 bits, with an optional sign (DEBUG Mode).
std::optional<std::int32_t> readSigned(const std::string &text);
// The text form's Breakpoint: the numbers 0 and 1.
std::optional<bool> readBool(const std::string &text);
} // namespace commandfile
