#pragma once

#include "SimulatedFamilyDevice.h"

#include <cstddef>
#include <string>

// A Tarnel 37 or Tarnel 34 on the pseudo-terminal: the family device in the
// Tarnel 3x mode (894 bytes of parameter memory in blocks of 100, "S" after
// the reset that follows a store), the version reply of its model and the
// positioning devices' measurement output with its unit replies. Also the
// Dremo 200's application, which answers the same family's telegrams.
class SimulatedTarnel3x : public SimulatedFamilyDevice {
public:
    static constexpr std::size_t memorySize = 894;

    // versionReply: "Tarnel 37 V0200", "Tarnel 34 V0202", "Dremo 200 V0100"
    explicit SimulatedTarnel3x(const std::string &versionReply, bool measurementOutput = true);
    // The reader stops before the object starts to go (it calls onFrame).
    ~SimulatedTarnel3x() override;
};
