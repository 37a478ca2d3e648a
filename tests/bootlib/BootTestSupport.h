#pragma once

#include "BootRecords.h"
#include "BootTiming.h"
#include "SRecordWriter.h"
#include "SimulatedBootLoader.h"
#include "TempFolder.h"
#include "TraceFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What the boot callback saw, and how it answers: one recorder per test
// (the callback is a plain function, so the recorder is reached globally).
struct BootEvents {
    struct Event {
        std::uint8_t code;
        std::string text;
        std::int32_t kind;
        std::uint32_t a;
        std::uint32_t b;
    };
    std::vector<Event> events;
    // The answer to an event (0 by default).
    std::function<std::uint8_t(const Event &)> answer;
    // The bytes an event 71 carries: the engine's control-block text.
    std::size_t controlBlockSize = 127;

    static BootEvents *current;
    static void callback(const char *text, std::uint8_t event, std::int32_t kind, std::uint8_t *answer,
                         std::uint32_t a, std::uint32_t b);

    std::vector<std::uint8_t> codes() const;
    bool has(std::uint8_t code) const;
    const Event *first(std::uint8_t code) const;
};

// Whether another user can take the port: nothing of ours holds it.
bool portIsFree(const std::string &path);

// The device has taken and answered all it was sent (a run's last answer
// may be out before what it did to the device is done).
::testing::AssertionResult settles(const SimulatedBootLoader &device);

// The real shared library, loaded for one test: its own copy of the
// library runs with its real pauses and time-outs and traces below
// XDG_STATE_HOME, set to the folder given while it is loaded.
struct SharedBootLibrary {
    explicit SharedBootLibrary(const std::filesystem::path &stateHome);
    ~SharedBootLibrary();
    SharedBootLibrary(const SharedBootLibrary &) = delete;
    SharedBootLibrary &operator=(const SharedBootLibrary &) = delete;

    void *handle = nullptr;
    BOOT_RESULT (*init)(std::uint8_t, BOOT_COMM_PARAMETER, BOOT_PARAMETER) = nullptr;
    BOOT_RESULT (*start)() = nullptr;
    BOOT_RESULT (*verify)() = nullptr;
    BOOT_RESULT (*factory)() = nullptr;
    BOOT_RESULT (*destroy)() = nullptr;

private:
    std::string m_oldState;
    bool m_hadState = false;
};

// Waits in tenths, traces into a folder of the test, and records events.
// A time-out waits on while a simulated boot loader is busy with what it
// was sent: on a loaded machine its answer comes late, not never.
class BootTest : public ::testing::Test {
public:
    BootTest()
    {
        bootlib::setTimeScale(0.1);
        bootlib::setPeerBusy(&SimulatedBootLoader::anyBusy);
        platform::setTraceFolder(traces.path());
        BootEvents::current = &events;
    }
    ~BootTest() override
    {
        BootEvents::current = nullptr;
        platform::setTraceFolder({});
        bootlib::setPeerBusy(nullptr);
        bootlib::setTimeScale(1.0);
    }

    static void copyText(char *field, std::size_t size, const std::string &text)
    {
        std::memset(field, 0, size);
        std::memcpy(field, text.data(), std::min(text.size(), size - 1));
    }

    // The device's normal line: STX, CR LF, no block check, 9600 8N1, 20 ms per byte.
    static BOOT_COMM_PARAMETER commFor(const std::string &port, std::uint32_t baud = 9600)
    {
        BOOT_COMM_PARAMETER comm{};
        comm.prefix1 = 0x02;
        comm.postfix1 = 0x0D;
        comm.postfix2 = 0x0A;
        comm.dataBits = 8;
        comm.receiveQueueSize = 1024;
        comm.transmitQueueSize = 1024;
        comm.timeout = 20;
        comm.baudRate = baud;
        copyText(comm.port, sizeof comm.port, port);
        return comm;
    }

    TempFolder traces;
    TempFolder files;
    BootEvents events;
};
