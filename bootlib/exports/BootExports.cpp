// The five exports of wobtal_32: the only symbols the shared library shows.
#include "BootExports.h"

#include "BootLibrary.h"

// Keeps a marked function visible in the shared library even when the build hides symbols by
// default.
#define BOOT_EXPORT __attribute__((visibility("default")))

extern "C" {

// Both records arrive by value, so a caller must be built with the same structure layouts; a
// differing layout would shift the arguments.
BOOT_EXPORT BOOT_RESULT _InitBootBuffer(std::uint8_t deviceCode, BOOT_COMM_PARAMETER comm,
                                        BOOT_PARAMETER boot)
{
    return bootlib::theBootLibrary().InitBootBuffer(deviceCode, comm, boot);
}

BOOT_EXPORT BOOT_RESULT _StartApplicationBoot()
{
    return bootlib::theBootLibrary().StartApplicationBoot();
}

BOOT_EXPORT BOOT_RESULT _VerifyApplicationCode()
{
    return bootlib::theBootLibrary().VerifyApplicationCode();
}

BOOT_EXPORT BOOT_RESULT _SetFactoryDefault()
{
    return bootlib::theBootLibrary().SetFactoryDefault();
}

BOOT_EXPORT BOOT_RESULT _DeleteBootBuffer()
{
    return bootlib::theBootLibrary().DeleteBootBuffer();
}

} // extern "C"
