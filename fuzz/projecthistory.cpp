// The recent-project list file: read, then written and read to the same list.
#include "FuzzSupport.h"
#include "QuilbyAppHistory.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string listOf(const QuilbyAppHistory &history)
{
    std::string out;
    for (const ProjectEntry &e : history.entries())
        out += e.name + '\0' + e.path + '\0';
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool done = [] {
        setenv("XDG_DATA_HOME", fuzzFolder().c_str(), 1);
        return true;
    }();
    (void)done;
    const std::string edition = "Fuzz Configuration Tool";
    {
        QuilbyAppHistory history(edition);
        fuzzFile("Varnholt/" + edition + "/project_history.xml", data, size);
        if (!history.read() || history.count() > QuilbyAppHistory::maxEntries)
            std::abort();
        if (!history.write())
            std::abort();
    }
    // The first round may still change what the parser normalises (a CR
    // becomes a line feed); from then on the list stays as it is.
    std::string lists[2];
    for (std::string &list : lists) {
        QuilbyAppHistory history(edition);
        if (!history.read() || !history.write())
            std::abort();
        list = listOf(history);
    }
    if (lists[0] != lists[1]) {
        std::fprintf(stderr, "the list changed on a write and a read\n");
        std::abort();
    }
    return 0;
}
