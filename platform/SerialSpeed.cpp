/*
 * Reads and sets a terminal's line speed as a plain number through the kernel's termios2 requests,
 * with no state kept between calls.
 */
#include "SerialSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {

bool setArbitrarySpeed(int fd, std::uint32_t baud)
{
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    // The input speed field lies IBSHIFT bits above the output one, so both are cleared and set.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
    return ::ioctl(fd, TCSETS2, &tio) == 0;
}

std::optional<std::uint32_t> lineSpeed(int fd)
{
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return std::nullopt;
    return tio.c_ospeed;
}

} // namespace platform
