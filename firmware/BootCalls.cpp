#include "BootCalls.h"

#include "BootExports.h"

#include <cstring>

namespace boot {

namespace {

// Our records are the library's layouts byte for byte up to the callback,
// which the library keeps as a native pointer.
static_assert(sizeof(BOOT_COMM_PARAMETER) == commRecordSize);
static_assert(offsetof(BOOT_PARAMETER, callback) == parameterfield::callback);

std::uint8_t init(std::uint8_t deviceCode, const CommRecord &comm, const ParameterRecord &parameter,
                  BootCallbackFn callback)
{
    BOOT_COMM_PARAMETER commRecord{};
    std::memcpy(&commRecord, comm.data(), sizeof commRecord);
    BOOT_PARAMETER bootRecord{};
    std::memcpy(&bootRecord, parameter.data(), parameterfield::callback);
    bootRecord.callback = callback;
    return _InitBootBuffer(deviceCode, commRecord, bootRecord);
}

std::uint8_t start()
{
    return _StartApplicationBoot();
}

std::uint8_t verify()
{
    return _VerifyApplicationCode();
}

std::uint8_t factoryDefault()
{
    return _SetFactoryDefault();
}

std::uint8_t remove()
{
    return _DeleteBootBuffer();
}

} // namespace

const BootCalls &wobtalCalls()
{
    static const BootCalls calls{&init, &start, &verify, &factoryDefault, &remove};
    return calls;
}

} // namespace boot
