#pragma once

#include <cstdint>
#include <memory>

class CfgQuilbyCmdBase;
class CfgFamilyConfigData;

// What a device object makes for its 16-bit device-type code: the command
// set of the family, the configuration-data class of its images and their
// size, and whether a new device of the type talks over the network.
struct CfgDeviceType {
    using CommandSetMaker = std::unique_ptr<CfgQuilbyCmdBase> (*)();
    // (command set, image size, config-data id, type code)
    using DataMaker = std::unique_ptr<CfgFamilyConfigData> (*)(CfgQuilbyCmdBase *, std::uint32_t,
                                                               std::int32_t, std::uint16_t);

    std::int16_t code;
    const char *model;     // empty for codes without a model of their own
    const char *dataClass; // the configuration-data class, by name
    CommandSetMaker makeCommandSet;
    // Null while the family's configuration data are not part of this build.
    DataMaker makeData;
    std::uint32_t imageSize;           // for a device made from its type code
    std::uint32_t imageSizeFromStream; // for a device read from a project file
    bool network;                      // a new device starts on channel and protocol type 2
};

class CfgDeviceTypeTable {
public:
    // Null for a code the table does not know.
    static const CfgDeviceType *find(std::int16_t code);
};
