// The language file reader: a plain language file, or one in a container.
#include "LangReader.h"
#include "EX_Base.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = fuzzFile("lang.txt", data, size);
    try {
        LangReader reader(path, 0);
        (void)reader.getText("a", "b");
        (void)reader.getHeadline("a");
    } catch (const EX_Base &) {
    }
    return 0;
}
