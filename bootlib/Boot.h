#pragma once

// The abstract boot engine, its data-set base, the engine exception classes
// and the one rule every engine reports events by.

#include "BootRecords.h"

#include <cstdint>
#include <exception>
#include <string>

namespace bootlib {

// Engine codes, carried by every engine's exception class.
namespace enginecode {
enum : std::uint8_t {
    UnknownDevice = 1,
    LineTypeNotAllowed = 2,
    ApplicationFileNotOpened = 10,
    BootKernelFileNotOpened = 11,
    EraseKernelFileNotOpened = 12,
    ConfigKernelFileNotOpened = 13,
    WriteKernelFileNotOpened = 14,
    ReadKernelFileNotOpened = 15,
    InfoKernelFileNotOpened = 16,
    WrongApplicationFile = 20,
    WrongBootKernelFile = 21,
    WrongEraseKernelFile = 22,
    WrongConfigKernelFile = 23,
    WrongWriteKernelFile = 24,
    WrongReadKernelFile = 25,
    WrongInfoKernelFile = 26,
    ApplicationCrcWrong = 30,
    BootLoaderCrcWrong = 31,
    LineChecksumWrong = 32,
    NoSynchronisation = 40,
    KernelLengthNotEchoed = 41,
    KernelByteNotEchoed = 42,
    NoKernelEndMark = 43,
    NoAnswer = 50,
    Canceled = 51,
    StateUnknown = 52,
    ReadBackDiffers = 53,
};
} // namespace enginecode

// The base of the engines' exception classes: one byte, nothing else.
class BootEngineException : public std::exception {
public:
    explicit BootEngineException(std::uint8_t code);
    std::uint8_t GetCode() const { return m_code; }
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    std::uint8_t m_code;
    std::string m_text;
};

class QUILBY_2X_BOOT_EXPN : public BootEngineException {
public:
    using BootEngineException::BootEngineException;
};
class QUILBY_8_BOOT_EXPN : public BootEngineException {
public:
    using BootEngineException::BootEngineException;
};
class DREMO_200_BOOT_EXPN : public BootEngineException {
public:
    using BootEngineException::BootEngineException;
};

// Raises an engine code as the engine's own exception class.
using RaiseEngineCode = void (*)(std::uint8_t code);

class BOOT_DATA_SET {
public:
    virtual ~BOOT_DATA_SET() = default;
};

class BOOT {
public:
    virtual ~BOOT() = default;
    // Asks the device in which state it is and records it in the data set.
    virtual void ReadDeviceState() = 0;
    // 1 download, 0 verify; failures are exceptions.
    virtual void Boot(std::int32_t mode) = 0;
    virtual void Reserved() = 0;
    // Copies the set (the engine's own kind) and reads and checks the files
    // its boot mode needs.
    virtual void SetDataSet(const BOOT_DATA_SET &set) = 0;
    // True when the device confirmed the reset.
    virtual bool SetFactoryDefault() { return true; }
};

// Calls the callback, when there is one, with the answer set to 0 first; the
// answer (0 without a callback).
std::uint8_t callBack(BOOT_CALLBACK callback, BOOT_EVENT event, const std::string &text = {},
                      std::uint32_t a = 0, std::uint32_t b = 0, std::int32_t kind = 2);
// The rule of every event but 81 and the factory-default ones: a non-zero
// answer raises the cancel code.
void report(BOOT_CALLBACK callback, RaiseEngineCode raise, BOOT_EVENT event, const std::string &text = {},
            std::uint32_t a = 0, std::uint32_t b = 0);

} // namespace bootlib
