// The text layout reader on an unpacked payload.
#include "CfgLayoutTextReader.h"
#include "FuzzSupport.h"
#include "SkarnCfgConfigLayout.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::istringstream in(asText(data, size));
    SkarnCfgConfigLayout layout;
    try {
        CfgLayoutTextReader::read(in, layout, "fuzz.txt");
    } catch (const EX_Base &) {
        return 0;
    }
    // Every parameter of a layout that read is reachable by its key.
    SkarnCfgConfigLayout::SerialIterator it(layout);
    while (SkarnCfgConfigLayout::Parameter *parameter = it.next())
        (void)SkarnCfgConfigLayout::getParameterKey(parameter);
    return 0;
}
