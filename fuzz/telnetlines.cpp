// The telnet line splitter: lines, negotiation and their answers, with the
// bytes cut into reads at the points the input gives.
#include "FuzzSupport.h"
#include "TelnetLineSplitter.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::size_t step = 1 + data[0] % 16;

    platform::TelnetLineSplitter whole;
    const std::vector<std::string> lines = whole.feed(bytes);
    platform::TelnetLineSplitter pieces;
    std::vector<std::string> pieceLines;
    for (std::size_t pos = 0; pos < bytes.size(); pos += step)
        for (std::string &line : pieces.feed(bytes.substr(pos, step)))
            pieceLines.push_back(std::move(line));
    // However the bytes arrive, the same lines, answers and rest come out.
    if (lines != pieceLines || whole.takeReply() != pieces.takeReply() || whole.pending() != pieces.pending())
        std::abort();
    return 0;
}
