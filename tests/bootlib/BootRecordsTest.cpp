/*
 * Pins the byte layout of the two records handed to the boot library, BOOT_COMM_PARAMETER and
 * BOOT_PARAMETER. The test fills them with distinct values, copies them into plain byte arrays and
 * checks each value at a fixed offset. A moved, resized or padded field therefore fails here.
 */
#include "BootTestSupport.h"

#include <cstring>

namespace {

// Copies the bytes out because the offsets are not aligned: the callback sits at 1833, where
// reading through a cast pointer would be undefined. T must be trivially copyable.
template <typename T> T readAt(const unsigned char *bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Is not called; its address serves as a recognisable value for the callback field.
void probeCallback(const char *, std::uint8_t, std::int32_t, std::uint8_t *, std::uint32_t, std::uint32_t) {}

} // namespace

TEST(BootRecords, EveryFieldLiesAtItsOffsetLittleEndian)
{
    BOOT_COMM_PARAMETER comm{};
    // Each of the twelve single-byte fields holds its offset plus one, so two swapped fields show
    // up in the loop.
    comm.prefix1 = 1;
    comm.prefix2 = 2;
    comm.prefix3 = 3;
    comm.postfix1 = 4;
    comm.postfix2 = 5;
    comm.postfix3 = 6;
    comm.address = 7;
    comm.addressMode = 8;
    comm.bccMode = 9;
    comm.dataBits = 10;
    comm.parity = 11;
    comm.stopBits = 12;
    comm.receiveQueueSize = 0x0D0E;
    comm.transmitQueueSize = 0x0F10;
    comm.timeout = 0x1112;
    comm.baudRate = 0x13141516;
    // 15 characters and the closing zero make 16 bytes.
    std::memcpy(comm.port, "/dev/pts/123456", 16);
    unsigned char raw[sizeof comm];
    std::memcpy(raw, &comm, sizeof comm);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(raw[i], i + 1) << i;
    // Low byte first: 0x0D0E is stored as 0E 0D. The baud rate lies at 18, where default alignment
    // would push it to 20, so the record must be packed.
    const unsigned char tail[] = {0x0E, 0x0D, 0x10, 0x0F, 0x12, 0x11, 0x16, 0x15, 0x14, 0x13};
    EXPECT_EQ(std::memcmp(raw + 12, tail, sizeof tail), 0);
    EXPECT_EQ(std::memcmp(raw + 22, "/dev/pts/123456", 16), 0);

    BOOT_PARAMETER boot{};
    boot.fillByte = 0xA1;
    boot.bootMode = 1;
    boot.flags = 0x01020304;
    boot.bootBaudRate = 115200;
    boot.applicationControlBlockAddress = 0x3FF80;
    boot.bootLoaderControlBlockAddress = 0x7F80;
    // The addresses are assigned in the order of their offsets, four bytes apart from 18 to 41,
    // which puts the port name at 42.
    const std::uint32_t starts[] = {0xFFFFF100, 0xFFFFF200, 0xFFFFF300, 0xFFFFF400, 0xFFFFF500, 0xFFFFF600};
    boot.infoKernelStart = starts[0];
    boot.readKernelStart = starts[1];
    boot.writeKernelStart = starts[2];
    boot.eraseKernelStart = starts[3];
    boot.configKernelStart = starts[4];
    boot.bootKernelStart = starts[5];
    std::memcpy(boot.portName, "COM12", 6);
    // Listed in record order. Seven fields of 255 bytes from offset 48 end at 48 + 1785 = 1833,
    // where the callback begins.
    char *files[] = {boot.applicationFile, boot.infoKernelFile,   boot.readKernelFile, boot.writeKernelFile,
                     boot.eraseKernelFile, boot.configKernelFile, boot.bootKernelFile};
    for (int i = 0; i < 7; ++i)
        std::snprintf(files[i], 255, "file%d", i);
    boot.callback = probeCallback;
    unsigned char bytes[sizeof boot];
    std::memcpy(bytes, &boot, sizeof boot);
    EXPECT_EQ(bytes[0], 0xA1);
    EXPECT_EQ(bytes[1], 1);
    const unsigned char flags[] = {0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(std::memcmp(bytes + 2, flags, 4), 0);
    EXPECT_EQ(readAt<std::uint32_t>(bytes, 6), 115200u);
    EXPECT_EQ(readAt<std::uint32_t>(bytes, 10), 0x3FF80u);
    EXPECT_EQ(readAt<std::uint32_t>(bytes, 14), 0x7F80u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readAt<std::uint32_t>(bytes, 18 + 4 * i), starts[i]) << i;
    EXPECT_STREQ(reinterpret_cast<const char *>(bytes + 42), "COM12");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes + 48 + 255 * i)),
                  "file" + std::to_string(i));
    EXPECT_EQ(readAt<BOOT_CALLBACK>(bytes, 1833), &probeCallback);
}
