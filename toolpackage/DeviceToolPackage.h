#pragma once

#include <filesystem>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>

// One device-tool package at a time, loaded at run time from the program's
// package folder. A small state machine:
//
//     Unloaded -load-> Found -> Loaded -create-> EntryPointsChecked -> Created
//        ^                                                               |
//        +----------------- unload <------ Deleted <-deleteTools- Running
//
//     DeviceToolPackage package(DeviceToolPackage::programFolder());
//     if (package.load("hubbo30.bpl") == DeviceToolPackage::LoadResult::Loaded) {
//         if (package.create("_CreateHubbo30Tools", block) != DeviceToolPackage::CallResult::Done)
//             package.unload();              // no create export: gone at once
//         package.call<bool>("_SaveToDevice");
//         package.deleteTools();             // _DeleteDeviceTools
//         package.unload();
//     }
//
// Only package names of the table are loaded, by their full path in the
// folder (dlopen with RTLD_NOW | RTLD_LOCAL, so a missing symbol fails here
// with the loader's message), never through the library search path or the
// working folder. Exports are looked up by their exact names at every call,
// and every call runs under catch (...): the package's exception types are
// not ours. unload() first delivers pending deferred deletes, so none of the
// package's objects outlives its code, then closes the library and checks
// that it is no longer mapped.
//
// Window thread only.
class DeviceToolPackage {
public:
    enum class State {
        Unloaded,           // nothing loaded (also after unload)
        Found,              // the file exists in the folder
        Loaded,             // dlopen succeeded
        EntryPointsChecked, // the create export exists
        Created,            // the create export returned
        Running,            // the tools live; commands reach the package
        Deleted,            // _DeleteDeviceTools returned
    };
    enum class LoadResult {
        Loaded,
        Missing,     // no such file (or a name outside the table): nothing to say
        NotLoadable, // the file exists but does not load: errorText() is the loader's message
    };
    enum class CallResult {
        Done,
        NoPackage, // nothing loaded
        NoExport,  // the package lacks the export
        Threw,     // the export threw; the exception was dropped
    };

    explicit DeviceToolPackage(std::filesystem::path folder);
    // Deletes tools still alive (_DeleteDeviceTools), then unloads.
    ~DeviceToolPackage();
    DeviceToolPackage(const DeviceToolPackage &) = delete;
    DeviceToolPackage &operator=(const DeviceToolPackage &) = delete;

    // The package folder beside the running program, as in the build tree
    // and after install.
    static std::filesystem::path programFolder();

    const std::filesystem::path &folder() const { return m_folder; }
    void setFolder(std::filesystem::path folder) { m_folder = std::move(folder); }

    // Loads the package of that file name ("hubbo30.bpl"). Unloads a package
    // still loaded first.
    LoadResult load(const std::string &packageFileName);
    bool isLoaded() const { return m_handle != nullptr; }
    State state() const { return m_state; }
    // The last failure of this package in words (load, missing export,
    // exception, still mapped after close); empty when none.
    const std::string &errorText() const { return m_error; }
    const std::string &packageFileName() const { return m_packageFileName; }
    // The full path of the library last loaded or tried.
    const std::filesystem::path &libraryPath() const { return m_path; }

    // The export of that name, looked up now; null without a package.
    void *symbol(const char *name) const;
    bool hasExport(const char *name) const { return symbol(name) != nullptr; }

    // The create export with the block of its class. NoExport leaves the
    // package loaded: the caller unloads it.
    template <class Block> CallResult create(const char *exportName, Block *block)
    {
        void *address = symbol(exportName);
        if (!address)
            return missing(exportName);
        m_state = State::EntryPointsChecked;
        auto function = reinterpret_cast<bool (*)(Block *)>(address);
        const CallResult result = guard(exportName, [&] { function(block); });
        m_state = result == CallResult::Done ? State::Running : State::Created;
        return result;
    }

    // _DeleteDeviceTools; the state becomes Deleted when it returned.
    CallResult deleteTools();

    // Any other export: its result, or nothing when there is no package, no
    // such export or it threw (why: lastCall()).
    template <class R, class... Args> std::optional<R> call(const char *name, Args... args)
    {
        void *address = symbol(name);
        if (!address) {
            m_lastCall = m_handle ? missing(name) : CallResult::NoPackage;
            return std::nullopt;
        }
        auto function = reinterpret_cast<R (*)(Args...)>(address);
        std::optional<R> result;
        m_lastCall = guard(name, [&] { result = function(std::move(args)...); });
        return result;
    }
    // An export without a result: whether it ran to its end.
    template <class... Args> CallResult callVoid(const char *name, Args... args)
    {
        void *address = symbol(name);
        if (!address)
            return m_lastCall = m_handle ? missing(name) : CallResult::NoPackage;
        auto function = reinterpret_cast<void (*)(Args...)>(address);
        return m_lastCall = guard(name, [&] { function(std::move(args)...); });
    }
    CallResult lastCall() const { return m_lastCall; }

    // Delivers pending deferred deletes, closes the library and checks that
    // it is gone from the address space (false, with errorText(), when it is
    // still mapped). Nothing when none is loaded.
    bool unload();

    // Whether a file of that path is mapped into this process.
    static bool isMapped(const std::filesystem::path &path);

private:
    CallResult missing(const char *name);
    template <class F> CallResult guard(const char *name, F &&body)
    {
        try {
            body();
            return CallResult::Done;
        } catch (const std::exception &e) {
            // The standard types are shared with the package: their text says why.
            m_error = std::string("exception in ") + name + ": " + e.what();
            return CallResult::Threw;
        } catch (...) {
            // Not caught by type: the package's types are its own.
            m_error = std::string("exception in ") + name;
            return CallResult::Threw;
        }
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::string m_packageFileName;
    void *m_handle = nullptr;
    State m_state = State::Unloaded;
    std::string m_error;
    CallResult m_lastCall = CallResult::NoPackage;
};
