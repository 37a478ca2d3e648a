#pragma once

#include "ComSerialItf.h"
#include "PtkQuilbyFrame.h"

#include <memory>

class CfgQuilbyDevice;
class PtkItfQuilbyFrame;

// The module's one open device channel: a serial interface with the framed
// protocol interface over it, registered as the module's PtkInterface and
// owned through that registration until the next teardown.
class CfgProtocolChannel {
public:
    // Closes and deletes the registered protocol interface, then its serial
    // interface. Ignores every error: afterwards no channel is open.
    static void teardown();
    // Makes the framed protocol interface over serial and hands both to the
    // registration. On an exception nothing stays made.
    static PtkItfQuilbyFrame *install(std::unique_ptr<ComSerialItf> serial,
                                      ComSerialItf::ErrorCallback onError,
                                      const PtkQuilbyFrame::FramingParameter &framing);
    // The device's own channel: for a serial channel with a framed protocol,
    // the port of its channel text (when it is there and free) with the
    // framing of its framing text, installed and open (the read thread and
    // the connection watch running). A network
    // device gets nothing here. Raises the four communication exceptions of
    // CfgQuilbyDevice; a port that cannot be opened is no error.
    static void openForDevice(const CfgQuilbyDevice &device, ComSerialItf::ErrorCallback onError);
};
