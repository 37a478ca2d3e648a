/*
 * Times the CRC over 64 and 8192 random bytes, beside a table loop that takes one byte at a time.
 * The generator behind randomBytes has a fixed seed, so both benchmarks see the same data at the
 * same size.
 */
#include "BenchRatio.h"
#include "KelCRC.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {
std::vector<unsigned char> randomBytes(const benchmark::State &state)
{
    std::vector<unsigned char> data(static_cast<std::size_t>(state.range(0)));
    std::mt19937 random(7);
    for (auto &byte : data)
        byte = static_cast<unsigned char>(random());
    return data;
}
} // namespace

// The CRC runs over every frame, project file and parameter image.
static void BM_KelCrc(benchmark::State &state)
{
    const std::vector<unsigned char> data = randomBytes(state);
    KelCRC crc;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc.compute(data.data(), data.size(), 0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KelCrc)->Arg(64)->Arg(8192);

// Floor: the same CRC-16 (0x1021) as a plain loop over one 256-entry table.
static void BM_CrcTableLoopFloor(benchmark::State &state)
{
    const std::vector<unsigned char> data = randomBytes(state);
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        // The byte starts in the high half and is shifted out over eight steps. For byte 1, seven
        // shifts give 0x8000 and the eighth applies the polynomial, so table[1] is 0x1021.
        auto reg = static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            reg = static_cast<std::uint16_t>((reg & 0x8000) ? (reg << 1) ^ 0x1021 : reg << 1);
        table[byte] = reg;
    }
    for (auto _ : state) {
        // The register restarts at 0 each round, so every round computes the same value.
        std::uint16_t reg = 0;
        for (const unsigned char byte : data)
            reg = static_cast<std::uint16_t>((reg << 8) ^ table[((reg >> 8) ^ byte) & 0xFF]);
        benchmark::DoNotOptimize(reg);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CrcTableLoopFloor)->Arg(64)->Arg(8192);

KEL_BENCH_RATIO("CRC-16 / plain table loop", BM_KelCrc, BM_CrcTableLoopFloor, 0);
