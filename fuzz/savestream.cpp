// The save-stream container reader: arbitrary files, and every payload the
// writer can produce must read back byte for byte.
#include "FuzzSupport.h"
#include "KelSaveBasicIStream.h"

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <stdexcept>

// Bit 0 of the first byte sets scrambling and bit 1 the direction. With bit 1 set, the rest is
// packed and must read back equal; otherwise it is read as a container itself, and a
// std::runtime_error is an accepted refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool scramble = data[0] & 1;
    const bool roundTrip = data[0] & 2;
    const std::string rest = asText(data + 1, size - 1);
    if (roundTrip) {
        const std::string path = packedFile("payload.sav", data + 1, size - 1, scramble);
        std::ifstream file(path, std::ios::binary);
        // No try here: an exception on a file just packed ends the run as a failure.
        KelSaveIStream in(file, scramble);
        const std::string back(std::istreambuf_iterator<char>(in), {});
        if (back != rest)
            std::abort();
        return 0;
    }
    std::istringstream file(rest);
    try {
        KelSaveIStream in(file, scramble);
        const std::string payload(std::istreambuf_iterator<char>(in), {});
        (void)payload;
    } catch (const std::runtime_error &) {
    }
    return 0;
}
