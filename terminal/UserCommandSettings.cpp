#include "UserCommandFile.h"

#include "KelRegistry.h"

// The settings value that names the User Command File, kept apart from the
// file's reader and writer so that those need no window layer.
namespace usercommands {

std::optional<std::string> storedFileName(const std::string &key)
{
    KelRegistry registry;
    if (!registry.openKey(key, true) || !registry.valueExists(settingsValueName))
        return std::nullopt;
    return registry.readString(settingsValueName);
}

void storeFileName(const std::string &key, const std::string &fileName)
{
    KelRegistry registry;
    if (registry.openKey(key, true))
        registry.writeString(settingsValueName, fileName);
}

std::string storedFileNameOrDefault(const std::string &key)
{
    KelRegistry registry;
    if (!registry.openKey(key, true))
        return defaultFileName;
    return registry.stringOr(settingsValueName, defaultFileName);
}

} // namespace usercommands
