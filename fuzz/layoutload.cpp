// Loading a layout file: the payload in its container, tried as XML and then
// as text. A failure gives EX_NoConfigLayoutCreated and an empty layout.
#include "FuzzSupport.h"
#include "KelSaveBasicOFStream.h"
#include "SkarnCfgConfigLayout.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = (fuzzFolder() / "layout.cfg").string();
    {
        KelSaveOFStream out(path, std::ios::out, true);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        out.close();
    }
    SkarnCfgConfigLayout layout;
    try {
        layout.reload(path);
    } catch (const SkarnCfgConfigLayout::EX_NoConfigLayoutCreated &) {
        if (!layout.getParameters().empty())
            std::abort();
    }
    return 0;
}
