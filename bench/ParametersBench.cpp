#include "SkarnCfgConfigData.h"
#include "SkarnCfgConfigManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
class BenchData : public SkarnCfgConfigData {
public:
    explicit BenchData(std::uint32_t size) : SkarnCfgConfigData(size, false) { setValid(); }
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

constexpr std::uint32_t kGroups = 50;
constexpr std::uint32_t kMembers = 99; // 50 structures + 4950 members = 5000 parameters

// Keys in a shuffled order, so the lookups do not walk the layout in order.
std::vector<std::string> benchKeys()
{
    std::vector<std::string> keys;
    for (std::uint32_t g = 0; g < kGroups; ++g)
        for (std::uint32_t m = 0; m < kMembers; ++m)
            keys.push_back("group_" + std::to_string(g) + ".value_" + std::to_string(m));
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

std::unique_ptr<BenchManager> benchManager()
{
    using Parameter = SkarnCfgConfigLayout::Parameter;
    SkarnCfgConfigLayout layout;
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        SkarnCfgConfigLayout::ParameterList members;
        for (std::uint32_t m = 0; m < kMembers; ++m)
            members.push_back(std::make_unique<Parameter>(
                "value_" + std::to_string(m), SkarnCfgConfigLayout::WORD, 2 * (g * kMembers + m), 0, 0,
                SkarnCfgConfigLayout::ParameterList{}, nullptr, true, false, false, 0, 0, 0));
        layout.addParameter(std::make_unique<Parameter>("group_" + std::to_string(g),
                                                        SkarnCfgConfigLayout::STRUCTURE, 0, kMembers, 0,
                                                        members, nullptr, true, false, false, 0, 0, 0));
    }
    return std::make_unique<BenchManager>(std::move(layout), 2 * kGroups * kMembers);
}
} // namespace

// The editors read values by key all the time.
static void BM_GetParameterByKey(benchmark::State &state)
{
    auto manager = benchManager();
    const std::vector<std::string> keys = benchKeys();
    std::string text;
    std::size_t i = 0;
    for (auto _ : state) {
        manager->getParameter(keys[i], text, SkarnCfgConfigManager::ID_ACTUAL);
        benchmark::DoNotOptimize(text.data());
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_GetParameterByKey);

static void BM_SetParameterByKey(benchmark::State &state)
{
    auto manager = benchManager();
    const std::vector<std::string> keys = benchKeys();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager->setParameter(keys[i], "4660", SkarnCfgConfigManager::ID_ACTUAL));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_SetParameterByKey);

static void BM_WriteTextBlock(benchmark::State &state)
{
    BenchData data(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        std::ostringstream out;
        data.writeToStream(out);
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteTextBlock)->Arg(8192);

static void BM_ReadTextBlock(benchmark::State &state)
{
    BenchData source(static_cast<std::uint32_t>(state.range(0)));
    std::ostringstream out;
    source.writeToStream(out);
    const std::string text = out.str();
    BenchData target(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        std::istringstream in(text);
        target.readFromStream(in);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadTextBlock)->Arg(8192);
