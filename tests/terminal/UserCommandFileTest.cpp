// The User Command File: the reading rules and the stored-text codec (what
// a stored line sends), the writer's line rules, a round trip of every byte
// 0x00 to 0x7F through save, reload and a function key, a new file's bytes,
// the safe save, the read-only rule, the hot-key labels, the settings value
// and its data folder, and the placeholders of language texts.
#include "FileSizeLimit.h"
#include "FramedSerialChannel.h"
#include "KelRegistry.h"
#include "OpenTerminal.h"
#include "ReplaceFile.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TempFolder.h"
#include "TerminalHost.h"
#include "UserCommandFile.h"

#include <QLineEdit>
#include <QtTest>

#include <sys/stat.h>

using namespace std::chrono_literals;
using usercommands::Entry;

namespace {

// The writer is expected to produce exactly this line, CR LF included. Reading is looser: other
// letter case and plain LF line ends are also accepted.
constexpr const char *header = "[UserCommandFile]\r\n";

// Goes by the array's length, not by a terminator, so a NUL inside a row's data survives the
// conversion.
std::string bytes(const QByteArray &array)
{
    return array.toStdString();
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. The
// struct starts zeroed, so a name that stat cannot find gives 0.
mode_t modeOf(const std::string &file)
{
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

// The names in the folder, to see that a save leaves no temporary file.
QStringList folderNames(const TempFolder &folder)
{
    // QDir sorts by name unless told otherwise, so callers can compare with a fixed list:
    // "link.ucf" comes before "user.ucf".
    return QDir(QString::fromStdString(folder.path().string())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. The last one points the XDG
// variables at temporary folders for the rest of the process, so a slot added after it would run
// with those settings.
class UserCommandFileTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds this function by its name and runs readingRulesAndCodec() once for each row.
    // An empty name in a row means that the file must give no entries at all.
    void readingRulesAndCodec_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("sent"); // the payload of F(index + 1); empty: nothing sent
        // Has to be a QByteArray: with two plain character pointers the + in the rows below would
        // not compile.
        const QByteArray h = header;
        QTest::newRow("quoted") << h + "Version=\"V\"\r\n" << 0 << QByteArray("Version") << QByteArray("V")
                                << QByteArray("V");
        QTest::newRow("without quotes") << h + "Name=abc\r\n" << 0 << QByteArray("Name") << QByteArray("abc")
                                        << QByteArray("abc");
        QTest::newRow("blanks around") << h + "  Name \t=  abc  \r\n" << 0 << QByteArray("Name") << QByteArray("abc")
                                       << QByteArray("abc");
        // Blanks are trimmed outside the quotes only. Quoting is therefore the way to keep leading
        // and trailing blanks in a command.
        QTest::newRow("blanks inside quotes") << h + "Name=\"  a b  \"\r\n" << 0 << QByteArray("Name")
                                              << QByteArray("  a b  ") << QByteArray("  a b  ");
        // Only the outermost pair is removed: ""x"" is read as "x" with one pair left, and those
        // quotes are sent too.
        QTest::newRow("one pair of quotes") << h + "Q=\"\"x\"\"\r\n" << 0 << QByteArray("Q") << QByteArray("\"x\"")
                                            << QByteArray("\"x\"");
        // A quote is removed only together with its partner at the other end. A single one belongs
        // to the command.
        QTest::newRow("half a quote") << h + "Q=\"open\r\n" << 0 << QByteArray("Q") << QByteArray("\"open")
                                      << QByteArray("\"open");
        // The first equals sign divides name from value, and later ones are ordinary text.
        QTest::newRow("equals in the value") << h + "R=R=1\r\n" << 0 << QByteArray("R") << QByteArray("R=1")
                                             << QByteArray("R=1");
        // Stored control characters carry the top bit: 0x8d is read as 0x0d and 0x8a as 0x0a.
        QTest::newRow("carriage return, line feed")
            << h + "Cr=\"A\x8d\x8a\"\r\n" << 0 << QByteArray("Cr") << QByteArray("A\r\n") << QByteArray("A\r\n");
        // The entry keeps all four bytes A, B, NUL, C, but the send stops before the NUL, so only
        // AB goes out. The C is written as \x43 because a plain C after \x80 would be taken as
        // another hex digit.
        QTest::newRow("0x80 is a NUL and ends the send")
            << h + QByteArray("Nul=AB\x80\x43\r\n", 11) << 0 << QByteArray("Nul") << QByteArray("AB\0C", 4)
            << QByteArray("AB");
        // Decoding clears the top bit, so 0xff becomes 0x7f and both bytes arrive as the same
        // character.
        QTest::newRow("0x7f and 0xff") << h + "Del=\x7f\xff\r\n" << 0 << QByteArray("Del") << QByteArray("\x7f\x7f")
                                       << QByteArray("\x7f\x7f");
        // The dropped repeat takes no place in the list: Reset is entry 1 and therefore on F2, not
        // F3.
        QTest::newRow("repeated key, other case: the first counts")
            << h + "Version=\"V\"\r\nVERSION=\"second\"\r\nReset=R\r\n" << 1 << QByteArray("Reset")
            << QByteArray("R") << QByteArray("R");
        // Lines before the section, lines without a name and lines without an equals sign are
        // skipped and take no index, so A is entry 0 and on F1.
        QTest::newRow("section in other case, LF lines")
            << QByteArray("junk=1\n[usercommandfile]\n=nokey\nnoequals\nA=1\n") << 0 << QByteArray("A")
            << QByteArray("1") << QByteArray("1");
        // Keys of a following section must not leak into the list.
        QTest::newRow("empty section") << QByteArray("[UserCommandFile]\r\n[Other]\r\nx=1\r\n") << 0 << QByteArray()
                                       << QByteArray() << QByteArray();
        QTest::newRow("no section") << QByteArray("[Other]\r\nx=1\r\n") << 0 << QByteArray() << QByteArray()
                                    << QByteArray();
    }
    // Checks each row twice: by parsing the bytes directly, and by offering the same bytes as a
    // file to a terminal and pressing the function key. The second way also covers what reaches
    // the serial line.
    void readingRulesAndCodec()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, index);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, sent);
        const auto list = usercommands::entries(usercommands::IniFile::parse(bytes(file)));
        if (name.isEmpty()) {
            QVERIFY(list.empty());
        } else {
            QVERIFY(index < static_cast<int>(list.size()));
            // The extra parentheses are needed because the macro would otherwise split its
            // arguments at the comma inside the braces.
            QCOMPARE(list[index], (Entry{bytes(name), bytes(command)}));
        }
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        OpenTerminal terminal;
        TempFolder folder;
        writeFileBytes(folder.file("user.ucf"), bytes(file));
        terminal.offer(folder.file("user.ucf"), index + 1);
        // Qt numbers the function keys consecutively, so index 1 gives F2. That holds for this
        // table, whose indexes are 0 and 1.
        QTest::keyClick(terminal.form->TerminalCommandLine, static_cast<Qt::Key>(Qt::Key_F1 + index));
        // Silence can only be shown by waiting, so these rows cost the full 100 ms. The other
        // branch goes on as soon as the bytes are there.
        if (sent.isEmpty()) {
            QVERIFY(!channel.device().waitForBytes(1, 100ms));
        } else {
            // The frame adds three bytes to the payload: for "V" the test waits for 4 bytes, then
            // compares the whole frame.
            QVERIFY(channel.device().waitForBytes(sent.size() + 3, 2000ms));
            QCOMPARE(channel.device().received(), frame(bytes(sent)));
        }
    }

    void storedTextRule()
    {
        // Encoding sets the top bit of 0x00 to 0x1f and clears it in bytes from 0x80 up; 0x20 to
        // 0x7f stay. So 0x1f becomes 0x9f, while 0xe4 becomes 0x64, the letter d. Texts with a NUL
        // need an explicit length, or they would end at it.
        const struct {
            std::string raw, stored, back;
        } cases[] = {
            {"\r\n", "\x8d\x8a", "\r\n"},
            {std::string(1, '\0'), "\x80", std::string(1, '\0')},
            {"\x1f \x7f", "\x9f \x7f", "\x1f \x7f"},
            {"\xe4", "\x64", "d"}, // cannot be stored: comes back changed
            {"\x80\xff", std::string("\0\x7f", 2), std::string("\0\x7f", 2)},
        };
        for (const auto &c : cases) {
            QCOMPARE(usercommands::encodeStoredText(c.raw), c.stored);
            QCOMPARE(usercommands::decodeStoredText(c.stored), c.back);
            // storable() has to agree with the round trip: true exactly when decoding gives back
            // the raw text.
            QCOMPARE(usercommands::storable(c.raw), c.raw == c.back);
        }
    }

    void writerLineRules()
    {
        auto file = usercommands::IniFile::parse("; kept\r\n[UserCommandFile]\r\nA=1\r\n  a = 2 \r\nB=\"x\"\r\n\r\n"
                                                 "[Other]\r\nA=other\r\n");
        // Section and key match without regard to case. The first matching line is replaced whole
        // and takes the caller's spelling, so "A=1" becomes a="new"; the later duplicate "  a = 2
        // " stays untouched. Quotes are part of the value passed in, setValue() adds none.
        file.setValue("usercommandfile", "a", "\"new\"");
        // A new key goes below the section's last key line, here B, and so above the blank line
        // that separates the sections.
        file.setValue("UserCommandFile", "C", "3");
        // An unknown section is added at the end of the file together with its key.
        file.setValue("Third", "K", "v");
        QCOMPARE(file.text(), std::string("; kept\r\n[UserCommandFile]\r\na=\"new\"\r\n  a = 2 \r\nB=\"x\"\r\nC=3\r\n\r\n"
                                          "[Other]\r\nA=other\r\n[Third]\r\nK=v\r\n"));
        // The duplicate is listed once, in the place of its first line and with the spelling that
        // line now has.
        QCOMPARE(file.keys("UserCommandFile"), (std::vector<std::string>{"a", "B", "C"}));
        QCOMPARE(file.value("Other", "a"), std::optional<std::string>("other"));
        // A section without keys takes the first one below its header.
        auto empty = usercommands::IniFile::parse("[UserCommandFile]\n[Other]\nx=1\n");
        empty.setValue("UserCommandFile", "N", "1");
        // The text was parsed with LF line ends, but text() writes CR LF throughout.
        QCOMPARE(empty.text(), std::string("[UserCommandFile]\r\nN=1\r\n[Other]\r\nx=1\r\n"));

        // A whole list: quoted stored texts; a later name in other case
        // replaces the earlier line; unnamed rows are not written.
        QCOMPARE(usercommands::fileText({{"Version", "V"}, {"", "lost"}, {"Cr", "A\r\n"}, {"VERSION", "W"}}),
                 std::string(header) + "VERSION=\"W\"\r\nCr=\"A\x8d\x8a\"\r\n");
        QCOMPARE(usercommands::fileText({}), std::string(header));
    }

    void everyByteSurvivesSaveReloadAndSend()
    {
        TempFolder folder;
        const std::string file = folder.file("bytes.ucf");
        std::vector<Entry> list;
        std::string all;
        // Stops at 0x7F because higher bytes cannot be stored unchanged. Each byte gets an entry
        // of its own, so a failed comparison can be traced to it.
        for (int b = 0; b < 0x80; ++b) {
            list.push_back({"B" + std::to_string(b), std::string(1, static_cast<char>(b))});
            // A send ends at a NUL, so it would cut this text to nothing after it. Storage of the
            // NUL is still covered by entry B0.
            if (b != 0)
                all += static_cast<char>(b);
        }
        // In front, so that it lands on F1. The list then has 129 entries, far more than there are
        // keys, and all of them must still be saved.
        list.insert(list.begin(), {"All", all});
        // save() reports by its return value: an empty text means success, anything else is the
        // error message.
        QCOMPARE(usercommands::save(file, usercommands::fileText(list)), std::string());
        const auto read = usercommands::IniFile::read(file);
        QVERIFY(read);
        QCOMPARE(usercommands::entries(*read), list);

        // F1 sends the entry with all bytes 0x01 to 0x7F, exactly.
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        OpenTerminal terminal;
        terminal.offer(file, 1);
        QTest::keyClick(terminal.form->TerminalCommandLine, Qt::Key_F1);
        QVERIFY(channel.device().waitForBytes(all.size() + 3, 2000ms));
        QCOMPARE(channel.device().received(), frame(all));
    }

    void newFileAndUnreadableFile()
    {
        TempFolder folder;
        using State = usercommands::Loaded::State;
        const std::string fresh = folder.file("new.ucf");
        const auto created = usercommands::loadOrCreate(fresh);
        QCOMPARE(created.state, State::Created);
        // The first file has its value without quotes, while fileText() writes them. Both forms
        // read back as the same entry.
        QCOMPARE(readFileBytes(fresh), std::string("[UserCommandFile]\r\nVersion=V\r\n"));
        QCOMPARE(usercommands::entries(created.file), (std::vector<Entry>{{"Version", "V"}}));
        const auto again = usercommands::loadOrCreate(fresh);
        QCOMPARE(again.state, State::Read);
        QCOMPARE(usercommands::entries(again.file), (std::vector<Entry>{{"Version", "V"}}));

        // A name that exists and cannot be read (a folder: root reads any
        // file) stays as it is.
        const std::string unreadable = folder.file("folder.ucf");
        std::filesystem::create_directory(unreadable);
        // The state must differ from CannotCreate, the error must name the path, and the returned
        // file must have no entries.
        const auto refused = usercommands::loadOrCreate(unreadable);
        QCOMPARE(refused.state, State::Unreadable);
        QVERIFY(refused.error.find(unreadable) != std::string::npos);
        QVERIFY(std::filesystem::is_directory(unreadable));
        QVERIFY(usercommands::entries(refused.file).empty());

        // A missing parent folder is reported and not created.
        const auto nowhere = usercommands::loadOrCreate(folder.file("missing/new.ucf"));
        QCOMPARE(nowhere.state, State::CannotCreate);
        QVERIFY(!nowhere.error.empty());
    }

    void saveKeepsTheOldFileOnFailure()
    {
        TempFolder folder;
        const std::string file = folder.file("user.ucf");
        const std::string old = std::string(header) + "Old=\"kept\"\r\n";
        writeFileBytes(file, old);
        ::chmod(file.c_str(), 0640);
        const std::string bigger = usercommands::fileText({{"New", std::string(4000, 'x')}});
        {
            // The new text has over 4000 bytes, so it cannot be written under a limit of 1000. The
            // inner scope ends the limit before the same save is tried again below.
            FileSizeLimit limit(1000);
            QVERIFY(limit.ok());
            const std::string error = usercommands::save(file, bigger);
            QVERIFY(error.find(file) != std::string::npos);
        }
        // A failed save must leave both the old bytes and the folder listing as they were.
        QCOMPARE(readFileBytes(file), old);
        QCOMPARE(folderNames(folder), QStringList{QStringLiteral("user.ucf")});

        // Saved: the permissions stay, and a link stays a link to its file.
        QCOMPARE(usercommands::save(file, bigger), std::string());
        QCOMPARE(readFileBytes(file), bigger);
        QCOMPARE(modeOf(file), mode_t(0640));
        const std::string link = folder.file("link.ucf");
        std::filesystem::create_symlink(file, link);
        QCOMPARE(usercommands::save(link, old), std::string());
        QVERIFY(std::filesystem::is_symlink(link));
        QCOMPARE(readFileBytes(file), old);
        QCOMPARE(folderNames(folder), (QStringList{QStringLiteral("link.ucf"), QStringLiteral("user.ucf")}));
    }

    void readOnlyRule()
    {
        TempFolder folder;
        const std::string file = folder.file("user.ucf");
        QVERIFY(!platform::isReadOnly(file)); // missing
        writeFileBytes(file, header);
        // The rule goes by the write bits alone: any one of them makes the file writable, as 0464
        // shows with the group's bit, and 0200 counts as writable though nobody may read it. The
        // first pair is spelled out to give the list its type.
        for (const auto &[mode, readOnly] : {std::pair{0444, true}, {0400, true}, {0000, true}, {0644, false},
                                             {0200, false}, {0464, false}}) {
            ::chmod(file.c_str(), mode);
            // The failure text shows the mode in decimal: 0444 appears as 292.
            QVERIFY2(platform::isReadOnly(file) == readOnly, std::to_string(mode).c_str());
        }
    }

    void hotKeyLabels()
    {
        const struct {
            int index;
            const char *label;
        } cases[] = {{0, "F1"}, {11, "F12"}, {12, "Ctrl + F1"}, {23, "Ctrl + F12"}, {24, ""}, {-1, ""}};
        for (const auto &c : cases)
            QCOMPARE(usercommands::hotKeyLabel(c.index, "Ctrl"), std::string(c.label));
        // Indexes from 12 on use the modifier: 13 - 12 + 1 gives F2.
        QCOMPARE(usercommands::hotKeyLabel(13, "Strg"), std::string("Strg + F2"));
        QCOMPARE(usercommands::ctrlText(), std::string("Ctrl")); // no language reader
        {
            // The reader's lifetime decides the language: ctrlText() follows it inside this scope
            // without being handed the reader.
            LangReader german(terminalLanguageDir + "language_de.txt", 0);
            QCOMPARE(usercommands::ctrlText(), std::string("Strg"));
        }
        QCOMPARE(usercommands::displayName("Version", 0, "Ctrl"), std::string("Version [F1]"));
        QCOMPARE(usercommands::displayName("Reset", 12, "Ctrl"), std::string("Reset [Ctrl + F1]"));
        // Index 24 is past the last of the 24 keys, so the name stands without brackets.
        QCOMPARE(usercommands::displayName("Late", 24, "Ctrl"), std::string("Late"));
    }

    void settingsValueAndDataFolder()
    {
        QTemporaryDir config;
        QTemporaryDir data;
        // Both variables must be set before the first settings access below, so that the test
        // starts without a stored value and leaves the user's own folders alone.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const std::string key = TerminalHost::key("Terminal\\Tarnel 8");
        QCOMPARE(usercommands::storedFileName(key), std::nullopt);
        // Asking for the default also stores it, as the next line shows: the value that was
        // missing before is now there.
        QCOMPARE(usercommands::storedFileNameOrDefault(key), std::string(".//default.ucf"));
        QCOMPARE(usercommands::storedFileName(key), std::optional<std::string>(".//default.ucf"));
        usercommands::storeFileName(key, "/plant/line 2.ucf");
        QCOMPARE(usercommands::storedFileNameOrDefault(key), std::string("/plant/line 2.ucf"));
        {
            KelRegistry registry;
            QVERIFY(registry.openKey(key, false));
            QCOMPARE(registry.readString("UserCmdFile"), std::string("/plant/line 2.ucf"));
        }

        const std::filesystem::path folder = data.path().toStdString() + "/tarnelconfigurationtool";
        // The default is relative and resolves into the data folder. It is normalized for the
        // comparison because the stored form contains ".//".
        QCOMPARE(usercommands::resolve(".//default.ucf").lexically_normal(), folder / "default.ucf");
        // By now the folder exists in the fresh data directory, open to its owner only.
        QCOMPARE(modeOf(folder.string()), mode_t(0700));
        QCOMPARE(usercommands::resolve("/plant/line 2.ucf"), std::filesystem::path("/plant/line 2.ucf"));
        QCOMPARE(usercommands::resolve(""), std::filesystem::path());
    }
};

// Q_OBJECT stands in a source file here, so the generated moc code has to be included after the
// class.
QTEST_MAIN(UserCommandFileTest)
#include "UserCommandFileTest.moc"
