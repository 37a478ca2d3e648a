#include "AppEditionProject.h"
#include "CfgProtocolChannel.h"
#include "DataFolder.h"
#include "KelSaveBasicIFStream.h"
#include "KelSaveBasicOFStream.h"
#include "ProjectTreeModel.h"
#include "SerialPort.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Kind = DeviceConfigProject;

// A folder of this process with no standard files and no port behind COM1.
const std::filesystem::path &benchFolder()
{
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("kel-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        platform::setDataFolder(path);
        platform::setComPortPath(1, (path / "no-such-port").string());
        return path;
    }();
    return folder;
}

// 1,000 Tarnel 8 devices: ten sub-projects of a plant, each with 20 single
// devices, two Loomnet groups and two daisy chains of 20 devices each.
std::unique_ptr<AppTarnelConfigTool> plant()
{
    auto project =
        std::make_unique<AppTarnelConfigTool>(AppProjectBase::newProjectType, "bench", "1000 devices");
    project->addProject(Kind::ProjectItem, "", "Plant");
    for (int hall = 0; hall < 10; ++hall) {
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
