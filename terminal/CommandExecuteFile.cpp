/*
 * Reads a command list and its run settings from an XML or a line-oriented text file, and writes
 * them back as XML. The Init methods go through readFile, which opens the file and turns what a
 * reader throws into a cannot-open error, and end in readXml or readText. Both readers collect
 * into local copies that start from the current settings and hand them to take after the last
 * byte, so a refused file leaves commands and settings untouched. The XML side runs through Expat
 * callbacks that share one XmlReading; the text side searches the lines with GetKeyValue.
 */
#include "CommandExecuteFile.h"

#include "KelLatin1.h"
#include "LangReader.h"
#include "TraceFolder.h"

#include <expat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <limits>
#include <system_error>

namespace {

// The key words of the file, case-sensitive.
constexpr const char *generalWord = "GENERAL";
constexpr const char *displayWord = "DISPLAY";
constexpr const char *debugWord = "DEBUG";
constexpr const char *protocolWord = "PROTOCOL";
// Matched as a part of the element name, because xmlText numbers its commands CMD_0, CMD_1 and so
// on. The section words above must equal the whole name in XML.
constexpr const char *commandWord = "CMD";
// Written by xmlText but not checked on reading: a root element of another name is accepted as
// well.
constexpr const char *rootElement = "COMMAND_FILE";

// Send and Receive are texts on a command but numbers in the PROTOCOL section, so the section
// decides how the value is read.
constexpr const char *sendKey = "Send";
constexpr const char *receiveKey = "Receive";
constexpr const char *receiveTimeOutKey = "ReceiveTimeOut";
constexpr const char *receiveMessagesKey = "ReceiveMessages";
constexpr const char *timeOutKey = "TimeOut";
constexpr const char *loopKey = "Loop";
constexpr const char *breakpointKey = "Breakpoint";

constexpr const char *repeatKey = "Repeat";
constexpr const char *visibleKey = "Visible";
constexpr const char *modeKey = "Mode";
constexpr const char *breakOnFaildKey = "BreakOnFaild";
constexpr const char *holdOnBreakpointKey = "HoldOnBreakpoint";
constexpr const char *fileNameKey = "FileName";
constexpr const char *statusKey = "Status";
constexpr const char *dateKey = "Date";
constexpr const char *timeKey = "Time";

// Equal to the initial TCommand::m_timeOut, so a command without the key and one with an
// unreadable number get the same time in both forms.
constexpr std::uint32_t defaultTimeOut = 1000;

// White space as a formatted stream extraction skips it.
bool isStreamSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// For an empty or all-blank text this is the size of the text, which readDigits then refuses.
std::size_t skipSpace(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size() && isStreamSpace(text[i]))
        ++i;
    return i;
}

// Digits from position i up to the first other character; nothing when there
// is no digit or the number exceeds the limit.
std::optional<std::uint64_t> readDigits(const std::string &text, std::size_t i, std::uint64_t limit)
{
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // This cannot wrap around: the value is at most the limit before the step, and the largest
        // limit passed in is 4294967295, so ten times that plus 9 fits 64 bits. With that limit
        // "4294967296" gets through nine digits and is refused at the tenth.
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

// The fallback covers both a text without a leading number and a number beyond 32 bits; "12ms"
// still gives 12.
std::uint32_t numberOr(const std::string &text, std::uint32_t fallback)
{
    return commandfile::readUnsigned(text).value_or(fallback);
}

// Going through unsigned before the mask keeps negative numbers well defined: -1 becomes
// 0xFFFFFFFF and then 255, and 257 becomes 1. A text that is no number gives 0.
std::uint8_t modeOf(const std::string &text)
{
    // The low byte of the signed number.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(commandfile::readSigned(text).value_or(0)) &
                                     0xFF);
}

// Attribute values for the XML form: entities for what would end or break
// the value, character references for what attribute normalisation would
// turn into a blank or what is no ASCII, so that every byte reads back.
void appendEscaped(std::string &out, const std::string &text)
{
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
        case '\n':
        case '\r':
            out += "&#" + std::to_string(byte) + ";";
            break;
        default:
            // A byte is its own Latin-1 code point: 0xE9 goes out as the reference to character
            // 233, Expat returns that as two UTF-8 bytes, and latin1 makes it 0xE9 again. The
            // output therefore stays ASCII and needs no encoding declaration.
            if (byte >= 0x80)
                out += "&#" + std::to_string(byte) + ";";
            else
                out += c;
        }
    }
}

// The value must already be escaped, since it is put between the quotes as it is. The tab
// separates it from the next attribute or from the closing slash.
void appendAttribute(std::string &out, const char *key, const std::string &escapedValue)
{
    out += key;
    out += "=\"";
    out += escapedValue;
    out += "\"\t";
}

void appendNumber(std::string &out, const char *key, long long value)
{
    appendAttribute(out, key, std::to_string(value));
}

void appendText(std::string &out, const char *key, const std::string &value)
{
    std::string escaped;
    appendEscaped(escaped, value);
    appendAttribute(out, key, escaped);
}

// The values of the command element being read.
struct CommandValues {
    // The initial values stand for attributes an element leaves out. onStartElement resets the
    // whole record for a new command, so nothing carries over from the one before.
    std::string send;
    std::string receive;
    std::uint32_t receiveTimeOut = 0;
    std::uint32_t receiveMessages = 0;
    std::uint32_t timeOut = defaultTimeOut;
    std::uint32_t loop = 1;
    std::uint32_t breakpoint = 0;
};

// What the XML handlers fill: a copy of the settings and new commands, taken
// over only when the whole file has been read.
struct XmlReading {
    CommandExecuteFile::Settings settings;
    CommandExecuteFile::Commands commands;
    std::string commandElement;
    CommandValues values;
    // Owned by readXml and set before parsing starts, so that a handler can stop the parser it is
    // called from.
    XML_Parser parser = nullptr;
    bool failed = false; // an exception inside a handler
};

std::string latin1(const char *utf8)
{
    std::string text;
    kelAppendLatin1(text, utf8, std::strlen(utf8));
    return text;
}

// Expat calls this for an opening tag. Exceptions must end here, because they cannot pass through
// the C frames of the parser; the failed flag tells readXml why parsing stopped.
void onStartElement(void *userData, const char *name, const char **attributes)
{
    auto &reading = *static_cast<XmlReading *>(userData);
    try {
        const bool isCommand = std::strstr(name, commandWord) != nullptr;
        if (isCommand) {
            reading.values = CommandValues{};
            reading.commandElement = name;
        }
        auto &s = reading.settings;
        // Expat passes names and values alternately, with a null pointer after the last pair.
        for (const char **pair = attributes; pair[0] && pair[1]; pair += 2) {
            const std::string key = pair[0];
            // The key needs no conversion: it is compared with ASCII words, for which UTF-8 and
            // Latin-1 agree.
            const std::string value = latin1(pair[1]);
            if (isCommand) {
                auto &v = reading.values;
                // A Send or Receive that is present but empty is stored here, while the text form
                // treats an empty value as missing.
                if (key == sendKey)
                    v.send = value;
                else if (key == receiveKey)
                    v.receive = value;
                else if (key == receiveTimeOutKey)
                    v.receiveTimeOut = numberOr(value, 0);
                else if (key == receiveMessagesKey)
                    v.receiveMessages = numberOr(value, 0);
                else if (key == timeOutKey)
                    v.timeOut = numberOr(value, defaultTimeOut);
                else if (key == loopKey)
                    v.loop = numberOr(value, 1);
                else if (key == breakpointKey)
                    v.breakpoint = numberOr(value, 0);
            }
            // The name is compared whole, so GENERAL_1 would not count. None of the four section
            // words contains CMD, so an element is read as a command or as a section, not as both.
            if (std::strcmp(name, generalWord) == 0) {
                if (key == repeatKey)
                    s.General.Repeat = numberOr(value, 0);
                else if (key == loopKey)
                    s.General.Loop = numberOr(value, 0);
            } else if (std::strcmp(name, displayWord) == 0) {
                if (key == visibleKey)
                    s.Display.Visible = numberOr(value, 0);
            } else if (std::strcmp(name, debugWord) == 0) {
                if (key == modeKey)
                    s.Debug.Mode = modeOf(value);
                else if (key == breakOnFaildKey)
                    s.Debug.BreakOnFaild = numberOr(value, 0);
                else if (key == holdOnBreakpointKey)
                    s.Debug.HoldOnBreakpoint = numberOr(value, 0);
            } else if (std::strcmp(name, protocolWord) == 0) {
                if (key == fileNameKey)
                    s.Protocol.FileName = value;
                else if (key == sendKey)
                    s.Protocol.Send = numberOr(value, 0);
                else if (key == receiveKey)
                    s.Protocol.Receive = numberOr(value, 0);
                else if (key == statusKey)
                    s.Protocol.Status = numberOr(value, 0);
                else if (key == dateKey)
                    s.Protocol.Date = numberOr(value, 0);
                else if (key == timeKey)
                    s.Protocol.Time = numberOr(value, 0);
            }
        }
    } catch (...) {
        reading.failed = true;
        // Stopped for good rather than suspended, so the XML_Parse call in progress returns an
        // error and readXml gives up.
        XML_StopParser(reading.parser, XML_FALSE);
    }
}

// A command element that another one is nested in yields only the inner one:
// the remembered name is the innermost element's.
void onEndElement(void *userData, const char *name)
{
    auto &reading = *static_cast<XmlReading *>(userData);
    try {
        if (reading.commandElement != name)
            return;
        const CommandValues &v = reading.values;
        // Attributes arrive with the opening tag, so the record is complete by now. A Breakpoint
        // number other than 0 sets the mark; a text that is no number leaves it unset.
        reading.commands.push_back(std::make_unique<CommandExecuteFile::TCommand>(
            v.send, v.receive, v.receiveTimeOut, v.receiveMessages, v.timeOut, v.loop, v.breakpoint != 0));
    } catch (...) {
        reading.failed = true;
        XML_StopParser(reading.parser, XML_FALSE);
    }
}

bool containsWord(const std::string &line, const char *word)
{
    return line.find(word) != std::string::npos;
}

// A key of a text-form line into the field; a key that is missing leaves it.
void readNumber(const std::string &line, const char *key, std::uint32_t &field, std::uint32_t fallback)
{
    // GetKeyValue gives an empty text for a missing key, an unclosed value and an empty pair of
    // quotes alike, and in these cases the field stays as it was. The fallback is for a value that
    // is there but no usable number.
    const std::string value = CommandExecuteFile::GetKeyValue(line, key);
    if (!value.empty())
        field = numberOr(value, fallback);
}

// One settings line of the text form: the keys of every section it names.
void applySettingsLine(const std::string &line, CommandExecuteFile::Settings &s)
{
    // Separate tests rather than a chain: a line that names both GENERAL and DISPLAY sets Repeat,
    // Loop and Visible together.
    if (containsWord(line, generalWord)) {
        readNumber(line, repeatKey, s.General.Repeat, 0);
        readNumber(line, loopKey, s.General.Loop, 1);
    }
    if (containsWord(line, displayWord))
        readNumber(line, visibleKey, s.Display.Visible, 0);
    if (containsWord(line, debugWord)) {
        // Not read through readNumber, because Mode is a signed number of which the low byte is
        // kept.
        const std::string mode = CommandExecuteFile::GetKeyValue(line, modeKey);
        if (!mode.empty())
            s.Debug.Mode = modeOf(mode);
        readNumber(line, breakOnFaildKey, s.Debug.BreakOnFaild, 0);
        readNumber(line, holdOnBreakpointKey, s.Debug.HoldOnBreakpoint, 0);
    }
    if (containsWord(line, protocolWord)) {
        const std::string fileName = CommandExecuteFile::GetKeyValue(line, fileNameKey);
        if (!fileName.empty())
            s.Protocol.FileName = fileName;
        readNumber(line, sendKey, s.Protocol.Send, 0);
        readNumber(line, receiveKey, s.Protocol.Receive, 0);
        readNumber(line, statusKey, s.Protocol.Status, 0);
        readNumber(line, dateKey, s.Protocol.Date, 0);
        readNumber(line, timeKey, s.Protocol.Time, 0);
    }
}

// Decides in readText between settings and command. The words count anywhere in the line, also
// inside a quoted value.
bool isSettingsLine(const std::string &line)
{
    return containsWord(line, generalWord) || containsWord(line, displayWord) ||
           containsWord(line, debugWord) || containsWord(line, protocolWord);
}

CommandFileError cannotOpen(const std::string &path)
{
    return {CommandExecuteFile::cannotOpenFileKey, path, {}, 0};
}

// A file that opens but is no regular file (a folder) cannot be read either.
std::optional<std::ifstream> openCommandFile(const std::string &path)
{
    std::error_code error;
    // The overloads with an error code do not throw. A missing path passes this test and fails at
    // the open below; a folder needs the test, since opening one for reading can succeed on Linux.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    // Binary, so that line ends and bytes arrive unchanged; readText strips the carriage return
    // itself.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return in;
}

} // namespace

std::string CommandFileError::format(const std::string &text) const
{
    std::vector<std::string> values{path, reason, line ? std::to_string(line) : std::string()};
    // A place beyond the three values is left empty rather than kept as "%s".
    std::size_t places = 0;
    for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
        ++places;
    // The list only grows: a text with four places gets path, reason, line and an empty text,
    // while a text with one place keeps the three values.
    values.resize(std::max(values.size(), places));
    return fillPlaceholders(text, values);
}

CommandExecuteFile::TCommand::TCommand(std::string send, std::string receive, std::uint32_t receiveTimeOut,
                                       std::uint32_t receiveMessages, std::uint32_t timeOut,
                                       std::uint32_t loop, bool breakpoint)
    : m_send(std::move(send)), m_receive(std::move(receive)), m_receiveTimeOut(receiveTimeOut),
      m_receiveMessages(receiveMessages), m_timeOut(timeOut), m_loop(loop), m_breakpoint(breakpoint)
{
}

// Two ways of writing are accepted: with a Send key, as in CMD Send="ATZ" Loop="2", or with the
// command as first word, as in ATZ Loop="2". Both give the text ATZ with a loop of 2, and fields
// without a key keep their defaults.
CommandExecuteFile::TCommand::TCommand(const std::string &line)
{
    const std::string send = GetKeyValue(line, sendKey);
    if (!send.empty())
        m_send = send;
    const std::string receive = GetKeyValue(line, receiveKey);
    if (!receive.empty())
        m_receive = receive;
    readNumber(line, receiveTimeOutKey, m_receiveTimeOut, 0);
    readNumber(line, receiveMessagesKey, m_receiveMessages, 0);
    readNumber(line, timeOutKey, m_timeOut, defaultTimeOut);
    readNumber(line, loopKey, m_loop, 1);
    const std::string breakpoint = GetKeyValue(line, breakpointKey);
    // The number 0 clears the mark and 1 sets it. Another number or a word such as yes sets it
    // too, since readBool gives nothing for them and the fallback steps in.
    if (!breakpoint.empty())
        m_breakpoint = commandfile::readBool(breakpoint).value_or(true);
    if (send.empty()) {
        // The word ends at the first blank, not at a tab; a line without a blank is taken whole.
        const std::size_t blank = line.find(' ');
        m_send = blank == std::string::npos ? line : line.substr(0, blank);
    }
}

// Scans in three steps, for the equals sign, the opening quote and the closing quote, and skips
// other characters before each. With the key Loop, the text Loop = "3" gives 3.
std::string CommandExecuteFile::GetKeyValue(const std::string &line, const std::string &key)
{
    const std::size_t found = line.find(key);
    if (found == std::string::npos)
        return {};
    bool equalsSeen = false;
    std::size_t valueStart = std::string::npos;
    for (std::size_t i = found + key.size(); i < line.size(); ++i) {
        const char c = line[i];
        if (!equalsSeen) {
            equalsSeen = c == '=';
        } else if (valueStart == std::string::npos) {
            if (c == '"')
                valueStart = i + 1;
        } else if (c == '"') {
            return line.substr(valueStart, i - valueStart);
        }
    }
    return {};
}

std::optional<CommandFileError> CommandExecuteFile::InitCommandVectorExecute()
{
    return readFile(&CommandExecuteFile::readEither);
}

std::optional<CommandFileError> CommandExecuteFile::readEither(std::istream &in, const std::string &path)
{
    // The first character that is no blank decides the form; a UTF-8
    // byte-order mark in front of an XML file counts as blank.
    std::array<char, 3> bom{};
    in.read(bom.data(), bom.size());
    if (!(in.gcount() == 3 && bom[0] == '\xEF' && bom[1] == '\xBB' && bom[2] == '\xBF')) {
        // A file shorter than three bytes sets the fail bit, and seekg does nothing while that is
        // set, hence clear first. Without the mark, the bytes just read are content and must be
        // looked at again.
        in.clear();
        in.seekg(0);
    }
    char c = 0;
    while (in.get(c) && isStreamSpace(c)) {
    }
    // The count tells a character that was read from the end of the file; an empty or blank file
    // is taken as text.
    const bool isXml = in.gcount() == 1 && c == '<';
    // Tested before clear, which would wipe out the sign of a read error.
    if (in.bad())
        return cannotOpen(path);
    in.clear();
    // Back to the very start, so that the chosen reader sees the whole file. This needs a stream
    // that can seek, as a regular file can.
    in.seekg(0);
    return isXml ? readXml(in, path) : readText(in, path);
}

std::optional<CommandFileError> CommandExecuteFile::InitCommandVectorXMLExecute()
{
    return readFile(&CommandExecuteFile::readXml);
}

std::optional<CommandFileError> CommandExecuteFile::InitCommandVectorTXTExecute()
{
    return readFile(&CommandExecuteFile::readText);
}

// Common frame of the Init methods, which differ in the member pointer they pass. An exception
// from opening or reading becomes the same error as a file that does not open.
std::optional<CommandFileError> CommandExecuteFile::readFile(Reader read)
{
    try {
        auto in = openCommandFile(CommandFileName);
        if (!in)
            return cannotOpen(CommandFileName);
        return (this->*read)(*in, CommandFileName);
    } catch (...) {
        return cannotOpen(CommandFileName);
    }
}

std::optional<CommandFileError> CommandExecuteFile::readXml(std::istream &in, const std::string &path)
{
    XmlReading reading;
    // Keys the file leaves out keep their present values, because the handlers write over a copy
    // of them.
    reading.settings = settings();
    // The null encoding leaves the choice to the document. The parser is freed on each way out,
    // and reading is declared before it so that it outlives the parser pointing to it.
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                              &XML_ParserFree);
    if (!parser)
        return CommandFileError{invalidCommandFileKey, path, "out of memory", 0};
    reading.parser = parser.get();
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(parser.get(), &onStartElement, &onEndElement);
    // No external entity is loaded; Expat's limits against entity
    // amplification stay at their defaults.
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    std::array<char, 512> block{};
    for (;;) {
        in.read(block.data(), block.size());
        if (in.bad())
            return cannotOpen(path);
        const auto count = static_cast<int>(in.gcount());
        // read delivers a short block at the end or on an error, and the error was ruled out
        // above. A file of 1024 bytes gives 512, 512 and 0; the final call with no bytes lets
        // Expat report a document that is not closed.
        const bool last = count < static_cast<int>(block.size());
        if (XML_Parse(parser.get(), block.data(), count, last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) {
            XmlValid = false;
            // After a stop from a handler Expat would just report an aborted parse, so the flag
            // picks the text.
            const std::string reason =
                reading.failed ? "out of memory" : XML_ErrorString(XML_GetErrorCode(parser.get()));
            return CommandFileError{invalidCommandFileKey, path, reason,
                                    static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get()))};
        }
        if (last)
            break;
    }
    take(reading.settings, reading.commands);
    return std::nullopt;
}

std::optional<CommandFileError> CommandExecuteFile::readText(std::istream &in, const std::string &path)
{
    Settings read = settings();
    Commands commands;
    std::string line;
    unsigned long number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Removed before the length test, so that the CR of a CR LF line end does not count as a
        // character.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line of 1023 characters passes, one of 1024 is refused. Returning here drops the local
        // settings and commands, and so whatever the earlier lines gave.
        if (line.size() > maxLineLength)
            return CommandFileError{invalidCommandFileKey, path,
                                    "line longer than " + std::to_string(maxLineLength) + " characters",
                                    number};
        // Settings lines may stand between commands, and a later one overrides the same keys of an
        // earlier one.
        if (isSettingsLine(line))
            applySettingsLine(line, read);
        else
            commands.push_back(std::make_unique<TCommand>(line));
    }
    // getline stops at the end of the file and on a read error alike; the bad bit tells them
    // apart.
    if (in.bad())
        return cannotOpen(path);
    take(read, commands);
    return std::nullopt;
}

// The commands move behind those already held, so two files read in a row run one after the other,
// while the settings are replaced. The pointers left in the argument are null.
void CommandExecuteFile::take(const Settings &read, Commands &commands)
{
    General = read.General;
    Display = read.Display;
    Debug = read.Debug;
    Protocol = read.Protocol;
    std::move(commands.begin(), commands.end(), std::back_inserter(CommandVector));
}

std::string CommandExecuteFile::xmlText() const
{
    std::string out;
    out.reserve(256 + CommandVector.size() * 160);
    out += "<";
    out += rootElement;
    out += ">\r\n";

    out += std::string("<") + generalWord + "\t";
    appendNumber(out, repeatKey, General.Repeat);
    appendNumber(out, loopKey, General.Loop);
    out += "/>\r\n";

    out += std::string("<") + displayWord + "\t";
    appendNumber(out, visibleKey, Display.Visible);
    out += "/>\r\n";

    out += std::string("<") + debugWord + "\t";
    // Written as a signed number that modeOf maps back to the same byte: 255 goes out as -1 and is
    // read as 255 again.
    appendNumber(out, modeKey, static_cast<std::int8_t>(Debug.Mode));
    appendNumber(out, breakOnFaildKey, Debug.BreakOnFaild);
    appendNumber(out, holdOnBreakpointKey, Debug.HoldOnBreakpoint);
    out += "/>\r\n";

    out += std::string("<") + protocolWord + "\t";
    appendText(out, fileNameKey, Protocol.FileName);
    appendNumber(out, sendKey, Protocol.Send);
    appendNumber(out, receiveKey, Protocol.Receive);
    appendNumber(out, statusKey, Protocol.Status);
    appendNumber(out, dateKey, Protocol.Date);
    appendNumber(out, timeKey, Protocol.Time);
    out += "/>\r\n";

    for (std::size_t i = 0; i < CommandVector.size(); ++i) {
        const TCommand *command = CommandVector[i].get();
        if (!command)
            continue;
        // The number is the position in the vector, so a null slot leaves a gap. Reading ignores
        // it: onStartElement looks for CMD alone and keeps the order of the file.
        out += std::string("<") + commandWord + "_" + std::to_string(i) + "\t";
        appendText(out, sendKey, command->GetSend());
        appendText(out, receiveKey, command->GetReceive());
        appendNumber(out, receiveTimeOutKey, command->GetReceiveTimeOut());
        appendNumber(out, receiveMessagesKey, command->GetReceiveMessages());
        appendNumber(out, timeOutKey, command->GetTimeOut());
        appendNumber(out, loopKey, command->GetLoop());
        appendNumber(out, breakpointKey, command->GetBreakpoint() ? 1 : 0);
        out += "/>\r\n";
    }
    out += "</";
    out += rootElement;
    out += ">\r\n";
    return out;
}

bool CommandExecuteFile::StoreCommandVectorXMLExecute() const
{
    try {
        // Built before the file is opened for truncation, so a failure in building the text does
        // not touch the file.
        const std::string text = xmlText();
        const int fd = platform::openTraceFile(storeFileName, platform::TraceOpen::Truncate);
        if (fd < 0)
            return false;
        const bool written = platform::writeAll(fd, text);
        // close stands first so that it also runs after a failed write. Its own error counts,
        // since a delayed write error may show up there.
        return ::close(fd) == 0 && written;
    } catch (...) {
        return false;
    }
}

namespace commandfile {

std::optional<std::uint32_t> readUnsigned(const std::string &text)
{
    // The limit keeps the result within 32 bits, so the cast below loses nothing.
    const auto value = readDigits(text, skipSpace(text), std::numeric_limits<std::uint32_t>::max());
    if (!value)
        return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::int32_t> readSigned(const std::string &text)
{
    std::size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // The negative side reaches one further: -2147483648 is read, 2147483648 is not.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    const auto value = readDigits(text, i, limit);
    if (!value)
        return std::nullopt;
    // Negated in 64 bits, because 2147483648 does not fit a signed 32-bit number before the sign
    // is applied.
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(*value))
                    : static_cast<std::int32_t>(*value);
}

std::optional<bool> readBool(const std::string &text)
{
    const auto value = readSigned(text);
    // Trailing text does not matter, so 1x is true; 2 and -1 give nothing and leave the decision
    // to the caller.
    if (!value || (*value != 0 && *value != 1))
        return std::nullopt;
    return *value == 1;
}

} // namespace commandfile
