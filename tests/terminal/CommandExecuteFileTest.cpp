// The Command Execute File: its command record, the reading of numbers and
// key values, the XML and the text form with their defaults, files refused
// whole, and the writer.
#include "CommandExecuteFile.h"
#include "TempFolder.h"
#include "TraceFolder.h"

#include <QtTest>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using Command = CommandExecuteFile::TCommand;

// One expected command of a case table. The constructor is not explicit, so a braced row converts
// by itself and may stop early: {"V"} stands for send text V, no reply, receive timeout 0, no
// messages, timeout 1000, one loop and no breakpoint. The order of arguments is that of the
// Command constructor.
struct Expected {
    Expected(std::string s, std::string r = {}, std::uint32_t rto = 0, std::uint32_t rm = 0, std::uint32_t to = 1000,
             std::uint32_t l = 1, bool bp = false)
        : send(std::move(s)), receive(std::move(r)), receiveTimeOut(rto), receiveMessages(rm), timeOut(to), loop(l),
          breakpoint(bp)
    {
    }
    std::string send;
    std::string receive;
    std::uint32_t receiveTimeOut = 0;
    std::uint32_t receiveMessages = 0;
    std::uint32_t timeOut = 1000;
    std::uint32_t loop = 1;
    bool breakpoint = false;
};

// Turns a table row into a real Command, so that the comparison is the one of the class itself and
// covers what its operator== covers.
Command make(const Expected &e)
{
    return Command(e.send, e.receive, e.receiveTimeOut, e.receiveMessages, e.timeOut, e.loop, e.breakpoint);
}

// Text for failure messages. Latin-1 maps each byte to one character, so bytes above 0x7F, which
// are not valid UTF-8 by themselves, still show up in the message.
QString describe(const Command &c)
{
    return QStringLiteral("Send=[%1] Receive=[%2] RTO=%3 RM=%4 TO=%5 Loop=%6 BP=%7")
        .arg(QString::fromLatin1(c.GetSend().c_str()), QString::fromLatin1(c.GetReceive().c_str()))
        .arg(c.GetReceiveTimeOut())
        .arg(c.GetReceiveMessages())
        .arg(c.GetTimeOut())
        .arg(c.GetLoop())
        .arg(c.GetBreakpoint());
}


// Untouched settings, against which a refused file is compared to prove that none of its values
// got through.
const CommandExecuteFile::Settings defaults{};

// Reads text through the reader the file's first character chooses.
struct Read {
    // The flag asXml alone picks the reader here; the text is not looked at. The choice by content
    // is made in InitCommandVectorExecute and has its own test, formByFirstCharacter. An error is
    // kept instead of checked, because a QVERIFY in a constructor could not end the calling test.
    explicit Read(const std::string &text, bool asXml)
    {
        std::istringstream in(text);
        error = asXml ? file.readXml(in, "case") : file.readText(in, "case");
    }
    CommandExecuteFile file;
    std::optional<CommandFileError> error;
};

// Compares count first, then command by command. A failed check returns from this helper only: the
// test is marked as failed, but the caller goes on with its next statement.
void compareCommands(const CommandExecuteFile &file, const std::vector<Expected> &expected, const char *name)
{
    // Has to come before the loop, which indexes the file's commands by the size of the expected
    // list and would run past the end of a shorter vector.
    QVERIFY2(file.CommandVector.size() == expected.size(),
             qPrintable(QStringLiteral("%1: %2 commands, expected %3")
                            .arg(QString::fromLatin1(name))
                            .arg(file.CommandVector.size())
                            .arg(expected.size())));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Command want = make(expected[i]);
        // The vector holds pointers, so the dereference is needed to compare the commands and not
        // their addresses.
        QVERIFY2(*file.CommandVector[i] == want, qPrintable(QStringLiteral("%1, command %2: %3, expected %4")
                                                                .arg(QString::fromLatin1(name))
                                                                .arg(i)
                                                                .arg(describe(*file.CommandVector[i]))
                                                                .arg(describe(want))));
    }
}

// One case of a reader's table: the file's text, the commands and the
// settings changed from the defaults.
struct ReadCase {
    // Doubles as the failure message, which is how a failing row is found in a long table.
    const char *name;
    std::string text;
    std::vector<Expected> commands;
    // Applied to a default Settings object, so a row names only what its file changes. It must
    // hold a callable, since checkCases calls it without asking and an empty std::function throws;
    // rows without changes pass none.
    std::function<void(CommandExecuteFile::Settings &)> settings;
};
const auto none = [](CommandExecuteFile::Settings &) {};

// Each case gets a fresh Read, because the readers append to the commands already there. The first
// reading error or settings mismatch ends the table, so the rows after it are not run.
void checkCases(const std::vector<ReadCase> &cases, bool asXml)
{
    for (const ReadCase &c : cases) {
        Read read(c.text, asXml);
        QVERIFY2(!read.error, c.name);
        QVERIFY2(read.file.XmlValid, c.name);
        compareCommands(read.file, c.commands, c.name);
        CommandExecuteFile::Settings want;
        c.settings(want);
        QVERIFY2(read.file.settings() == want, c.name);
    }
}

// Shared by the list of known errors and by the walk through the folder in brokenFilesAreRefused.
// A file put here must be one that is refused, as the walk picks it up by itself.
const std::string brokenFolder = std::string(KEL_FIXTURE_DIR) + "/commandfiles/broken";

} // namespace

// Qt Test runs the private slots one after the other, so a new test only has to be declared among
// them. As the class with Q_OBJECT stands in a source file, the .moc include at the end is needed
// to link it.
class CommandExecuteFileTest : public QObject {
    Q_OBJECT
private slots:
    void commandFromValuesAndDefaults()
    {
        // The four numbers differ from each other, so two arguments or getters mixed up would
        // show.
        Command c("PC20", "OK", 300, 2, 50, 3, true);
        QCOMPARE(c.GetSend(), std::string("PC20"));
        QCOMPARE(c.GetReceive(), std::string("OK"));
        QCOMPARE(c.GetReceiveTimeOut(), 300u);
        QCOMPARE(c.GetReceiveMessages(), 2u);
        QCOMPARE(c.GetTimeOut(), 50u);
        QCOMPARE(c.GetLoop(), 3u);
        QVERIFY(c.GetBreakpoint());
        c.SetBreakpoint(false);
        QVERIFY(!c.GetBreakpoint());

        // These are the values that stay when a file has no settings: General.Loop starts at 1,
        // while Repeat, Visible and Mode start at 0. XmlValid is true before anything has been
        // read.
        const CommandExecuteFile file;
        QCOMPARE(file.General.Repeat, 0u);
        QCOMPARE(file.General.Loop, 1u);
        QCOMPARE(file.Display.Visible, 0u);
        QCOMPARE(file.Debug.Mode, std::uint8_t{0});
        QVERIFY(file.Protocol.FileName.empty());
        QVERIFY(file.XmlValid);
        QVERIFY(file.CommandVector.empty());
    }

    // Shared rules of the number readers: leading blanks are skipped, reading stops at the first
    // character that does not fit, and the rest is ignored, so "3 4" gives 3. Without a digit, or
    // out of range, there is no value at all instead of a clipped one.
    void readingNumbers()
    {
        using commandfile::readUnsigned;
        QCOMPARE(readUnsigned("12"), std::optional<std::uint32_t>(12));
        QCOMPARE(readUnsigned(" \t7x"), std::optional<std::uint32_t>(7));
        QCOMPARE(readUnsigned("3 4"), std::optional<std::uint32_t>(3));
        QCOMPARE(readUnsigned("4294967295"), std::optional<std::uint32_t>(4294967295u));
        // No sign is accepted for unsigned numbers, not even a plus. 4294967296 is one above the
        // largest 32-bit value and must not wrap round to 0.
        for (const char *unreadable : {"", " ", "x", "-1", "+1", "4294967296", "99999999999999999999"})
            QVERIFY2(!readUnsigned(unreadable), unreadable);

        using commandfile::readSigned;
        QCOMPARE(readSigned("-1"), std::optional<std::int32_t>(-1));
        QCOMPARE(readSigned(" +5z"), std::optional<std::int32_t>(5));
        QCOMPARE(readSigned("-2147483648"), std::optional<std::int32_t>(INT32_MIN));
        QCOMPARE(readSigned("2147483647"), std::optional<std::int32_t>(INT32_MAX));
        // A sign is fine here but needs digits after it. The two long numbers lie one step outside
        // the 32-bit range on either side.
        for (const char *unreadable : {"", "-", "2147483648", "-2147483649", "x1"})
            QVERIFY2(!readSigned(unreadable), unreadable);

        using commandfile::readBool;
        QCOMPARE(readBool("0"), std::optional<bool>(false));
        QCOMPARE(readBool("1"), std::optional<bool>(true));
        QCOMPARE(readBool(" 1x"), std::optional<bool>(true));
        // Only the numbers 0 and 1 are readable as a bool; 2 and the word true give no value, and
        // what that means is left to the caller, with different results in the XML and the text
        // form.
        for (const char *unreadable : {"2", "-1", "true", ""})
            QVERIFY2(!readBool(unreadable), unreadable);
    }

    // The lookup is a plain text search: first place where the key occurs, next equals sign after
    // it, then what stands between the next two quotes. In V Send Receive="OK" the key Send is
    // found, the next equals sign belongs to Receive, and the result is OK. A missing key, equals
    // sign or closing quote gives an empty string.
    void keyValueLookup()
    {
        struct Case {
            const char *line;
            const char *key;
            const char *value;
        };
        const Case cases[] = {
            {"PC20 Receive=\"OK\"", "Receive", "OK"},
            {"X Receive = \"O=K\" Loop=\"2\"", "Receive", "O=K"},
            {"X ReceiveTimeOut=\"300\" TimeOut=\"50\"", "TimeOut", "300"}, // found inside ReceiveTimeOut
            {"X TimeOut=\"50\" ReceiveTimeOut=\"300\"", "TimeOut", "50"},
            {"V Send Receive=\"OK\"", "Send", "OK"}, // no equals sign of its own
            {"Send=\"\"", "Send", ""},
            {"Send=\"open", "Send", ""},
            {"Send", "Send", ""},
            {"Loop=\"3\"", "Send", ""},
            {"Send x\"y\"=\"v\"", "Send", "v"}, // nothing is taken before the equals sign
        };
        for (const Case &c : cases)
            QVERIFY2(CommandExecuteFile::GetKeyValue(c.line, c.key) == c.value, c.line);
    }

    // The XML form: what each file gives, commands and settings.
    void xmlCases()
    {
        // Unreadable values differ by place: in a command they fall back to the default (TimeOut
        // -5 gives 1000), in a section they become 0. Command names match when they contain CMD in
        // capitals, and GENERAL_CMD is a command, not a settings section. Mode keeps the low byte,
        // so 257 gives 1. The UTF-8 pair C3 A9 becomes the byte E9, while E2 82 AC has no Latin-1
        // character and keeps its three bytes.
        const std::vector<ReadCase> cases = {
            {"no DISPLAY runs without a window", "<COMMAND_FILE><CMD_0 Send=\"V\"/></COMMAND_FILE>", {{"V"}}, none},
            {"all command keys",
             "<F><CMD_0 Send=\"PC20\" Receive=\"OK\" ReceiveTimeOut=\"300\" ReceiveMessages=\"2\" TimeOut=\"50\""
             " Loop=\"3\" Breakpoint=\"1\" Other=\"x\"/></F>",
             {{"PC20", "OK", 300, 2, 50, 3, true}},
             none},
            {"unreadable command values take the defaults",
             "<F><CMD ReceiveTimeOut=\"\" ReceiveMessages=\"x\" TimeOut=\"-5\" Loop=\"y\" Breakpoint=\"true\"/></F>",
             {{""}},
             none},
            {"Breakpoint 2 and 0", "<F><CMD Send=\"A\" Breakpoint=\"2\"/><CMD Send=\"B\" Breakpoint=\"0\"/></F>",
             {{"A", "", 0, 0, 1000, 1, true}, {"B"}},
             none},
            {"any element name holding CMD",
             "<F><xCMDy Send=\"A\"/><GENERAL_CMD Send=\"B\" Repeat=\"1\"/><cmd Send=\"no\"/></F>",
             {{"A"}, {"B"}},
             none},
            {"nested command elements give the inner one",
             "<F><CMD_0 Send=\"A\"><CMD_1 Send=\"B\"/></CMD_0><CMD_2 Send=\"C\"></CMD_2></F>",
             {{"B"}, {"C"}},
             none},
            {"sections at any depth, repeated, the later value wins",
             "<F><X><Y><GENERAL Repeat=\"1\" Loop=\"3\"/></Y></X><GENERAL Loop=\"5\"/>"
             "<DISPLAY Visible=\"1\"/><DEBUG Mode=\"1\" BreakOnFaild=\"1\" HoldOnBreakpoint=\"1\"/></F>",
             {},
             [](CommandExecuteFile::Settings &s) {
                 // The nested GENERAL gives Repeat 1 and Loop 3, the later one only Loop 5. A
                 // section without a key leaves the earlier value, hence 1 and 5.
                 s.General = {1, 5};
                 s.Display.Visible = 1;
                 s.Debug = {1, 1, 1};
             }},
            {"GENERAL Loop x gives 0", "<F><GENERAL Repeat=\"1\" Loop=\"x\"/></F>", {},
             [](CommandExecuteFile::Settings &s) { s.General = {1, 0}; }},
            {"an empty Visible gives 0", "<F><DISPLAY Visible=\"1\"/><DISPLAY Visible=\"\"/></F>", {}, none},
            {"Mode is the low byte of a signed number", "<F><DEBUG Mode=\"-1\"/></F>", {},
             [](CommandExecuteFile::Settings &s) { s.Debug.Mode = 255; }},
            {"Mode 257", "<F><DEBUG Mode=\"257\"/></F>", {},
             [](CommandExecuteFile::Settings &s) { s.Debug.Mode = 1; }},
            {"PROTOCOL",
             "<F><PROTOCOL FileName=\"logs\\run.txt\" Send=\"1\" Receive=\"1\" Status=\"1\" Date=\"1\" Time=\"1\"/></F>",
             {},
             [](CommandExecuteFile::Settings &s) { s.Protocol = {"logs\\run.txt", 1, 1, 1, 1, 1}; }},
            {"entities", "<F><CMD Send=\"a&amp;b&lt;&quot;&#9;\" Receive=\"&gt;\"/></F>", {{"a&b<\"\t", ">"}}, none},
            {"UTF-8 back to Latin-1 bytes", "<F><CMD Send=\"\xC3\xA9\xE2\x82\xAC\"/></F>", {{"\xE9\xE2\x82\xAC"}},
             none},
            {"a file declared ISO-8859-1 keeps its bytes",
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<F><CMD Send=\"\xE9\xFF\"/></F>", {{"\xE9\xFF"}},
             none},
            {"blocks of 512 bytes",
             "<F>" + std::string(600, ' ') + "<CMD Send=\"" + std::string(700, 'a') + "\"/>" + std::string(511, '\n') +
                 "</F>",
             {{std::string(700, 'a')}},
             none},
        };
        checkCases(cases, true);
    }

    // The text form: settings lines, the key lookups, the command text.
    void textCases()
    {
        // Without a Send value the command is the line up to its first space; a tab does not end
        // it. The key search explains the odd rows: in x TimeOut="50" ReceiveTimeOut="300" the key
        // Receive is found inside ReceiveTimeOut, so the expected reply is 300. For Breakpoint,
        // "true" and "2" count as set here, whereas the XML form takes "true" as unreadable and
        // leaves it off.
        const std::vector<ReadCase> cases = {
            {"a word alone", "V\n", {{"V"}}, none},
            {"send and expected reply", "PC20 Receive=\"OK\"\n", {{"PC20", "OK"}}, none},
            {"all keys",
             "x Send=\"PC 20\" Receive=\"OK\" ReceiveTimeOut=\"300\" ReceiveMessages=\"2\" Loop=\"3\" Breakpoint=\"1\"\n",
             {{"PC 20", "OK", 300, 2, 300, 3, true}}, // TimeOut found inside ReceiveTimeOut
             none},
            // Receive is also found inside ReceiveTimeOut.
            {"TimeOut written first", "x TimeOut=\"50\" ReceiveTimeOut=\"300\"\n", {{"x", "300", 300, 0, 50}}, none},
            {"an empty Send value is no Send value", "Send=\"\" Receive=\"OK\"\n", {{"Send=\"\"", "OK"}}, none},
            {"Send without its own equals sign", "V Send Receive=\"OK\"\n", {{"OK", "OK"}}, none},
            {"unreadable numbers", "x ReceiveTimeOut=\"a\" ReceiveMessages=\"b\" Loop=\"-1\"\n", {{"x", "a"}}, none},
            {"unreadable TimeOut", "x TimeOut=\"a\"\n", {{"x"}}, none},
            {"Breakpoint as a bool",
             "a Breakpoint=\"true\"\nb Breakpoint=\"2\"\nc Breakpoint=\"0\"\nd Breakpoint=\"1\"\ne Breakpoint=\"\"\n",
             {{"a", "", 0, 0, 1000, 1, true},
              {"b", "", 0, 0, 1000, 1, true},
              {"c"},
              {"d", "", 0, 0, 1000, 1, true},
              {"e"}},
             none},
            {"empty lines are commands", "\n\r\nV", {{""}, {""}, {"V"}}, none},
            {"CR LF line ends, last line without one", "A\r\nB", {{"A"}, {"B"}}, none},
            {"a section word in the command makes a settings line", "x Send=\"DEBUG\"\n", {}, none},
            {"settings lines",
             "GENERAL Repeat=\"1\" Loop=\"3\"\nDISPLAY Visible=\"1\"\nDEBUG Mode=\"1\" BreakOnFaild=\"1\" "
             "HoldOnBreakpoint=\"1\"\nPROTOCOL FileName=\"logs\\run.txt\" Send=\"1\" Receive=\"1\" Status=\"1\" "
             "Date=\"1\" Time=\"1\"\nV\n",
             {{"V"}},
             [](CommandExecuteFile::Settings &s) {
                 // A line with a section word only yields settings. The Send and Receive on the
                 // PROTOCOL line therefore go to the protocol switches, and V is the single
                 // command of this text.
                 s.General = {1, 3};
                 s.Display.Visible = 1;
                 s.Debug = {1, 1, 1};
                 s.Protocol = {"logs\\run.txt", 1, 1, 1, 1, 1};
             }},
            {"GENERAL Loop x gives 1", "GENERAL Repeat=\"1\" Loop=\"x\"\n", {},
             [](CommandExecuteFile::Settings &s) { s.General = {1, 1}; }},
            {"an empty value leaves the setting", "DISPLAY Visible=\"1\"\nDISPLAY Visible=\"\"\n", {},
             [](CommandExecuteFile::Settings &s) { s.Display.Visible = 1; }},
            {"two sections on one line", "GENERAL DISPLAY Repeat=\"2\" Visible=\"4\"\n", {},
             [](CommandExecuteFile::Settings &s) {
                 // Both sections read the same whole line, each looking for its own keys. Loop is
                 // not on it and stays at 1.
                 s.General.Repeat = 2;
                 s.Display.Visible = 4;
             }},
            {"Mode -2", "DEBUG Mode=\"-2\"\n", {}, [](CommandExecuteFile::Settings &s) { s.Debug.Mode = 254; }},
            {"bytes as they stand", "\xE9\t\x01 Receive=\"\xFF\"\n", {{"\xE9\t\x01", "\xFF"}}, none},
            {"a line of 1023 characters", std::string(1023, 'a') + "\r\n", {{std::string(1023, 'a')}}, none},
        };
        checkCases(cases, false);
    }

    // The file decides the form; reading appends to what is there.
    void formByFirstCharacter()
    {
        TempFolder folder;
        struct Case {
            const char *name;
            std::string bytes;
            std::vector<Expected> commands;
        };
        // Blanks and a UTF-8 byte order mark are passed over; a "<" after them means XML, anything
        // else text. The extension does not count: text-named.xml starts with V and is read as
        // text, giving the command V. An empty file is no error and adds nothing.
        const std::vector<Case> cases = {
            {"xml.xml", " \r\n\t<COMMAND_FILE><CMD_0 Send=\"V\"/></COMMAND_FILE>", {{"V"}}},
            {"bom.xml", "\xEF\xBB\xBF<F><CMD Send=\"V\"/></F>", {{"V"}}},
            {"text.txt", "V\nPC20 Receive=\"OK\"\n", {{"V"}, {"PC20", "OK"}}},
            {"text-named.xml", "V <x>\n", {{"V"}}},
            {"empty.txt", "", {}},
        };
        for (const Case &c : cases) {
            writeFileBytes(folder.file(c.name), c.bytes);
            CommandExecuteFile file;
            // Put in before reading, so that a reader which cleared the vector first would lose it
            // and fail the comparison.
            file.CommandVector.push_back(std::make_unique<Command>("kept", "", 0, 0, 1000, 1, false));
            file.CommandFileName = folder.file(c.name);
            // The return value is an optional error, so an empty one means success.
            QVERIFY2(!file.InitCommandVectorExecute(), c.name);
            std::vector<Expected> want{{"kept"}};
            want.insert(want.end(), c.commands.begin(), c.commands.end());
            compareCommands(file, want, c.name);
        }
    }

    void sampleFiles()
    {
        const std::string folder = std::string(KEL_FIXTURE_DIR) + "/commandfiles/";
        CommandExecuteFile xml;
        xml.CommandFileName = folder + "sample.xml";
        QVERIFY(!xml.InitCommandVectorExecute());
        compareCommands(xml,
                        {{"V", "Tarnel8", 300, 2, 50, 1, false}, {"PC20", "OK", 0, 0, 100, 2, true}, {"R&\xE9", "", 0, 0, 1000, 0}},
                        "sample.xml");
        QCOMPARE(xml.General.Loop, 2u);
        QCOMPARE(xml.Display.Visible, 1u);
        QCOMPARE(xml.Protocol.FileName, std::string("logs\\run.log"));

        // A second object is needed, since reading appends and the commands of the XML sample
        // would otherwise still be in front.
        CommandExecuteFile text;
        text.CommandFileName = folder + "sample.txt";
        QVERIFY(!text.InitCommandVectorExecute());
        compareCommands(text,
                        {{"V", "Tarnel8", 0, 0, 50}, {"PC20", "OK", 0, 2, 1000, 2}, {"R 1", "", 0, 0, 1000, 1, true}, {"Q"}},
                        "sample.txt");
        QCOMPARE(text.Protocol.FileName, std::string("run.log"));
        QCOMPARE(text.Display.Visible, 0u);
    }

    // Broken files are refused whole: an error to show, no command, no
    // setting changed, and never a second reading as text.
    void brokenFilesAreRefused()
    {
        struct Known {
            const char *file;
            const char *key;
            // Line the reader must report, counted from 1; 0 is kept for errors without a line.
            unsigned long line;
        };
        const Known known[] = {
            {"unclosed.xml", CommandExecuteFile::invalidCommandFileKey, 4},
            {"mismatched-tag.xml", CommandExecuteFile::invalidCommandFileKey, 3},
            {"unquoted-value.xml", CommandExecuteFile::invalidCommandFileKey, 2},
            {"undefined-entity.xml", CommandExecuteFile::invalidCommandFileKey, 2},
            {"external-entity.xml", CommandExecuteFile::invalidCommandFileKey, 4},
            {"latin1-undeclared.xml", CommandExecuteFile::invalidCommandFileKey, 2},
            {"two-roots.xml", CommandExecuteFile::invalidCommandFileKey, 3},
            {"long-line.txt", CommandExecuteFile::invalidCommandFileKey, 3},
        };
        for (const Known &k : known) {
            CommandExecuteFile file;
            file.CommandFileName = brokenFolder + "/" + k.file;
            const auto error = file.InitCommandVectorExecute();
            // Ends the test when there is no error, before the lines below dereference it.
            QVERIFY2(error, k.file);
            QCOMPARE(error->key, std::string(k.key));
            QCOMPARE(error->path, file.CommandFileName);
            QVERIFY2(!error->reason.empty(), k.file);
            QVERIFY2(error->line == k.line, qPrintable(QStringLiteral("%1: line %2").arg(k.file).arg(error->line)));
        }
        // Every file of the folder, also those the fuzzers found.
        int count = 0;
        // Walks whatever lies in the folder, so a newly added broken file is covered without a
        // change here. Only the key is checked, because the expected line is known just for the
        // files listed above.
        for (const auto &entry : std::filesystem::directory_iterator(brokenFolder)) {
            const std::string name = entry.path().filename().string();
            CommandExecuteFile file;
            file.CommandFileName = entry.path().string();
            const auto error = file.InitCommandVectorExecute();
            QVERIFY2(error && error->key == CommandExecuteFile::invalidCommandFileKey, name.c_str());
            QVERIFY2(file.CommandVector.empty(), name.c_str());
            QVERIFY2(file.settings() == defaults, name.c_str());
            ++count;
        }
        // Keeps the loop from passing on an almost empty folder; 8 is the number of files in the
        // known list.
        QVERIFY(count >= 8);
    }

    void xmlErrorIsNotReadAgainAsText()
    {
        TempFolder folder;
        // The section and the first command are complete before the fourth line breaks off. Repeat
        // must still be 0 and the vector empty afterwards, so values read before the error may not
        // reach the object. As text, the same lines would have given commands.
        writeFileBytes(
            folder.file("cut.xml"),
            "<COMMAND_FILE>\r\n<GENERAL Repeat=\"1\"/>\r\n<CMD_0 Send=\"V\"/>\r\n<CMD_1 Send=\"X\"\r\n");
        CommandExecuteFile file;
        file.CommandFileName = folder.file("cut.xml");
        const auto error = file.InitCommandVectorExecute();
        QVERIFY(error);
        QVERIFY(!file.XmlValid);
        QVERIFY(file.CommandVector.empty());
        QCOMPARE(file.General.Repeat, 0u);
        QCOMPARE(error->format("The command file %s cannot be read: %s (line %s)."),
                 "The command file " + file.CommandFileName + " cannot be read: " + error->reason + " (line 4).");
    }

    void fileThatCannotBeOpened()
    {
        TempFolder folder;
        // A folder is tried as well as a missing file, because its path exists and yet has no
        // content to read as a file.
        for (const std::string &path : {folder.file("missing.xml"), folder.path().string()}) {
            CommandExecuteFile file;
            file.CommandFileName = path;
            // The three calls run in the order written, on the same object, so a failed opening
            // must also leave the object fit for the next try.
            for (const auto &error :
                 {file.InitCommandVectorExecute(), file.InitCommandVectorXMLExecute(), file.InitCommandVectorTXTExecute()}) {
                QVERIFY(error);
                QCOMPARE(error->key, std::string(CommandExecuteFile::cannotOpenFileKey));
                QCOMPARE(error->format("The file %s cannot be opened."), "The file " + path + " cannot be opened.");
            }
            QVERIFY(file.CommandVector.empty());
            // A file that was not opened says nothing about its XML, so the flag keeps its
            // starting value, unlike after a syntax error.
            QVERIFY(file.XmlValid);
        }
    }

    // Places beyond path, reason and line are emptied; line 0 shows nothing.
    void errorTextFillsItsPlaces()
    {
        const CommandFileError error{CommandExecuteFile::invalidCommandFileKey, "a.txt", "bad", 0};
        QCOMPARE(error.format("%s: %s (%s) %s%s!"), std::string("a.txt: bad () !"));
        QCOMPARE(error.format("%s only, 100%"), std::string("a.txt only, 100%"));
        const CommandFileError numbered{CommandExecuteFile::invalidCommandFileKey, "b.txt", "cut", 7};
        QCOMPARE(numbered.format("%s:%s:%s"), std::string("b.txt:cut:7"));
    }

    void writerByteForByte()
    {
        CommandExecuteFile file;
        file.General = {1, 3};
        file.Display.Visible = 1;
        // Mode is written as a signed byte, so 255 appears as -1. The XML reader takes the low
        // byte of -1 and gets 255 again.
        file.Debug = {255, 1, 0};
        file.Protocol = {"a&b<\"c\".log", 1, 1, 1, 0, 1};
        file.CommandVector.push_back(std::make_unique<Command>("V", "", 0, 0, 1000, 1, false));
        file.CommandVector.push_back(std::make_unique<Command>("a\tb&<\"", "O\xE9K", 300, 2, 50, 3, true));
        // The largest unsigned value must be written as 4294967295, not as -1, and zeros are
        // written out although the defaults for TimeOut and Loop are 1000 and 1.
        file.CommandVector.push_back(std::make_unique<Command>("", "", 4294967295u, 0, 0, 0, false));
        // The exact layout: tabs between the attributes, CR LF after each element, and commands
        // numbered from 0. Tab and the byte E9 go out as the character references 9 and 233, which
        // keeps the text free of bytes that depend on a declared encoding.
        const std::string expected =
            "<COMMAND_FILE>\r\n"
            "<GENERAL\tRepeat=\"1\"\tLoop=\"3\"\t/>\r\n"
            "<DISPLAY\tVisible=\"1\"\t/>\r\n"
            "<DEBUG\tMode=\"-1\"\tBreakOnFaild=\"1\"\tHoldOnBreakpoint=\"0\"\t/>\r\n"
            "<PROTOCOL\tFileName=\"a&amp;b&lt;&quot;c&quot;.log\"\tSend=\"1\"\tReceive=\"1\"\tStatus=\"1\"\tDate=\"0\""
            "\tTime=\"1\"\t/>\r\n"
            "<CMD_0\tSend=\"V\"\tReceive=\"\"\tReceiveTimeOut=\"0\"\tReceiveMessages=\"0\"\tTimeOut=\"1000\""
            "\tLoop=\"1\"\tBreakpoint=\"0\"\t/>\r\n"
            "<CMD_1\tSend=\"a&#9;b&amp;&lt;&quot;\"\tReceive=\"O&#233;K\"\tReceiveTimeOut=\"300\""
            "\tReceiveMessages=\"2\"\tTimeOut=\"50\"\tLoop=\"3\"\tBreakpoint=\"1\"\t/>\r\n"
            "<CMD_2\tSend=\"\"\tReceive=\"\"\tReceiveTimeOut=\"4294967295\"\tReceiveMessages=\"0\"\tTimeOut=\"0\""
            "\tLoop=\"0\"\tBreakpoint=\"0\"\t/>\r\n"
            "</COMMAND_FILE>\r\n";
        QCOMPARE(file.xmlText(), expected);

        TempFolder traces;
        // The store function takes its folder from this setting, so it has to be set before the
        // call.
        platform::setTraceFolder(traces.path());
        // The old content is longer than the new text; if the file were not cut, the remaining x
        // characters would show in the comparison.
        writeFileBytes(traces.file("store_test.xml"), std::string(5000, 'x')); // truncated
        QVERIFY(file.StoreCommandVectorXMLExecute());
        QCOMPARE(readFileBytes(traces.file("store_test.xml")), expected);

        // A planted link is not followed.
        std::filesystem::remove(traces.file("store_test.xml"));
        writeFileBytes(traces.file("other"), "mine");
        // The old file had to be removed first, since a link cannot be created under a name that
        // exists. Storing must then return false and leave the target's content alone.
        std::filesystem::create_symlink(traces.file("other"), traces.file("store_test.xml"));
        QVERIFY(!file.StoreCommandVectorXMLExecute());
        QCOMPARE(readFileBytes(traces.file("other")), std::string("mine"));
        // The setting holds for the whole process, so it is put back for the tests that follow.
        platform::setTraceFolder({});
    }

    void roundTrip()
    {
        CommandExecuteFile file;
        file.General = {1, 7};
        file.Display.Visible = 1;
        file.Debug = {1, 1, 1};
        file.Protocol = {"logs\\r\xE9sult.txt", 1, 0, 1, 1, 0};
        std::string everyByte;
        // Starts at 0x20 because XML 1.0 allows no control characters below it except tab, CR and
        // LF, which are added after the loop. Those three survive only as character references: a
        // parser turns them into spaces when they stand raw in an attribute.
        for (int c = 0x20; c < 0x100; ++c)
            everyByte += static_cast<char>(c);
        everyByte += "\t\r\n";
        // The reply text "&lt;" is meant literally and must come back as four characters. If the
        // writer left the ampersand as it is, the reader would return a single "<".
        file.CommandVector.push_back(std::make_unique<Command>(everyByte, "&lt;", 1, 2, 3, 4, true));
        // Varies the values over 20 commands: timeouts from 0 to 190, loops 0, 1 and 2 in turn,
        // and a breakpoint on each even one, so that a lost or shifted command is noticed.
        for (int i = 0; i < 20; ++i)
            file.CommandVector.push_back(
                std::make_unique<Command>("C" + std::to_string(i), "OK", 0, 0, 10u * i, i % 3, i % 2 == 0));

        Read back(file.xmlText(), true);
        QVERIFY(!back.error);
        QVERIFY(back.file.settings() == file.settings());
        // Secures the indexing below, as both vectors are walked with one index.
        QCOMPARE(back.file.CommandVector.size(), file.CommandVector.size());
        for (std::size_t i = 0; i < file.CommandVector.size(); ++i)
            QVERIFY2(*back.file.CommandVector[i] == *file.CommandVector[i], qPrintable(describe(*back.file.CommandVector[i])));

        file.DeleteCommandVectorExecute();
        QVERIFY(file.CommandVector.empty());
    }
};

// Runs with a QCoreApplication only, so the test needs no display; a test that opens widgets would
// need QTEST_MAIN.
QTEST_GUILESS_MAIN(CommandExecuteFileTest)
#include "CommandExecuteFileTest.moc"
