#pragma once

// The records, callback and codes of the boot library's five exports
// (BootExports.h), shared by the library and its callers. Both records are
// byte-packed, multi-byte fields little-endian (the machine's order on every
// target we build for), and are passed by value.

#include <cstddef>
#include <cstdint>

extern "C" {

// The callback of a boot job: text is valid only during the call (may hold
// zero bytes inside, as a control block does); answer is 0 on entry, and a
// non-zero answer stops the running operation (event 100: "no"; event 81:
// 1 stops, 2 marks the compared block as different). kind is 2, or 0 for the
// factory-default events. Called on the thread of the export, synchronously.
typedef void (*BOOT_CALLBACK)(const char *text, std::uint8_t event, std::int32_t kind, std::uint8_t *answer,
                              std::uint32_t a, std::uint32_t b);

typedef std::uint8_t BOOT_EVENT;
typedef std::uint8_t BOOT_RESULT;

#pragma pack(push, 1)

// The device's normal serial line and framing.
struct BOOT_COMM_PARAMETER {
    std::uint8_t prefix1; // 0 = absent
    std::uint8_t prefix2;
    std::uint8_t prefix3;
    std::uint8_t postfix1; // 0 = absent
    std::uint8_t postfix2;
    std::uint8_t postfix3;
    std::uint8_t address;     // device address number
    std::uint8_t addressMode; // 0 none, 1 "%02d", 2 "S%d"
    std::uint8_t bccMode;     // 0 none, 1..3 block check character appended
    std::uint8_t dataBits;    // 5..8
    std::uint8_t parity;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t stopBits;    // 0 one, 1 one and a half (refused here), 2 two
    std::uint16_t receiveQueueSize;
    std::uint16_t transmitQueueSize;
    std::uint16_t timeout;  // milliseconds per byte
    std::uint32_t baudRate; // the device's normal rate
    char port[16];          // zero-terminated: "COM1", or a device path beginning with "/"
};

// One boot job: files, addresses, rates and the progress callback.
struct BOOT_PARAMETER {
    std::uint8_t fillByte; // fills the image and each kernel slot before a file is read
    std::uint8_t bootMode; // 0 user boot, 1 primary boot allowed (kernels too)
    std::uint32_t flags;   // kept, read by no engine
    std::uint32_t bootBaudRate;
    std::uint32_t applicationControlBlockAddress; // 0 = 0x3FF80
    std::uint32_t bootLoaderControlBlockAddress;  // 0 = 0x7F80
    std::uint32_t infoKernelStart;
    std::uint32_t readKernelStart;
    std::uint32_t writeKernelStart;
    std::uint32_t eraseKernelStart;
    std::uint32_t configKernelStart;
    std::uint32_t bootKernelStart;
    char portName[6]; // kept, not used to open the port
    char applicationFile[255];
    char infoKernelFile[255];
    char readKernelFile[255];
    char writeKernelFile[255];
    char eraseKernelFile[255];
    char configKernelFile[255];
    char bootKernelFile[255];
    BOOT_CALLBACK callback; // null: no events and no questions
};

#pragma pack(pop)

} // extern "C"

static_assert(sizeof(BOOT_COMM_PARAMETER) == 38);
static_assert(offsetof(BOOT_COMM_PARAMETER, receiveQueueSize) == 12);
static_assert(offsetof(BOOT_COMM_PARAMETER, timeout) == 16);
static_assert(offsetof(BOOT_COMM_PARAMETER, baudRate) == 18);
static_assert(offsetof(BOOT_COMM_PARAMETER, port) == 22);

static_assert(offsetof(BOOT_PARAMETER, bootMode) == 1);
static_assert(offsetof(BOOT_PARAMETER, flags) == 2);
static_assert(offsetof(BOOT_PARAMETER, bootBaudRate) == 6);
static_assert(offsetof(BOOT_PARAMETER, applicationControlBlockAddress) == 10);
static_assert(offsetof(BOOT_PARAMETER, bootLoaderControlBlockAddress) == 14);
static_assert(offsetof(BOOT_PARAMETER, infoKernelStart) == 18);
static_assert(offsetof(BOOT_PARAMETER, readKernelStart) == 22);
static_assert(offsetof(BOOT_PARAMETER, writeKernelStart) == 26);
static_assert(offsetof(BOOT_PARAMETER, eraseKernelStart) == 30);
static_assert(offsetof(BOOT_PARAMETER, configKernelStart) == 34);
static_assert(offsetof(BOOT_PARAMETER, bootKernelStart) == 38);
static_assert(offsetof(BOOT_PARAMETER, portName) == 42);
static_assert(offsetof(BOOT_PARAMETER, applicationFile) == 48);
static_assert(offsetof(BOOT_PARAMETER, infoKernelFile) == 303);
static_assert(offsetof(BOOT_PARAMETER, readKernelFile) == 558);
static_assert(offsetof(BOOT_PARAMETER, writeKernelFile) == 813);
static_assert(offsetof(BOOT_PARAMETER, eraseKernelFile) == 1068);
static_assert(offsetof(BOOT_PARAMETER, configKernelFile) == 1323);
static_assert(offsetof(BOOT_PARAMETER, bootKernelFile) == 1578);
static_assert(offsetof(BOOT_PARAMETER, callback) == 1833);
// The callback is a native function pointer: 1837 bytes in a 32-bit build.
static_assert(sizeof(BOOT_PARAMETER) == 1833 + sizeof(BOOT_CALLBACK));

// Event codes (BOOT_EVENT) the library reports.
namespace bootevent {
enum : BOOT_EVENT {
    StateQueryBegins = 0,
    ApplicationRuns = 1,
    FirstVersionReply = 2,
    SecondVersionReply = 3,
    BootLoaderAnswers = 4,
    DeviceSilent = 5,
    CommandSent = 6,
    DataLineRead = 7,
    ThirdVersionReply = 8,
    FourthVersionReply = 9,
    BootKernelFileBegins = 10,
    BootKernelHeader = 11,
    KernelByteSent = 12,
    PrimaryBootBegins = 13,
    PrimaryBootEnded = 14,
    EraseKernelFileBegins = 20,
    EraseKernelHeader = 21,
    EraseKernelLoadBegins = 22,
    EraseKernelLoadEnded = 23,
    ConfigKernelFileBegins = 30,
    ConfigKernelHeader = 31,
    ConfigKernelLoadBegins = 32,
    ConfigKernelLoadEnded = 33,
    WriteKernelFileBegins = 40,
    WriteKernelHeader = 41,
    WriteKernelLoadBegins = 42,
    WriteKernelLoadEnded = 43,
    ReadKernelHeader = 51,
    InfoKernelHeader = 61,
    BootLoaderFileBegins = 69,
    ApplicationFileBegins = 70,
    ControlBlockRead = 71,
    ApplicationWriteBegins = 72,
    DownloadListEnded = 73,
    FirstPartFileBegins = 74,
    SecondPartFileBegins = 75,
    BootLoaderWriteBegins = 77,
    VerifyListBegins = 80,
    BlockReadBack = 81,
    VerifyListEnded = 82,
    VerifyEnded = 83,
    SecondControlBlockRead = 91,
    SecondPartWriteBegins = 92,
    FirstPartWriteBegins = 94,
    FactoryDefaultQuestion = 100,
    FactoryDefaultBegins = 101,
    FactoryDefaultConfirmed = 102,
    FactoryDefaultOtherReply = 103,
    FactoryDefaultEnded = 104,
    FactoryDefaultNoAnswer = 105,
};
} // namespace bootevent

// Result codes (BOOT_RESULT) of the exports.
namespace bootresult {
enum : BOOT_RESULT {
    Success = 0,
    PortNameTooLong = 1,
    BaudRateNotSupported = 2,
    DataBitsNotAccepted = 3,
    StopBitsNotAccepted = 4,
    ParityNotAccepted = 5,
    PortNotOpened = 6,
    TransmitFailed = 7,
    ReceiveFailed = 8,
    PurgeFailed = 9,
    FrameCheckFailed = 10,
    LineTypeNotAllowed = 20,
    UnknownDevice = 21,
    BootKernelFileNotOpened = 22,
    ApplicationFileNotOpened = 23,
    ConfigKernelFileNotOpened = 24,
    EraseKernelFileNotOpened = 25,
    WriteKernelFileNotOpened = 26,
    ReadKernelFileNotOpened = 27,
    InfoKernelFileNotOpened = 28,
    WrongApplicationFile = 30,
    WrongBootKernelFile = 31,
    WrongEraseKernelFile = 32,
    WrongConfigKernelFile = 33,
    WrongWriteKernelFile = 34,
    WrongReadKernelFile = 35,
    WrongInfoKernelFile = 36,
    ApplicationCrcWrong = 38,
    BootLoaderCrcWrong = 39,
    LineChecksumWrong = 40,
    NoSynchronisation = 41,
    KernelLengthNotEchoed = 42,
    KernelByteNotEchoed = 43,
    NoKernelEndMark = 44,
    NoAnswer = 45,
    StateUnknown = 46,
    Canceled = 60,
    ReadBackDiffers = 61,
    FactoryDefaultNotConfirmed = 70,
    OtherFailure = 255,
};
} // namespace bootresult
