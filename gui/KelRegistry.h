#pragma once

#include "ComPortMap.h"
#include "EX_Base.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QSettings;
class QString;

// The settings of the program and its packages, reached with the key paths
// the windows of the original platform used under the current user:
//
//     KelRegistry reg;
//     if (reg.openKey("\\Software\\Varnholt\\TarnelConfigurationTool\\Project", true)) {
//         const std::int32_t large = reg.integerOr("ApplicationResolution", 1);
//         reg.writeString("Path", path);
//     }                                   // closing (or the destructor) saves
//
// A key path "\Software\<maker>\<edition>\<key>\..." lives in the INI file
// $XDG_CONFIG_HOME/<maker>/<edition>.ini (default ~/.config), the rest of the
// path as its group ("[Project]", "[Terminal/Options/Transmit]"); values of
// the edition's root key are in "[General]". Either separator works in a key
// path. Integers are written as decimal text; reading one that is not a
// number is a type error (EX_RegistryError), as reading a value of another
// type is on the original platform, so the callers' fallbacks apply. Bools
// are integers 0 and 1. Value names must not hold a backslash. Key and value
// names are compared without regard to letter case, as the original platform
// does: a request finds a key or value whatever its case; a new one is
// written in the spelling of its first writer, an existing one keeps its own.
//
// One object per thread; objects on the same file see each other's writes.
class KelRegistry {
public:
    class EX_RegistryError : public EX_Base {
    public:
        explicit EX_RegistryError(const std::string &text);
    };

    KelRegistry();
    ~KelRegistry();
    KelRegistry(const KelRegistry &) = delete;
    KelRegistry &operator=(const KelRegistry &) = delete;

    // The INI file and the group of a key path.
    struct Location {
        std::filesystem::path file;
        std::string group;
    };
    static Location locate(const std::string &keyPath);

    // Opens the key (closing the one open before). False when it does not
    // exist and canCreate is false. EX_RegistryError for a path that names
    // no edition ("\Software\<maker>\<edition>" at least).
    bool openKey(const std::string &keyPath, bool canCreate);
    // The same for a group of a given file.
    bool openKey(const Location &location, bool canCreate);
    // Saves and closes the open key; true unless the file could not be
    // written. True when none is open.
    bool closeKey();
    bool hasOpenKey() const { return m_settings != nullptr; }
    // A key exists when it holds a value or a key below it.
    bool keyExists(const std::string &keyPath) const;

    // The value operations need an open key (EX_RegistryError otherwise).
    bool valueExists(const std::string &name) const;
    std::vector<std::string> valueNames() const;
    // EX_RegistryError when the value is missing or not a decimal number in
    // the 32-bit range.
    std::int32_t readInteger(const std::string &name) const;
    void writeInteger(const std::string &name, std::int32_t value);
    bool readBool(const std::string &name) const;
    void writeBool(const std::string &name, bool value);
    // EX_RegistryError when missing.
    std::string readString(const std::string &name) const;
    void writeString(const std::string &name, const std::string &value);
    void deleteValue(const std::string &name);

    // The value, or the default, which is then written; a stored integer or
    // bool that is not a number is a type error as above.
    std::int32_t integerOr(const std::string &name, std::int32_t defaultValue);
    bool boolOr(const std::string &name, bool defaultValue);
    std::string stringOr(const std::string &name, const std::string &defaultValue);

private:
    QSettings &open() const;
    // The name of the value as stored in the open key, else as requested.
    QString valueKey(const std::string &name) const;

    std::unique_ptr<QSettings> m_settings;
};

// The serial layer's COM mapping lines: the values of a group "SerialPorts",
// "COMn" = device path. The serial layer reads them whenever it opens a COM
// port and writes the lines of new adapters here.
class SerialPortSettings : public platform::ComPortSettings {
public:
    // The group of the edition's settings (its root key path, ending in the
    // edition's name).
    static KelRegistry::Location of(const std::string &rootKeyPath);
    explicit SerialPortSettings(KelRegistry::Location location);

    std::vector<platform::ComPortLine> read() override;
    std::string write(const std::vector<platform::ComPortLine> &lines) override;
    // Takes the line out when it still holds value; false when it does not.
    bool remove(const platform::ComPortLine &line);

private:
    KelRegistry::Location m_location;
};

// Gives this module's serial layer the mapping of the edition's settings and
// reads it. Called at start-up, before any port opens.
void applySerialPortSettings(const std::string &rootKeyPath);
