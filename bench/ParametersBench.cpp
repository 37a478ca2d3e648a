#include "BenchRatio.h"
#include "SkarnCfgConfigData.h"
#include "SkarnCfgConfigManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
class BenchData : public SkarnCfgConfigData {
public:
    explicit BenchData(std::uint32_t size) : SkarnCfgConfigData(size, false)
    {
        // Bytes of every value, so that both hexadecimal digits vary.
        Iterator bytes(*this);
        setValid();
        for (std::uint32_t i = 0; i < size; ++i)
            bytes.write(i, static_cast<unsigned char>(i * 37 + 11));
    }
    std::uint16_t getSystemId() const override { return 0x81; }
    bool hasData() const override { return hasBytes(); }
};

class BenchManager : public SkarnCfgConfigManager {
public:
    BenchManager(SkarnCfgConfigLayout layout, std::uint32_t imageSize)
        : SkarnCfgConfigManager(std::move(layout), nullptr, 0)
    {
        m_actual = std::make_unique<BenchData>(imageSize);
        m_temporary = std::make_unique<BenchData>(imageSize);
    }
    void init() override {}
};

// A stream buffer over a text it does not copy.
class TextView : public std::streambuf {
public:
    explicit TextView(const std::string &text)
    {
        char *begin = const_cast<char *>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// Structures of 99 members: 100 parameters a structure.
constexpr std::uint32_t kMembers = 99;

std::uint32_t groupsOf(const benchmark::State &state)
{
    return static_cast<std::uint32_t>(state.range(0)) / (kMembers + 1);
}

// The keys of the members in a shuffled order, so the lookups do not walk the
// layout in order; spelt in lower case as the editors pass them.
std::vector<std::string> layoutKeys(std::uint32_t groups)
{
    std::vector<std::string> keys;
    for (std::uint32_t g = 0; g < groups; ++g)
        for (std::uint32_t m = 0; m < kMembers; ++m)
            keys.push_back("group_" + std::to_string(g) + ".value_" + std::to_string(m));
    return keys;
}

std::vector<std::string> benchKeys(std::uint32_t groups)
{
    std::vector<std::string> keys = layoutKeys(groups);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

std::unique_ptr<BenchManager> benchManager(std::uint32_t groups)
{
    using Parameter = SkarnCfgConfigLayout::Parameter;
    SkarnCfgConfigLayout layout;
    for (std::uint32_t g = 0; g < groups; ++g) {
        SkarnCfgConfigLayout::ParameterList members;
        for (std::uint32_t m = 0; m < kMembers; ++m)
            members.push_back(std::make_unique<Parameter>(
                "value_" + std::to_string(m), SkarnCfgConfigLayout::WORD, 2 * (g * kMembers + m), 0, 0,
                SkarnCfgConfigLayout::ParameterList{}, nullptr, true, false, false, 0, 0, 0));
        layout.addParameter(std::make_unique<Parameter>("group_" + std::to_string(g),
                                                        SkarnCfgConfigLayout::STRUCTURE, 0, kMembers, 0,
                                                        members, nullptr, true, false, false, 0, 0, 0));
    }
    return std::make_unique<BenchManager>(std::move(layout), 2 * groups * kMembers);
}
} // namespace

// The editors read values by key all the time.
static void BM_GetParameterByKey(benchmark::State &state)
{
    auto manager = benchManager(groupsOf(state));
    const std::vector<std::string> keys = benchKeys(groupsOf(state));
    std::string text;
    std::size_t i = 0;
    for (auto _ : state) {
        manager->getParameter(keys[i], text, SkarnCfgConfigManager::ID_ACTUAL);
        benchmark::DoNotOptimize(text.data());
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_GetParameterByKey)->Arg(500)->Arg(5000)->Arg(50000);

static void BM_SetParameterByKey(benchmark::State &state)
{
    auto manager = benchManager(groupsOf(state));
    const std::vector<std::string> keys = benchKeys(groupsOf(state));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager->setParameter(keys[i], "4660", SkarnCfgConfigManager::ID_ACTUAL));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_SetParameterByKey)->Arg(500)->Arg(5000)->Arg(50000);

// The layout's index alone, without the value conversion.
static void BM_FindParameterByKey(benchmark::State &state)
{
    auto manager = benchManager(groupsOf(state));
    const std::vector<std::string> keys = benchKeys(groupsOf(state));
    const SkarnCfgConfigLayout &layout = manager->getLayout();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout.findParameter(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_FindParameterByKey)->Arg(500)->Arg(5000)->Arg(50000);

// Floor: a plain hash map from the same keys, looked up in the same order.
// It is filled in layout order, as the index is: filled in lookup order, its
// nodes would lie in memory in the very order they are visited, which no
// editor's lookups follow.
static void BM_UnorderedMapLookupFloor(benchmark::State &state)
{
    const std::vector<std::string> keys = benchKeys(groupsOf(state));
    std::unordered_map<std::string, std::uint32_t> map;
    const std::vector<std::string> filled = layoutKeys(groupsOf(state));
    for (std::uint32_t n = 0; n < filled.size(); ++n)
        map.emplace(filled[n], n);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[i])->second);
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_UnorderedMapLookupFloor)->Arg(500)->Arg(5000)->Arg(50000);

KEL_BENCH_RATIO("getParameter by key / unordered_map", BM_GetParameterByKey, BM_UnorderedMapLookupFloor, 3.0);
KEL_BENCH_RATIO("setParameter by key / unordered_map", BM_SetParameterByKey, BM_UnorderedMapLookupFloor, 3.0);
KEL_BENCH_RATIO("findParameter alone / unordered_map", BM_FindParameterByKey, BM_UnorderedMapLookupFloor, 0);

static void BM_WriteTextBlock(benchmark::State &state)
{
    BenchData data(static_cast<std::uint32_t>(state.range(0)));
    // One stream for all rounds, as the floor keeps its text: the growth of
    // a fresh string stream is no work of the writer.
    std::ostringstream out;
    for (auto _ : state) {
        out.seekp(0);
        data.writeToStream(out);
        benchmark::DoNotOptimize(out.view().data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteTextBlock)->Arg(1024)->Arg(8192)->Arg(65536);

// Floor: two digits and a blank per byte into a fresh text.
static void BM_HexEncodeFloor(benchmark::State &state)
{
    static const char digits[] = "0123456789abcdef";
    BenchData data(static_cast<std::uint32_t>(state.range(0)));
    SkarnCfgConfigData::Iterator bytes(data);
    const std::uint32_t size = data.getSize();
    std::vector<unsigned char> image(size);
    for (std::uint32_t i = 0; i < size; ++i)
        image[i] = bytes.read(i);
    std::string text(3 * std::size_t{size}, ' ');
    for (auto _ : state) {
        char *out = text.data();
        for (const unsigned char byte : image) {
            *out++ = digits[byte >> 4];
            *out++ = digits[byte & 0xF];
            *out++ = ' ';
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HexEncodeFloor)->Arg(1024)->Arg(8192)->Arg(65536);

static void BM_ReadTextBlock(benchmark::State &state)
{
    BenchData source(static_cast<std::uint32_t>(state.range(0)));
    std::ostringstream out;
    source.writeToStream(out);
    const std::string text = out.str();
    BenchData target(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        // A fresh stream over the same text, which is not copied: the floor
        // reads it in place too.
        TextView view(text);
        std::istream in(&view);
        target.readFromStream(in);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadTextBlock)->Arg(1024)->Arg(8192)->Arg(65536);

// Floor: the digit pairs of the same "xx " text back into bytes.
static void BM_HexDecodeFloor(benchmark::State &state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        static const char digits[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(i * 37 + 11);
        text += {digits[byte >> 4], digits[byte & 0xF], ' '};
    }
    const auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::vector<unsigned char> image(size);
    for (auto _ : state) {
        const char *in = text.data();
        for (std::size_t i = 0; i < size; ++i, in += 3)
            image[i] = static_cast<unsigned char>(value(in[0]) << 4 | value(in[1]));
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HexDecodeFloor)->Arg(1024)->Arg(8192)->Arg(65536);

KEL_BENCH_RATIO("config-data text block write / hex encode", BM_WriteTextBlock, BM_HexEncodeFloor, 3.0);
KEL_BENCH_RATIO("config-data text block read / hex decode", BM_ReadTextBlock, BM_HexDecodeFloor, 3.0);
