// The XML layout reader on an unpacked document. A tree built before an XML
// error is kept by the reader; the loader refuses it (see layoutload).
#include "FuzzSupport.h"
#include "TConfigLayoutXML.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::istringstream in(asText(data, size));
    TConfigLayoutXML reader;
    const bool built = reader.read(in);
    if (built != (reader.getRoot() != nullptr))
        std::abort();
    return 0;
}
