#include "AppEditionProject.h"
#include "BenchRatio.h"
#include "CfgProtocolChannel.h"
#include "DataFolder.h"
#include "KelSaveBasicIFStream.h"
#include "KelCRC.h"
#include "KelSaveBasicOFStream.h"
#include "KelSaveStreamFormat.h"
#include "ProjectTreeModel.h"
#include "SerialPort.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Kind = DeviceConfigProject;

// A folder of this process with no standard files and no port behind COM1;
// the project files are large, so it goes with the process.
const std::filesystem::path &benchFolder()
{
    struct Folder {
        std::filesystem::path path;
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("kel-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        platform::setDataFolder(path);
        platform::setComPortPath(1, (path / "no-such-port").string());
        return Folder{path};
    }();
    return folder.path;
}

// Tarnel 8 devices in sub-projects of a plant, each hall with 20 single
// devices, two Loomnet groups and two daisy chains of 20 devices each: 100
// devices a hall.
std::unique_ptr<AppTarnelConfigTool> plant(int devices = 1000)
{
    auto project =
        std::make_unique<AppTarnelConfigTool>(AppProjectBase::newProjectType, "bench", "1000 devices");
    project->addProject(Kind::ProjectItem, "", "Plant");
    for (int hall = 0; hall < devices / 100; ++hall) {
        project->addProject(Kind::ProjectItem, "project_0", "Hall " + std::to_string(hall));
        const std::string path = "project_0project_" + std::to_string(hall);
        for (int d = 0; d < 20; ++d)
            project->addSingleDevice(Kind::ProjectItem, path, 0x01000000, 129, "T8 " + std::to_string(d),
                                     "Tarnel8-V0105");
        for (int g = 0; g < 2; ++g) {
            project->addProject(Kind::LoomnetItem, path, "Net " + std::to_string(g));
            project->addProject(Kind::DaisyChainItem, path, "Chain " + std::to_string(g));
            for (int d = 0; d < 20; ++d) {
                project->addSingleDevice(Kind::LoomnetItem, path + "loomnet_" + std::to_string(g), 0x01000000,
                                         129, "N" + std::to_string(d), "Tarnel8-V0105");
                project->addSingleDevice(Kind::DaisyChainItem, path + "daisy_chain_" + std::to_string(g),
                                         0x01000000, 129, "C" + std::to_string(d), "Tarnel8-V0105");
            }
        }
    }
    return project;
}

void write(AppProjectBase &project, const std::string &file)
{
    KelSaveOFStream out(file, std::ios::out, true);
    project.writeToStream(out);
    out.close();
    if (out.fail())
        throw std::runtime_error(out.errorText());
}

void BM_WriteProjectOf1000Tarnel8(benchmark::State &state)
{
    const std::string file = (benchFolder() / "plant.TCT").string();
    auto project = plant();
    for (auto _ : state)
        write(*project, file);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    CfgProtocolChannel::teardown();
}
BENCHMARK(BM_WriteProjectOf1000Tarnel8)->Unit(benchmark::kMillisecond);

void BM_OpenProjectOf1000Tarnel8(benchmark::State &state)
{
    const std::string file = (benchFolder() / "plant.TCT").string();
    write(*plant(), file);
    for (auto _ : state) {
        KelSaveIFStream in(file, std::ios::in, true);
        AppTarnelConfigTool project(in);
        benchmark::DoNotOptimize(project.getProjects().size());
    }
    CfgProtocolChannel::teardown();
}
BENCHMARK(BM_OpenProjectOf1000Tarnel8)->Unit(benchmark::kMillisecond);

// Opening projects of 100, 1,000 and 10,000 devices, beside a floor that
// does the container's and the tokeniser's share of it on the same file.
std::string projectFile(int devices)
{
    const std::string file = (benchFolder() / ("plant" + std::to_string(devices) + ".TCT")).string();
    if (!std::filesystem::exists(file))
        write(*plant(devices), file);
    return file;
}

void BM_OpenProject(benchmark::State &state)
{
    const std::string file = projectFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        KelSaveIFStream in(file, std::ios::in, true);
        AppTarnelConfigTool project(in);
        benchmark::DoNotOptimize(project.getProjects().size());
    }
    CfgProtocolChannel::teardown();
}
BENCHMARK(BM_OpenProject)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The bytes read, the payload found between its tags, its CRC-16 computed,
// unscrambled and cut into tokens (blank-separated words, quoted texts and
// braces), counted with their lengths.
void BM_OpenProjectFloor(benchmark::State &state)
{
    const std::string file = projectFile(static_cast<int>(state.range(0)));
    const KelCRC crc;
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(std::filesystem::file_size(file), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const std::string open = KelSaveStreamFormat::openTag(KelSaveStreamFormat::dataElement);
        const std::size_t begin = bytes.find(open) + open.size();
        const std::size_t end = bytes.rfind(KelSaveStreamFormat::closeTag(KelSaveStreamFormat::dataElement));
        std::string payload = bytes.substr(begin, end - begin);
        benchmark::DoNotOptimize(crc.compute(payload.data(), payload.size(), 0));
        for (char &c : payload)
            c = KelSaveStreamFormat::scramble(c);
        std::size_t tokens = 0;
        std::size_t length = 0;
        const auto take = [&](std::size_t from, std::size_t to) {
            ++tokens;
            length += to - from;
        };
        for (std::size_t i = 0; i < payload.size();) {
            const char c = payload[i];
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++i;
            } else if (c == '"') {
                const std::size_t close = payload.find('"', i + 1);
                const std::size_t stop = close == std::string::npos ? payload.size() : close + 1;
                take(i, stop);
                i = stop;
            } else if (c == '{' || c == '}') {
                take(i, i + 1);
                ++i;
            } else {
                std::size_t stop = i;
                while (stop < payload.size() && !std::strchr(" \n\r\t{}\"", payload[stop]))
                    ++stop;
                take(i, stop);
                i = stop;
            }
        }
        benchmark::DoNotOptimize(tokens);
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_OpenProjectFloor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("project open / read, CRC, unscramble, tokenise", BM_OpenProject, BM_OpenProjectFloor, 2.0);

// The tree's items of the same project, as every project command rebuilds them.
void BM_TreeItemsOf1000Tarnel8(benchmark::State &state)
{
    benchFolder();
    auto project = plant();
    ProjectTreeModel model;
    for (auto _ : state) {
        model.rebuild(project.get());
        benchmark::DoNotOptimize(model.count());
    }
    CfgProtocolChannel::teardown();
}
BENCHMARK(BM_TreeItemsOf1000Tarnel8)->Unit(benchmark::kMillisecond);

} // namespace
