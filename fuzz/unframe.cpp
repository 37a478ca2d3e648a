// The unframing of received bytes: the receiver's prefix and suffix matching
// and the check byte and address of every frame, for framings made from the
// first bytes of the input.
#include "FuzzSupport.h"
#include "PtkQuilbyFrame.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    PtkQuilbyFrame::FramingParameter framing;
    const std::uint8_t prefixSize = data[0] & 3;
    const std::uint8_t suffixSize = (data[0] >> 2) & 3;
    framing.setAddressMode(data[1] & 3);
    framing.setAddressFormat((data[1] >> 2) & 3);
    framing.setAddress(data[1] >> 4);
    std::size_t pos = 3;
    auto take = [&](std::size_t n) {
        std::string bytes;
        while (n-- > 0 && pos < size)
            bytes.push_back(static_cast<char>(data[pos++]));
        return bytes;
    };
    framing.setPrefix(take(prefixSize));
    framing.setSuffix(take(suffixSize));
    // The check byte mode has no setter: it comes with the framing text.
    std::istringstream text("{ 00 00 0" + std::to_string(data[2] & 3) +
                            " 00 00000000 00000000 00000000 00000000 "
                            "00000000 }");
    PtkQuilbyFrame::FramingParameter withBcc;
    if (withBcc.readFrom(text)) {
        std::string payload = asText(data + pos, size - pos);
        (void)PtkQuilbyFrame::unframe(withBcc, payload);
    }

    PtkQuilbyFrame receiver(nullptr, framing, nullptr);
    const std::vector<std::uint8_t> bytes(data + pos, data + size);
    // Once whole, then split in two, as reads arrive.
    receiver.receive(bytes);
    const std::size_t half = bytes.size() / 2;
    receiver.receive(
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(half)));
    receiver.receive(
        std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(half), bytes.end()));
    std::string frame = asText(data + pos, size - pos);
    (void)PtkQuilbyFrame::unframe(framing, frame);
    return 0;
}
