/*
 * Replaces the serial stack in fixed steps: the control texts are parsed, the old stack is torn
 * down, the port is checked and opened, and the framed protocol is installed over it. The function
 * build does this work and may return early or throw; createSerialFramingProtocol catches what it
 * throws, so a caller learns of a port failure through openFailure alone. That text is a
 * module-wide string, cleared at the start of each creation. Deletion reaches the stack through
 * the registered PtkInterface and traces to the module's log.
 */
#include "KommProtocolStack.h"

#include "CfgProtocolChannel.h"
#include "ComWinNTDirectSerialItf.h"
#include "KelSingleInstance.h"
#include "KommDeviceOptions.h"
#include "PtkInterface.h"
#include "PtkItfQuilbyFrame.h"
#include "TraceFolder.h"

#include <memory>
#include <string_view>

namespace komm {

platform::TraceFile &commLog()
{
    static platform::TraceFile log("comm.log", platform::TraceOpen::Truncate);
    return log;
}

namespace {

// Set at two places in build: when the port is not available and when it did not open.
std::string g_openFailure;

// A port that does not exist is most often a COM number the settings file
// does not lead to the adapter.
std::string withHint(const std::string &reason)
{
    const std::string_view missing = "no such port";
    // The size test comes first because the subtraction below would wrap around for a reason
    // shorter than the 12 characters of the ending.
    if (reason.size() >= missing.size() &&
        reason.compare(reason.size() - missing.size(), missing.size(), missing) == 0 &&
        reason.rfind("COM", 0) == 0)
        return reason + " (the group [SerialPorts] of the settings file maps a COM port to a device path)";
    return reason;
}

char parityLetter(unsigned parity)
{
    return parity == 1 ? 'O' : parity == 2 ? 'E' : 'N';
}

void build(platform::TraceFile &trace, const KommControls &controls, ComSerialItf::ErrorCallback onError)
{
    // Reading the controls comes first: a text that is not a number keeps
    // the old stack; the range checks of the settings come after the
    // deletion.
    const bool complete = !controls.portText.empty() && !controls.baudText().empty();
    // Both results are dropped; the calls are made for the exception a bad text raises, which
    // leaves build before the teardown.
    if (complete) {
        portNumber(controls.portText);
        toNumber(controls.baudText());
    }
    const PtkQuilbyFrame::FramingParameter framing = framingParametersOf(controls);
    // From here on the old stack is gone whatever follows. With an empty port or baud-rate text
    // this is the whole effect of a creation.
    CfgProtocolChannel::teardown();
    if (!complete)
        return;
    const auto settings = serialParametersOf(controls);

    trace.line("serial parameter: {COM" + std::to_string(settings->getPort()) + ", " +
               std::to_string(settings->getBaudRate()) + "Baud, " + std::to_string(settings->getDataBits()) +
               "Bit, Parity: " + parityLetter(settings->getParity()) +
               ", Start/Stop: " + std::to_string(settings->getStopBits()) + "}");
    trace.line("");
    trace.line("Ckecking interface");
    std::string reason;
    if (!ComWinNTSerialParameter::portAvailable(*settings, &reason)) {
        g_openFailure = withHint(reason);
        trace.line("  ERROR: Interface is NOT AVAILABLE");
        trace.line("");
        return;
    }
    trace.line("  Interface is available");
    trace.line("");
    trace.line("Initialising interface");
    trace.line("");
    auto serial = std::make_unique<ComWinNTDirectSerialItf>(*settings, true);
    trace.line("Checking initialisation");
    if (!serial->isOpen()) {
        // A port that did not open is of no use to anyone: not kept.
        g_openFailure = withHint(serial->getErrorText());
        trace.line("  ERROR: Initialisation FAILED");
        trace.line("");
        return;
    }
    trace.line("  Interface has been initialised successfully");
    trace.line("");
    trace.line("Initialising protocol");
    // Taken before the move below, which hands the ownership to install and leaves serial empty;
    // stopReading at the end still needs the port.
    ComSerialItf *port = serial.get();
    PtkItfQuilbyFrame *itf = CfgProtocolChannel::install(std::move(serial), onError, framing);
    trace.line("  Setting protocol timeout");
    itf->setReadTimeOut(1);
    trace.line("  Start reading");
    trace.line("");
    itf->open();
    // Comes after open, which starts the reading that is stopped here.
    if (controls.ethernetChosen())
        port->stopReading();
}

} // namespace

void createSerialFramingProtocol(const KommControls &controls, ComSerialItf::ErrorCallback onError)
{
    platform::TraceFile trace("com_info.txt", platform::TraceOpen::Truncate);
    g_openFailure.clear();
    try {
        build(trace, controls, onError);
    } catch (...) {
    }
}

const std::string &openFailure()
{
    return g_openFailure;
}

void deleteSerialFramingProtocol()
{
    platform::TraceFile &log = commLog();
    log.line("  -> DeleteSerialFramingProtocolExecute() ");
    if (KelSingleInstance<PtkInterface>::instanceExists()) {
        log.line("  ->  framing_protocol_ptr->stopReading() ");
        // The User lives only inside this block, so its hold on the instance ends before teardown,
        // and a close that throws does not prevent the teardown.
        try {
            KelSingleInstance<PtkInterface>::User itf;
            itf->close();
        } catch (...) {
        }
        log.line("  <-  framing_protocol_ptr->stopReading() ");
        CfgProtocolChannel::teardown();
    }
    log.line("  <- DeleteSerialFramingProtocolExecute() ");
}

} // namespace komm
