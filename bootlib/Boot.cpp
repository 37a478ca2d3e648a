/*
 * Turns a callback's answer into control flow: callBack hands back the answer byte, and report
 * raises the cancel code when it isn't 0, through a function pointer that lets each engine throw
 * its own exception class.
 */
#include "Boot.h"

namespace bootlib {

BootEngineException::BootEngineException(std::uint8_t code)
    : m_code(code), m_text("boot engine code " + std::to_string(code))
{
}

std::uint8_t callBack(BOOT_CALLBACK callback, BOOT_EVENT event, const std::string &text, std::uint32_t a,
                      std::uint32_t b, std::int32_t kind)
{
    if (callback == nullptr)
        return 0;
    std::uint8_t answer = 0;
    callback(text.c_str(), event, kind, &answer, a, b);
    return answer;
}

void report(BOOT_CALLBACK callback, RaiseEngineCode raise, BOOT_EVENT event, const std::string &text,
            std::uint32_t a, std::uint32_t b)
{
    if (callBack(callback, event, text, a, b) != 0)
        raise(enginecode::Canceled);
}

} // namespace bootlib
