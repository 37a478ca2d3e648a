#pragma once

#include "ComSerialItf.h"
#include "PtkItfQuilbyBase.h"
#include "PtkQuilbyFrame.h"

#include <cstdint>
#include <memory>

// The protocol interface of the framed protocol: makes and owns a
// PtkQuilbyFrame over the serial interface, becomes the module's PtkInterface
// and installs the error callback for the serial read thread and the
// connection watch. The caller then sets the read time-out and opens it:
//     PtkItfQuilbyFrame itf(&serial, nullptr, onError, framing);
//     itf.setReadTimeOut(1);
//     itf.open();
class PtkItfQuilbyFrame : public PtkItfQuilbyBase {
public:
    using ErrorCallback = ComSerialItf::ErrorCallback;

    // EX_InstanceExists when a PtkInterface exists, ComSerialItf::EX_ProtocolIsSet
    // when the serial interface has a protocol, EX_CannotCreateProtocol when
    // no protocol can be made (no serial interface).
    PtkItfQuilbyFrame(ComSerialItf *serial, MessageCallback messageCallback, ErrorCallback errorCallback,
                      const PtkQuilbyFrame::FramingParameter &framing);
    // Stops reading and watching and frees the protocol.
    ~PtkItfQuilbyFrame() override;

    // The poll interval of the serial interface, in milliseconds.
    void setReadTimeOut(std::uint32_t ms);
    // Under "lock" and "error-lock", unless closing: the error callback, then
    // the receiver is reset.
    void reportError(const KelBase::Error &error);

    PtkQuilbyFrame *getFrameProtocol() const { return m_frame.get(); }

    // A copy of the framing of the installed interface; false when none is
    // installed. The telnet client's reader asks this instead of reaching
    // into an interface that another thread may be destroying: the framing
    // is published when an interface is made and withdrawn first when it goes.
    static bool installedFraming(PtkQuilbyFrame::FramingParameter &framing);

private:
    bool m_created = false;
    ComSerialItf *m_serial;
    ErrorCallback m_errorCallback;
    KelLockable m_errorLock{"error-lock"};
    std::unique_ptr<PtkQuilbyFrame> m_frame;
};
