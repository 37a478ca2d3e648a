/*
 * Checks how S-record files are read into an application image or a kernel slot, and how an
 * image's CRC and control block are verified. The reading tests write a .mot file from lines built
 * by srec, hand it to an SRecordReader and compare the filled buffer, the events and the code
 * raised. Errors travel as exceptions: the tested functions are given raiseCode, which throws, and
 * codeOf turns the exception back into a number. The fixture supplies scratch files, recorded
 * events and the trace folder; the last two tests work on byte vectors alone.
 */
#include "SRecordReader.h"
#include "BootTestSupport.h"

#include <fstream>

using namespace bootlib;

namespace {

// Handed to the code under test as its way to fail. It must not return, and what it throws has to
// be a BootEngineException, or codeOf would not catch it.
[[noreturn]] void raiseCode(std::uint8_t code)
{
    throw QUILBY_2X_BOOT_EXPN(code);
}

// The code a read raises, 0 when it passes.
std::uint8_t codeOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const BootEngineException &e) {
        return e.GetCode();
    }
    return 0;
}

// Takes ints so that callers can write plain literals; a value above 255 would keep just its low
// byte.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (const int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

} // namespace

using SRecordReading = BootTest;

TEST_F(SRecordReading, LineRules)
{
    const std::string head = srec::header("quilby20.mot");
    const std::string end = srec::record(7, 0, {});
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        std::uint8_t code;
        std::vector<std::pair<std::uint32_t, int>> image; // address, byte
    };
    // The whole line is lowered, so the leading S becomes s as well. The cast to unsigned char is
    // needed because tolower is undefined for negative char values.
    std::string lower = srec::record(1, 0x10, bytes({0xAB, 0xCD}));
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The 514-character line is the longest a one-byte count allows: S3 and the count take 4
    // characters, the address 8, 250 data bytes 500 and the checksum 2; the count is 4 + 250 + 1 =
    // 255. In "S30200FD" the checksum is right, so it is the count of 2 that fails, being less
    // than address and checksum need. In "S1040000G1FA" the checksum fits data 01, so a reader
    // taking G for 0 would let it pass.
    const Case cases[] = {
        {"record letter and hex digits in lower case", {head, lower, end}, 0, {{0x10, 0xAB}, {0x11, 0xCD}}},
        {"header name in capitals",
         {srec::header("QUILBY20.MOT"), srec::record(1, 0, bytes({1})), end},
         0,
         {{0, 1}}},
        {"S2 and S3 address widths",
         {head, srec::record(2, 0x012345, bytes({7})), srec::record(3, 0x00023456, bytes({8})), end},
         0,
         {{0x12345, 7}, {0x23456, 8}}},
        {"a data record before the header is not stored",
         {srec::record(1, 0x20, bytes({5})), head, srec::record(1, 0x30, bytes({6})), end},
         0,
         {{0x20, 0xEE}, {0x30, 6}}},
        {"a later header is ignored",
         {head, srec::record(1, 0, bytes({1})), srec::header("other.mot"), end},
         0,
         {{0, 1}}},
        {"S5 after the end",
         {head, srec::record(1, 0, bytes({1})), end, srec::record(5, 1, {})},
         0,
         {{0, 1}}},
        {"S5 before the end", {head, srec::record(1, 0, bytes({1})), srec::record(5, 1, {}), end}, 2, {}},
        {"an end before data does not count", {head, end, srec::record(1, 0, bytes({1}))}, 20, {}},
        {"a record at the image's end: the rest dropped",
         {head, srec::record(3, 0x3FFFF, bytes({9, 10})), srec::record(3, 0x40000, bytes({11})), end},
         0,
         {{0x3FFFF, 9}}},
        {"the image is filled on acceptance",
         {head, srec::record(1, 0, bytes({1})), end},
         0,
         {{0x100, 0xEE}}},
        {"a header of another device", {srec::header("quilby30.mot"), end}, 20, {}},
        {"a blank line", {head, "", srec::record(1, 0, bytes({1})), end}, 32, {}},
        {"a line of 514 characters is read",
         {head, srec::record(3, 0x100, std::vector<std::uint8_t>(250, 0x42)), end},
         0,
         {{0x100 + 249, 0x42}}},
        {"a line of 515 characters is refused",
         {head, srec::record(3, 0x100, std::vector<std::uint8_t>(250, 0x42)) + "x", end},
         32,
         {}},
        {"a count too small for the address", {head, "S30200FD", end}, 32, {}},
        {"a non-hex digit", {head, "S1040000G1FA", end}, 32, {}},
    };
    for (const Case &c : cases) {
        const std::string path = files.file("case.mot");
        srec::writeLines(path, c.lines);
        // The buffer starts with the reader's own fill byte, so a value other than 0xEE can only
        // have come from a record.
        std::vector<std::uint8_t> image(imageSize, 0xEE);
        SRecordReader reader(nullptr, raiseCode, 0xEE);
        EXPECT_EQ(codeOf([&] { reader.readApplication(path, "quilby20.mot", image); }), c.code) << c.what;
        // Cases that expect a code list no bytes, so the buffer is not looked at after a refused
        // file.
        for (const auto &[address, value] : c.image)
            EXPECT_EQ(image[address], value) << c.what << " at " << address;
    }
}

TEST_F(SRecordReading, KernelBytesGoToTheirSlotAndSetItsEnd)
{
    // From here to the top of the 32-bit address space there are 0x800 bytes, fewer than the slot
    // holds, so a kernel at this start cannot run past its slot.
    const std::uint32_t start = 0xFFFFF800;
    srec::writeLines(files.file("k.mot"),
                     {srec::header("b_erase.mot"), srec::record(3, 0x1000, bytes({1})),
                      srec::record(3, start + 5, bytes({0x11, 0x22})), srec::record(7, 0, {})});
    std::vector<std::uint8_t> slot(kernelSlotSize, 0);
    std::uint32_t end = 0;
    events.answer = {};
    SRecordReader reader(BootEvents::callback, raiseCode, 0x5A);
    reader.readKernel(files.file("k.mot"), FileKind::EraseKernel, slot, start, end);
    // The end is one past the last byte stored: two bytes at start + 5 fill offsets 5 and 6, which
    // gives start + 7. The record at 0x1000 has no part in it.
    EXPECT_EQ(end, start + 7);
    EXPECT_EQ(slot[5], 0x11);
    EXPECT_EQ(slot[6], 0x22);
    EXPECT_EQ(slot[0], 0x5A) << "filled, and the record below 0x40000 dropped";
    ASSERT_TRUE(events.has(21));
    EXPECT_EQ(events.first(21)->text, "b_erase.mot");
    // Event 7 for each data line, with the image size.
    EXPECT_EQ(events.codes(), (std::vector<std::uint8_t>{21, 7, 7}));
    // The address reported is that of the record's first byte, not of its last, which would be
    // start + 6.
    EXPECT_EQ(events.events[2].a, start + 5);
    EXPECT_EQ(events.events[2].b, imageSize);
    EXPECT_EQ(
        codeOf([&] { reader.readKernel(files.file("none.mot"), FileKind::ConfigKernel, slot, start, end); }),
        13);
    // A kernel placed low enough for a byte past its slot: refused.
    srec::writeLines(
        files.file("low.mot"),
        {srec::header("b_write.mot"), srec::record(3, 0x50FFF, bytes({1, 2})), srec::record(7, 0, {})});
    // With the slot starting at 0x50000, the record's first byte has offset 0xFFF, or 4095, and
    // still fits. The second has offset 4096 and raises code 24.
    EXPECT_EQ(
        codeOf([&] { reader.readKernel(files.file("low.mot"), FileKind::WriteKernel, slot, 0x50000, end); }),
        24);
    // The byte before the bad one is already stored when the error is raised, so a failed read
    // leaves the slot partly changed.
    EXPECT_EQ(slot[4095], 1);
}

TEST_F(SRecordReading, ARecordDroppedReportsTheLastStoredAddress)
{
    // The dialog's progress is a over b: a dropped record must not push it past the image.
    srec::writeLines(files.file("a.mot"),
                     {srec::header("quilby20.mot"), srec::record(3, 0x40000, bytes({1})),
                      srec::record(3, 0x100, bytes({2})), srec::record(3, 0x40000, bytes({3})),
                      srec::record(3, 0x3FFFF, bytes({4, 5})), srec::record(3, 0x7FFFFFF0, bytes({6})),
                      srec::record(7, 0, {})});
    std::vector<std::uint8_t> image(imageSize, 0);
    events.answer = {};
    SRecordReader reader(BootEvents::callback, raiseCode, 0xEE);
    reader.readApplication(files.file("a.mot"), "quilby20.mot", image);
    std::vector<std::uint32_t> reported;
    for (const BootEvents::Event &event : events.events)
        if (event.code == 7)
            reported.push_back(event.a);
    // Traced by record: 0x40000 is dropped with nothing stored yet, which gives 0; 0x100 is
    // stored; 0x40000 repeats 0x100; of the two bytes at 0x3FFFF the first is stored and the
    // second dropped; 0x7FFFFFF0 repeats 0x3FFFF.
    EXPECT_EQ(reported, (std::vector<std::uint32_t>{0, 0x100, 0x100, 0x3FFFF, 0x3FFFF}));
    EXPECT_EQ(image[0x3FFFF], 4);
}

TEST_F(SRecordReading, ACancelAtAFileEventStopsTheReading)
{
    srec::writeLines(files.file("k.mot"), {srec::header("b_kernel.mot"),
                                           srec::record(3, 0xFFFFF000, bytes({1})), srec::record(7, 0, {})});
    std::vector<std::uint8_t> slot(kernelSlotSize, 0);
    std::uint32_t end = 0;
    // One reader serves both rounds, so a cancelled read must leave it fit for the next.
    SRecordReader reader(BootEvents::callback, raiseCode, 0);
    for (const std::uint8_t at : {11, 7}) {
        events.events.clear();
        // The answer is kept in the fixture beyond this round of the loop, so it holds its own
        // copy of the event code. A reply of 1 cancels, 0 lets the reading go on.
        events.answer = [at](const BootEvents::Event &e) -> std::uint8_t { return e.code == at ? 1 : 0; };
        EXPECT_EQ(codeOf([&] {
                      reader.readKernel(files.file("k.mot"), FileKind::BootKernel, slot, 0xFFFFF000, end);
                  }),
                  51)
            << int(at);
    }
}

TEST_F(SRecordReading, TheTraceHoldsTheLinesOfTheLastFileRead)
{
    const std::vector<std::string> lines = {srec::header("quilby20.mot"), srec::record(1, 0, bytes({1})),
                                            srec::record(9, 0, {})};
    srec::writeLines(files.file("a.mot"), lines);
    std::vector<std::uint8_t> image(imageSize);
    SRecordReader reader(nullptr, raiseCode, 0);
    reader.readApplication(files.file("a.mot"), "quilby20.mot", image);
    // The second read must replace the first one's trace; appended lines would show up twice in
    // the comparison below.
    reader.readApplication(files.file("a.mot"), "quilby20.mot", image);
    // The reader still exists at this point, so its trace has to be written out by the time
    // readApplication returns.
    std::ifstream trace(traces.path() / "boot.txt");
    std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
}

TEST(ImageCrc, MatchesTheAlgorithmWorkedByHand)
{
    const std::vector<std::uint8_t> digits = {'1', '2', '3', '4', '5', '6', '7', '8'};
    // The values come out when CRC-16/KERMIT takes each pair of bytes second byte first: "1234"
    // goes in as 2, 1, 4, 3 and gives 0x7B2C, and going on with 6, 5, 8, 7 gives 0x343C.
    EXPECT_EQ(imageCrc16(digits, 0, 8), 0x343C);
    EXPECT_EQ(imageCrc16(digits, 0, 0), 0);
    EXPECT_EQ(imageCrc16(digits, 4, 4), 0);
    // An odd range takes the byte at its end as the last word's low byte.
    EXPECT_EQ(imageCrc16(digits, 0, 3), 0x7B2C);
    EXPECT_EQ(imageCrc16(digits, 0, 4), 0x7B2C);
    EXPECT_EQ(imageCrc16(bytes({0x00, 0x01, 0xFF}), 1, 3), 0xEE49) << "past the end counts as 0";

    std::vector<std::uint8_t> image(imageSize, 0xFF);
    // i * 13 repeats after 256 bytes; adding i >> 9 shifts the pattern by one for each 512-byte
    // block, so blocks left out or read twice are not hidden by equal content.
    for (std::uint32_t i = 0; i < imageSize; ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + (i >> 9));
    EXPECT_EQ(imageCrc16(image, 0x100, 0x3FF00), srec::kermitSwapped(image, 0x100, 0x3FF00));
}

TEST(ControlBlocks, RangeAndAllBitsOfTheCrcAreChecked)
{
    struct Case {
        const char *what;
        std::uint32_t start;
        std::uint32_t end;
        std::uint32_t crc; // 0xFFFFFFFF: the right one
        std::uint8_t code;
    };
    const Case cases[] = {
        {"right", 0x100, 0x300, 0xFFFFFFFF, 0},
        {"empty range with CRC 0", 0x200, 0x200, 0, 0},
        {"empty range with another CRC", 0x200, 0x200, 1, 30},
        {"high half not zero", 0x100, 0x300, 0x10000, 30},
        {"start after end", 0x300, 0x100, 0, 30},
        {"end beyond the image", 0x100, imageSize + 2, 0, 30},
        {"up to the image's end", 0x3FE00, imageSize, 0xFFFFFFFF, 0},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> image(imageSize, 0x33);
        // The marker cannot be mistaken for a real CRC, which has 16 bits. The right CRC is worked
        // out before the block is written; that is sound because the ranges using it lie away from
        // 0x7F80.
        const std::uint32_t crc = c.crc == 0xFFFFFFFF ? srec::kermitSwapped(image, c.start, c.end) : c.crc;
        srec::writeControlBlock(image, 0x7F80, {c.start, c.end}, crc);
        EXPECT_EQ(codeOf([&] {
                      // The two range checks run just when the block is accepted. On a refusal
                      // raiseCode throws out of the call with the code passed in, here 30, so the
                      // caller decides which code a bad block has.
                      const ImageRange range = checkControlBlock(image, 0x7F80, 30, raiseCode);
                      EXPECT_EQ(range.start, c.start);
                      EXPECT_EQ(range.end, c.end);
                  }),
                  c.code)
            << c.what;
    }
    std::vector<std::uint8_t> image(imageSize, 0);
    EXPECT_EQ(codeOf([&] { checkControlBlock(image, imageSize - 40, 31, raiseCode); }), 31)
        << "a block that does not fit the image";
}
