// The boot library: reading and checking a 256 KiB firmware file, the CRC
// over the image, and 64 KiB downloads of the Quilby 2x and Quilby 8
// engines and a download of both Dremo 200 processors against the paced
// simulated boot loader, each beside its floor.
#ifdef KEL_BENCH_SIMULATED_DEVICES
#include "BenchRatio.h"
#include "BootLibrary.h"
#include "BootTiming.h"
#include "Dremo200Boot.h"
#include "Quilby8Boot.h"
#include "SRecordReader.h"
#include "SRecordWriter.h"
#include "SimulatedBootLoader.h"
#include "TempFolder.h"
#include "TraceFolder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>

namespace {

[[noreturn]] void raise(std::uint8_t code)
{
    throw bootlib::QUILBY_2X_BOOT_EXPN(code);
}

// A full 256 KiB application file, written once.
struct FullFile {
    FullFile()
    {
        platform::setTraceFolder(traces.path());
        app = srec::makeApplication({0, 0x3FF80}, {0x7000, 0x7040});
        srec::writeLines(folder.file("full.mot"), srec::applicationLines("quilby20.mot", app));
    }
    std::string path() const { return folder.file("full.mot"); }
    TempFolder folder;
    TempFolder traces;
    srec::Application app;
};

FullFile &fullFile()
{
    static FullFile file;
    return file;
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

} // namespace

static void BM_BootReadApplicationFile(benchmark::State &state)
{
    std::vector<std::uint8_t> image(bootlib::imageSize);
    bootlib::SRecordReader reader(nullptr, raise, 0xFF);
    for (auto _ : state) {
        reader.readApplication(fullFile().path(), "quilby20.mot", image);
        benchmark::DoNotOptimize(bootlib::checkControlBlock(image, 0x3FF80, 30, raise));
    }
}
BENCHMARK(BM_BootReadApplicationFile)->Unit(benchmark::kMillisecond);

// Floor: the same file read line by line and its hexadecimal digits decoded.
static void BM_BootHexDecodeFloor(benchmark::State &state)
{
    std::vector<std::uint8_t> image(bootlib::imageSize);
    for (auto _ : state) {
        std::ifstream in(fullFile().path(), std::ios::binary);
        std::string line;
        std::size_t at = 0;
        while (std::getline(in, line))
            for (std::size_t i = 2; i + 1 < line.size(); i += 2)
                image[at++ % image.size()] =
                    static_cast<std::uint8_t>(hexValue(line[i]) * 16 + hexValue(line[i + 1]));
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_BootHexDecodeFloor)->Unit(benchmark::kMillisecond);

KEL_BENCH_RATIO("firmware file read and checked / read and hex-decoded", BM_BootReadApplicationFile,
                BM_BootHexDecodeFloor, 3.0);

static void BM_BootImageCrc(benchmark::State &state)
{
    const std::vector<std::uint8_t> &image = fullFile().app.image;
    for (auto _ : state)
        benchmark::DoNotOptimize(bootlib::imageCrc16(image, 0, bootlib::imageSize));
    state.SetBytesProcessed(state.iterations() * bootlib::imageSize);
}
BENCHMARK(BM_BootImageCrc);

// Floor: the reflected CRC-16 over the same bytes through one 256-entry table.
static void BM_BootCrcTableFloor(benchmark::State &state)
{
    const std::vector<std::uint8_t> &image = fullFile().app.image;
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned reg = byte;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? (reg >> 1) ^ 0x8408 : reg >> 1;
        table[byte] = static_cast<std::uint16_t>(reg);
    }
    for (auto _ : state) {
        std::uint16_t reg = 0;
        for (const std::uint8_t byte : image)
            reg = static_cast<std::uint16_t>((reg >> 8) ^ table[(reg ^ byte) & 0xFF]);
        benchmark::DoNotOptimize(reg);
    }
    state.SetBytesProcessed(state.iterations() * bootlib::imageSize);
}
BENCHMARK(BM_BootCrcTableFloor);

KEL_BENCH_RATIO("image CRC-16 / table CRC", BM_BootImageCrc, BM_BootCrcTableFloor, 0);

namespace {

// The wire time of the last download at each rate: every byte exchanged at
// 10 bits plus the fixed pauses after opening a port.
std::map<long, double> g_wireSeconds;

} // namespace

// A 64 KiB application written into the running application of the paced
// simulated device, at the boot rate given.
static void BM_BootDownload64k(benchmark::State &state)
{
    const auto rate = static_cast<std::uint32_t>(state.range(0));
    TempFolder folder;
    platform::setTraceFolder(folder.path());
    const srec::Application app = srec::makeApplication({0, 0x10000}, {0x7000, 0x7040});
    srec::writeLines(folder.file("app.mot"), srec::applicationLines("quilby20.mot", app));
    BOOT_PARAMETER boot{};
    boot.fillByte = 0xFF;
    boot.bootBaudRate = rate;
    std::snprintf(boot.applicationFile, sizeof boot.applicationFile, "%s", folder.file("app.mot").c_str());
    for (auto _ : state) {
        SimulatedBootLoader device(SimulatedBootLoader::Family::Quilby2x, rate);
        BOOT_COMM_PARAMETER comm{};
        comm.prefix1 = 0x02;
        comm.postfix1 = 0x0D;
        comm.postfix2 = 0x0A;
        comm.dataBits = 8;
        comm.timeout = 20;
        comm.baudRate = rate;
        std::snprintf(comm.port, sizeof comm.port, "%s", device.portPath().c_str());
        bootlib::BootLibrary library;
        if (library.InitBootBuffer(20, comm, boot) != 0) {
            state.SkipWithError("the file was refused");
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        const BOOT_RESULT result = library.StartApplicationBoot();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (result != 0) {
            state.SkipWithError("the download failed");
            return;
        }
        state.SetIterationTime(took.count());
        // Four opens with their pause: the query, the version queries, the
        // list and its reopen at the boot rate.
        g_wireSeconds[state.range(0)] =
            static_cast<double>(device.bytesReceived() + device.bytesSent()) * 10.0 / rate + 4 * 0.1;
    }
    state.counters["wire_s"] = g_wireSeconds[state.range(0)];
}
BENCHMARK(BM_BootDownload64k)
    ->Arg(57600)
    ->Arg(115200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Floor: the wire time of that download.
static void BM_BootDownloadWireTimeFloor(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(g_wireSeconds.count(state.range(0)) ? g_wireSeconds[state.range(0)] : 1.0);
}
BENCHMARK(BM_BootDownloadWireTimeFloor)
    ->Arg(57600)
    ->Arg(115200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

KEL_BENCH_RATIO("64 KiB download / its wire time", BM_BootDownload64k, BM_BootDownloadWireTimeFloor, 1.1);

namespace {

double g_quilby8Wire = 1.0;
double g_dremoWire = 1.0;

BOOT_COMM_PARAMETER lineTo(const SimulatedBootLoader &device, std::uint32_t rate)
{
    BOOT_COMM_PARAMETER comm{};
    comm.prefix1 = 0x02;
    comm.postfix1 = 0x0D;
    comm.postfix2 = 0x0A;
    comm.dataBits = 8;
    comm.timeout = 20;
    comm.baudRate = rate;
    std::snprintf(comm.port, sizeof comm.port, "%s", device.portPath().c_str());
    return comm;
}

} // namespace

// A 64 KiB Tarnel 8 application at 115200 baud into the paced device.
static void BM_BootQuilby8Download64k(benchmark::State &state)
{
    constexpr std::uint32_t rate = 115200;
    constexpr std::uint32_t cb = 0xF80000;
    TempFolder folder;
    platform::setTraceFolder(folder.path());
    std::vector<std::uint8_t> image(0x10100, 0xFF);
    const std::uint32_t start = cb + 0x100;
    const std::uint32_t end = start + 0x10000;
    for (int i = 0; i < 4; ++i) {
        image[32 + i] = static_cast<std::uint8_t>(start >> (24 - 8 * i));
        image[36 + i] = static_cast<std::uint8_t>(end >> (24 - 8 * i));
    }
    for (std::size_t i = 0x100; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 13);
    std::vector<std::string> lines{srec::header("tarnel8.mot")};
    for (std::uint32_t at = 0; at < image.size(); at += 32)
        if (at < 128 || at >= 0x100)
            lines.push_back(srec::record(3, cb + at, {image.begin() + at, image.begin() + at + 32}));
    lines.push_back(srec::record(7, 0, {}));
    srec::writeLines(folder.file("app.mot"), lines);
    BOOT_PARAMETER boot{};
    boot.fillByte = 0xFF;
    boot.bootBaudRate = rate;
    boot.applicationControlBlockAddress = cb;
    boot.bootLoaderControlBlockAddress = 0xFFC000;
    std::snprintf(boot.applicationFile, sizeof boot.applicationFile, "%s", folder.file("app.mot").c_str());
    for (auto _ : state) {
        SimulatedBootLoader device(SimulatedBootLoader::Family::Tarnel8, rate);
        bootlib::BootLibrary library;
        if (library.InitBootBuffer(108, lineTo(device, rate), boot) != 0) {
            state.SkipWithError("the file was refused");
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        const BOOT_RESULT result = library.StartApplicationBoot();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (result != 0) {
            state.SkipWithError("the download failed");
            return;
        }
        state.SetIterationTime(took.count());
        // The pauses: the query's open (100 ms) and its two 200 ms waits
        // around "UI0"; the version queries' open and four 200 ms waits; the
        // list's open and reopen; the parameter write-back's open.
        g_quilby8Wire = static_cast<double>(device.bytesReceived() + device.bytesSent()) * 10.0 / rate +
                        (0.1 + 0.4) + (0.1 + 0.8) + 0.2 + 0.1;
    }
    state.counters["wire_s"] = g_quilby8Wire;
}
BENCHMARK(BM_BootQuilby8Download64k)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

static void BM_BootQuilby8WireTimeFloor(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(g_quilby8Wire);
}
BENCHMARK(BM_BootQuilby8WireTimeFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

KEL_BENCH_RATIO("Quilby 8 64 KiB download / its wire time and pauses", BM_BootQuilby8Download64k,
                BM_BootQuilby8WireTimeFloor, 1.1);

// Both Dremo 200 processors at the boot rate 115200: a 64 KiB main image
// and 0x2000 words of the second processor.
static void BM_BootDremo200Download(benchmark::State &state)
{
    constexpr std::uint32_t rate = 115200;
    constexpr std::uint32_t words = 0x2000;
    TempFolder folder;
    platform::setTraceFolder(folder.path());
    const srec::Application app = srec::makeApplication({0, 0x10000}, {0x7000, 0x7040});
    std::vector<std::string> lines = srec::applicationLines("tarnel30.mot", app);
    lines.pop_back();
    std::vector<std::uint16_t> second(words, 0xFFFF);
    const std::string head = "DREMO200 DSP V 02.01 27.12.2026 ";
    for (std::size_t i = 0; i < 16; ++i)
        second[i] = static_cast<std::uint16_t>(head[2 * i] * 256 + head[2 * i + 1]);
    for (std::uint32_t i = 64; i < words; ++i)
        second[i] = static_cast<std::uint16_t>(i * 0x0101);
    const std::uint32_t first = bootlib::secondBase + 64;
    const std::uint32_t last = bootlib::secondBase + words - 1;
    second[16] = static_cast<std::uint16_t>(first >> 16);
    second[17] = static_cast<std::uint16_t>(first);
    second[18] = static_cast<std::uint16_t>(last >> 16);
    second[19] = static_cast<std::uint16_t>(last);
    second[20] = 0;
    second[21] = bootlib::wordCrc16(second, 64, words - 1);
    lines.push_back(srec::header("dremo200.mot"));
    for (std::uint32_t at = 0; at < words; at += 16) {
        std::vector<std::uint8_t> data;
        for (std::uint32_t i = at; i < at + 16; ++i) {
            data.push_back(static_cast<std::uint8_t>(second[i] >> 8));
            data.push_back(static_cast<std::uint8_t>(second[i]));
        }
        lines.push_back(srec::record(3, bootlib::secondBase + at, data));
    }
    lines.push_back(srec::record(7, 0, {}));
    srec::writeLines(folder.file("dremo.mot"), lines);
    BOOT_PARAMETER boot{};
    boot.fillByte = 0xFF;
    boot.bootBaudRate = rate;
    std::snprintf(boot.applicationFile, sizeof boot.applicationFile, "%s", folder.file("dremo.mot").c_str());
    for (auto _ : state) {
        SimulatedBootLoader device(SimulatedBootLoader::Family::Dremo200, 9600);
        bootlib::BootLibrary library;
        if (library.InitBootBuffer(200, lineTo(device, 9600), boot) != 0) {
            state.SkipWithError("the file was refused");
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        const BOOT_RESULT result = library.StartApplicationBoot();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (result != 0) {
            state.SkipWithError("the download failed");
            return;
        }
        state.SetIterationTime(took.count());
        // The bytes at the rate each went at, and the fixed
        // waits: 2000 ms after the second erase, 500 ms before each of the
        // four control-block blocks, 15 ms after each second-path reply
        // (erase, blocks, quit), and the device's own 20 ms before each of
        // its two start messages.
        const double secondReplies = 1 + 4 + (words - 64) / 16.0 + 1;
        g_dremoWire = std::chrono::duration<double>(device.lineTime()).count() + 2.0 + 4 * 0.5 +
                      secondReplies * 0.015 + 2 * 0.02;
    }
    state.counters["wire_s"] = g_dremoWire;
}
BENCHMARK(BM_BootDremo200Download)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

static void BM_BootDremo200WireTimeFloor(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(g_dremoWire);
}
BENCHMARK(BM_BootDremo200WireTimeFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

KEL_BENCH_RATIO("Dremo 200 download of both processors / its wire time and waits", BM_BootDremo200Download,
                BM_BootDremo200WireTimeFloor, 1.1);

#endif
