/*
 * Turns errno values into short clauses that can follow a prefix such as "cannot send: ". The
 * serial port variant words the cases that read differently for a device and passes the rest on to
 * the general one.
 */
#include "SystemError.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform {

std::string errorText(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOENT:
        return "no such file or folder";
    case EBUSY:
        return "in use";
    default: {
        // The system's words, in the lower case of a clause.
        std::string text = std::strerror(err);
        // Only a lone capital is lowered: "Connection refused" becomes "connection refused", while
        // a text that starts with two capitals keeps them.
        if (!text.empty() && std::isupper(static_cast<unsigned char>(text[0])) &&
            (text.size() < 2 || !std::isupper(static_cast<unsigned char>(text[1]))))
            text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return text;
    }
    }
}

std::string portErrorText(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return "permission denied (is the user in group dialout?)";
    case ENOENT:
        return "no such port";
    case EBUSY:
    case EWOULDBLOCK:
        return "in use";
    case ENXIO:
    case ENODEV:
    case EIO:
        return "device gone";
    default:
        return errorText(err);
    }
}

} // namespace platform
