/*
 * Runs the savestream program through the shell and checks its exit status, its two outputs and
 * the files it leaves behind. The status is 0 for success, 1 when a file cannot be used and 2 for
 * a wrong command line. A run overwrites out.txt and err.txt, so out and err speak of the latest
 * run and have to be asked before the next one. Packed files are also read with KelSaveIFStream
 * inside the test, so the tool is not measured by itself alone.
 */
#include "KelSaveBasicIFStream.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace {

class SaveStreamTool : public ::testing::Test {
protected:
    // Runs the tool with its output and errors in files; gives the exit status.
    int run(const std::string &arguments)
    {
        // The shell splits this text, so the arguments and paths must hold no blanks or special
        // characters.
        const std::string command = std::string(KEL_STAGE_BIN) + "/savestream " + arguments + " >" +
                                    folder.file("out.txt") + " 2>" + folder.file("err.txt");
        const int status = std::system(command.c_str());
        // A tool ended by a signal has no exit status; -1 matches none of the expected values.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return readFileBytes(folder.file("out.txt")); }
    std::string err() const { return readFileBytes(folder.file("err.txt")); }

    TempFolder folder;
    std::string source = folder.file("source.txt");
    std::string packed = folder.file("packed.cfg");
    // The length is given because the text holds a NUL; 26 is also the size the check command has
    // to report.
    const std::string payload = std::string("line 1 \n{\"panel\"}  \xFF\0 end ", 26);
};

} // namespace

TEST_F(SaveStreamTool, PacksAndUnpacksPlainAndScrambled)
{
    writeFileBytes(source, payload);
    for (const bool scramble : {false, true}) {
        const std::string flag = scramble ? "--scramble " : "";
        ASSERT_EQ(run("pack " + flag + source + " " + packed), 0) << err();
        KelSaveIFStream in(packed, std::ios::in, scramble);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), payload);

        EXPECT_EQ(run("unpack " + flag + packed + " " + folder.file("back.txt")), 0) << err();
        EXPECT_EQ(readFileBytes(folder.file("back.txt")), payload);
        // A "-" as the target sends the payload to the standard output.
        EXPECT_EQ(run("unpack " + flag + packed + " -"), 0) << err();
        EXPECT_EQ(out(), payload);
        // check needs no flag even for a scrambled file, since the checksum covers the stored
        // bytes.
        EXPECT_EQ(run("check " + packed), 0) << err();
        KelSaveIFStream stored(packed, std::ios::in, scramble);
        std::ostringstream time;
        time << stored.buffer().time();
        // Name and time differ from run to run, so they are read back from the file instead of
        // being spelled out.
        EXPECT_EQ(out(), packed + ": valid container\nname: " + stored.buffer().userName() + "\ntime: " +
                             time.str() + "\nsize: 26 payload bytes\n");
    }
}

TEST_F(SaveStreamTool, HelpGoesToTheStandardOutput)
{
    EXPECT_EQ(run("--help"), 0);
    // Searching backwards from position 0 can match at the start alone, so this is a test for a
    // prefix.
    EXPECT_EQ(out().rfind("usage: savestream pack", 0), 0u) << out();
    EXPECT_EQ(err(), "");
}

TEST_F(SaveStreamTool, AScrambledFileUnpackedPlainIsRefused)
{
    writeFileBytes(source, "\"communication\" \"STRUCTURE\" 1 {\n  \"baudrate\" \"BYTE\" 2\n}\n");
    ASSERT_EQ(run("pack --scramble " + source + " " + packed), 0) << err();
    const std::string back = folder.file("back.txt");
    // The container itself is valid and its checksum fits, so the refusal has to come from how the
    // payload looks.
    EXPECT_EQ(run("unpack " + packed + " " + back), 1);
    EXPECT_EQ(err(), "savestream: " + packed + " looks scrambled: unpack it with --scramble\n");
    // The refusal must come before the output file is made.
    EXPECT_FALSE(std::filesystem::exists(back));
    EXPECT_EQ(run("unpack --scramble " + packed + " " + back), 0) << err();
    EXPECT_EQ(readFileBytes(back), readFileBytes(source));
}

TEST_F(SaveStreamTool, ATruncatedContainerNamesWhatIsMissing)
{
    writeFileBytes(source, payload);
    ASSERT_EQ(run("pack " + source + " " + packed), 0);
    const std::string whole = readFileBytes(packed);
    // Keeps what stands before the first occurrence of the text.
    const auto cutAt = [&](const std::string &text) { return whole.substr(0, whole.find(text)); };
    // An element that has begun is named by its closing tag, one that has not by its opening tag.
    // Cut at "end ", the data element is open, which gives "</data>, <size>, <checksum>". The last
    // case loses three characters of the final tag, which then counts as missing.
    struct Case {
        std::string bytes;
        std::string missing;
    } cases[] = {
        {cutAt("</time>"), "</time>, <data>, <size>, <checksum>"},
        {cutAt("end "), "</data>, <size>, <checksum>"},
        {cutAt("<checksum>"), "<checksum>"},
        {whole.substr(0, whole.size() - 3), "</checksum>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing);
        const std::string cut = folder.file("cut.cfg");
        writeFileBytes(cut, c.bytes);
        EXPECT_EQ(run("check " + cut), 1);
        EXPECT_EQ(err(), "savestream: " + cut + ": the container is cut short: missing " + c.missing + "\n");
    }
}

TEST_F(SaveStreamTool, RefusesWhatItCannotUse)
{
    writeFileBytes(source, payload);
    ASSERT_EQ(run("pack " + source + " " + packed), 0);
    std::string damaged = readFileBytes(packed);
    // The tag and its blank take 7 characters, so this is the third payload byte: "line" becomes
    // "lioe", and the tags stay whole.
    damaged[damaged.find("<data> ") + 9] ^= 0x01;
    writeFileBytes(folder.file("damaged.cfg"), damaged);

    // The message is a part to be found in the error output, not the whole text. check takes no
    // --scramble, so that call counts as wrong usage.
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"check " + source, 1, "is not a save-stream container"},
        {"unpack " + source + " -", 1, "is not a save-stream container"},
        {"check " + folder.file("damaged.cfg"), 1, "invalid checksum in stream"},
        {"check " + folder.file("missing.cfg"), 1, "cannot read"},
        {"check " + folder.path().string(), 1, "cannot read"},
        {"pack " + folder.path().string() + " " + folder.file("x.cfg"), 1, "cannot read"},
        {"pack " + source + " " + folder.file("no/folder/x.cfg"), 1, "cannot create"},
        {"pack " + source, 2, "usage"},
        {"check --scramble " + packed, 2, "usage"},
        {"", 2, "usage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(c.arguments), c.status);
        EXPECT_NE(err().find(c.message), std::string::npos) << err();
    }

    // An output that cannot be written is reported and left as it was.
    std::filesystem::create_directory(folder.file("empty"));
    // An empty folder is the telling case, because removing it to make room for the output would
    // succeed.
    EXPECT_EQ(run("unpack " + packed + " " + folder.file("empty")), 1);
    EXPECT_NE(err().find("cannot write"), std::string::npos) << err();
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("empty")));
}
