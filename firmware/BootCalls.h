#pragma once

#include "BootPreparation.h"

#include <cstdint>

// The boot library's five exports as the firmware download dialog calls
// them, with the two records as our packed bytes. Every call runs to its
// end on the calling thread and calls the callback from it.
namespace boot {

extern "C" {
// The library's progress callback: text (valid during the call), event,
// kind, answer (0 on entry), a (position), b (total).
typedef void (*BootCallbackFn)(const char *text, std::uint8_t event, std::int32_t kind, std::uint8_t *answer,
                               std::uint32_t a, std::uint32_t b);
}

struct BootCalls {
    std::uint8_t (*initBootBuffer)(std::uint8_t deviceCode, const CommRecord &comm,
                                   const ParameterRecord &parameter, BootCallbackFn callback);
    std::uint8_t (*startApplicationBoot)();
    std::uint8_t (*verifyApplicationCode)();
    std::uint8_t (*setFactoryDefault)();
    std::uint8_t (*deleteBootBuffer)();
};

// The exports of wobtal_32, which the package links.
const BootCalls &wobtalCalls();

} // namespace boot
