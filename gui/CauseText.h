#pragma once

#include <string>
#include <vector>

// The lower layers report why something failed in words of their own
// ("COM1 (/dev/pts/2): device gone", "received no result"): those words stay
// as they are in traces and logs, and a window shows them through causeText.
namespace gui {

// One phrase a lower layer reports and the key of its text in section
// "EXCEPTIONS". An empty key drops the phrase: the names of the step an
// exception puts first ("error while storing the config-data: "), since
// the box's first line names the step that failed.
struct KnownCause {
    const char *phrase;
    const char *key;
};

// Every phrase the lower layers report to the user.
const std::vector<KnownCause> &knownCauses();

// The cause in the language of the registered reader: each known phrase
// (whole words only, the longest first) becomes its text; what lies between
// (a port name, a path, a number) stays. Unchanged without a reader.
std::string causeText(const std::string &cause);

} // namespace gui
