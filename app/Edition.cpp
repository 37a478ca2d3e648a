/*
 * Turns an application title into the names and paths that depend on the edition, and keeps the
 * current title behind a mutex for the whole process.
 */
#include "Edition.h"

#include <mutex>

Edition Edition::fromTitle(const std::string &title)
{
    Edition e;
    e.title = title;
    e.languagePrefix = "qct";
    if (title == "Tarnel Configuration Tool") {
        e.edition = Tarnel;
        e.registryRoot = "\\Software\\Varnholt\\TarnelConfigurationTool\\";
        e.applicationName = "Tarnel Configuration Tool";
        e.projectExtension = "TCT";
    } else if (title == "Zirn Configuration Tool") {
        e.edition = Zirn;
        e.registryRoot = "\\Software\\Varnholt\\ZirnConfigurationTool\\";
        e.applicationName = "Zirn Configuration Tool";
        e.projectExtension = "ZCT";
        e.languagePrefix = "zct";
    } else {
        e.edition = Quilby;
        e.registryRoot = "\\Software\\Varnholt\\QuilbyConfigurationTool\\";
        e.applicationName = "Quilby Configuration Tool";
        e.projectExtension = "QCT";
    }
    // Built last, from the values of the branch taken: for Tarnel "Tarnel Configuration
    // Tool|*.TCT" and ".\DEFAULT.TCT".
    e.projectFilter = e.applicationName + "|*." + e.projectExtension;
    e.defaultProjectPath = ".\\DEFAULT." + e.projectExtension;
    return e;
}

namespace {
std::mutex g_titleMutex;
std::string g_title = deliveredTitle;
} // namespace

void setApplicationTitle(const std::string &title)
{
    std::lock_guard lock(g_titleMutex);
    g_title = title;
}

std::string applicationTitle()
{
    std::lock_guard lock(g_titleMutex);
    // The returned copy is made while the lock is still held, so a concurrent set cannot change it
    // midway.
    return g_title;
}
