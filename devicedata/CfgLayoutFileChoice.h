#pragma once

#include <cstdint>
#include <string>

// Picks the parameter-layout file of a device from the folder of its device
// type below cfg_data in the data folder: the file of the device's firmware
// version, else the newest one between the type's default and the device's
// version, else the default when it is there.
class CfgLayoutFileChoice {
public:
    // deviceType: the device's type code (only the low 16 bits count).
    // versionText: the device's description text, which ends in its firmware
    // version. Returns the data path ".\cfg_data\<folder>\<file>"; the folder
    // path alone when the folder holds no layout file at all; "" when it holds
    // layout files but none fits, or the type has no layouts. Only reads the
    // folder; never throws for what the folder holds.
    static std::string chooseLayoutFile(std::uint32_t deviceType, const std::string &versionText);

    // The firmware version number at the end of versionText (last three
    // characters for the Quilby 90 types, else last four); 0 when they are not
    // a decimal number.
    static std::int32_t versionNumber(std::uint32_t deviceType, const std::string &versionText);
};
