/*
 * Lists the machine's serial ports as display lines and reads a port's current settings. A scan
 * turns each entry of the port layer into one line and collects the numbered entries without a
 * problem as free ports. Reading a state opens the device, locks it and decodes its terminal
 * flags, giving no result as soon as one of these steps fails.
 */
#include "KommPortScan.h"

#include "CauseText.h"
#include "Descriptor.h"
#include "KommControls.h"
#include "SerialPort.h"

#include <algorithm>
#include <sys/file.h>
#include <termios.h>

namespace {

int dataBitsOf(tcflag_t cflag)
{
    // The size is a field of several bits, so it is masked and compared as a whole; CS8 falls to
    // the default.
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

} // namespace

KommPortScan::Result KommPortScan::scan()
{
    Result result;
    const platform::ComPortList ports = platform::listComPorts();
    // The port layer's words, in the window's language.
    if (!ports.notice.empty())
        result.existing.push_back({gui::causeText(ports.notice), {}});
    for (const platform::ComPortEntry &entry : ports.entries) {
        const std::string name = entry.number != 0 ? "COM" + std::to_string(entry.number) : std::string();
        std::string text = name;
        // Pads the name to seven characters, with at least one blank, so that the paths line up:
        // "COM5" gets three blanks and "COM32" two.
        if (!text.empty())
            text.resize(std::max<std::size_t>(text.size() + 1, 7), ' ');
        text += entry.path;
        if (!entry.adapter.empty())
            text += " (" + entry.adapter + ")";
        if (!entry.problem.empty())
            text += ": " + gui::causeText(entry.problem);
        // The first remark follows a colon and a second one a comma.
        if (entry.unsaved)
            text += (entry.problem.empty() ? ": " : ", ") + gui::causeText("number for this run only");
        result.existing.push_back({text, name});
        if (!name.empty() && entry.problem.empty())
            result.freePorts.push_back(name);
    }
    return result;
}

std::optional<KommPortScan::PortState> KommPortScan::readState(const std::string &portText)
{
    const std::string path = platform::serialDevicePath(portText);
    if (path.empty())
        return std::nullopt;
    const platform::FdOwner fd = platform::openSerialDevice(path);
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the caller.
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    termios tio{};
    if (::tcgetattr(fd.get(), &tio) != 0)
        return std::nullopt;
    PortState state;
    const speed_t speed = ::cfgetospeed(&tio);
    for (const char *rate : KommControls::baudRates()) {
        const auto baud = static_cast<std::uint32_t>(std::stoul(rate));
        // Speeds are compared as termios constants, since a speed_t need not be the rate as a
        // number. A speed outside the dialog's list leaves baudRate at 0.
        if (platform::baudRateConstant(baud) == static_cast<unsigned>(speed))
            state.baudRate = baud;
    }
    // PARODD matters only while PARENB is set, so parity is first tested for being on at all.
    state.parity = (tio.c_cflag & PARENB) == 0 ? 0 : (tio.c_cflag & PARODD) != 0 ? 1 : 2;
    state.stopBits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
    state.dataBits = dataBitsOf(tio.c_cflag);
    return state;
}
