/*
 * Keeps registry-like keys in INI files through QSettings. locate turns a key path into a file
 * below the configuration folder and a group inside it; openKey enters that group, the value
 * methods work on it and throw when no key is open, and closeKey writes it out and reports whether
 * that worked. SerialPortSettings stores the COM port lines in such a key, with a KelRegistry of
 * its own in each of read, write and remove, and applySerialPortSettings hands it to the platform
 * layer.
 */
#include "KelRegistry.h"

#include "SerialPort.h"

#include <QSettings>
#include <QStringList>

#include <charconv>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::filesystem::path configHome()
{
    // The XDG rules ignore a relative value.
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return config;
    if (const char *home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".config";
    // Reached when HOME is unset or empty: the home folder then comes from the user database, for
    // the effective user.
    if (const passwd *user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr)
        return std::filesystem::path(user->pw_dir) / ".config";
    // The last resort is relative to the working directory.
    return ".config";
}

std::vector<std::string> components(const std::string &keyPath)
{
    std::vector<std::string> parts;
    std::string current;
    for (const char c : keyPath) {
        // Both separators count, and empty parts are dropped, so a leading, doubled or trailing
        // separator makes no difference.
        if (c == '\\' || c == '/') {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

QString key(const std::string &name)
{
    return QString::fromStdString(name);
}

// The spelling under which one of names is stored, whatever the letter case
// of the request (the registry compares names so); the request itself when
// none is.
QString storedSpelling(const QStringList &names, const QString &requested)
{
    for (const QString &name : names)
        if (name.compare(requested, Qt::CaseInsensitive) == 0)
            return name;
    return requested;
}

// Enters the group of the key path, each level in the spelling it is stored
// under, so that one key is reached whatever the case of the request.
void enterGroup(QSettings &settings, const std::string &group)
{
    // childGroups lists only the level entered so far, so it is asked again for each part. An
    // empty group enters nothing and leaves the top level of the file.
    for (const std::string &part : components(group))
        settings.beginGroup(storedSpelling(settings.childGroups(), key(part)));
}

bool parseInteger(const QString &text, std::int32_t &value)
{
    // std::from_chars skips no white space, hence the trimming.
    const std::string digits = text.trimmed().toStdString();
    const char *begin = digits.data();
    const char *end = begin + digits.size();
    const auto result = std::from_chars(begin, end, value);
    // The end check refuses "12abc", and a number such as 2147483648 fails as out of range. In the
    // first case value has already become 12, so callers must go by the result alone.
    return !digits.empty() && result.ec == std::errc() && result.ptr == end;
}

} // namespace

KelRegistry::EX_RegistryError::EX_RegistryError(const std::string &text)
    : EX_Base("KelRegistry::EX_RegistryError")
{
    stream() << text;
}

KelRegistry::KelRegistry() = default;

KelRegistry::~KelRegistry()
{
    // Writes what is pending but loses the outcome; whoever needs it calls closeKey first.
    closeKey();
}

KelRegistry::Location KelRegistry::locate(const std::string &keyPath)
{
    const auto parts = components(keyPath);
    if (parts.size() < 3)
        throw EX_RegistryError("the key \"" + keyPath +
                               "\" names no edition (\\Software\\<maker>\\<edition>)");
    Location location;
    // "\Software\Maker\Edition\SerialPorts" gives the file Maker/Edition.ini and the group
    // SerialPorts. The first part is required but not used. Maker and edition go into the path as
    // written, so on a file system that tells case apart their case matters, unlike that of the
    // groups.
    location.file = configHome() / parts[1] / (parts[2] + ".ini");
    for (std::size_t i = 3; i < parts.size(); ++i) {
        if (!location.group.empty())
            location.group += '/';
        location.group += parts[i];
    }
    return location;
}

bool KelRegistry::openKey(const std::string &keyPath, bool canCreate)
{
    return openKey(locate(keyPath), canCreate);
}

bool KelRegistry::openKey(const Location &location, bool canCreate)
{
    // The earlier key is closed even if the new one then fails to open, so after a false result no
    // key is open.
    closeKey();
    auto settings =
        std::make_unique<QSettings>(QString::fromStdString(location.file.string()), QSettings::IniFormat);
    enterGroup(*settings, location.group);
    // QSettings opens a missing file without complaint, so a group with neither values nor
    // subgroups counts as missing. With canCreate the answer is true even for a file that can't be
    // written; that shows only in closeKey.
    if (!canCreate && settings->childKeys().isEmpty() && settings->childGroups().isEmpty())
        return false;
    m_settings = std::move(settings);
    return true;
}

bool KelRegistry::closeKey()
{
    if (!m_settings)
        return true;
    // Writes may still be held in memory; only after sync does the status tell whether they
    // reached the file.
    m_settings->sync();
    const bool saved = m_settings->status() == QSettings::NoError;
    m_settings.reset();
    return saved;
}

bool KelRegistry::keyExists(const std::string &keyPath) const
{
    const Location location = locate(keyPath);
    QSettings settings(QString::fromStdString(location.file.string()), QSettings::IniFormat);
    enterGroup(settings, location.group);
    return !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
}

QSettings &KelRegistry::open() const
{
    if (!m_settings)
        throw EX_RegistryError("no key is open");
    return *m_settings;
}

QString KelRegistry::valueKey(const std::string &name) const
{
    // A write to "baud" where "Baud" is stored changes that entry instead of adding a second one.
    return storedSpelling(open().childKeys(), key(name));
}

bool KelRegistry::valueExists(const std::string &name) const
{
    return open().childKeys().contains(key(name), Qt::CaseInsensitive);
}

std::vector<std::string> KelRegistry::valueNames() const
{
    std::vector<std::string> names;
    for (const QString &name : open().childKeys())
        names.push_back(name.toStdString());
    return names;
}

std::int32_t KelRegistry::readInteger(const std::string &name) const
{
    // A missing value and one that is no integer both throw; there is no silent 0.
    if (!valueExists(name))
        throw EX_RegistryError("the value \"" + name + "\" does not exist");
    const QVariant stored = open().value(valueKey(name));
    std::int32_t value = 0;
    if (!parseInteger(stored.toString(), value))
        throw EX_RegistryError("the value \"" + name + "\" is not an integer");
    return value;
}

void KelRegistry::writeInteger(const std::string &name, std::int32_t value)
{
    open().setValue(valueKey(name), QString::number(value));
}

bool KelRegistry::readBool(const std::string &name) const
{
    // Any number but 0 is true, while a stored word such as "true" throws.
    return readInteger(name) != 0;
}

void KelRegistry::writeBool(const std::string &name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

std::string KelRegistry::readString(const std::string &name) const
{
    if (!valueExists(name))
        throw EX_RegistryError("the value \"" + name + "\" does not exist");
    const QVariant stored = open().value(valueKey(name));
    // An unquoted text with commas, written by hand, reads as a list.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QLatin1Char(',')).toStdString();
    return stored.toString().toStdString();
}

void KelRegistry::writeString(const std::string &name, const std::string &value)
{
    open().setValue(valueKey(name), QString::fromStdString(value));
}

void KelRegistry::deleteValue(const std::string &name)
{
    open().remove(valueKey(name));
}

std::int32_t KelRegistry::integerOr(const std::string &name, std::int32_t defaultValue)
{
    // The default is used, and also written, only when the value is missing. A stored text that is
    // no integer still throws from readInteger.
    if (valueExists(name))
        return readInteger(name);
    writeInteger(name, defaultValue);
    return defaultValue;
}

bool KelRegistry::boolOr(const std::string &name, bool defaultValue)
{
    return integerOr(name, defaultValue ? 1 : 0) != 0;
}

std::string KelRegistry::stringOr(const std::string &name, const std::string &defaultValue)
{
    if (valueExists(name))
        return readString(name);
    writeString(name, defaultValue);
    return defaultValue;
}

KelRegistry::Location SerialPortSettings::of(const std::string &rootKeyPath)
{
    std::string path = rootKeyPath;
    // The root must already name the edition: after a shorter root, locate would take SerialPorts
    // for it.
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    return KelRegistry::locate(path + "SerialPorts");
}

SerialPortSettings::SerialPortSettings(KelRegistry::Location location) : m_location(std::move(location)) {}

std::vector<platform::ComPortLine> SerialPortSettings::read()
{
    std::vector<platform::ComPortLine> lines;
    KelRegistry registry;
    // Opened without creating, so a missing section is an empty list and not an error.
    if (!registry.openKey(m_location, false))
        return lines;
    for (const std::string &name : registry.valueNames())
        lines.push_back({name, registry.readString(name)});
    return lines;
}

std::string SerialPortSettings::write(const std::vector<platform::ComPortLine> &lines)
{
    KelRegistry registry;
    // With canCreate set the result is always true and needs no check.
    registry.openKey(m_location, true);
    // Adds or replaces the given lines; other lines of the section stay.
    for (const platform::ComPortLine &line : lines)
        registry.writeString(line.name, line.value);
    // Closed by hand, because the destructor could not report a failed write.
    if (registry.closeKey())
        return {};
    return "the settings file " + m_location.file.string() + " cannot be written";
}

bool SerialPortSettings::remove(const platform::ComPortLine &line)
{
    KelRegistry registry;
    // Deletes only while the stored text still equals the given line, so a value changed in the
    // meantime survives. The order counts: a value can be looked up only in an open key, and
    // readString throws for a missing name.
    if (!registry.openKey(m_location, false) || !registry.valueExists(line.name) ||
        registry.readString(line.name) != line.value)
        return false;
    registry.deleteValue(line.name);
    return registry.closeKey();
}

void applySerialPortSettings(const std::string &rootKeyPath)
{
    // A root path without enough parts throws in locate, before the platform layer gets new
    // settings.
    platform::setComPortSettings(std::make_shared<SerialPortSettings>(SerialPortSettings::of(rootKeyPath)));
}
