#include "SystemError.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string errorText(int err)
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
        return std::strerror(err);
    }
}

} // namespace platform
