/*
 * Keeps one boot object and turns engine and port failures into one-byte results. InitBootBuffer
 * asks the chooser for an engine maker, builds the data set and the engine, and hands over the
 * set; m_prepared records whether that went through, and run starts a download or verify only if
 * it did. Exceptions from these calls end in translateCurrentException, which picks the result by
 * exception class, code and the export that was called. SetFactoryDefault instead answers each
 * failure with one code.
 */
#include "BootLibrary.h"

#include "Dremo200Boot.h"
#include "Quilby2xBoot.h"
#include "Quilby8Boot.h"
#include "TComm.h"
#include "TSerialFrame.h"

namespace bootlib {

namespace {

// Engine codes by export: _InitBootBuffer, _StartApplicationBoot,
// _VerifyApplicationCode; 255 where the export does not raise the code.
struct EngineRow {
    std::uint8_t code;
    BOOT_RESULT init;
    BOOT_RESULT start;
    BOOT_RESULT verify;
};

constexpr BOOT_RESULT N = 255;
// Code 51 gives 60 in each column, while 53 gives 61 for verify and 255 for the other two. A new
// engine code needs a row here, or engineResult returns 255 for it.
constexpr EngineRow kEngineTable[] = {
    {1, 21, N, N},    {2, 20, N, N},   {10, 23, N, N},  {11, 22, N, N},  {12, 25, N, N},  {13, 24, N, N},
    {14, 26, N, N},   {15, 27, N, N},  {16, 28, N, N},  {20, 30, N, N},  {21, 31, N, N},  {22, 32, N, N},
    {23, 33, N, N},   {24, 34, N, N},  {25, 35, N, N},  {26, 36, N, N},  {30, 38, N, N},  {31, 39, N, N},
    {32, 40, N, N},   {40, N, 41, 41}, {41, N, 42, 42}, {42, N, 43, 43}, {43, N, 44, 44}, {50, N, 45, 45},
    {51, 60, 60, 60}, {52, N, 46, 46}, {53, N, N, 61},
};

BOOT_RESULT engineResult(std::uint8_t code, BootExport column)
{
    for (const EngineRow &row : kEngineTable) {
        if (row.code != code)
            continue;
        switch (column) {
        case BootExport::InitBootBuffer:
            return row.init;
        case BootExport::StartApplicationBoot:
            return row.start;
        case BootExport::VerifyApplicationCode:
            return row.verify;
        }
    }
    return bootresult::OtherFailure;
}

std::unique_ptr<BOOT> makeQuilby2x()
{
    return std::make_unique<QUILBY_2X_BOOT>();
}

std::unique_ptr<BOOT_DATA_SET> quilby2xSet(std::uint8_t code, const BOOT_COMM_PARAMETER &comm,
                                           const BOOT_PARAMETER &boot)
{
    return std::make_unique<QUILBY_2X_BOOT_DATA_SET>(code, comm, boot);
}

} // namespace

// Codes listed together share an engine, but the data set still gets the code itself: 8 and 108
// both make a QUILBY_8_BOOT, with sets built from different codes.
std::optional<EngineMaker> standardEngine(std::uint8_t code)
{
    switch (code) {
    case 20:
    case 30:
    case 31:
    case 32:
    case 34:
    case 130:
    case 134:
    case 137:
    case 190:
    case 191:
    case 192:
        return EngineMaker{quilby2xSet, makeQuilby2x};
    case 8:
    case 108:
    case 207:
        return EngineMaker{[](std::uint8_t c, const BOOT_COMM_PARAMETER &comm,
                              const BOOT_PARAMETER &boot) -> std::unique_ptr<BOOT_DATA_SET> {
                               return std::make_unique<QUILBY_8_BOOT_DATA_SET>(c, comm, boot);
                           },
                           []() -> std::unique_ptr<BOOT> { return std::make_unique<QUILBY_8_BOOT>(); }};
    case 200:
        return EngineMaker{[](std::uint8_t c, const BOOT_COMM_PARAMETER &comm,
                              const BOOT_PARAMETER &boot) -> std::unique_ptr<BOOT_DATA_SET> {
                               return std::make_unique<DREMO_200_BOOT_DATA_SET>(c, comm, boot);
                           },
                           []() -> std::unique_ptr<BOOT> { return std::make_unique<DREMO_200_BOOT>(); }};
    default:
        return std::nullopt;
    }
}

BOOT_RESULT translateCurrentException(BootExport column)
{
    try {
        // Rethrows the exception being handled so that the clauses below can sort it by class.
        // Called outside a handler, this would end the program through std::terminate.
        throw;
    } catch (const TCOMM_EXPN &e) {
        const std::uint8_t code = e.GetCode();
        // Port codes 1 to 9 are already result codes, so 6 comes back as 6, PortNotOpened; outside
        // that range, or during preparation, the result is 255.
        if (code < 1 || code > 9 || column == BootExport::InitBootBuffer)
            return bootresult::OtherFailure;
        return code;
    } catch (const TSERIALFRAME_EXPN &e) {
        if (e.GetCode() != 1 || column == BootExport::InitBootBuffer)
            return bootresult::OtherFailure;
        return bootresult::FrameCheckFailed;
    } catch (const BootEngineException &e) {
        return engineResult(e.GetCode(), column);
    } catch (...) {
        return bootresult::OtherFailure;
    }
}

BootLibrary::BootLibrary(EngineChooser chooser) : m_chooser(std::move(chooser)) {}

BOOT_RESULT BootLibrary::InitBootBuffer(std::uint8_t deviceCode, BOOT_COMM_PARAMETER comm,
                                        BOOT_PARAMETER boot)
{
    try {
        const std::optional<EngineMaker> maker = m_chooser(deviceCode);
        // An unknown device takes the same path as other failures: code 1 becomes 21 in the table.
        // Which engine's class is thrown makes no difference, as the handler catches their base.
        if (!maker)
            throw QUILBY_2X_BOOT_EXPN(enginecode::UnknownDevice);
        const std::unique_ptr<BOOT_DATA_SET> set = maker->dataSet(deviceCode, comm, boot);
        // The new object is current from here on, also when reading fails;
        // the one it replaces is released.
        m_prepared = false;
        // The flag is already false here, so a throw from this line or from SetDataSet leaves an
        // object that run refuses.
        m_object = maker->engine();
        m_object->SetDataSet(*set);
        m_prepared = true;
        return bootresult::Success;
    } catch (...) {
        return translateCurrentException(BootExport::InitBootBuffer);
    }
}

BOOT_RESULT BootLibrary::run(std::int32_t mode, BootExport column)
{
    // A refused file leaves nothing to send.
    if (!m_object || !m_prepared)
        return bootresult::OtherFailure;
    try {
        m_object->Boot(mode);
        return bootresult::Success;
    } catch (...) {
        return translateCurrentException(column);
    }
}

BOOT_RESULT BootLibrary::StartApplicationBoot()
{
    return run(1, BootExport::StartApplicationBoot);
}

BOOT_RESULT BootLibrary::VerifyApplicationCode()
{
    return run(0, BootExport::VerifyApplicationCode);
}

BOOT_RESULT BootLibrary::SetFactoryDefault()
{
    // Only the object is required, not m_prepared, so a reset can be asked for even when the files
    // were refused.
    if (!m_object)
        return bootresult::FactoryDefaultNotConfirmed;
    try {
        return m_object->SetFactoryDefault() ? bootresult::Success : bootresult::FactoryDefaultNotConfirmed;
    } catch (...) {
        return bootresult::FactoryDefaultNotConfirmed;
    }
}

BOOT_RESULT BootLibrary::DeleteBootBuffer()
{
    m_object.reset();
    m_prepared = false;
    return bootresult::Success;
}

// The instance is built on the first call, with standardEngine as its chooser, and lasts until the
// program ends.
BootLibrary &theBootLibrary()
{
    static BootLibrary library;
    return library;
}

} // namespace bootlib
