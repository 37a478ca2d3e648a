#pragma once

#include "ComSerialItf.h"
#include "KommControls.h"

#include <string>

namespace platform {
class TraceFile;
}

// The package's protocol stack: a serial interface with the framed protocol
// interface over it, which registers itself as the module's PtkInterface;
// everything else reaches the stack from there. At most one exists.
//
// Two trace files in the trace folder: "com_info.txt", written anew by
// every creation, tells what was tried and found; "comm.log", opened
// (truncated) once per module, traces the deletions, each line flushed.
namespace komm {

// Deletes the stack there is, then builds one from the controls: the serial
// settings (nothing when the port or the baud-rate text is empty), the port
// when it is available, the framed protocol over it when it opened. On the
// Ethernet channel (mode 2 or channel index 1) its reading is stopped at
// once: the stack then only holds the framing for the telnet client. Every
// failure is swallowed; what was made before it stays.
void createSerialFramingProtocol(const KommControls &controls, ComSerialItf::ErrorCallback onError);
// Stops and deletes the stack, when there is one.
void deleteSerialFramingProtocol();
// Why the last creation made no open port ("COM5 (/dev/ttyS4): permission
// denied (is the user in group dialout?)"); empty after one that opened, or
// when the settings named no port. Window thread only.
const std::string &openFailure();

// The module's "comm.log"; opened on the first call.
platform::TraceFile &commLog();

} // namespace komm
