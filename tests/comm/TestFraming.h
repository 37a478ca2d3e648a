#pragma once

#include "PtkQuilbyFrame.h"

#include <sstream>
#include <string>

// Framing settings as a project's framing text gives them (STX ... CR LF).
inline PtkQuilbyFrame::FramingParameter testFraming(int bccMode, int addressMode, int addressFormat,
                                                    int address)
{
    std::ostringstream text;
    text << "{ 01 02 02 0d 0a " << std::hex << bccMode << " 0 " << addressMode << ' ' << addressFormat << ' '
         << address << " }";
    PtkQuilbyFrame::FramingParameter framing;
    std::istringstream in(text.str());
    framing.readFrom(in);
    return framing;
}
