// Loading a layout file: the payload in its container, tried as XML and then
// as text. A failure gives EX_NoConfigLayoutCreated and an empty layout.
#include "FuzzSupport.h"
#include "SkarnCfgConfigLayout.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = packedInMemory("layout.cfg", data, size, true);
    SkarnCfgConfigLayout layout;
    try {
        layout.reload(path);
    } catch (const SkarnCfgConfigLayout::EX_NoConfigLayoutCreated &) {
        if (!layout.getParameters().empty())
            std::abort();
    }
    return 0;
}
