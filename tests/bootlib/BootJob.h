/*
 * Gives boot tests a consistent job: files on disk, the record that points to them, and the image
 * to compare the flash with afterwards. The constructor writes the application and four kernel
 * files, bootFor fills a BOOT_PARAMETER naming them, and flashHoldsTheImage checks the result. A
 * test that changes the application must write it again before it starts the boot, because the
 * file is not updated by itself.
 */
#pragma once

#include "BootLibrary.h"
#include "BootTestSupport.h"
#include "SimulatedBootLoader.h"

#include <map>

// A boot job for the tests: an application file (and the kernels) written
// by the generator into the test's folder, the records that name them.
class BootJobTest : public BootTest {
public:
    // The kernel files and the boot record both take their start addresses from these constants,
    // so the two cannot disagree.
    static constexpr std::uint32_t bootKernelStart = 0xFFFFF000;
    static constexpr std::uint32_t kernelStart = 0xFFFFF800;

    BootJobTest() : application(srec::makeApplication({0x0, 0x200}, {0x7000, 0x7040}))
    {
        writeApplication("quilby20.mot");
        for (const auto &[name, size] : {std::pair{"b_kernel.mot", 40},
                                         {"b_erase.mot", 64},
                                         {"b_config.mot", 32},
                                         {"b_write.mot", 48}}) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
            // The third letter of the name (k, e, c or w) sets the first byte, so the kernels
            // differ in content and a mix-up shows. Values wrap at 256: byte 52 of b_erase.mot is
            // 156 + 101 = 257, stored as 1.
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<std::uint8_t>(i * 3 + name[2]);
            kernels[name] = bytes;
            srec::writeLines(
                files.file(name),
                srec::kernelLines(name, std::string(name) == "b_kernel.mot" ? bootKernelStart : kernelStart,
                                  bytes));
        }
    }

    void writeApplication(const std::string &headerName, const std::string &file = "app.mot")
    {
        srec::writeLines(files.file(file), srec::applicationLines(headerName, application));
    }

    BOOT_PARAMETER bootFor(std::uint8_t mode = 0, std::uint32_t rate = 115200,
                           const std::string &app = "app.mot")
    {
        // Zeroing the record leaves the flags, both control block addresses and the file names of
        // the info and read kernels empty; those two kernels get a start address but no file.
        BOOT_PARAMETER boot{};
        boot.fillByte = 0xFF;
        boot.bootMode = mode;
        boot.bootBaudRate = rate;
        boot.bootKernelStart = bootKernelStart;
        boot.eraseKernelStart = kernelStart;
        boot.configKernelStart = kernelStart;
        boot.writeKernelStart = kernelStart;
        boot.readKernelStart = kernelStart;
        boot.infoKernelStart = kernelStart;
        copyText(boot.portName, sizeof boot.portName, "COM1");
        copyText(boot.applicationFile, 255, files.file(app));
        copyText(boot.bootKernelFile, 255, files.file("b_kernel.mot"));
        copyText(boot.eraseKernelFile, 255, files.file("b_erase.mot"));
        copyText(boot.configKernelFile, 255, files.file("b_config.mot"));
        copyText(boot.writeKernelFile, 255, files.file("b_write.mot"));
        boot.callback = BootEvents::callback;
        return boot;
    }

    // The flash holds the application's ranges and control blocks as the image has them.
    ::testing::AssertionResult flashHoldsTheImage(const std::vector<std::uint8_t> &flash,
                                                  bool withBootLoader) const
    {
        // Ranges exclude their end, so each control block is 0x80 bytes long. The flash passed in
        // must reach 0x40000 bytes, as the index is not checked. Bytes outside the ranges are not
        // compared.
        std::vector<srec::Range> ranges = {application.application, {0x3FF80, 0x40000}};
        if (withBootLoader) {
            ranges.push_back(application.bootLoader);
            ranges.push_back({0x7F80, 0x8000});
        }
        for (const srec::Range &range : ranges)
            for (std::uint32_t at = range.start; at < range.end; ++at)
                if (flash[at] != application.image[at])
                    return ::testing::AssertionFailure() << "flash differs at " << at;
        return ::testing::AssertionSuccess();
    }

    srec::Application application;
    std::map<std::string, std::vector<std::uint8_t>> kernels;
};
