// The reader of terminal files (Rich Text Format), as loading a file into the
// monitor uses it; what reads must write and read back unchanged.
#include "TerminalRtf.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    TerminalRtf::Document document;
    try {
        document = TerminalRtf::read(bytes);
    } catch (const TerminalRtf::EX_InvalidRichText &) {
        return 0;
    }
    if (!(TerminalRtf::read(TerminalRtf::write(document)) == document))
        __builtin_trap();
    return 0;
}
