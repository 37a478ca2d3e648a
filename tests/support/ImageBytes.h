#pragma once

#include "SkarnCfgConfigData.h"

#include <cstdint>
#include <vector>

// Every byte of a data set from its first address: what the tests compare
// with a simulated device's memory.
inline std::vector<std::uint8_t> bytesOf(SkarnCfgConfigData &data)
{
    SkarnCfgConfigData::Iterator bytes(data);
    std::vector<std::uint8_t> result(data.getSize());
    for (std::uint32_t i = 0; i < result.size(); ++i)
        result[i] = bytes.read(i);
    return result;
}
