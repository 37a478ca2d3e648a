#pragma once

#include "KelBitField.h"
#include "StsInfoBase.h"

#include <cstdint>

// The status of the connected device as the parameter classes keep it:
//     KelSingleInstance<StsInfoBase>::User base;
//     KelSingleInstance<StsSkarnInfo>::User status(static_cast<StsSkarnInfo *>(base.get()));
class StsSkarnInfo : public StsInfoBase {
public:
    enum TransferState : std::uint8_t {
        TransferNone = 0,
        TransferDevice = 1, // after a load from or store to the device
        TransferStream = 2, // after a stream save or load
    };

    // Hook for a status service; nothing here.
    virtual void update() {}

    bool isConnected() const { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }
    // Its text form covers the low 14 bits.
    KelBitField<unsigned short> &statusWord() { return m_statusWord; }
    void clearStatus() { m_statusWord.setValue(0); }

    std::uint8_t parameterChanged = 0;
    std::uint8_t transferState = TransferNone;

private:
    bool m_connected = false;
    KelBitField<unsigned short> m_statusWord;
};
