#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The tables behind the device dialogs and the device documents, without a
// window: which device type a new-device entry stands for, which standard
// parameter files offer a device's versions, and which document describes
// a device type. Paths are data paths (".\parastd\...", ".\HelpFiles\...")
// that platform::resolveDataPath places below the data folder.
namespace devicecatalog {

enum class Language { German, English, French };

// Class and 16-bit code of a new device.
struct DeviceKind {
    std::uint32_t deviceClass = 0;
    std::int16_t code = 0;
};

// The new-device command's tables: the family index of the edition's family
// list and the type index of that family's list. Nothing for the entries
// that stand for no device type.
std::optional<DeviceKind> newDeviceKind(unsigned char edition, int family, int type);

// The families of the new-device dialog, in the order of its groups.
enum class Family { Quilby, Hubbo, Tarnel, Dremo, Zirn, Misc };
// The family group the edition's family list shows at that index.
std::optional<Family> familyOf(unsigned char edition, int familyIndex);

// The version files of the new-device dialog's group and type entry; empty
// for groups and entries without files.
std::string newDevicePattern(unsigned char edition, Family family, int typeEntry);

// The device properties dialog: the type list's entry and the pattern of a
// device type (classes 1 and 2 only); entry -1 and no pattern otherwise.
struct InfoEntry {
    int typeEntry = -1;
    std::string pattern;
};
InfoEntry infoEntry(std::uint32_t deviceType);

// The names of the files a pattern ("folder\NAME*.std", one "*" in the last
// component) matches in its folder, folder and name matched without regard
// to case, sorted by name without regard to case. A folder that does not
// exist gives none.
std::vector<std::string> findFiles(const std::string &pattern);
// A file's name up to the first ".std" (any case); the whole name without one.
std::string versionOfFile(const std::string &fileName);

// The device document: ".\HelpFiles\" + language folder + document name +
// suffix + ".pdf"; without a device (or for a code without a document) the
// name and suffix are left out.
std::string documentPath(std::optional<std::int16_t> code, Language language);
// The default page of the language: ".\HelpFiles\html\default_<xx>.html".
std::string defaultPagePath(Language language);
// The manual: ".\HelpFiles\readme_" + "zirnak" or "quilby" + language suffix.
std::string manualPath(unsigned char edition, Language language);
// The Tarnel 8's Modbus RTU description; the English one in French.
std::string modbusPath(Language language);

} // namespace devicecatalog
