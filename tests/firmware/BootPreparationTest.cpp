// The two records of a boot preparation, read back byte by byte at the
// library's offsets.
#include "BootPreparation.h"
#include "SerialPort.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace boot;

namespace {

// Lowest byte first: 00 C2 01 00 reads as 0x1C200, which is 115200. The top byte is cast before
// its shift, because a value from 0x80 up would otherwise reach the sign bit of an int.
template <std::size_t N> std::uint32_t le32(const std::array<std::uint8_t, N> &r, std::size_t at)
{
    return r[at] | r[at + 1] << 8 | r[at + 2] << 16 | static_cast<std::uint32_t>(r[at + 3]) << 24;
}

// Returns 32 bits although it reads two bytes, so that results compare with unsigned constants
// without a cast: 00 04 gives 1024.
template <std::size_t N> std::uint32_t le16(const std::array<std::uint8_t, N> &r, std::size_t at)
{
    return r[at] | r[at + 1] << 8;
}

// Reads up to the first zero byte or the end of the field, whichever comes first. A field filled
// to its last byte comes back whole instead of running into the next one.
template <std::size_t N>
std::string text(const std::array<std::uint8_t, N> &r, std::size_t at, std::size_t size)
{
    std::string t;
    for (std::size_t i = at; i < at + size && r[i] != 0; ++i)
        t.push_back(static_cast<char>(r[i]));
    return t;
}

// The starting point of the other dialog values. What is not set here keeps the defaults of
// BootDialogValues, and the expectations below rely on them: fill 0xFF and the control blocks
// 0x3FF80 and 0x7F80. Device item 6 leads to device code 130, and baud item 7 to 115200.
BootDialogValues tarnel34()
{
    BootDialogValues v;
    v.typeCode = 833;
    v.deviceItem = 6;
    v.baudItem = 7;
    v.applicationFile = "/firmware/tarnel34.mot";
    return v;
}

} // namespace

TEST(BootPreparation, CommunicationRecordFromTheDialogsControls)
{
    struct Case {
        const char *name;
        KommControls controls;
        std::string port;
        // Three prefix bytes, three suffix bytes, the address in byte 6, the block check index in
        // byte 8, then data bits, parity and stop bits in bytes 9 to 11. Byte 7 is 0 in all the
        // cases.
        std::array<std::uint8_t, 12> head; // bytes 0 to 11
        std::uint32_t timeout;
        std::uint32_t baud;
    };
    // The 0 in the middle of the prefix shows that an unused place is kept and the 3 after it does
    // not move up. Data bit index 1 is stored as 7 data bits, and stop bit index 1 as the value 2.
    KommControls stxNoneEtx;
    stxNoneEtx.prefix = {2, 0, 3};
    stxNoneEtx.suffix = {13, 10, 4};
    stxNoneEtx.addressText = "17";
    stxNoneEtx.bccIndex = 2;
    stxNoneEtx.dataBitIndex = 1;
    stxNoneEtx.stopBitIndex = 1;
    stxNoneEtx.parityIndex = 2;
    stxNoneEtx.timeoutText = "250";
    stxNoneEtx.baudIndex = 7;
    // Address 300 is 0x12C, of which 0x2C, or 44, remains. An empty timeout becomes 0, baud index
    // 0 becomes 1200, and the untouched data bit index gives 8.
    KommControls plain;
    plain.prefix = {0, 0, 0};
    plain.suffix = {0, 0, 0};
    plain.addressText = "300"; // the low byte
    plain.parityIndex = 1;
    plain.timeoutText = "";
    plain.baudIndex = 0;
    // "/dev/ttyACM1234" has exactly fifteen characters, the longest port path that is accepted;
    // sixteen are refused in a later test.
    const Case cases[] = {
        {"framing and serial settings",
         stxNoneEtx,
         "/dev/pts/7",
         {2, 0, 3, 13, 10, 4, 17, 0, 2, 7, 2, 2},
         250,
         115200},
        {"no framing", plain, "/dev/ttyUSB0", {0, 0, 0, 0, 0, 0, 44, 0, 0, 8, 1, 0}, 0, 1200},
        {"fifteen characters", plain, "/dev/ttyACM1234", {0, 0, 0, 0, 0, 0, 44, 0, 0, 8, 1, 0}, 0, 1200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Preparation p = prepare(tarnel34(), c.controls, c.port, 0);
        // Stops the case here on a refusal, as the bytes of the record mean nothing to compare
        // then.
        ASSERT_EQ(p.refusal, 0);
        for (std::size_t i = 0; i < c.head.size(); ++i)
            EXPECT_EQ(p.comm[i], c.head[i]) << "byte " << i;
        // The queue sizes do not come from the controls; both are 1024 whatever the case.
        EXPECT_EQ(le16(p.comm, commfield::receiveQueue), 1024u);
        EXPECT_EQ(le16(p.comm, commfield::transmitQueue), 1024u);
        EXPECT_EQ(le16(p.comm, commfield::timeout), c.timeout);
        EXPECT_EQ(le32(p.comm, commfield::baudRate), c.baud);
        EXPECT_EQ(text(p.comm, commfield::port, commfield::portSize), c.port);
    }
}

// Checks each dialog value in its field of the parameter record, and the parts that stay the same
// in all the cases: kernel starts, kernel files and record sizes.
TEST(BootPreparation, ParameterRecordFromTheDialog)
{
    KommControls comm;
    // The text of the port list goes into the parameter record, while the resolved path passed to
    // prepare belongs in the communication record.
    comm.portText = "COM5";
    struct Case {
        const char *name;
        BootDialogValues values;
        // With 1, the application's control block field takes the boot loader's address: 0x7F80 in
        // place of 0x3FF80.
        int argument;
        std::uint8_t deviceCode;
        std::uint8_t fill;
        std::uint8_t mode;
        // 0x7FE is the usual value. The Tarnel 8 with selection 2 has 0x7000 more, giving 0x77FE.
        std::uint32_t flags;
        std::uint32_t bootBaud;
        std::uint32_t applicationBlock;
        std::uint32_t bootLoaderBlock;
    };
    // A copy of the Tarnel 34 values, so the baud item and the application file carry over.
    BootDialogValues tarnel8 = tarnel34();
    tarnel8.typeCode = 129;
    tarnel8.deviceItem = 11;
    tarnel8.selectionItem = 2;
    tarnel8.fillCharacter = "7F";
    tarnel8.bootModeItem = 1;
    tarnel8.applicationControlBlock = "00F80000";
    tarnel8.bootLoaderControlBlock = "00FFC000";
    // Differs from tarnel8 in type code and device item alone, so the same selection without the
    // additional flags is due to the device.
    BootDialogValues quilby8 = tarnel8;
    quilby8.typeCode = 128;
    quilby8.deviceItem = 0;
    // The selection is the one change here, which ties the additional flags to selection 2.
    BootDialogValues tarnel8BootLoader = tarnel8;
    tarnel8BootLoader.selectionItem = 1;
    // A cleared edit has to give 0 and must not fall back to the default, as 0xFF for the fill
    // character would.
    BootDialogValues emptyEdits = tarnel34();
    emptyEdits.fillCharacter = "";
    emptyEdits.applicationControlBlock = "";
    emptyEdits.bootLoaderControlBlock = "";
    BootDialogValues dremo = tarnel34();
    dremo.typeCode = 12800;
    dremo.deviceItem = 10;
    dremo.baudItem = 6;
    const Case cases[] = {
        {"application", tarnel34(), 0, 130, 0xFF, 0, 0x7FE, 115200, 0x3FF80, 0x7F80},
        {"boot loader in the application's place", tarnel34(), 1, 130, 0xFF, 0, 0x7FE, 115200, 0x7F80,
         0x7F80},
        {"Tarnel 8 boot loader and application", tarnel8, 0, 108, 0x7F, 1, 0x77FE, 115200, 0xF80000,
         0xFFC000},
        {"Tarnel 8 boot loader", tarnel8BootLoader, 0, 108, 0x7F, 1, 0x7FE, 115200, 0xF80000, 0xFFC000},
        {"Quilby 8 boot loader and application", quilby8, 0, 8, 0x7F, 1, 0x7FE, 115200, 0xF80000, 0xFFC000},
        {"empty edits are 0", emptyEdits, 0, 130, 0, 0, 0x7FE, 115200, 0, 0},
        {"Dremo 200 on 57600", dremo, 0, 200, 0xFF, 0, 0x7FE, 57600, 0x3FF80, 0x7F80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Preparation p = prepare(c.values, comm, "/dev/pts/3", c.argument);
        ASSERT_EQ(p.refusal, 0);
        EXPECT_EQ(p.deviceCode, c.deviceCode);
        EXPECT_EQ(p.parameter[parameterfield::fill], c.fill);
        EXPECT_EQ(p.parameter[parameterfield::bootMode], c.mode);
        EXPECT_EQ(le32(p.parameter, parameterfield::flags), c.flags);
        EXPECT_EQ(le32(p.parameter, parameterfield::bootBaudRate), c.bootBaud);
        EXPECT_EQ(le32(p.parameter, parameterfield::applicationControlBlock), c.applicationBlock);
        EXPECT_EQ(le32(p.parameter, parameterfield::bootLoaderControlBlock), c.bootLoaderBlock);
        // No case sets kernelStarts, so these are the defaults: five alike, and the boot kernel's,
        // the last, 0x800 lower.
        const std::uint32_t starts[] = {0xFFFFF800, 0xFFFFF800, 0xFFFFF800,
                                        0xFFFFF800, 0xFFFFF800, 0xFFFFF000};
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(le32(p.parameter, parameterfield::kernelStarts + 4 * i), starts[i]) << "kernel " << i;
        EXPECT_EQ(text(p.parameter, parameterfield::portName, parameterfield::portNameSize), "COM5");
        // The file names lie in fields of 255 bytes, the application first and the six kernels
        // after it. Kernel i starts at 255 * (i + 1), so the last one is at 1530.
        EXPECT_EQ(text(p.parameter, parameterfield::files, 255), c.values.applicationFile);
        const char *kernels[] = {"b_info.mot",  "b_read.mot",   "b_write.mot",
                                 "b_erase.mot", "b_config.mot", "b_kernel.mot"};
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(text(p.parameter, parameterfield::files + 255 * (i + 1), 255), kernels[i]);
        // The library reads these records by offset, so their total sizes are fixed: a field added
        // or widened would show here.
        EXPECT_EQ(p.parameter.size(), 1837u);
        EXPECT_EQ(p.comm.size(), 38u);
    }
}

TEST(BootPreparation, KernelStartsEachInTheirOwnField)
{
    BootDialogValues v = tarnel34();
    // Six different values of growing length, so that two swapped fields, or a parse that expects
    // eight digits, would be noticed.
    v.kernelStarts = {"1", "22", "333", "4444", "55555", "ABCDEF12"};
    v.kernelFiles = {"i.mot", "r.mot", "w.mot", "e.mot", "c.mot", "k.mot"};
    const Preparation p = prepare(v, KommControls{}, "/dev/pts/1", 0);
    const std::uint32_t starts[] = {0x1, 0x22, 0x333, 0x4444, 0x55555, 0xABCDEF12};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(le32(p.parameter, parameterfield::kernelStarts + 4 * i), starts[i]);
        EXPECT_EQ(text(p.parameter, parameterfield::files + 255 * (i + 1), 255), v.kernelFiles[i]);
    }
}

TEST(BootPreparation, TextsTooLongForTheirFieldsAreRefusedNotCut)
{
    struct Case {
        const char *name;
        std::string port;
        int longFile; // -1 none, 0 the application, 1..6 a kernel file
        std::uint8_t refusal;
    };
    // The refusal codes do not follow the order of the file fields: the kernels count down from 28
    // to 24, but the boot kernel has 22 and the application 23. Each field therefore has its own
    // case.
    const Case cases[] = {
        {"port path of 16 characters", "/dev/ttyACM12345", -1, 1},
        {"application file of 255 characters", "/dev/pts/1", 0, 23},
        {"info kernel", "/dev/pts/1", 1, 28},
        {"read kernel", "/dev/pts/1", 2, 27},
        {"write kernel", "/dev/pts/1", 3, 26},
        {"erase kernel", "/dev/pts/1", 4, 25},
        {"config kernel", "/dev/pts/1", 5, 24},
        {"boot kernel", "/dev/pts/1", 6, 22},
    };
    // 254 characters and the terminator fill a field of 255 bytes exactly; one more leaves no room
    // for the terminator.
    const std::string fits(254, 'f');
    const std::string tooLong(255, 'f');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BootDialogValues v = tarnel34();
        // All the other files keep the greatest length allowed, so the code returned can belong
        // only to the one that is too long.
        v.applicationFile = c.longFile == 0 ? tooLong : fits;
        for (std::size_t i = 0; i < 6; ++i)
            v.kernelFiles[i] = c.longFile == static_cast<int>(i) + 1 ? tooLong : fits;
        EXPECT_EQ(prepare(v, KommControls{}, c.port, 0).refusal, c.refusal);
    }
    BootDialogValues v = tarnel34();
    v.applicationFile = fits;
    EXPECT_EQ(prepare(v, KommControls{}, "/dev/ttyACM1234", 0).refusal, 0);
    // A port name the library only keeps stays empty when it does not fit.
    KommControls named;
    // Cutting this name would leave another valid port, such as "COM12", so the field is left
    // empty. "COM5" in the test above does fit.
    named.portText = "COM123";
    const Preparation p = prepare(v, named, "/dev/pts/1", 0);
    EXPECT_EQ(p.refusal, 0);
    EXPECT_EQ(p.parameter[parameterfield::portName], 0);
}

TEST(BootPreparation, PortPathThroughTheComMappingWithLinksResolved)
{
    TempFolder folder;
    const auto device = folder.path() / "ttyUSB0";
    // The temporary stream is closed at the end of the statement, so the file exists before the
    // link to it is made and before canonical, which fails on a missing path, is asked.
    std::ofstream(device).put('x');
    const auto byId = folder.path() / "usb-Maker_Adapter_1234-if00-port0";
    std::filesystem::create_symlink(device, byId);
    platform::setComPortPath(9, byId.string());
    // The expected path goes through canonical too, because the temporary folder may itself lie
    // behind a link.
    EXPECT_EQ(bootPortPath("COM9"), std::filesystem::canonical(device).string());
    EXPECT_EQ(bootPortPath("\\\\.\\COM9"), std::filesystem::canonical(device).string());
    // The mapping is shared by the whole program, so it is taken back here. An unmapped COM number
    // then falls to the ttyS device numbered one lower: COM9 gives ttyS8.
    platform::setComPortPath(9, "");
    // Without a link, or a path that does not exist: as it stands.
    EXPECT_EQ(bootPortPath("COM9"), "/dev/ttyS8");
    EXPECT_EQ(bootPortPath("/nonexistent/tty"), "/nonexistent/tty");
}

TEST(BootPreparation, HexadecimalTexts)
{
    EXPECT_EQ(hexNumber("FF"), 255u);
    EXPECT_EQ(hexNumber("7f"), 127u);
    EXPECT_EQ(hexNumber(""), 0u);
    EXPECT_EQ(hexNumber("FFFFFFFF"), 0xFFFFFFFFu);
    // Nine digits do not fit into 32 bits and give 0, not the lower eight digits. Empty,
    // unreadable and too large texts are therefore all the same 0 to a caller.
    EXPECT_EQ(hexNumber("1FFFFFFFF"), 0u);
    EXPECT_EQ(hexNumber("XY"), 0u);
}
