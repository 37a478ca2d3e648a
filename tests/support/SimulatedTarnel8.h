#pragma once

#include "SimulatedFamilyDevice.h"

#include <cstddef>

// A Tarnel 8 positioning device on the pseudo-terminal: the family device in
// the Tarnel 8's mode (894 bytes of parameter memory, the block grammar, read
// telegrams of kind "30" only, the version "Tarnel8-V1.05 2026" and no
// answer to the reset "H").
class SimulatedTarnel8 : public SimulatedFamilyDevice {
public:
    static constexpr std::size_t memorySize = 894;

    SimulatedTarnel8();
    // The reader stops before the object starts to go (it calls onFrame).
    ~SimulatedTarnel8() override;
};
