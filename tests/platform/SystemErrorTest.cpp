#include "SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>

// Files and sockets get plain words; only a port gets the hints for the
// machine (the port name, the dialout group).
TEST(SystemError, PlainWordsAndPortHints)
{
    struct Case {
        int err;
        const char *plain;
        const char *port;
    } cases[] = {
        {ENOENT, "no such file or folder", "no such port"},
        {EACCES, "permission denied", "permission denied (is the user in group dialout?)"},
        {EPERM, "permission denied", "permission denied (is the user in group dialout?)"},
        {EBUSY, "in use", "in use"},
        {EIO, "input/output error", "device gone"},
        {ECONNREFUSED, "connection refused", "connection refused"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(platform::errorText(c.err), c.plain) << c.err;
        EXPECT_EQ(platform::portErrorText(c.err), c.port) << c.err;
    }
}
