/*
 * Configures the shared family device with fixed values, passed to the base constructor as a Mode,
 * and stops it before the base is destroyed.
 */
#include "SimulatedTarnel8.h"

namespace {

SimulatedFamilyDevice::Mode tarnel8()
{
    SimulatedFamilyDevice::Mode mode;
    mode.memorySize = SimulatedTarnel8::memorySize;
    mode.versionReplies = {"Tarnel8-V1.05 2026"};
    mode.restartReply = "";
    mode.readKind = "30";
    mode.measurementOutput = true;
    return mode;
}

} // namespace

SimulatedTarnel8::SimulatedTarnel8() : SimulatedFamilyDevice(tarnel8()) {}

SimulatedTarnel8::~SimulatedTarnel8()
{
    stop();
}
