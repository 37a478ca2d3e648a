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
