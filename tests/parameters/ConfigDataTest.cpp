/*
 * Exercises an in-memory image of configuration bytes: its address range and validity flag, byte
 * access through iterators, copying, and the text block it is written to and read back from. An
 * access is checked first for data, then for the range, then for validity, and the expected
 * exception texts pin that order. The tests build small images, fill them with known bytes and
 * compare contents, checksums or exact messages. Progress reporting and the access-level service
 * live outside the image, so the tests that depend on them set them up and take them down
 * themselves.
 */
#include "TestConfigData.h"

#include "AthControl.h"
#include "AthInterface.h"
#include "KelCRC.h"
#include "KelProgress.h"
#include "OneCharBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {
using Data = SkarnCfgConfigData;

void fill(TestConfigData &data, unsigned seed)
{
    // Without this, later reads through an iterator would throw EX_DataIsNotValid. Each byte is
    // the low 8 bits of address * 7 + seed: address 0x102 with seed 1 gives 1807, stored as 0x0F.
    data.setValid();
    Data::Iterator it(data);
    for (std::uint32_t a = data.getStart(); a <= data.getStop(); ++a)
        it.write(a, static_cast<unsigned char>(a * 7 + seed));
}

std::string textOf(TestConfigData &data)
{
    std::ostringstream out;
    data.writeToStream(out);
    return out.str();
}

// Accepts a fixed number of characters, then fails like a full disk.
class LimitedBuffer : public std::streambuf {
public:
    explicit LimitedBuffer(std::size_t room) : m_room(room) {}

protected:
    // No put area is set, so each character written arrives here. Returning eof makes the stream
    // report a failure; not_eof keeps an accepted character from looking like that signal.
    int_type overflow(int_type c) override
    {
        if (m_room == 0)
            return traits_type::eof();
        --m_room;
        return traits_type::not_eof(c);
    }

private:
    std::size_t m_room;
};

void expectReleased(TestConfigData &data)
{
    EXPECT_FALSE(data.isValid());
    EXPECT_FALSE(data.hasData());
    Data::Iterator it(data);
    // The exception type tells a released image from one that still has bytes but is not valid,
    // which throws EX_DataIsNotValid.
    EXPECT_THROW(it.read(0), Data::EX_NoDataCreated);
}
} // namespace

TEST(ConfigData, FreshImageIsZeroedAndNotValid)
{
    TestConfigData data(100);
    EXPECT_EQ(data.getStart(), 0u);
    EXPECT_EQ(data.getStop(), 99u);
    EXPECT_EQ(data.getSize(), 100u);
    EXPECT_FALSE(data.isValid());
    std::vector<unsigned char> zeros(100, 0);
    // The checksum can be taken before the image is valid and covers the 100 zero bytes.
    EXPECT_EQ(data.getCrc(), KelCRC().compute(zeros.data(), zeros.size(), 0));
    Data::Iterator it(data);
    EXPECT_THROW(it.read(0), Data::EX_DataIsNotValid);
    data.setValid();
    EXPECT_EQ(it.read(99), 0);
    EXPECT_EQ(it.write(5, 0xAB), 0xAB);
    EXPECT_EQ(it.read(5), 0xAB);
    EXPECT_NE(data.getCrc(), KelCRC().compute(zeros.data(), zeros.size(), 0));
    // Addresses are printed in hexadecimal, so 100 shows as 64; the last address of this image is
    // 99.
    EXPECT_EQ(errorText([&] { it.read(100); }),
              "<SkarnCfgConfigData::EX_InvalidAdress> invalid access to outbound adress 64");
    // After the release the checksum is 0 and the existing iterator reports missing data, so an
    // iterator has to look at the image's present state on access.
    data.release();
    EXPECT_EQ(data.getCrc(), 0);
    EXPECT_EQ(errorText([&] { it.read(0); }),
              "<SkarnCfgConfigData::EX_NoDataCreated> no configuration data-block was created");
}

TEST(ConfigData, ClearRangeZeroFillsRelativeToStartAndChecksBounds)
{
    TestConfigData data(1);
    data.setData(0x100, 0x10F, nullptr, true, nullptr);
    fill(data, 1);
    // Both ends are included: 0x102 to 0x104 become zero, while 0x101 (0x08) and 0x105 (0x24) keep
    // their pattern. Clearing also drops the validity of the whole image, so it must be set again
    // before reading.
    data.clearRange(0x102, 0x104);
    EXPECT_FALSE(data.isValid());
    data.setValid();
    Data::Iterator it(data);
    EXPECT_NE(it.read(0x101), 0);
    EXPECT_EQ(it.read(0x102), 0);
    EXPECT_EQ(it.read(0x104), 0);
    EXPECT_NE(it.read(0x105), 0);
    // One range ends an address past 0x10F, the other begins below 0x100. Both are refused before
    // anything changes, which is why the image is still valid afterwards.
    EXPECT_THROW(data.clearRange(0x10E, 0x110), Data::EX_InvalidAdress);
    EXPECT_THROW(data.clearRange(0, 0x101), Data::EX_InvalidAdress);
    EXPECT_TRUE(data.isValid());
}

// The direct access of the value conversions must refuse exactly what read
// refuses, with the same exception, at both ends of the image.
TEST(ConfigData, DirectByteAccessChecksAsReadDoes)
{
    TestConfigData data(1);
    data.setData(0x10, 0x1F, nullptr, true, nullptr);
    Data::Iterator &it = data.iterator();
    struct Case {
        std::uint32_t address;
        const char *expected; // empty: the byte is reached
    };
    const std::string outbound = "<SkarnCfgConfigData::EX_InvalidAdress> invalid access to outbound adress ";
    const std::string notValid = errorText([] { throw Data::EX_DataIsNotValid(); });
    const std::string noData = errorText([] { throw Data::EX_NoDataCreated(); });
    const auto check = [&](std::uint32_t address, const std::string &expected) {
        SCOPED_TRACE(address);
        EXPECT_EQ(errorText([&] { it.read(address); }), expected);
        EXPECT_EQ(errorText([&] { it.at(address); }), expected);
    };
    for (const std::uint32_t address : {0x10u, 0x1Fu})
        check(address, "");
    check(0x0F, outbound + "f");
    check(0x20, outbound + "20");
    // at gives the byte itself, not a copy, so read sees the assignment.
    it.at(0x1F) = 0x5A;
    EXPECT_EQ(it.read(0x1F), 0x5A) << "the same byte";

    // An address outside the range is named before the image's validity.
    data.clearRange(0x10, 0x10);
    check(0x10, notValid);
    // Clearing one byte makes the whole image invalid, so 0x1F is refused as well.
    check(0x1F, notValid);
    check(0x20, outbound + "20");
    data.release();
    // The lack of data is reported before the range is looked at, so address 0 gives the same
    // error as 0x10.
    check(0, noData);
    check(0x10, noData);
}

// Each data set's own iterator belongs to it, a copy's to the copy.
TEST(ConfigData, OwnIteratorOfACopyReadsTheCopy)
{
    TestConfigData data(4);
    data.setValid();
    data.iterator().write(1, 7);
    TestConfigData copy(data);
    copy.iterator().write(1, 9);
    EXPECT_EQ(data.iterator().read(1), 7);
    EXPECT_EQ(copy.iterator().read(1), 9);
}

TEST(ConfigData, SetDataSwapsReversedRangeAndAssignCopiesEverything)
{
    TestConfigData data(4);
    const unsigned char bytes[] = {1, 2, 3, 4};
    KelCRC crc;
    // The ends come in reverse and are swapped; the bytes are not, so the first one belongs to
    // address 10.
    data.setData(13, 10, bytes, true, &crc);
    EXPECT_EQ(data.getStart(), 10u);
    EXPECT_EQ(data.getStop(), 13u);
    EXPECT_EQ(data.getCrc(), crc.compute(bytes, 4, 0));
    data.setAuthorityLevel(2);

    TestConfigData other(64);
    other.assign(data);
    EXPECT_EQ(other.getStart(), 10u);
    EXPECT_EQ(other.getStop(), 13u);
    EXPECT_TRUE(other.isValid());
    EXPECT_EQ(other.getAuthorityLevel(), 2u);
    EXPECT_EQ(other.getCrc(), data.getCrc());
    Data::Iterator it(other);
    it.write(10, 9);
    EXPECT_EQ(Data::Iterator(data).read(10), 1) << "the copy shares no bytes";

    TestConfigData copy(other);
    EXPECT_EQ(Data::Iterator(copy).read(10), 9);
    // The image size stems from the constructor of other (64); it is neither reduced by assigning
    // a four-byte range nor lost in the copy.
    EXPECT_EQ(copy.getImageSize(), 64u);
    // Assigning an image to itself must not free its bytes before they are copied; address 13
    // still holds 4.
    copy.assign(copy);
    EXPECT_EQ(Data::Iterator(copy).read(13), 4);
}

TEST(ConfigDataText, WritesTheBlockFormat)
{
    TestConfigData data(3);
    const unsigned char bytes[] = {0x00, 0xFF, 0x10};
    data.setData(0, 2, bytes, true, nullptr);
    std::ostringstream out;
    data.writeToStream(out);
    EXPECT_EQ(out.str(), "{ 81 0 2 \n00 ff 10 \n}\n");
    out << 255;
    EXPECT_EQ(out.str().substr(out.str().size() - 3), "255") << "the stream is back in decimal";
    EXPECT_EQ(KelProgress::total(), 3u);
    EXPECT_EQ(KelProgress::current(), 3u);

    TestConfigData lines(26);
    lines.setValid();
    const std::string text = textOf(lines);
    EXPECT_EQ(text.substr(0, 11), "{ 81 0 19 \n");
    const std::size_t secondLine = text.find('\n', 11);
    // The header takes 11 characters and a line holds 25 bytes of 3 characters each, so the break
    // comes at 11 + 75 = 86 and the 26th byte starts a new line.
    EXPECT_EQ(secondLine, 11u + 25 * 3);
    EXPECT_EQ(text.substr(secondLine), "\n00 \n}\n");
}

TEST(ConfigDataText, RoundTripsEveryImageSize)
{
    for (std::uint32_t size : {64u, 511u, 894u, 2048u, 8192u}) {
        TestConfigData source(size);
        fill(source, size);
        // Text before the opening brace has to be skipped, and reading has to stop behind the
        // closing one, so that the caller can read on from there.
        std::istringstream in("project text before the block " + textOf(source) + "rest");
        TestConfigData target(size);
        target.readFromStream(in);
        ASSERT_TRUE(target.isValid()) << size;
        EXPECT_EQ(target.getSize(), size);
        EXPECT_EQ(target.getCrc(), source.getCrc()) << size;
        std::string rest;
        in >> rest;
        EXPECT_EQ(rest, "rest");
    }
}

TEST(ConfigDataText, WriteRefusesInvalidImagesAndReportsTheFailedStep)
{
    TestConfigData data(30);
    EXPECT_THROW(textOf(data), Data::EX_DataIsNotValid);
    data.setValid();
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(errorText([&] { data.writeToStream(failed); }),
              "<SkarnCfgConfigData::EX_InvalidFile> invalid file given");

    // For 30 bytes the header is 11 characters long, with 1d as the stop address. A room of 3
    // therefore ends inside the system id and 40 inside the data. The last room covers the header,
    // 90 data characters and the line break after byte 25, which leaves nothing for the end.
    struct Case {
        std::size_t room;
        std::string reason;
    } cases[] = {{0, "writing begin to file"},        {3, "writing system-id to file"},
                 {6, "writing start-adress to file"}, {9, "writing stop-adress to file"},
                 {40, "writing data to file"},        {11 + 30 * 3 + 1, "writing end to file"}};
    for (const Case &c : cases) {
        LimitedBuffer buffer(c.room);
        std::ostream out(&buffer);
        EXPECT_EQ(errorText([&] { data.writeToStream(out); }),
                  "<SkarnCfgConfigData::EX_ErrorWhileStoring> error while storing the config-data: " +
                      c.reason)
            << c.room;
        EXPECT_TRUE(data.isValid());
    }

    // The level follows the system id: "{ 81 " fits, the level does not.
    AthInterface access;
    // Writing a level asks the access-level service, so it must exist here, or its absence would
    // be reported instead of the full buffer.
    AthControl control;
    TestConfigData withLevel(30, 0x81, true);
    withLevel.setValid();
    LimitedBuffer buffer(5);
    std::ostream out(&buffer);
    EXPECT_EQ(errorText([&] { withLevel.writeToStream(out); }),
              "<SkarnCfgConfigData::EX_ErrorWhileStoring> error while storing the config-data: writing "
              "authority-level to file");
}

TEST(ConfigDataText, ReadFailuresLeaveTheImageReleased)
{
    const std::string loading =
        "<SkarnCfgConfigData::EX_ErrorWhileLoading> error while loading the config-data: ";
    // 10000 does not fit the 16-bit system id. A stop of 40 (64) needs 65 bytes, one more than the
    // image has, and -1 is read as ffffffff, so both ranges are refused.
    struct Case {
        std::string block;
        std::string error;
    } cases[] = {
        {"{ 82 0 2 00 ff 10 }",
         "<SkarnCfgConfigData::EX_InvalidIDRead> read invalid system-id 0x82 while reading from file"},
        {"{ x", loading + "reading system-id from file"},
        {"{ 10000 0 2 00 ff 10 }", loading + "reading system-id from file"},
        {"{ 81 g", loading + "reading start-adress from file"},
        {"{ 81 0 }", loading + "reading stop-adress from file"},
        {"{ 81 0 2 00 ff }", loading + "reading data from file"},
        {"{ 81 0 2 00 ff", loading + "reading data from file"},
        // Ranges from outside are bounded by the image size before allocation.
        {"{ 81 0 40 00 }", loading + "reading stop-adress from file"},
        {"{ 81 0 ffffffff 00 }", loading + "reading stop-adress from file"},
        {"{ 81 ffffffff 0 00 }", loading + "reading stop-adress from file"},
        {"{ 81 -1 0 00 }", loading + "reading stop-adress from file"},
        {"{ 81 0 2 00 ff 10 ", "<SkarnCfgConfigData::EX_InvalidFile> invalid file given"},
        {"no block here", "<SkarnCfgConfigData::EX_InvalidFile> invalid file given"},
        {"", "<SkarnCfgConfigData::EX_InvalidFile> invalid file given"},
    };
    for (const Case &c : cases) {
        TestConfigData data(64);
        data.setValid();
        std::istringstream in(c.block);
        std::string error = "no exception";
        try {
            data.readFromStream(in);
        } catch (const EX_Base &e) {
            error = e.getText();
        }
        EXPECT_EQ(error, c.error) << c.block;
        if (!c.block.empty())
            expectReleased(data);
    }
}

TEST(ConfigDataText, BlockWithoutDataAfterReadingIsRefused)
{
    // Reports no data even after a good read, to reach the check behind the closing brace; the
    // bytes are then released again.
    class NeverData : public TestConfigData {
    public:
        NeverData() : TestConfigData(4) {}
        bool hasData() const override { return false; }
    } data;
    std::istringstream in("{ 81 0 1 aa bb }");
    EXPECT_EQ(errorText([&] { data.readFromStream(in); }),
              "<SkarnCfgConfigData::EX_ErrorWhileLoading> error while loading the config-data: checking data "
              "after loading from file");
    EXPECT_FALSE(data.isValid());
    EXPECT_THROW(Data::Iterator(data).read(0), Data::EX_NoDataCreated);
}

TEST(ConfigDataText, WrongSystemIdSetsTheStreamBad)
{
    TestConfigData data(8);
    std::istringstream in("{ 1a 0 0 00 }");
    EXPECT_THROW(data.readFromStream(in), Data::EX_InvalidIDRead);
    // With the bad bit set, further reads fail instead of going on from the middle of the block.
    EXPECT_TRUE(in.bad());
}

TEST(ConfigDataText, ReversedRangeIsSwappedAndSkippedBytesStayZero)
{
    TestConfigData data(8);
    std::istringstream in("{ 81 12 10 1 1ff 3 }");
    data.readFromStream(in);
    EXPECT_EQ(data.getStart(), 0x10u);
    EXPECT_EQ(data.getStop(), 0x12u);
    Data::Iterator it(data);
    EXPECT_EQ(it.read(0x11), 0xFF) << "values are cut to 8 bits";
    EXPECT_EQ(it.read(0x12), 3);

    class OddBytesOnly : public TestConfigData {
    public:
        OddBytesOnly() : TestConfigData(4) {}
        // A byte that is not loadable is still taken from the text, so the next one keeps its
        // place: 22 lands at address 1, not at 0.
        bool isByteLoadable(std::uint32_t index) const override { return index % 2 == 1; }
    } odd;
    std::istringstream in2("{ 81 0 3 11 22 33 44 }");
    odd.readFromStream(in2);
    Data::Iterator oddIt(odd);
    EXPECT_EQ(oddIt.read(0), 0);
    EXPECT_EQ(oddIt.read(1), 0x22);
    EXPECT_EQ(oddIt.read(2), 0);
    EXPECT_EQ(oddIt.read(3), 0x44);
}

// The data bytes of four-byte blocks in every spelling a stream reads: each
// must give exactly what the stream's own hexadecimal extraction gives.
TEST(ConfigDataText, DataReadAsTheStreamItselfReadsThem)
{
    const std::string cases[] = {
        "11 22 33 44 }",
        "\t00\r\n ff\v\f10   7 }",
        "0A 0b FF 1 }",
        "0x1f 0X20 +3 -1 }",
        "000000001 0000000ab 1ff fffffff0 }",
        "11 22 33 44}",
        "11 22 33 4g }",
        "11\n\n\n      22\n33\n44\n}",
        "11 22 33 123456789 }",
        "11 22 33 fffffffff }",
        "11 22 33 - }",
        "11 22 33 44",
        "11 22 33",
    };
    for (const std::string &bytes : cases) {
        std::istringstream reference(bytes);
        reference >> std::hex;
        std::vector<int> expected;
        for (int i = 0; i < 4; ++i) {
            std::uint32_t value = 0;
            reference >> value;
            // A number that ends with the stream counts as missing, since no closing brace can
            // follow it. For 11 22 33 44 without a brace only three values are expected, so the
            // read has to fail.
            if (reference.fail() || reference.eof())
                break;
            expected.push_back(static_cast<int>(value & 0xFF));
        }

        TestConfigData data(4);
        std::istringstream in("{ 81 0 3 " + bytes);
        const std::string error = errorText([&] { data.readFromStream(in); });
        if (expected.size() < 4) {
            EXPECT_EQ(error,
                      "<SkarnCfgConfigData::EX_ErrorWhileLoading> error while loading the config-data: "
                      "reading data from file")
                << bytes;
            continue;
        }
        ASSERT_EQ(error, "") << bytes;
        Data::Iterator it(data);
        EXPECT_EQ((std::vector<int>{it.read(0), it.read(1), it.read(2), it.read(3)}), expected) << bytes;
    }
}

TEST(ConfigDataText, LargeBlocksReadThroughAnyBufferingOfTheStream)
{
    TestConfigData source(40000);
    fill(source, 3);
    // The word behind the block shows whether the reader took too many characters from the stream.
    const std::string text = textOf(source) + "after";
    const auto check = [&](std::istream &in, const char *how) {
        TestConfigData target(40000);
        target.readFromStream(in);
        EXPECT_EQ(target.getCrc(), source.getCrc()) << how;
        std::string rest;
        in >> rest;
        EXPECT_EQ(rest, "after") << how;
    };
    OneCharBuffer single(text);
    std::istream bySingleChars(&single);
    check(bySingleChars, "one character at a time");

    // The process id keeps test processes that run at the same time off each other's file.
    const std::string file = testing::TempDir() + "config-data-" + std::to_string(::getpid()) + ".txt";
    std::ofstream(file) << text;
    {
        std::ifstream fromFile(file);
        check(fromFile, "from a file, whose buffer ends inside numbers");
    }
    std::remove(file.c_str());
}

// Progress of a block: the total first, then i after byte i, then the size.
TEST(ConfigDataText, ObserversSeeEveryStepOfWritingAndReading)
{
    // Static because the callback is a lambda without captures, which can reach no automatic
    // variable of the test.
    static std::vector<std::uint16_t> seen;
    TestConfigData data(1000);
    fill(data, 1);
    seen.clear();
    KelProgress::setProgressCallback([](std::uint16_t percent) { seen.push_back(percent); });
    const std::string text = textOf(data);
    // One 0 when the total is set, then i * 100 / 1000 = i / 10 for i from 0 to 999, ending at 99,
    // then 100: 1002 calls for each direction.
    std::vector<std::uint16_t> expected{0};
    for (std::uint32_t i = 0; i < 1000; ++i)
        expected.push_back(static_cast<std::uint16_t>(i / 10));
    expected.push_back(100);
    EXPECT_EQ(seen, expected) << "writing";

    seen.clear();
    std::istringstream in(text);
    TestConfigData target(1000);
    target.readFromStream(in);
    // The callback outlives the test unless it is removed, and later progress would then be added
    // to the list.
    KelProgress::setProgressCallback(nullptr);
    EXPECT_EQ(seen, expected) << "reading";
    EXPECT_EQ(KelProgress::current(), 1000u);
}

TEST(ConfigDataText, AuthorityLevelIsReadWhenTheImageCarriesIt)
{
    TestConfigData withLevel(4, 0x81, true);
    // In an image with a level the 2 is that level, and 0 and 1 are the start and stop.
    std::istringstream in("{ 81 2 0 1 aa bb }");
    withLevel.readFromStream(in);
    EXPECT_EQ(withLevel.getAuthorityLevel(), 2u);
    EXPECT_EQ(withLevel.getSize(), 2u);

    // Writing takes the current user's level from the access-level service.
    withLevel.setValid();
    EXPECT_THROW(textOf(withLevel), KelSingleInstanceExceptions::EX_InstanceNotExists);
    {
        AthInterface access;
        AthControl control;
        control.level = 3;
        EXPECT_EQ(textOf(withLevel), "{ 81 3 0 1 \naa bb \n}\n");
    }

    // Without the level on the writing side the level swallows the start.
    TestConfigData misread(4, 0x81, true);
    std::istringstream plain("{ 81 0 1 aa bb }");
    // The 0 is taken as the level, 1 as the start and aa as the stop; those 170 addresses do not
    // fit an image of 4 bytes.
    EXPECT_THROW(misread.readFromStream(plain), Data::EX_ErrorWhileLoading);
    EXPECT_EQ(misread.getAuthorityLevel(), 0u);
}

TEST(ConfigData, StoreAndLoadOfTheBaseAreNotImplemented)
{
    // Supplies a system id and hasData but no storing or loading, so both calls reach the base,
    // which throws instead of silently doing nothing.
    class Bare : public SkarnCfgConfigData {
    public:
        Bare() : SkarnCfgConfigData(4, false) {}
        std::uint16_t getSystemId() const override { return 1; }
        bool hasData() const override { return true; }
    } bare;
    EXPECT_EQ(
        errorText([&] { bare.storeAll(); }),
        "<EX_PureVirtualFunctionCalled> a pure virtual function was called at line: src\\skarncfgconfigdata");
    EXPECT_THROW(bare.loadAll(), EX_PureVirtualFunctionCalled);
}
