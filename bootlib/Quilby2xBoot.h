#pragma once

// The boot engine of the Quilby 20 family and its relatives (device codes
// 20, 30, 31, 32, 34, 130, 134, 137, 190, 191, 192): finds the device's
// state, writes the application with the boot loader's ASCII commands on
// kind-1 frames, loads RAM kernels over the primary loader's byte protocol
// when the device has no working boot loader, reads the flash back and
// resets the parameters to factory defaults.

#include "Boot.h"
#include "BootSteps.h"
#include "SRecordReader.h"
#include "TSerialFrame.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bootlib {

class QUILBY_2X_BOOT_DATA_SET : public BOOT_DATA_SET {
public:
    // The kernels in the order of the set's address members.
    enum Kernel { Info, Read, Write, Erase, Config, BootKernel };

    QUILBY_2X_BOOT_DATA_SET();
    QUILBY_2X_BOOT_DATA_SET(std::uint8_t deviceCode, const BOOT_COMM_PARAMETER &comm,
                            const BOOT_PARAMETER &boot);
    QUILBY_2X_BOOT_DATA_SET(const QUILBY_2X_BOOT_DATA_SET &) = delete;
    // Copies every member but the buffers (each set keeps its own) and the
    // application and boot-loader ranges.
    QUILBY_2X_BOOT_DATA_SET &operator=(const QUILBY_2X_BOOT_DATA_SET &other);

    // The kernel's 4096-byte slot in the kernel area.
    std::span<std::uint8_t> slot(Kernel kernel);
    std::span<const std::uint8_t> slot(Kernel kernel) const;

    std::uint8_t state = 0;
    TSERIALFRAME frame;
    std::uint8_t family = 0;
    std::uint8_t fillByte = 0xFF;
    std::uint32_t flags = 0xFFE;
    std::uint32_t bootBaudRate = 9600;
    std::uint32_t applicationControlBlock = 0x3FF80;
    std::uint32_t applicationControlBlockEnd = 0x3FFFF;
    std::uint32_t applicationStart = 0;
    std::uint32_t applicationEnd = 0;
    std::uint32_t bootLoaderControlBlock = 0x7F80;
    std::uint32_t bootLoaderControlBlockEnd = 0x7FFF;
    std::uint32_t bootLoaderStart = 0;
    std::uint32_t bootLoaderEnd = 0;
    std::array<std::uint32_t, kernelCount> kernelStart{0xFFFFF800, 0xFFFFF800, 0xFFFFF800,
                                                       0xFFFFF800, 0xFFFFF800, 0xFFFFF000};
    std::array<std::uint32_t, kernelCount> kernelEnd{0xFFFFFE00, 0xFFFFFE00, 0xFFFFFE00,
                                                     0xFFFFFE00, 0xFFFFFE00, 0xFFFFFE00};
    std::string portName = "COM1";
    std::string applicationFile = "quilby20.mot";
    std::array<std::string, kernelCount> kernelFile{"b_info.mot",  "b_read.mot",   "b_write.mot",
                                                    "b_erase.mot", "b_config.mot", "b_kernel.mot"};
    BOOT_CALLBACK callback = nullptr;
    std::vector<std::uint8_t> kernelArea;
    std::vector<std::uint8_t> image;
};

// The S0 name of a device code's application file; empty for a code
// without one.
std::string applicationNameOf(std::uint8_t deviceCode);
// The family number of a device code (20 -> 1 ... 200 -> 12), 0 for others.
std::uint8_t familyOf(std::uint8_t deviceCode);
// The step lists 0 to 5 and 8 (empty for other numbers), the runner's
// settings for the set (its image, ranges and kernels in 32-byte blocks),
// and the position and end a list starts with.
const StepList &quilby2xList(int list);
StepSettings quilby2xSteps(const QUILBY_2X_BOOT_DATA_SET &set, RaiseEngineCode raise, BootTrace *trace);
std::pair<std::uint32_t, std::uint32_t> quilby2xListStart(const QUILBY_2X_BOOT_DATA_SET &set, int list);

// The primary loader's byte protocol: the set's boot kernel over the bare
// port at 9600 baud, each byte echoed, started by the byte after it.
void downloadBootKernel(const QUILBY_2X_BOOT_DATA_SET &set, RaiseEngineCode raise, bool pauseAfterOpen);

// The erase, configuration and write kernels (lists 3, 4, 5), then the
// application (list 2), each announced with its address range; runList
// runs one list of the engine.
void runKernelsThenApplication(const QUILBY_2X_BOOT_DATA_SET &set, RaiseEngineCode raise,
                               const std::function<void(int)> &runList);

// The factory-default reset by "PC20" on a copy of the line: asked first
// (event 100), true when the device confirmed with "PS0".
bool factoryDefaultByPC20(const TSERIALFRAME &line, BOOT_CALLBACK callback);

class QUILBY_2X_BOOT : public BOOT {
public:
    QUILBY_2X_BOOT() = default;
    ~QUILBY_2X_BOOT() override = default;
    void ReadDeviceState() override;
    void Boot(std::int32_t mode) override;
    void Reserved() override {}
    void SetDataSet(const BOOT_DATA_SET &set) override;
    bool SetFactoryDefault() override;

    const QUILBY_2X_BOOT_DATA_SET &dataSet() const { return m_set; }

    // The step lists by number (0 to 5 and 8); exposed for the tests.
    void RunList(int list);
    void DownloadKernel();

private:
    void readFiles();

    QUILBY_2X_BOOT_DATA_SET m_set;
};

} // namespace bootlib
