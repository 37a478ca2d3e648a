#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Where "COMn" leads. Every adapter plugged in gets a COM number of its own
// and keeps it: the numbers live in the mapping lines of the user's settings
// ("COM5" = "/dev/serial/by-id/usb-..."), which the serial layer reads again
// whenever a COM port is opened or probed and whenever the port list is
// made, so a line added while the program runs counts at the next open.
//
//     platform::setComPortSettings(std::make_shared<MySettings>());
//     platform::SerialPort port;
//     port.open("COM5", {});      // reads the lines, numbers new adapters
//
// Without settings (tools, most tests) COMn is what setComPortPath gave,
// else the built-in rule <deviceFolder>/ttyS(n-1). Any thread.
namespace platform {

// Where the machine's serial devices are looked for; tests point every
// folder at a temporary one.
struct SerialPlaces {
    // The stable names of plugged-in adapters; when it holds none, the
    // devices of deviceFolder whose names start with one of the prefixes.
    std::filesystem::path byIdFolder = "/dev/serial/by-id";
    std::filesystem::path deviceFolder = "/dev";
    std::vector<std::string> prefixes{"ttyUSB", "ttyACM"};
    // The serial core's view of the built-in ports: "<name>/type" is 0 for a
    // node without a UART behind it. Read where it exists, so that ports
    // are told apart without opening them (opening raises DTR).
    std::filesystem::path classFolder = "/sys/class/tty";
};

// One line of the mapping: "COM5" = "/dev/serial/by-id/usb-...".
struct ComPortLine {
    std::string name;
    std::string value;
    bool operator==(const ComPortLine &) const = default;
};

// The number of a port name "COMn" (letter case aside); 0 for any other.
unsigned comNumberOf(const std::string &name);

// What the lines and the devices present make of the COM numbers.
struct ComPortNumbers {
    struct Port {
        // The line's value, or the path of a new adapter.
        std::string path;
        // False when the line cannot be used: COMn then leads nowhere.
        bool usable = true;
        // Why the line is not used or leads to nothing now; empty when fine.
        std::string problem;
    };
    std::map<unsigned, Port> ports;
    // The lines of adapters that had no number, to be written.
    std::vector<ComPortLine> added;
    // Adapters present that got no number: every number is taken.
    std::vector<std::string> unnumbered;
};

// Numbers the adapters present that no line leads to: each gets the lowest
// number above the built-in ports that exist (a built-in port counts when no
// line takes its number), up to 32, that no line names and taken leaves
// free. A line is never changed: one whose value is not an absolute path,
// names something that is not a device, or names the device of a line with
// a lower number, is not used (its number stays taken); one whose device is
// absent keeps its number and path.
ComPortNumbers numberComPorts(const std::vector<ComPortLine> &lines, const SerialPlaces &places,
                              const std::set<unsigned> &taken = {});

// The built-in rule's device of COMn, and whether a port is behind it.
std::filesystem::path builtInPortPath(unsigned number, const SerialPlaces &places);
bool builtInPortPresent(unsigned number, const SerialPlaces &places);

// The adapter's name in a by-id name ("usb-Maker_Adapter_1234-if00-port0"
// gives "Maker Adapter 1234"); empty for a path outside byIdFolder.
std::string adapterName(const std::filesystem::path &path, const SerialPlaces &places);

// The settings that keep the mapping lines, supplied by the layer above.
class ComPortSettings {
public:
    virtual ~ComPortSettings() = default;
    // The lines as they are stored now.
    virtual std::vector<ComPortLine> read() = 0;
    // Adds the lines; empty when they were written, else why not.
    virtual std::string write(const std::vector<ComPortLine> &lines) = 0;
};

// Installs the module's settings (null: none) and reads them at once.
void setComPortSettings(std::shared_ptr<ComPortSettings> settings);
void setSerialPlaces(const SerialPlaces &places);
SerialPlaces serialPlaces();

// Reads the lines and the devices again and writes the lines of new
// adapters. When they cannot be written the numbers hold in memory for the
// run, and the writing is tried again at the next reading. Nothing without
// settings.
void refreshComPorts();

// A number pointed at a path by hand (tests, the simulated devices): it
// wins over the settings; an empty path gives the number back to them.
void setComPortPath(unsigned number, const std::string &path);
// Where COMn leads now (no reading): empty when its line cannot be used.
std::string comPortPath(unsigned number);
// Why COMn leads nowhere or to nothing now; empty when its line is fine.
std::string comPortProblem(unsigned number);

// One entry of the port list: a COM number (0 for an adapter without one)
// with its device, and what stands in the way of using it.
struct ComPortEntry {
    unsigned number = 0;
    std::string path;
    std::string adapter;
    // Empty when the port can be opened now; else why not ("in use",
    // "permission denied ...", "not present", a broken line's problem).
    std::string problem;
    // Its number holds for this run only: the settings could not be written.
    bool unsaved = false;
};
struct ComPortList {
    std::vector<ComPortEntry> entries;
    // Why new numbers are not saved; given once per module, empty after.
    std::string notice;
};
// Reads again (refreshComPorts), then lists the COM numbers 1 to 32 that
// have a line or a port present, in number order, then the adapters
// without a number. Every port is opened (non-blocking) and closed at once.
ComPortList listComPorts();

} // namespace platform
