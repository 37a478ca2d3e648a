#pragma once

#include <stdexcept>

// Common base of the four failures that every configuration-data member
// declares for itself (CfgTarnel8ConfigData::EX_DeviceIsNotConnected, ...).
// The message is the bare text. Code that serves every family (the device
// object) catches this base and asks kind().
class CfgFamilyError : public std::logic_error {
public:
    enum class Kind {
        DeviceIsNotConnected,
        CannotSendCommand,
        ReceivedDataIsInvalid,
        CantCreateStandardParameterFile
    };

    explicit CfgFamilyError(Kind kind);
    Kind kind() const { return m_kind; }
    static const char *textOf(Kind kind);

private:
    Kind m_kind;
};

// Throws the exception class of kind that Errors declares (a member's
// EX_DeviceIsNotConnected, ...).
template <class Errors> [[noreturn]] void throwFamilyError(CfgFamilyError::Kind kind)
{
    switch (kind) {
    case CfgFamilyError::Kind::DeviceIsNotConnected:
        throw typename Errors::EX_DeviceIsNotConnected();
    case CfgFamilyError::Kind::CannotSendCommand:
        throw typename Errors::EX_CannotSendCommand();
    case CfgFamilyError::Kind::ReceivedDataIsInvalid:
        throw typename Errors::EX_ReceivedDataIsInvalid();
    case CfgFamilyError::Kind::CantCreateStandardParameterFile:
        break;
    }
    throw typename Errors::EX_CantCreateStandardParameterFile();
}

// The member's own exception classes: distinct types per member, all
// derived from CfgFamilyError.
template <class Member> class CfgFamilyErrors {
public:
    template <CfgFamilyError::Kind K> class Error : public CfgFamilyError {
    public:
        Error() : CfgFamilyError(K) {}
    };
    using EX_DeviceIsNotConnected = Error<CfgFamilyError::Kind::DeviceIsNotConnected>;
    using EX_CannotSendCommand = Error<CfgFamilyError::Kind::CannotSendCommand>;
    using EX_ReceivedDataIsInvalid = Error<CfgFamilyError::Kind::ReceivedDataIsInvalid>;
    using EX_CantCreateStandardParameterFile = Error<CfgFamilyError::Kind::CantCreateStandardParameterFile>;

    [[noreturn]] static void raiseError(CfgFamilyError::Kind kind)
    {
        throwFamilyError<CfgFamilyErrors>(kind);
    }
};
