#pragma once

// The five exports of the boot library wobtal_32 (C linkage, the only
// symbols it exports). Calling order: _InitBootBuffer first (it picks the
// engine by device code and reads and checks the files at once), then any
// number of _StartApplicationBoot, _VerifyApplicationCode and
// _SetFactoryDefault, _DeleteBootBuffer last. Each runs to its end on the
// caller's thread (a download takes its wire time), calls the record's
// callback synchronously, opens the port it needs and closes it before it
// returns, and never lets an exception out. Not re-entrant: the callback
// must not call an export.
//
//     BOOT_COMM_PARAMETER comm{};  // line and framing, port "/dev/ttyUSB0"
//     BOOT_PARAMETER boot{};       // files, boot rate, callback
//     if (_InitBootBuffer(130, comm, boot) == 0 && _StartApplicationBoot() == 0)
//         _VerifyApplicationCode();
//     _DeleteBootBuffer();

#include "BootRecords.h"

extern "C" {

// Creates the boot object of the device code and reads its files. 0, 20 to
// 28, 30 to 36, 38 to 40, 60, 255 (21: unknown device code, nothing created).
BOOT_RESULT _InitBootBuffer(std::uint8_t deviceCode, BOOT_COMM_PARAMETER comm, BOOT_PARAMETER boot);
// Writes the image into the device. 0, 1 to 10, 41 to 46, 60, 255 (255 also
// without a boot object, or while the last _InitBootBuffer failed).
BOOT_RESULT _StartApplicationBoot();
// Reads the flash back and compares it through the callback (event 81).
// 0, 1 to 10, 41 to 46, 60, 61, 255.
BOOT_RESULT _VerifyApplicationCode();
// Resets the device's parameters after asking (event 100): 0 when the
// device confirmed, else 70.
BOOT_RESULT _SetFactoryDefault();
// Destroys the boot object; always 0.
BOOT_RESULT _DeleteBootBuffer();

} // extern "C"
