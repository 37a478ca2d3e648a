// A simulated device on a pseudo-terminal, for trying the program without
// hardware: prints the terminal's path and the settings line that maps it
// as a COM port, then answers the device's telegrams until it is ended
// (Ctrl+C). Given --com, it writes that line into the settings file itself
// and takes it out again when it ends. Built with the tests, never installed.
//
//     devicesim [--device NAME] [--com N [--settings FILE]] [--memory FILE.std]
//               [--version TEXT] [--format WIDTH[,DECIMALS]] [--units POS,VEL] [--paced]
#include "CfgDeviceTypeTable.h"
#include "CfgFamilyConfigData.h"
#include "KelRegistry.h"
#include "KelSaveBasicIFStream.h"
#include "SimulatedBootLoader.h"
#include "SimulatedFamilyDevice.h"
#include "SimulatedTarnel3x.h"
#include "SimulatedTarnel8.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The settings file of the edition the program starts as.
constexpr const char *editionRoot = "\\Software\\Varnholt\\TarnelConfigurationTool\\";

struct Options {
    std::string device = "tarnel8";
    unsigned com = 5;
    bool comGiven = false;
    std::string settingsFile;
    std::string memoryFile;
    std::string version;
    SimulatedMeasurement::Options measurement;
    bool paced = false;
};

// A device running on its pseudo-terminal, whatever simulator it is.
class Running {
public:
    virtual ~Running() = default;
    virtual std::string portPath() const = 0;
    virtual void stop() = 0;
    // The positioning devices' measurement output; null for the others.
    virtual SimulatedMeasurement *measurement() { return nullptr; }
    virtual void setPaced(bool paced) = 0;
};

template <typename Device> class RunningDevice : public Running {
public:
    explicit RunningDevice(std::unique_ptr<Device> device) : m_device(std::move(device)) {}
    std::string portPath() const override { return m_device->portPath(); }
    SimulatedMeasurement *measurement() override
    {
        if constexpr (requires(Device & d) { d.measurement(); })
            return m_device ? m_device->measurement() : nullptr;
        else
            return nullptr;
    }
    void setPaced(bool paced) override { m_device->setPaced(paced); }
    void stop() override
    {
        if constexpr (requires(Device & d) { d.stop(); })
            m_device->stop();
        else
            m_device.reset();
    }

private:
    std::unique_ptr<Device> m_device;
};

// A connection module: its memory, version reply and restart reply; the
// Hubbo 30 and 31 are spoken to with the device address "00". The default
// version reply names the standard set we ship. The Hubbo 30, 31 and 21
// read and store 511 bytes in blocks of 100 with three-digit addresses; the
// Hubbo 208i (more) has 64 bytes, four digits, its own acknowledgement and
// a block check on its read replies.
std::unique_ptr<Running> connectionModule(const std::vector<std::uint8_t> &memory, const std::string &version,
                                          const std::string &restart,
                                          const std::function<void(SimulatedFamilyDevice::Mode &)> &more = {})
{
    SimulatedFamilyDevice::Mode mode;
    mode.memorySize = memory.size();
    mode.versionReplies = {version};
    mode.restartReply = restart;
    if (more)
        more(mode);
    auto device = std::make_unique<SimulatedFamilyDevice>(mode);
    device->setMemory(memory);
    return std::make_unique<RunningDevice<SimulatedFamilyDevice>>(std::move(device));
}

// One simulated family: how to make it, and how to give it its memory and
// its version reply. Later families add a row.
struct Family {
    const char *name;
    std::uint16_t code; // 0: no parameter memory (a boot loader)
    std::size_t memorySize;
    std::function<std::unique_ptr<Running>(const std::vector<std::uint8_t> &memory,
                                           const std::string &version)>
        make;
};

// A device of the boot engine's families in its application, ready for a
// firmware download (its boot loader and primary loader behind it).
std::unique_ptr<Running> bootLoader(SimulatedBootLoader::Family family, const std::string &version)
{
    auto device = std::make_unique<SimulatedBootLoader>(family);
    if (!version.empty()) {
        SimulatedBootLoader::Faults faults;
        faults.versionReply = version;
        device->setFaults(faults);
    }
    return std::make_unique<RunningDevice<SimulatedBootLoader>>(std::move(device));
}

// A Tarnel 37, a Tarnel 34 (with the measurement output) or a Dremo 200.
std::unique_ptr<Running> tarnel3x(const std::vector<std::uint8_t> &memory, const std::string &version,
                                  bool measurement)
{
    auto device = std::make_unique<SimulatedTarnel3x>(version, measurement);
    device->setMemory(memory);
    return std::make_unique<RunningDevice<SimulatedTarnel3x>>(std::move(device));
}

const Family families[] = {
    {"tarnel8", 129, SimulatedTarnel8::memorySize,
     [](const std::vector<std::uint8_t> &memory, const std::string &version) -> std::unique_ptr<Running> {
         auto device = std::make_unique<SimulatedTarnel8>();
         device->setMemory(memory);
         if (!version.empty())
             device->setVersionReplies({version});
         return std::make_unique<RunningDevice<SimulatedTarnel8>>(std::move(device));
     }},
    {"tarnel37", 881, SimulatedTarnel3x::memorySize,
     [](const std::vector<std::uint8_t> &memory, const std::string &version) {
         return tarnel3x(memory, version.empty() ? "Tarnel 37 V0200" : version, true);
     }},
    {"tarnel34", 833, SimulatedTarnel3x::memorySize,
     [](const std::vector<std::uint8_t> &memory, const std::string &version) {
         return tarnel3x(memory, version.empty() ? "Tarnel 34 V0202" : version, true);
     }},
    {"dremo200", 12800, SimulatedTarnel3x::memorySize,
     [](const std::vector<std::uint8_t> &memory, const std::string &version) {
         return tarnel3x(memory, version.empty() ? "Dremo 200 V0100" : version, false);
     }},
    {"quilby20-boot", 0, 0,
     [](const std::vector<std::uint8_t> &, const std::string &version) {
         return bootLoader(SimulatedBootLoader::Family::Quilby2x, version);
     }},
    {"tarnel37-boot", 0, 0,
     [](const std::vector<std::uint8_t> &, const std::string &version) {
         return bootLoader(SimulatedBootLoader::Family::Tarnel3x, version);
     }},
    {"gimsa90-boot", 0, 0,
     [](const std::vector<std::uint8_t> &, const std::string &version) {
         return bootLoader(SimulatedBootLoader::Family::Gimsa90, version);
     }},
    {"quilby8-boot", 0, 0,
     [](const std::vector<std::uint8_t> &, const std::string &version) {
         return bootLoader(SimulatedBootLoader::Family::Quilby8, version);
     }},
    {"tarnel8-boot", 0, 0,
     [](const std::vector<std::uint8_t> &, const std::string &version) {
         return bootLoader(SimulatedBootLoader::Family::Tarnel8, version);
     }},
    {"korvel7-boot", 0, 0,
     [](const std::vector<std::uint8_t> &, const std::string &version) {
         return bootLoader(SimulatedBootLoader::Family::Korvel7, version);
     }},
    {"dremo200-boot", 0, 0,
     [](const std::vector<std::uint8_t> &, const std::string &version) {
         return bootLoader(SimulatedBootLoader::Family::Dremo200, version);
     }},
    {"hubbo30", 2816, 511,
     [](const std::vector<std::uint8_t> &memory, const std::string &version) {
         return connectionModule(memory, version.empty() ? "Hubbo 30 V0113" : version, "M",
                                 [](SimulatedFamilyDevice::Mode &mode) { mode.address = "00"; });
     }},
    {"hubbo31", 3072, 511,
     [](const std::vector<std::uint8_t> &memory, const std::string &version) {
         return connectionModule(memory, version.empty() ? "Hubbo 31 V0113" : version, "S",
                                 [](SimulatedFamilyDevice::Mode &mode) { mode.address = "00"; });
     }},
    {"hubbo21", 2560, 511,
     [](const std::vector<std::uint8_t> &memory, const std::string &version) {
         return connectionModule(memory, version.empty() ? "Hubbo 21 V0114" : version, "s");
     }},
    {"hubbo21_100_2", 2561, 511,
     [](const std::vector<std::uint8_t> &memory, const std::string &version) {
         return connectionModule(memory, version.empty() ? "Hubbo 21 V0114" : version, "s");
     }},
    {"hubbo208", 3336, 64,
     [](const std::vector<std::uint8_t> &memory, const std::string &version) {
         return connectionModule(memory, version.empty() ? "Hubbo 208 V0100" : version, "",
                                 [](SimulatedFamilyDevice::Mode &mode) {
                                     mode.addressDigits = 4;
                                     mode.acknowledgement = "PS00";
                                     mode.readTelegramBcc = true;
                                 });
     }},
};

void usage(std::ostream &out)
{
    out << "usage: devicesim [--device NAME] [--com N [--settings FILE]] [--memory FILE.std] [--version "
           "TEXT]\n"
           "                 [--format WIDTH[,DECIMALS]] [--units POS,VEL] [--paced]\n"
           "  --device   the simulated device: tarnel8 (the default), tarnel37, tarnel34,\n"
           "             dremo200, hubbo30, hubbo31, hubbo21, hubbo21_100_2 (the edition\n"
           "             100.2), hubbo208;\n"
           "             quilby20-boot, tarnel37-boot, gimsa90-boot, quilby8-boot,\n"
           "             tarnel8-boot, korvel7-boot, dremo200-boot (a device with its boot\n"
           "             loader, for the firmware download; 9600 baud, no parameter memory)\n"
           "  --com      the COM number it takes: its line goes into the settings file\n"
           "             while it runs (without --com: COM5, printed only)\n"
           "  --settings the settings file for that line (default: the Tarnel edition's)\n"
           "  --memory   a standard parameter set (.std) to start from; zeros without one\n"
           "  --version  the reply to the version query\n"
           "  --format   the value lines' field width and decimals (positioning devices; 10,0)\n"
           "  --units    the unit codes 01..06 of position and velocity (03,03: mm, mm/s)\n"
           "  --paced    keep the line's pace: each byte takes 10 bit times at the port's\n"
           "             rate (the boot-loader devices always do)\n";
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
        else if (arg == "--com") {
            options.com = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
            options.comGiven = true;
        } else if (arg == "--settings")
            options.settingsFile = value();
        else if (arg == "--memory")
            options.memoryFile = value();
        else if (arg == "--version")
            options.version = value();
        else if (arg == "--format") {
            const std::string text = value();
            options.measurement.width = std::atoi(text.c_str());
            const std::size_t comma = text.find(',');
            options.measurement.decimals =
                comma == std::string::npos ? 0 : std::atoi(text.c_str() + comma + 1);
            if (options.measurement.width < 1 || options.measurement.width > 40 ||
                options.measurement.decimals < 0 || options.measurement.decimals > 9) {
                usage(std::cerr);
                return 2;
            }
        } else if (arg == "--units") {
            const std::string text = value();
            if (text.size() != 5 || text[2] != ',') {
                usage(std::cerr);
                return 2;
            }
            options.measurement.positionUnit = text.substr(0, 2);
            options.measurement.velocityUnit = text.substr(3, 2);
        } else if (arg == "--paced") {
            options.paced = true;
        } else if (arg == "--help" || arg == "-h") {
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
    if (!family || options.com < 1 || options.com > 32 ||
        (!options.settingsFile.empty() && !options.comGiven)) {
        usage(std::cerr);
        return 2;
    }
    std::vector<std::uint8_t> memory(family->memorySize, 0);
    if (!options.memoryFile.empty() &&
        (family->code == 0 || !readMemory(options.memoryFile, family->code, memory))) {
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

    std::unique_ptr<Running> device = family->make(memory, options.version);
    if (options.paced)
        device->setPaced(true);
    if (SimulatedMeasurement *measurement = device->measurement())
        measurement->setOptions(options.measurement);
    const platform::ComPortLine line{"COM" + std::to_string(options.com), device->portPath()};
    std::cout << device->portPath() << "\n";
    if (!options.comGiven) {
        std::cout << "A simulated " << family->name << " is listening. Map it in the settings file:\n"
                  << "  [SerialPorts]\n"
                  << "  " << line.name << "=" << line.value << "\n"
                  << "Ctrl+C ends it.\n"
                  << std::flush;
        int signal = 0;
        sigwait(&ending, &signal);
        device->stop();
        return 0;
    }

    const KelRegistry::Location location = options.settingsFile.empty()
                                               ? SerialPortSettings::of(editionRoot)
                                               : KelRegistry::Location{options.settingsFile, "SerialPorts"};
    SerialPortSettings settings(location);
    // A line of the user's own for this number comes back when the simulator ends.
    std::optional<platform::ComPortLine> replaced;
    for (const platform::ComPortLine &stored : settings.read())
        if (platform::comNumberOf(stored.name) == options.com)
            replaced = stored;
    if (replaced)
        settings.remove(*replaced);
    const std::string error = settings.write({line});
    std::cout << "A simulated " << family->name << " is listening on " << line.name << ":\n"
              << "  [SerialPorts]\n"
              << "  " << line.name << "=" << line.value << "\n";
    if (error.empty())
        std::cout << "is in " << location.file.string() << " until it ends"
                  << (replaced ? " (in place of " + replaced->name + "=" + replaced->value + ")"
                               : std::string())
                  << ".\n";
    else
        std::cout << "could not be written (" << error << "): put it into the settings file by hand.\n";
    std::cout << "Ctrl+C ends it.\n" << std::flush;
    int signal = 0;
    sigwait(&ending, &signal);
    device->stop();
    // Only our own line goes: one changed meanwhile is someone else's.
    if (error.empty() && settings.remove(line) && replaced)
        settings.write({*replaced});
    return 0;
}
