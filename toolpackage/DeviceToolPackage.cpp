/*
 * Takes a package from its file name to an open library and back. load() builds the path in
 * m_folder, reads the file's needed list before dlopen sees it, and keeps the handle in which
 * symbol() looks up exports. m_handle decides whether a package is loaded, while m_state records
 * how far it got. Tools must be deleted before unload(), because their code goes with the library:
 * the destructor keeps that order, but load() only unloads an earlier package.
 */
#include "DeviceToolPackage.h"

#include "DeviceToolExports.h"
#include "DeviceToolPackageTable.h"
#include "ElfNeeded.h"
#include "LangReader.h"

#include <QCoreApplication>
#include <QEvent>

#include <dlfcn.h>

#include <fstream>
#include <system_error>
#include <vector>

#ifndef KEL_PACKAGE_FOLDER_FROM_PROGRAM
// Counted from the executable's folder. A build may define an absolute path instead, since
// appending an absolute path replaces the left side.
#define KEL_PACKAGE_FOLDER_FROM_PROGRAM "../lib/tarnelconfigurationtool"
#endif

DeviceToolPackage::DeviceToolPackage(std::filesystem::path folder) : m_folder(std::move(folder)) {}

DeviceToolPackage::~DeviceToolPackage()
{
    // The owner normally deleted the tools; if not, their windows must not
    // outlive the code they run.
    if (m_state == State::Created || m_state == State::Running)
        deleteTools();
    unload();
}

std::filesystem::path DeviceToolPackage::programFolder()
{
    std::error_code error;
    // The link names the executable itself, so the result does not depend on the working folder.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return KEL_PACKAGE_FOLDER_FROM_PROGRAM;
    // Resolved on the text alone: a program in /opt/app/bin gives
    // /opt/app/lib/tarnelconfigurationtool.
    return (program.parent_path() / KEL_PACKAGE_FOLDER_FROM_PROGRAM).lexically_normal();
}

DeviceToolPackage::LoadResult DeviceToolPackage::load(const std::string &packageFileName)
{
    // Must come before m_path changes, because unload() checks the mapping of the old path.
    unload();
    m_packageFileName = packageFileName;
    m_error.clear();
    const std::string library = deviceToolLibraryFileName(packageFileName);
    if (library.empty()) {
        m_path.clear();
        m_error = "no package of the name " + packageFileName;
        return LoadResult::Missing;
    }
    m_path = m_folder / library;
    std::error_code error;
    // With the error code, an unreachable folder counts as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(m_path, error)) {
        m_error = "no package file " + m_path.string();
        return LoadResult::Missing;
    }
    m_state = State::Found;
    // A package that needs a runtime which must come first (built with a
    // sanitizer, the program without) would end the whole process in dlopen.
    std::vector<std::string> needed;
    std::string unreadable;
    // An Unreadable result does not stop the load: its text is dropped and dlopen judges the file,
    // so errorText() holds the loader's message.
    const ElfNeededResult read = elfNeededLibraries(m_path, needed, unreadable);
    if (read == ElfNeededResult::Refused) {
        // dlopen would read the same list, with no end in sight.
        m_error = fillPlaceholders(getLangText("EXCEPTIONS", "error.package_needed_too_large"),
                                   {std::to_string(maxNeededLibraries), std::to_string(maxNeededNameLength),
                                    std::to_string(maxNeededTotalLength)});
        m_state = State::Unloaded;
        return LoadResult::NotLoadable;
    }
    if (read == ElfNeededResult::Read) {
        const std::string runtime = missingFirstRuntime(needed);
        if (!runtime.empty()) {
            m_error = m_path.string() + ": needs " + runtime +
                      ", which must be the program's first library (the package was built with a sanitizer, "
                      "the program without)";
            m_state = State::Unloaded;
            return LoadResult::NotLoadable;
        }
    }
    // Drops an older loader error, so that the text read below belongs to this dlopen.
    dlerror();
    // RTLD_LOCAL matters because packages export the same names; a lookup must reach this handle's
    // own.
    m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *text = dlerror();
        m_error = text ? text : "cannot load " + m_path.string();
        m_state = State::Unloaded;
        return LoadResult::NotLoadable;
    }
    m_state = State::Loaded;
    return LoadResult::Loaded;
}

void *DeviceToolPackage::symbol(const char *name) const
{
    // dlsym takes a null handle as RTLD_DEFAULT and would search the whole program.
    if (!m_handle)
        return nullptr;
    return dlsym(m_handle, name);
}

DeviceToolPackage::CallResult DeviceToolPackage::missing(const char *name)
{
    m_error = std::string("no export ") + name + " in " + m_path.string();
    return CallResult::NoExport;
}

DeviceToolPackage::CallResult DeviceToolPackage::deleteTools()
{
    void *address = symbol(devicetoolexports::DeleteDeviceTools);
    if (!address)
        return m_handle ? missing(devicetoolexports::DeleteDeviceTools) : CallResult::NoPackage;
    auto function = reinterpret_cast<TDeviceToolCommandFn>(address);
    // The export's bool is ignored: returning at all counts as Done. After a throw the state
    // stays, so a destructor that finds it so tries once more.
    const CallResult result = guard(devicetoolexports::DeleteDeviceTools, [&] { function(); });
    if (result == CallResult::Done)
        m_state = State::Deleted;
    return result;
}

bool DeviceToolPackage::unload()
{
    if (!m_handle)
        return true;
    // Objects the package handed to deleteLater still run its code when they
    // go; they must go while it is mapped.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    void *handle = m_handle;
    // Cleared before dlclose, so a failed close is not repeated on the same handle.
    m_handle = nullptr;
    m_state = State::Unloaded;
    if (dlclose(handle) != 0) {
        const char *text = dlerror();
        m_error = text ? text : "cannot close " + m_path.string();
        return false;
    }
    // dlclose only gives up one reference; it can succeed while the library stays in memory.
    if (isMapped(m_path)) {
        m_error = m_path.string() + " is still mapped after closing";
        return false;
    }
    return true;
}

bool DeviceToolPackage::isMapped(const std::filesystem::path &path)
{
    std::error_code error;
    // The kernel lists resolved paths, so links in the wanted path must be resolved too.
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(path, error);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The columns before the path hold no slash, so the first one starts it. Comparing to the
        // line's end keeps hubbo30.so from matching hubbo30.so.1.
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.compare(slash, std::string::npos, wanted.string()) == 0)
            return true;
    }
    return false;
}
