#pragma once

#include <cstdint>
#include <optional>

// Line speeds that have no Bnnn constant (56000, 128000, 256000 baud, ...),
// through the driver's arbitrary-rate request. Kept apart from <termios.h>,
// whose struct termios clashes with the kernel's.
namespace platform {

// Sets both directions of the open terminal fd to baud; false with errno set
// when the driver refuses.
bool setArbitrarySpeed(int fd, std::uint32_t baud);

// The output speed the driver holds for fd, in baud, whatever way it was set;
// none when the query fails.
std::optional<std::uint32_t> lineSpeed(int fd);

} // namespace platform
