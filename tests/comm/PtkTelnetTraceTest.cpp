#include "PtkTelnetTrace.h"

#include "TempFolder.h"
#include "TraceFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST(PtkTelnetTrace, AppendsAndNeverTruncates)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("telnet-trace-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    PtkTelnetTrace::setFolder(folder);
    {
        std::ofstream other(folder / "telnet.log");
        other << "another module's line\n";
    }
    openTelnetLogs();
    PtkTelnetTrace::write(PtkTelnetTrace::File::Traffic, "PC:  V");
    closeTelnetLogs();
    openTelnetLogs(); // a second start of a module
    PtkTelnetTrace::write(PtkTelnetTrace::File::Traffic, "Quilby: V1");
    PtkTelnetTrace::write(PtkTelnetTrace::File::Client, "connected");
    closeTelnetLogs();
    PtkTelnetTrace::setFolder({});

    std::ifstream traffic(folder / "telnet.log");
    std::string all((std::istreambuf_iterator<char>(traffic)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "another module's line\nPC:  V\nQuilby: V1\n");
    std::ifstream client(folder / "telnet_client.log");
    std::string line;
    std::getline(client, line);
    EXPECT_EQ(line, "connected");
    std::filesystem::remove_all(folder);
}

TEST(PtkTelnetTrace, WritesToTheTraceFolderByDefault)
{
    TempFolder temp;
    const char *old = std::getenv("XDG_STATE_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_STATE_HOME", temp.path().c_str(), 1);
    platform::setTraceFolder({});
    PtkTelnetTrace::setFolder({});
    PtkTelnetTrace::write(PtkTelnetTrace::File::Client, "connected");
    closeTelnetLogs();
    if (saved.empty())
        ::unsetenv("XDG_STATE_HOME");
    else
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);

    std::ifstream client(temp.path() / "tarnelconfigurationtool" / "telnet_client.log");
    std::string line;
    std::getline(client, line);
    EXPECT_EQ(line, "connected");
}

TEST(PtkTelnetTrace, AFullFileBecomesDotOneAndANewOneStarts)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("telnet-trace-limit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    PtkTelnetTrace::setFolder(folder);
    PtkTelnetTrace::setSizeLimit(100);
    // 30 bytes each with the line end.
    const auto line = [](int i) { return std::string(28, 'a') + std::to_string(i); };
    for (int i = 0; i < 10; ++i)
        PtkTelnetTrace::write(PtkTelnetTrace::File::Traffic, line(i));
    PtkTelnetTrace::write(PtkTelnetTrace::File::Traffic, "newest");
    closeTelnetLogs();
    PtkTelnetTrace::setSizeLimit(PtkTelnetTrace::defaultSizeLimit);
    PtkTelnetTrace::setFolder({});

    const auto read = [&](const char *name) {
        std::ifstream in(folder / name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Three lines fit below the limit: line 9 and the newest in the file,
    // lines 6 to 8 in ".1"; everything older is gone.
    EXPECT_EQ(read("telnet.log"), line(9) + "\n" + "newest\n");
    EXPECT_EQ(read("telnet.log.1"), line(6) + "\n" + line(7) + "\n" + line(8) + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "telnet.log.1.1"));
    EXPECT_LE(std::filesystem::file_size(folder / "telnet.log"), 100u);
    std::filesystem::remove_all(folder);
}
