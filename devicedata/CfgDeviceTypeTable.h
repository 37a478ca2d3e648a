#pragma once

#include <cstdint>
#include <memory>
#include <span>

class CfgQuilbyCmdBase;
class CfgFamilyConfigData;

// Everything the core knows of a 16-bit device-type code, in one row: what a
// device object makes for it (the command set of the family, the
// configuration-data class of its images and their size, whether a new
// device of the type talks over the network), the class a device tool's
// configuration manager copies the actual image into, and where its
// parameter layouts lie.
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
    // The class of a device tool's own copy of the actual image; null when
    // a package keeps no actual data set for the type. Smaller than makeData
    // on purpose: the Tarnel 34 and 37 copy as Quilby 20 data.
    DataMaker makeCopy;

    // The default layout file from a firmware version on.
    struct VersionedLayout {
        std::int32_t fromVersion;
        const char *fileName;
    };
    struct LayoutFiles {
        const char *folder = nullptr; // below cfg_data; null: the type has no layouts
        const char *filePrefix = nullptr;
        const char *defaultName = nullptr;
        // When not empty, the default by version (highest first) instead of defaultName.
        std::span<const VersionedLayout> defaultsByVersion{};
    };
    LayoutFiles layout;
    // The version number is the last versionChars characters of the version
    // text; only with 4 may a newer file replace the default.
    int versionChars = 4;

    // What the layers above show of the type, kept here as plain data so
    // that a type is one row; each layer turns its own columns into its
    // pictures, entries and packages.
    enum class DocumentSuffix { None, TwoLetter, OneLetter, TwoLetterNotGerman };
    // A place in the new-device dialog: the index in the edition's family
    // list and in that family's type list; -1 where the type has none.
    struct NewDeviceEntry {
        std::int8_t family = -1;
        std::int8_t type = -1;
    };
    // The editions whose new-device dialogs differ, in the order of
    // Shown::newDevice.
    enum Edition { TarnelEdition, ZirnEdition, OtherEditions, EditionCount };
    struct Shown {
        // The project tree's image index (-1: no picture) and type text
        // (null: the text of unknown types).
        int treePicture = -1;
        const char *treeText = nullptr;
        // The device document's name (null: none) and its language suffix.
        const char *document = nullptr;
        DocumentSuffix documentSuffix = DocumentSuffix::None;
        // The new-device dialog: the type's entry per edition and the
        // standard parameter files offered for it (null: none).
        NewDeviceEntry newDevice[EditionCount] = {};
        const char *newDeviceFiles = nullptr;
        // The device properties dialog: the type list's entry (-1: none) and
        // the standard parameter files offered (null: none).
        int propertiesEntry = -1;
        const char *propertiesFiles = nullptr;
        // The device-tool package that serves the type, by name ("tarnel8");
        // null: the project package.
        const char *package = nullptr;
        // The device picture of the transfer animation (-1: none).
        int transferPicture = -1;
    };
    Shown shown;
};

class CfgDeviceTypeTable {
public:
    // Null for a code the table does not know.
    static const CfgDeviceType *find(std::int16_t code);
    // Every row, in the table's order.
    static std::span<const CfgDeviceType> all();
};
