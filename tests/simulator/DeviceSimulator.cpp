// A simulated device on a pseudo-terminal, for trying the program without
// hardware: prints the terminal's path and the settings line that maps it
// as a COM port, then answers the device's telegrams until it is ended
// (Ctrl+C). Built with the tests, never installed.
//
//     devicesim [--device tarnel8] [--com N] [--memory FILE.std] [--version TEXT]
#include "CfgDeviceTypeTable.h"
#include "CfgFamilyConfigData.h"
#include "KelSaveBasicIFStream.h"
#include "SimulatedTarnel8.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string device = "tarnel8";
    unsigned com = 5;
    std::string memoryFile;
    std::string version;
};

// One simulated family: how to make it, and how to give it its memory and
// its version reply. Later families add a row.
struct Family {
    const char *name;
    std::uint16_t code;
    std::size_t memorySize;
    std::function<std::unique_ptr<SimulatedDevice>(const std::vector<std::uint8_t> &memory,
                                                   const std::string &version)>
        make;
};

const Family families[] = {
    {"tarnel8", 129, SimulatedTarnel8::memorySize,
     [](const std::vector<std::uint8_t> &memory,
        const std::string &version) -> std::unique_ptr<SimulatedDevice> {
         auto device = std::make_unique<SimulatedTarnel8>();
         device->setMemory(memory);
         if (!version.empty())
             device->setVersionReplies({version});
         return device;
     }},
};

void usage(std::ostream &out)
{
    out << "usage: devicesim [--device NAME] [--com N] [--memory FILE.std] [--version TEXT]\n"
           "  --device   the simulated device (tarnel8, the default)\n"
           "  --com      the COM number the printed settings line maps (default 5)\n"
           "  --memory   a standard parameter set (.std) to start from; zeros without one\n"
           "  --version  the reply to the version query\n";
}

// The image of a standard parameter set (a container holding one data-set
// text block), read by the family's own configuration data.
bool readMemory(const std::string &file, std::uint16_t code, std::vector<std::uint8_t> &memory)
{
    try {
        const CfgDeviceType *type = CfgDeviceTypeTable::find(static_cast<std::int16_t>(code));
        KelSaveIFStream in(file, std::ios::in, true);
        if (!type || !in.is_open())
            return false;
        std::unique_ptr<CfgFamilyConfigData> data = type->makeData(
            nullptr, static_cast<std::uint32_t>(memory.size()), CfgFamilyConfigData::standardId, code);
        data->readFromStream(in);
        SkarnCfgConfigData::Iterator bytes(*data);
        for (std::uint32_t address = data->getStart(); address <= data->getStop() && address < memory.size();
             ++address)
            memory[address] = bytes.read(address);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage(std::cerr);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--device")
            options.device = value();
        else if (arg == "--com")
            options.com = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
        else if (arg == "--memory")
            options.memoryFile = value();
        else if (arg == "--version")
            options.version = value();
        else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            usage(std::cerr);
            return 2;
        }
    }
    const Family *family = nullptr;
    for (const Family &f : families)
        if (options.device == f.name)
            family = &f;
    if (!family || options.com < 1 || options.com > 32) {
        usage(std::cerr);
        return 2;
    }
    std::vector<std::uint8_t> memory(family->memorySize, 0);
    if (!options.memoryFile.empty() && !readMemory(options.memoryFile, family->code, memory)) {
        std::cerr << "devicesim: " << options.memoryFile << " is no standard parameter set of a "
                  << family->name << "\n";
        return 1;
    }

    // Ended by a signal, waited for here rather than in a handler.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    std::unique_ptr<SimulatedDevice> device = family->make(memory, options.version);
    std::cout << device->portPath() << "\n"
              << "A simulated " << family->name << " is listening. Map it in the settings file:\n"
              << "  [SerialPorts]\n"
              << "  COM" << options.com << "=" << device->portPath() << "\n"
              << "Ctrl+C ends it.\n"
              << std::flush;
    int signal = 0;
    sigwait(&ending, &signal);
    device->stop();
    return 0;
}
