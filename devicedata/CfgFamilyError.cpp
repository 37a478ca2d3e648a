/*
 * Gives each failure kind its fixed message text, which the constructor hands to std::logic_error;
 * the fourth kind leaves the switch, so the final return also covers a value outside the
 * enumeration.
 */
#include "CfgFamilyError.h"

CfgFamilyError::CfgFamilyError(Kind kind) : std::logic_error(textOf(kind)), m_kind(kind) {}

const char *CfgFamilyError::textOf(Kind kind)
{
    switch (kind) {
    case Kind::DeviceIsNotConnected:
        return "Device is not connected";
    case Kind::CannotSendCommand:
        return "Can not send command";
    case Kind::ReceivedDataIsInvalid:
        return "Received config-data is invalid";
    case Kind::CantCreateStandardParameterFile:
        break;
    }
    return "Can not create standard parameter file";
}
