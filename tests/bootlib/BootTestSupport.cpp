/*
 * Implements the helpers shared by the boot tests: loading the real library, probing a port,
 * waiting for a simulated device and recording callback events. The library calls back through a
 * plain function, which finds the running test's recorder in BootEvents::current; the BootTest
 * fixture sets and clears that pointer.
 */
#include "BootTestSupport.h"

#include "Eventually.h"
#include "TComm.h"

#include <cstdlib>
#include <dlfcn.h>

SharedBootLibrary::SharedBootLibrary(const std::filesystem::path &stateHome)
{
    // The flag tells a variable that was unset from one that was empty, so the destructor can
    // restore either state.
    if (const char *old = std::getenv("XDG_STATE_HOME")) {
        m_oldState = old;
        m_hadState = true;
    }
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    // The variable must be set before this call for the library to see it while loading. On
    // failure the handle and the function pointers stay null, so callers check the handle first.
    handle = ::dlopen(KEL_BOOT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return;
    init = reinterpret_cast<decltype(init)>(::dlsym(handle, "_InitBootBuffer"));
    start = reinterpret_cast<decltype(start)>(::dlsym(handle, "_StartApplicationBoot"));
    verify = reinterpret_cast<decltype(verify)>(::dlsym(handle, "_VerifyApplicationCode"));
    factory = reinterpret_cast<decltype(factory)>(::dlsym(handle, "_SetFactoryDefault"));
    destroy = reinterpret_cast<decltype(destroy)>(::dlsym(handle, "_DeleteBootBuffer"));
}

SharedBootLibrary::~SharedBootLibrary()
{
    // Unloads before restoring the variable, so code run during unloading still sees the test's
    // folder.
    if (handle != nullptr)
        ::dlclose(handle);
    if (m_hadState)
        ::setenv("XDG_STATE_HOME", m_oldState.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

bool portIsFree(const std::string &path)
{
    bootlib::TCOMM_32 port;
    // Outside the try block: a path of more than 15 characters raises to the caller and is not
    // reported as a busy port.
    port.SetPortName(path);
    try {
        port.OpenOnly();
    } catch (const bootlib::TCOMM_EXPN &) {
        return false;
    }
    port.Close();
    return true;
}

::testing::AssertionResult settles(const SimulatedBootLoader &device)
{
    if (eventually([&] { return !device.busy(); }, std::chrono::seconds(30)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the simulated boot loader stayed busy";
}

BootEvents *BootEvents::current = nullptr;

void BootEvents::callback(const char *text, std::uint8_t event, std::int32_t kind, std::uint8_t *answer,
                          std::uint32_t a, std::uint32_t b)
{
    if (current == nullptr)
        return;
    // Control blocks carry zero bytes: the texts of events 71 keep their size.
    const std::size_t size = event == 71 ? current->controlBlockSize : std::strlen(text);
    // Stored before the answer function runs, which receives this very entry. For event 71 the
    // text must have controlBlockSize readable bytes.
    current->events.push_back({event, std::string(text, size), kind, a, b});
    // Only the factory default's "no answer" comes with the answer 1 set.
    if (event != 105) {
        EXPECT_EQ(*answer, 0) << "event " << int(event);
    }
    // Without an answer function the preset value stays, so event 105 keeps the 1 it came with.
    if (current->answer)
        *answer = current->answer(current->events.back());
}

std::vector<std::uint8_t> BootEvents::codes() const
{
    std::vector<std::uint8_t> result;
    for (const Event &e : events)
        result.push_back(e.code);
    return result;
}

bool BootEvents::has(std::uint8_t code) const
{
    return first(code) != nullptr;
}

// Returns null if the event did not occur. The pointer goes into the events vector and may dangle
// once another event is recorded.
const BootEvents::Event *BootEvents::first(std::uint8_t code) const
{
    for (const Event &e : events)
        if (e.code == code)
            return &e;
    return nullptr;
}
