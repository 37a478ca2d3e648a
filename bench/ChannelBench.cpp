// One command and its reply over a pseudo-terminal, in queue mode as the
// configuration-data dialogues run it, against a device that answers at once.
#if KEL_BENCH_SIMULATED_DEVICES

#include "ComWinNTDirectSerialItf.h"
#include "PtkItfQuilbyFrame.h"
#include "PtkMsgQuilbyFrame.h"
#include "SimulatedDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

} // namespace

BENCHMARK(BM_ExchangeOverPty)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ExchangeOverPtyPaced)->Unit(benchmark::kMicrosecond)->UseRealTime();

#endif
