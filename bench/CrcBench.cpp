#include "KelCRC.h"

#include <benchmark/benchmark.h>

#include <vector>

// The CRC runs over every frame, project file and parameter image.
static void BM_KelCrc(benchmark::State &state)
{
    std::vector<unsigned char> data(static_cast<std::size_t>(state.range(0)), 0x5A);
    KelCRC crc;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc.compute(data.data(), data.size(), 0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KelCrc)->Arg(64)->Arg(8192);
