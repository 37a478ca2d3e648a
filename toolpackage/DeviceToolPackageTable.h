#pragma once

#include <cstdint>
#include <span>
#include <string>

// Which device-tool package serves a device: by the low 16 bits of the
// device's type code, compared as a signed 16-bit value, the package its row
// of the device-type table names. Project nodes
// (root, sub-projects, Loomnet groups, daisy chains) and unknown codes get
// the project package, which no delivery ships.
enum class DeviceToolBlockKind {
    Project,
    Hubbo30,
    Hubbo21,
    Hubbo208,
    Tarnel34,
    Tarnel37,
    Tarnel8,
    Dremo200,
    Fennik754, // its create command does nothing: nothing is loaded
};

struct DeviceToolPackageEntry {
    const char *packageFileName; // "hubbo30.bpl"
    const char *createCommand;   // "CreateHubbo30ToolsExecute"
    const char *createExport;    // "_CreateHubbo30Tools"
    DeviceToolBlockKind kind;
    const char *terminalKeySuffix; // "\\Hubbo30"; empty for the project block
    const char *receivedLineMark;  // "Hubbo ->"
};

// The entry of a device's type code; the project entry for any other code.
const DeviceToolPackageEntry &deviceToolPackageFor(std::uint32_t deviceType);
const DeviceToolPackageEntry &projectToolPackage();
// Every device package, in the order of the main window's create commands;
// the project package is not among them.
std::span<const DeviceToolPackageEntry> deviceToolPackages();

// The shared library that stands for a package file name of the table
// ("hubbo30.bpl" -> "hubbo30.so"); empty for any name the table lacks, so no
// other file is ever loaded.
std::string deviceToolLibraryFileName(const std::string &packageFileName);
