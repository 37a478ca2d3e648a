// The channel and framing texts of a device section: the serial settings and
// the framing parameters read from text. What reads is written in a form that
// reads back to the same values; what does not read leaves the settings.
#include "ComWinNTSerialParameter.h"
#include "FuzzSupport.h"
#include "PtkQuilbyFrame.h"

#include <cstdlib>
#include <sstream>
#include <tuple>

namespace {

auto valuesOf(const ComWinNTSerialParameter &s)
{
    return std::make_tuple(s.getPort(), s.getBaudRate(), s.getParity(), s.getStopBits(), s.getDataBits(),
                           s.getDtr(), s.getRts());
}

auto valuesOf(const PtkQuilbyFrame::FramingParameter &f)
{
    return std::make_tuple(f.getPrefix(), f.getSuffix(), f.getBccMode(), f.getBccByte(), f.getAddressMode(),
                           f.getAddressFormat(), f.getAddress());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::istringstream in(asText(data + 1, size - 1));
    if (data[0] & 1) {
        ComWinNTSerialParameter settings;
        const auto before = valuesOf(settings);
        try {
            in >> settings;
        } catch (const EX_Base &) {
            if (valuesOf(settings) != before)
                std::abort();
            return 0;
        }
        (void)settings.getDescription();
        (void)settings.getPortName();
        std::stringstream text;
        text << settings;
        ComWinNTSerialParameter back(2, 9600, 1, 2, 7, false, false);
        text >> back;
        if (valuesOf(back) != valuesOf(settings))
            std::abort();
    } else {
        PtkQuilbyFrame::FramingParameter framing;
        if (framing.readFrom(in)) {
            std::stringstream text;
            if (!framing.writeTo(text))
                std::abort();
            PtkQuilbyFrame::FramingParameter back;
            if (!back.readFrom(text) || valuesOf(back) != valuesOf(framing))
                std::abort();
            (void)PtkQuilbyFrame::buildFrame(framing, "x");
        }
    }
    return 0;
}
