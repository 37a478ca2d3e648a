// The project device section: the stream constructor, readFromStream and
// readCommunication of a device, for every type of the table.
#include "CfgBlockConfigData.h"
#include "CfgDeviceTypeTable.h"
#include "CfgProtocolChannel.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "FuzzSupport.h"
#include "SerialPort.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace {

// One type of each configuration-data class, and one code the table lacks.
const std::int16_t typeCodes[] = {128,  129,  528,  833,  1024, 2304,  2560,  2816,  3072,  3328,
                                  4370, 4658, 4482, 4961, 6401, 12288, 20480, 12800, 30016, 4711};

// The section the device writes; a device that cannot write one is broken.
std::string sectionOf(CfgQuilbyDevice &device)
{
    std::ostringstream out;
    try {
        device.writeToStream(out);
    } catch (...) {
        std::abort();
    }
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    noPortsAndShortWaits();
    const std::int16_t typeCode = typeCodes[data[0] % std::size(typeCodes)];
    const int mode = data[1] % 3;
    const std::string section = asText(data + 2, size - 2);
    try {
        if (mode == 0) {
            std::istringstream in(section);
            CfgQuilbyDevice device(typeCode, in);
            // What was read is written so that it reads back: after one
            // round (which writes the defaults of missing texts in their
            // read form) the section stays the same.
            const auto reread = [typeCode](const std::string &text) {
                std::istringstream again(text);
                try {
                    CfgQuilbyDevice back(typeCode, again);
                    return sectionOf(back);
                } catch (...) {
                    std::fprintf(stderr, "does not read back:\n%s\n", text.c_str());
                    std::abort();
                }
            };
            const std::string once = reread(sectionOf(device));
            if (const std::string twice = reread(once); twice != once) {
                std::fprintf(stderr, "written:\n%s\nread back:\n%s\n", once.c_str(), twice.c_str());
                std::abort();
            }
        } else {
            CfgQuilbyDevice device(typeCode, "fuzz", "", 1, 1);
            const std::string before = sectionOf(device);
            std::istringstream in(section);
            try {
                if (mode == 1)
                    device.readFromStream(in);
                else
                    device.readCommunication(in);
            } catch (...) {
                // A section that does not read leaves the device as it was.
                if (mode == 1 && sectionOf(device) != before)
                    std::abort();
                throw;
            }
            (void)sectionOf(device);
        }
    } catch (const std::logic_error &) {
    } catch (const EX_Base &) {
    }
    CfgProtocolChannel::teardown();
    return 0;
}
