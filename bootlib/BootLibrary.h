#pragma once

// The boot library's one boot object and the work of its five exports
// (BootExports.h), in-process for the tests: the exports call the library's
// single BootLibrary. Results by the translation of class and code per
// export; no exception leaves these calls.

#include "Boot.h"

#include <functional>
#include <memory>
#include <optional>

namespace bootlib {

// How an engine is made for a device code: its filled data set and the
// engine itself (with its default set).
struct EngineMaker {
    std::function<std::unique_ptr<BOOT_DATA_SET>(std::uint8_t code, const BOOT_COMM_PARAMETER &,
                                                 const BOOT_PARAMETER &)>
        dataSet;
    std::function<std::unique_ptr<BOOT>()> engine;
};
// The engine of a device code; none for an unknown code.
using EngineChooser = std::function<std::optional<EngineMaker>(std::uint8_t code)>;

// The device-code table of the delivered engines.
std::optional<EngineMaker> standardEngine(std::uint8_t code);

enum class BootExport { InitBootBuffer, StartApplicationBoot, VerifyApplicationCode };
// The result of the exception being handled, for the export's column.
BOOT_RESULT translateCurrentException(BootExport column);

class BootLibrary {
public:
    explicit BootLibrary(EngineChooser chooser = standardEngine);

    BOOT_RESULT InitBootBuffer(std::uint8_t deviceCode, BOOT_COMM_PARAMETER comm, BOOT_PARAMETER boot);
    BOOT_RESULT StartApplicationBoot();
    BOOT_RESULT VerifyApplicationCode();
    BOOT_RESULT SetFactoryDefault();
    BOOT_RESULT DeleteBootBuffer();

    BOOT *bootObject() const { return m_object.get(); }
    // Whether the last preparation succeeded: only then is there anything to send.
    bool prepared() const { return m_prepared; }

private:
    BOOT_RESULT run(std::int32_t mode, BootExport column);

    EngineChooser m_chooser;
    std::unique_ptr<BOOT> m_object;
    bool m_prepared = false;
};

// The library's one instance, used by the exports.
BootLibrary &theBootLibrary();

} // namespace bootlib
