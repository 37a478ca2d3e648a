// The project file text: the stream constructor of each edition. What reads
// is written, and that text reads back and writes the same again.
#include "AppEditionProject.h"
#include "CfgProtocolChannel.h"
#include "FuzzSupport.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

std::unique_ptr<AppEditionProject> readAs(int edition, const std::string &text)
{
    std::istringstream in(text);
    switch (edition) {
    case 0:
        return std::make_unique<AppTarnelConfigTool>(in);
    case 1:
        return std::make_unique<AppQuilbyConfigTool>(in);
    default:
        return std::make_unique<AppZirnConfigTool>(in);
    }
}

std::string textOf(AppEditionProject &project)
{
    std::ostringstream out;
    try {
        project.writeToStream(out);
    } catch (...) {
        std::abort();
    }
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    noPortsAndShortWaits();
    const int edition = data[0] % 3;
    const std::string text = asText(data + 1, size - 1);
    std::unique_ptr<AppEditionProject> project;
    try {
        project = readAs(edition, text);
    } catch (const std::logic_error &) {
        CfgProtocolChannel::teardown();
        return 0;
    }
    // Every read reverses the order of the entries: compare two rounds on.
    const auto reread = [edition](const std::string &written) {
        try {
            auto back = readAs(edition, written);
            return textOf(*back);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "does not read back (%s):\n%s\n", e.what(), written.c_str());
            std::abort();
        }
    };
    const std::string once = reread(textOf(*project));
    const std::string twice = reread(reread(once));
    if (twice != once) {
        std::fprintf(stderr, "written:\n%s\nread back:\n%s\n", once.c_str(), twice.c_str());
        std::abort();
    }
    CfgProtocolChannel::teardown();
    return 0;
}
