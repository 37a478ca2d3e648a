#pragma once

// Small text and port helpers the engines share: reply comparisons, the
// boot commands' lower-case hexadecimal digits, and closing a port on every
// way out of a routine.

#include "TComm.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bootlib {

// Whether text begins with prefix, letters compared ignoring case.
bool startsWithNoCase(std::string_view text, std::string_view prefix);
bool equalNoCase(std::string_view a, std::string_view b);
// Whether a read-back reply carries data beyond "US0", its count and its
// block check: only such a reply is handed on for comparison.
inline bool carriesData(std::string_view reply)
{
    return reply.size() > 10;
}
// Eight lower-case hexadecimal digits.
std::string hexAddress(std::uint32_t address);
// Two lower-case digits per byte for count bytes from index from; bytes past
// the buffer are the fill byte.
std::string hexBytes(std::span<const std::uint8_t> bytes, std::uint64_t from, std::size_t count,
                     std::uint8_t fill);

// Closes a port when the routine that opened it ends, on failures too.
struct CloseOnExit {
    TCOMM_32 &port;
    ~CloseOnExit() { port.Close(); }
};

} // namespace bootlib
