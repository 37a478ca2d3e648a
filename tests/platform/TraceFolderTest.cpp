/*
 * Checks where trace files go, who may enter their folder and what opening them does to text
 * already there. Each test points XDG_STATE_HOME at a temporary folder and puts the old value back
 * at its end.
 */
#include "TraceFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty string.
std::string contents(const std::filesystem::path &file)
{
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// XDG_STATE_HOME pointed at a temporary folder for one test.
class StateHome {
public:
    explicit StateHome(const std::filesystem::path &folder)
    {
        if (const char *old = std::getenv("XDG_STATE_HOME"))
            m_old = old;
        ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
        // Clears a folder set earlier, so that the next lookup goes by the variable.
        platform::setTraceFolder({});
    }
    ~StateHome()
    {
        if (m_old.empty())
            ::unsetenv("XDG_STATE_HOME");
        else
            ::setenv("XDG_STATE_HOME", m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

} // namespace

TEST(TraceFolder, IsCreatedBelowTheStateHomeForTheOwnerOnly)
{
    TempFolder temp;
    // The state folder does not exist yet, so it has to be created along with the one below it.
    StateHome home(temp.path() / "state");
    const auto folder = platform::traceFolder();
    EXPECT_EQ(folder, temp.path() / "state" / "tarnelconfigurationtool");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(TraceFolder, TruncatesOrAppendsAsAsked)
{
    TempFolder temp;
    // Declared after the temporary folder, so the variable is restored before that folder goes.
    StateHome home(temp.path());
    {
        platform::TraceFile first("main.log", platform::TraceOpen::Truncate);
        first.line("run 1");
    }
    {
        platform::TraceFile second("main.log", platform::TraceOpen::Truncate);
        second.line("run 2");
        platform::TraceFile shared("telnet.log", platform::TraceOpen::Append);
        shared.line("a");
    }
    // This file is still open when the contents are compared, so a line must reach the disk
    // without waiting for the close.
    platform::TraceFile again("telnet.log", platform::TraceOpen::Append);
    again.line("b");
    EXPECT_EQ(contents(temp.path() / "tarnelconfigurationtool" / "main.log"), "run 2\n");
    EXPECT_EQ(contents(temp.path() / "tarnelconfigurationtool" / "telnet.log"), "a\nb\n");
}

TEST(TraceFolder, NeverFollowsAPlantedLink)
{
    TempFolder temp;
    StateHome home(temp.path());
    const auto victim = temp.path() / "victim.txt";
    {
        std::ofstream(victim) << "keep me\n";
    }
    const auto folder = platform::traceFolder();
    std::filesystem::create_symlink(victim, folder / "main.log");
    // Following the link would empty the victim already at the open, before any line is written.
    platform::TraceFile trace("main.log", platform::TraceOpen::Truncate);
    EXPECT_FALSE(trace.isOpen());
    // Writing to a trace that did not open does nothing.
    trace.line("must go nowhere");
    EXPECT_EQ(contents(victim), "keep me\n");
}
