// The boot port's frame collection over a pseudo-terminal: the first two
// bytes are the start and end character, the rest arrives in the pieces the
// next bytes give, each piece taken by one Receive. No frame passes the
// collection buffer, and none is longer than what was sent.
#include "BootTiming.h"
#include "TComm.h"

#include <cstdint>
#include <cstdlib>
#include <pty.h>
#include <string>
#include <unistd.h>

namespace {

class Port : public bootlib::TCOMM_32 {
public:
    std::int32_t collected() const { return m_collected; }
};

struct Line {
    Line()
    {
        bootlib::setTimeScale(0.01);
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            std::abort();
        char name[64] = {};
        ::ttyname_r(slave, name, sizeof name);
        path = name;
    }
    int master = -1;
    int slave = -1;
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Line line;
    if (size < 2)
        return 0;
    const std::uint8_t start = data[0];
    const std::uint8_t end = data[1];
    // A fresh port each run: the collection state lives as long as its port.
    Port port;
    port.SetPortName(line.path);
    port.SetTimeout(1);
    port.Open();
    port.Purge();
    std::size_t written = 0;
    std::size_t pos = 2;
    while (pos < size) {
        const std::size_t piece = std::min<std::size_t>(size - pos, 1 + data[pos] % 64);
        ++pos;
        const std::size_t n = std::min(piece, size - pos);
        if (n > 0 && ::write(line.master, data + pos, n) != static_cast<ssize_t>(n))
            std::abort();
        written += n;
        std::string out;
        port.Receive(out, static_cast<int>(n) + 1, start, end);
        if (out.size() > bootlib::TCOMM::collectionSize || out.size() > written ||
            port.collected() > static_cast<std::int32_t>(bootlib::TCOMM::collectionSize))
            std::abort();
        pos += n;
    }
    return 0;
}
