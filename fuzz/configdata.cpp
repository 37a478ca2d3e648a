// The config-data text block: whatever it reads, a failure leaves the image
// released (or, for an empty stream, untouched) and a success leaves a valid
// image inside the object's size.
#include "FuzzSupport.h"
#include "SkarnCfgConfigData.h"

#include <sstream>

namespace {

class FuzzConfigData : public SkarnCfgConfigData {
public:
    FuzzConfigData(std::uint32_t size, bool withAuthorityLevel) : SkarnCfgConfigData(size, withAuthorityLevel)
    {
    }
    std::uint16_t getSystemId() const override { return 0x81; }
    bool hasData() const override { return hasBytes(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzConfigData image((data[0] & 1) ? 894 : 64, data[0] & 2);
    std::istringstream in(asText(data + 1, size - 1));
    try {
        image.readFromStream(in);
    } catch (const EX_Base &) {
        // Either refused before anything changed (an empty stream) or released.
        const bool untouched =
            image.hasData() && image.getStart() == 0 && image.getStop() == image.getImageSize() - 1;
        if (image.isValid() || (image.hasData() && !untouched))
            std::abort();
        return 0;
    }
    if (!image.isValid() || image.getSize() > image.getImageSize())
        std::abort();
    // What was read is written as a block that reads back the same (the
    // level written is the user's, from the access-level service).
    if (image.isWithAuthorityLevel())
        return 0;
    std::stringstream block;
    image.writeToStream(block);
    FuzzConfigData back(image.getImageSize(), image.isWithAuthorityLevel());
    back.readFromStream(block);
    if (back.getStart() != image.getStart() || back.getStop() != image.getStop() ||
        back.getCrc() != image.getCrc())
        std::abort();
    return 0;
}
