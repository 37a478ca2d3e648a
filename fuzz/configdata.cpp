// The config-data text block: whatever it reads, a failure leaves the image
// released (or, for an empty stream, untouched) and a success leaves a valid
// image inside the object's size.
#include "FuzzSupport.h"
#include "OneCharBuffer.h"
#include "SkarnCfgConfigData.h"

#include <sstream>
#include <streambuf>
#include <string>

namespace {

class FuzzConfigData : public SkarnCfgConfigData {
public:
    FuzzConfigData(std::uint32_t size, bool withAuthorityLevel) : SkarnCfgConfigData(size, withAuthorityLevel)
    {
    }
    std::uint16_t getSystemId() const override { return 0x81; }
    bool hasData() const override { return hasBytes(); }
};

// What a read left: the failure's text, or the range and the CRC.
std::string outcome(FuzzConfigData &image, std::istream &in)
{
    try {
        image.readFromStream(in);
    } catch (const EX_Base &e) {
        return e.getText();
    }
    return std::to_string(image.getStart()) + " " + std::to_string(image.getStop()) + " " +
           std::to_string(image.getCrc());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzConfigData image((data[0] & 1) ? 894 : 64, data[0] & 2);
    const std::string text = asText(data + 1, size - 1);
    {
        // Parsed from the buffer or by the stream alone: the same result.
        FuzzConfigData fast(image.getImageSize(), image.isWithAuthorityLevel());
        FuzzConfigData slow(image.getImageSize(), image.isWithAuthorityLevel());
        std::istringstream buffered(text);
        OneCharBuffer single(text);
        std::istream bySingleChars(&single);
        if (outcome(fast, buffered) != outcome(slow, bySingleChars))
            std::abort();
    }
    std::istringstream in(text);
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
