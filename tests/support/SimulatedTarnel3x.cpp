/*
 * Sets up the shared family device through a Mode built before the base constructor runs; fields
 * not set here keep their defaults, and the destructor stops the device first.
 */
#include "SimulatedTarnel3x.h"

namespace {

SimulatedFamilyDevice::Mode tarnel3x(const std::string &versionReply, bool measurementOutput)
{
    SimulatedFamilyDevice::Mode mode;
    mode.memorySize = SimulatedTarnel3x::memorySize;
    mode.versionReplies = {versionReply};
    mode.measurementOutput = measurementOutput;
    return mode;
}

} // namespace

SimulatedTarnel3x::SimulatedTarnel3x(const std::string &versionReply, bool measurementOutput)
    : SimulatedFamilyDevice(tarnel3x(versionReply, measurementOutput))
{
}

SimulatedTarnel3x::~SimulatedTarnel3x()
{
    stop();
}
