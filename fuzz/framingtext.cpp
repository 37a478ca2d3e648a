// The channel and framing texts of a device section: the serial settings and
// the framing parameters read back from text.
#include "ComWinNTSerialParameter.h"
#include "FuzzSupport.h"
#include "PtkQuilbyFrame.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::istringstream in(asText(data + 1, size - 1));
    if (data[0] & 1) {
        ComWinNTSerialParameter settings;
        try {
            in >> settings;
        } catch (const EX_Base &) {
            return 0;
        }
        (void)settings.getDescription();
        (void)settings.getPortName();
    } else {
        PtkQuilbyFrame::FramingParameter framing;
        if (framing.readFrom(in)) {
            std::ostringstream out;
            framing.writeTo(out);
            (void)PtkQuilbyFrame::buildFrame(framing, "x");
        }
    }
    return 0;
}
