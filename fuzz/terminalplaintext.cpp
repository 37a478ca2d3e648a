// The terminal's "Load file" of any file that is not a terminal file: its
// bytes become the monitor's text with CR LF as LF, and that text saves as a
// terminal file that loads back with the same text (the style is the
// monitor's, which a saved file names).
#include "TerminalRtf.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    if (TerminalRtf::isRichText(bytes))
        return 0; // the terminal file reader's own target
    const TerminalRtf::Document runs = terminalfile::runsOfFile(bytes);
    std::string expected;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            expected += bytes[i];
    std::string text;
    for (const TerminalRtf::Run &run : runs)
        text += run.text;
    if (text != expected || runs.size() > 1)
        __builtin_trap();
    std::string back;
    for (const TerminalRtf::Run &run : TerminalRtf::read(TerminalRtf::write(runs)))
        back += run.text;
    if (back != text)
        __builtin_trap();
    return 0;
}
