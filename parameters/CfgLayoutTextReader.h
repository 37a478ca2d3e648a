#pragma once

#include "SkarnCfgConfigLayout.h"

#include <istream>
#include <string>

// Reads a parameter layout in its text form: one entry per parameter,
//   <options> "<name>" "<type>" <address> [<addition>] [<array count>] [{ members or items }]
// with hexadecimal numbers; see the format description of the layout files.
class CfgLayoutTextReader {
public:
    // Offers every top-level entry of the payload to layout.addParameter
    // (arrays of structures expanded first). A syntax error throws
    // SkarnCfgConfigLayout::EX_InvalidSkarnCfgFile naming sourceName and the
    // line; the checks of the parameters throw EX_ParameterNotCreated. An
    // empty payload adds nothing.
    static void read(std::istream &payload, SkarnCfgConfigLayout &layout, const std::string &sourceName);
};
