// The firmware image reader: the first byte picks the file kind (the
// application or one of the kernels), the rest is the file. Whatever the
// lines, nothing is written outside the image or the kernel's slot, and a
// file that passes has a header, data and an end.
#include "SRecordReader.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {
[[noreturn]] void raise(std::uint8_t code)
{
    throw bootlib::QUILBY_2X_BOOT_EXPN(code);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto kind = static_cast<bootlib::FileKind>(data[0] % 7);
    std::istringstream in(std::string(reinterpret_cast<const char *>(data + 1), size - 1));
    static std::vector<std::uint8_t> image(bootlib::imageSize);
    static std::vector<std::uint8_t> slot(bootlib::kernelSlotSize);
    bootlib::SRecordReader reader(nullptr, raise, 0xFF);
    std::uint32_t end = 0;
    try {
        if (kind == bootlib::FileKind::Application) {
            reader.readStream(in, kind, "quilby20.mot", image, 0, nullptr);
        } else {
            const std::uint32_t start = (data[0] & 0x80) ? 0x50000 : 0xFFFFF000;
            reader.readStream(in, kind, bootlib::fileKindInfo(kind).kernelName, slot, start, &end);
            if (end != 0 && (end <= start || end - start > bootlib::kernelSlotSize))
                std::abort();
        }
    } catch (const bootlib::BootEngineException &) {
    }
    return 0;
}
