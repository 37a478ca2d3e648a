#pragma once

// What the tests of our shipped layouts share: every parameter of a layout
// in one list, which of them carry a value, and how many bytes one takes.
#include "SkarnCfgConfigLayout.h"

#include <cstdint>
#include <vector>

namespace shipped {

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

inline void collect(const Layout::ParameterList &list, std::vector<const Parameter *> &out)
{
    for (const auto &p : list) {
        out.push_back(p.get());
        collect(p->GetSubParameters(), out);
    }
}

inline bool isValue(const Parameter &p)
{
    return p.GetType() != Layout::STRUCTURE && p.GetType() != Layout::SELECTION_ITEM &&
           p.GetType() != Layout::NO_TYPE;
}

inline std::uint32_t valueSize(const Parameter &p)
{
    return p.GetType() == Layout::STRING ? p.GetAddition() : Layout::getTypeSize(p.GetType());
}

} // namespace shipped
