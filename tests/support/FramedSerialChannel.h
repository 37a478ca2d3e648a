#pragma once

#include "ComWinNTDirectSerialItf.h"
#include "PtkItfQuilbyFrame.h"
#include "SimulatedDevice.h"

// The module's framed protocol interface, opened on a simulated device at the
// other end of a pseudo-terminal, with the line's settle pause and the
// connection watch cut to milliseconds.
class FramedSerialChannel {
public:
    explicit FramedSerialChannel(const PtkQuilbyFrame::FramingParameter &framing, unsigned comPort = 7);
    ~FramedSerialChannel();
    FramedSerialChannel(const FramedSerialChannel &) = delete;
    FramedSerialChannel &operator=(const FramedSerialChannel &) = delete;

    // The framing with address mode, format and address set through the text
    // form, which takes any address in any mode.
    static PtkQuilbyFrame::FramingParameter addressed(int mode, int format, int address);

    SimulatedDevice &device() { return m_device; }
    PtkItfQuilbyFrame &itf() { return m_itf; }

private:
    struct Unsettled {
        Unsettled();
        ~Unsettled();
    } m_unsettled;
    SimulatedDevice m_device;
    ComWinNTDirectSerialItf m_serial;
    PtkItfQuilbyFrame m_itf;
};
