/*
 * Writes payloads through the save-stream writer, reads them back, and compares the payload, the
 * container text around it and the outcome of failures. pack and unpack are thin wrappers around
 * writer and reader; the other helpers build containers by hand, so the layout is also checked
 * against text spelled out here. Size and checksum are stored in hex, and the checksum covers the
 * stored bytes, that is, the payload after scrambling. The two directions report trouble
 * differently: the reader throws from its constructor, while the writer sets its fail state and an
 * error text. The tests share one fixture, which gives them container.std in a temporary folder.
 */
#include "KelCRC.h"
#include "KelSaveBasicIFStream.h"
#include "KelSaveBasicIStream.h"
#include "KelSaveBasicOFStream.h"
#include "KelSaveStreamFormat.h"
#include "KelSystemInfo.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Tells whether the save worked as a whole. The state is asked after close, because an error while
// the file is being finished shows up no earlier.
bool pack(const std::string &file, const std::string &payload, bool scramble)
{
    KelSaveOFStream out(file, std::ios::out, scramble);
    out.write(payload.data(), static_cast<std::streamsize>(payload.size()));
    out.close();
    return !out.fail();
}

std::string readAll(std::istream &in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Throws when the container is refused, since the constructor of the reader checks it before a
// byte is served.
std::string unpack(const std::string &file, bool scramble)
{
    KelSaveIFStream in(file, std::ios::in, scramble);
    return readAll(in);
}

// Pads to four lowercase digits, so 10 becomes "000a", as the checksum element needs; sizes are
// written without padding.
std::string hex4(std::uint16_t value)
{
    std::ostringstream text;
    text << std::hex << std::setw(4) << std::setfill('0') << value;
    return text.str();
}

// A byte is changed by its value alone, not its position, so the length stays the same.
std::string scrambled(std::string bytes)
{
    for (char &c : bytes)
        c = KelSaveStreamFormat::scramble(c);
    return bytes;
}

// A container as the writer lays it out, for files made by hand.
std::string container(const std::string &stored, const std::string &size, const std::string &checksum)
{
    return "<name> someone </name>\n<time> 01.02.2024 03:04 </time>\n<data> " + stored + " </data>\n<size> " +
           size + " </size>\n<checksum> " + checksum + " </checksum>";
}

std::string sizeText(std::size_t n)
{
    std::ostringstream text;
    text << std::hex << n;
    return text.str();
}

std::string validContainer(const std::string &stored)
{
    // Size and checksum are both taken from the stored bytes; for a scrambled container the caller
    // has to pass them already scrambled.
    return container(stored, sizeText(stored.size()),
                     hex4(KelCRC().compute(stored.data(), stored.size(), 0)));
}

// Gives 3000 bytes, five blocks of 512 and a rest of 440, with 0xFF at both ends of the blocks.
// Taken as a signed char this byte is -1, the usual value of EOF, so a reader that mixes the two
// would stop at a block edge.
std::string blockBoundaryPayload()
{
    std::string payload(3000, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>('a' + i % 26);
    for (std::size_t boundary : {0, 511, 512, 1023, 1024, 1535, 1536, 2047, 2048, 2559, 2560, 2999})
        payload[boundary] = '\xFF';
    return payload;
}

class SaveStream : public ::testing::Test {
protected:
    TempFolder folder;
    // Initialised from folder, which therefore has to be declared before it.
    std::string file = folder.file("container.std");
};

} // namespace

TEST_F(SaveStream, RoundTripsEveryPayloadTheWriterAccepts)
{
    // Blanks at the end are hard because the layout puts its own blank before the closing tag, and
    // tags inside the payload because the first closing tag found need not be the real one. The
    // last entry gives its length, as it holds a NUL inside; the 10 also takes in the NUL that
    // ends the literal.
    const std::string payloads[] = {
        "",
        blockBoundaryPayload(),
        "ends with a blank ",
        "ends with blanks   ",
        "  ",
        "holds a blank and its own closing tag </data> in the middle",
        "looks like a whole trailer </data>\n<size> 3 </size>\n<checksum> 0000 </checksum>",
        "ends with its closing tag </data>",
        "other tags < </x> </name> <size> and a blank before < ",
        std::string("\0\xFF\n\r \t<>/", 10),
    };
    for (const bool scramble : {false, true}) {
        for (const std::string &payload : payloads) {
            SCOPED_TRACE(testing::Message() << "scramble " << scramble << ", payload of " << payload.size());
            ASSERT_TRUE(pack(file, payload, scramble));
            EXPECT_EQ(unpack(file, scramble), payload);
            std::ifstream raw(file, std::ios::binary);
            // Reads the same container a second way, over a stream that is already open. That
            // stream is declared first and so outlives its reader.
            KelSaveIStream over(raw, scramble, true);
            EXPECT_EQ(readAll(over), payload);
        }
    }
}

TEST_F(SaveStream, FileLayoutIsByteExact)
{
    const std::string payload = blockBoundaryPayload();
    for (const bool scramble : {false, true}) {
        ASSERT_TRUE(pack(file, payload, scramble));
        const std::string bytes = readFileBytes(file);
        // The name depends on the user running the test, so it is asked from the system, and the
        // time is merely checked for its form; the rest is compared byte by byte.
        const std::string head = "<name> " + KelSystemInfo::getUserName() + " </name>\n<time> ";
        ASSERT_EQ(bytes.substr(0, head.size()), head);
        // A time such as "01.02.2024 03:04" is 16 characters long.
        const std::string time = bytes.substr(head.size(), 16);
        std::istringstream timeText(time);
        KelSystemInfo::Time parsed;
        EXPECT_TRUE(timeText >> parsed) << time;
        const std::string stored = scramble ? scrambled(payload) : payload;
        // The size bb8 is 3000 in hex.
        const std::string rest = " </time>\n<data> " + stored + " </data>\n<size> bb8 </size>\n<checksum> " +
                                 hex4(KelCRC().compute(stored.data(), stored.size(), 0)) + " </checksum>";
        EXPECT_EQ(bytes.substr(head.size() + 16), rest);
    }

    ASSERT_TRUE(pack(file, "", true));
    const std::string bytes = readFileBytes(file);
    // An empty payload leaves two blanks between the tags, one belonging to each tag, and the
    // checksum over no bytes is 0000.
    EXPECT_NE(bytes.find("\n<data>  </data>\n<size> 0 </size>\n<checksum> 0000 </checksum>"),
              std::string::npos);
    EXPECT_EQ(bytes.back(), '>');
}

TEST_F(SaveStream, ScrambledFileReadPlainGivesTheStoredBytes)
{
    ASSERT_TRUE(pack(file, "Text 1", true));
    // The checksum fits the stored bytes whatever the flag says, so a wrong flag raises no error
    // and the caller gets scrambled text.
    EXPECT_EQ(unpack(file, false), scrambled("Text 1"));
}

TEST_F(SaveStream, DamagedOrMissingContainerIsRefused)
{
    ASSERT_TRUE(pack(file, blockBoundaryPayload(), true));
    const std::string good = readFileBytes(file);
    // The 7 is the length of "<data> ", which leads to the first payload byte.
    const std::size_t payloadStart = good.find("<data> ") + 7;
    std::string flipped = good;
    // Changes one bit in the middle of the payload and keeps the length, so the tags and the size
    // still fit and the checksum has to reveal it.
    flipped[payloadStart + 1500] ^= 0x10;
    std::string noChecksum = good.substr(0, good.find("<checksum>"));
    const std::string cases[] = {flipped, noChecksum, "", "plain text, no container"};
    for (const std::string &bytes : cases) {
        writeFileBytes(file, bytes);
        try {
            KelSaveIFStream in(file, std::ios::in, true);
            ADD_FAILURE() << "accepted " << bytes.substr(0, 40);
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "invalid checksum in stream");
        }
    }
    // A missing file and a folder in place of a file give the same exception text as a damaged
    // container, so callers cannot tell them apart by it.
    for (const std::string &unreadable : {folder.file("missing.std"), folder.path().string()}) {
        try {
            KelSaveIFStream in(unreadable, std::ios::in, true);
            ADD_FAILURE() << "accepted " << unreadable;
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "invalid checksum in stream") << unreadable;
        }
    }
}

TEST_F(SaveStream, ContainersMadeByHandStayReadable)
{
    // The size limits what is served but not what is checked: with "abcdef" and size 2 the
    // checksum covers six bytes, and "ab" comes out. A size of ff, 255, over three stored bytes
    // gives those three.
    struct Case {
        const char *what;
        std::string bytes;
        std::string payload;
    } cases[] = {
        {"foreign tags between the elements",
         "<head> x </head>\n" + validContainer("abc").insert(0, "<note> ignored </note>\n"), "abc"},
        {"elements in another order",
         "<checksum> " + hex4(KelCRC().compute("abc", 3, 0)) +
             " </checksum>\n<size> 3 </size>\n<data> abc </data>",
         "abc"},
        {"a repeated data element, the later one counts", "<data> old </data>\n" + validContainer("new"),
         "new"},
        {"a size below the payload cuts it short",
         container("abcdef", "2", hex4(KelCRC().compute("abcdef", 6, 0))), "ab"},
        {"a size above the payload serves the payload",
         container("abc", "ff", hex4(KelCRC().compute("abc", 3, 0))), "abc"},
        {"a zero size with checksum 0000 is empty", container("abc", "0", "0000"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(file, c.bytes);
        EXPECT_EQ(unpack(file, false), c.payload);
    }
}

TEST_F(SaveStream, NameAndTimeAreReadBack)
{
    writeFileBytes(file, "<name> first second </name>\n<time> 05.03.2024 09:07 </time>\n<data>  </data>\n"
                         "<size> 0 </size>\n<checksum> 0000 </checksum>");
    KelSaveIFStream in(file, std::ios::in, true);
    // Reading the name stops at the first blank, so "first second" comes back as "first".
    EXPECT_EQ(in.buffer().userName(), "first");
    EXPECT_EQ(in.buffer().time(), KelSystemInfo::Time(5, 3, 2024, 9, 7, 0, 0));
    in.close();
    EXPECT_EQ(in.get(), EOF);
}

TEST_F(SaveStream, PayloadIsServedInBlocksWithPutBack)
{
    std::string payload(1300, 'x');
    // 512 is no multiple of 251, so bytes at the same place in neighbouring blocks differ and a
    // repeated or skipped block would be noticed.
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i % 251);
    ASSERT_TRUE(pack(file, payload, true));
    KelSaveIFStream in(file, std::ios::in, true);
    // Reading goes on after this close, so the payload must not depend on the file staying open.
    in.close();
    // One byte more than a block, which forces a refill.
    std::string first(513, '\0');
    ASSERT_TRUE(in.read(first.data(), 513));
    // The refill at 512 keeps the last 4 bytes of the previous block.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(in.unget());
    // Five steps back from 513 lead to 508: one byte of the new block and the four kept from the
    // old one.
    std::string again(5, '\0');
    ASSERT_TRUE(in.read(again.data(), 5));
    EXPECT_EQ(again, payload.substr(508, 5));
    // Two blocks of 512 have been taken by now, which leaves 276 of the 1300 bytes; stepping back
    // does not change that.
    EXPECT_EQ(in.buffer().remainingSize(), 1300 - 1024);
    EXPECT_EQ(readAll(in), payload.substr(513));
}

TEST_F(SaveStream, FailedSaveLeavesTheOldFileIntact)
{
    ASSERT_TRUE(pack(file, "old contents", true));
    const std::string old = readFileBytes(file);
    // Counts what lies in the folder besides the container, such as a temporary file that a failed
    // save left behind.
    const auto leftovers = [&] {
        std::size_t count = 0;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            count += entry.path().filename() != "container.std";
        return count;
    };

    {
        KelSaveOFStream out(folder.file("no/such/folder/x.std"), std::ios::out, true);
        EXPECT_TRUE(out.fail());
        EXPECT_FALSE(out.is_open());
        EXPECT_EQ(out.errorText(), "cannot create " + folder.file("no/such/folder/x.std") +
                                       ": no such file or folder");
        // Writing and closing after a failed open must do no harm and must not clear the failure.
        out << "payload";
        out.close();
        EXPECT_TRUE(out.fail());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("no")));

    {
        // A file size limit stands in for a full disk.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write beyond the limit returns an error; by default it would
        // end the test process.
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Far below the 100000 bytes written next. The hard limit stays as it was, so the old soft
        // limit can be set again without special rights.
        limit.rlim_cur = 8192;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        {
            KelSaveOFStream out(file, std::ios::out, true);
            out << std::string(100000, 'y');
            out.close();
            EXPECT_TRUE(out.fail());
            EXPECT_FALSE(out.errorText().empty());
        }
        // The limit holds for the whole process, so it is lifted before other code writes files.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_EQ(readFileBytes(file), old);
    EXPECT_EQ(leftovers(), 0u);

    // Root passes the permission checks, so the saves below would succeed for it.
    if (geteuid() != 0) {
        // A read-only file in a writable folder is not replaced either.
        std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        {
            KelSaveOFStream out(file, std::ios::out, true);
            out << "new";
            out.close();
            EXPECT_TRUE(out.fail());
        }
        std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        EXPECT_EQ(readFileBytes(file), old);
        EXPECT_EQ(leftovers(), 0u);

        // Now the file itself is writable but its folder takes no new entries, and the save still
        // has to fail without touching the old bytes.
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        KelSaveOFStream out(file, std::ios::out, true);
        out << "new";
        out.close();
        EXPECT_TRUE(out.fail());
        // Given back so that the folder can be emptied afterwards.
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        EXPECT_EQ(readFileBytes(file), old);
        EXPECT_EQ(leftovers(), 0u);
    }
    EXPECT_EQ(unpack(file, true), "old contents");
}

TEST_F(SaveStream, SaveThroughASymbolicLinkReplacesItsFileAndKeepsTheLink)
{
    ASSERT_TRUE(pack(file, "old contents", true));
    const std::string link = folder.file("link.std");
    std::filesystem::create_symlink(file, link);
    ASSERT_TRUE(pack(link, "new contents", true));
    // Putting a new file in place under the name of the link would turn the link into a plain file
    // and leave the target old.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(unpack(file, true), "new contents");
    // The two entries are the container and the link; a third would be a leftover of the save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}
