// One command and its reply over a pseudo-terminal, in queue mode as the
// configuration-data dialogues run it, against a device that answers at once.
#if KEL_BENCH_SIMULATED_DEVICES

#include "BenchRatio.h"
#include "ComWinNTDirectSerialItf.h"
#include "PtkItfQuilbyFrame.h"
#include "PtkMsgQuilbyFrame.h"
#include "SimulatedDevice.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

void exchange(benchmark::State &state, std::chrono::microseconds sendPause)
{
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    PtkQuilbyFrame::setSendPause(sendPause);
    SimulatedDevice device;
    device.mapComPort(6);
    device.setResponder([](const std::string &frame) { return SimulatedDevice::frame("R" + frame); });
    ComWinNTDirectSerialItf serial(ComWinNTSerialParameter(6, 115200), true);
    PtkItfQuilbyFrame itf(&serial, nullptr, nullptr, PtkQuilbyFrame::FramingParameter());
    itf.setReadTimeOut(1);
    itf.open();
    const PtkMsgQuilbyFrame command("V");
    for (auto _ : state) {
        itf.lockSystem();
        itf.setQueueMode();
        itf.setWaitTime(1000);
        if (itf.send(command) != 0)
            state.SkipWithError("not sent");
        auto reply = itf.getMessage();
        if (!reply)
            state.SkipWithError("no reply");
        itf.deliverQueued();
        itf.unlockSystem();
        benchmark::DoNotOptimize(reply);
    }
    itf.close();
    PtkQuilbyFrame::setSendPause(std::chrono::microseconds(1000));
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(500));
}

// The tool's own overhead: no pacing pause after the send.
void BM_ExchangeOverPty(benchmark::State &state)
{
    exchange(state, std::chrono::microseconds(0));
}
// As shipped: the 1 ms pause after each send paces the commands.
void BM_ExchangeOverPtyPaced(benchmark::State &state)
{
    exchange(state, std::chrono::microseconds(1000));
}

// Floor: a bare C echo over a pseudo-terminal pair: the frame written raw on
// one side, a thread writes each read back on the other, read until complete.
void BM_BareEchoOverPtyFloor(benchmark::State &state)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    std::atomic<bool> running{true};
    std::thread echo([&] {
        char buffer[256];
        pollfd fd{master, POLLIN, 0};
        while (running) {
            if (::poll(&fd, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0 && ::write(master, buffer, static_cast<std::size_t>(n)) != n)
                break;
        }
    });
    const std::string frame = SimulatedDevice::frame("V");
    char reply[256];
    for (auto _ : state) {
        if (::write(slave, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
            state.SkipWithError("not sent");
        std::size_t got = 0;
        pollfd fd{slave, POLLIN, 0};
        while (got < frame.size() && ::poll(&fd, 1, 1000) > 0) {
            const ssize_t n = ::read(slave, reply + got, sizeof reply - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        benchmark::DoNotOptimize(got);
    }
    running = false;
    echo.join();
    ::close(slave);
    ::close(master);
}

} // namespace

BENCHMARK(BM_BareEchoOverPtyFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();
KEL_BENCH_RATIO("serial exchange over a pty / bare echo", BM_ExchangeOverPty, BM_BareEchoOverPtyFloor, 0);
BENCHMARK(BM_ExchangeOverPty)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ExchangeOverPtyPaced)->Unit(benchmark::kMicrosecond)->UseRealTime();

#endif
