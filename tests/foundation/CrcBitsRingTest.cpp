/*
 * Checks a checksum engine, a bit field and a ring buffer against results worked out independently
 * of them. The checksum tests compare compute() with a slow bit-by-bit reference over random data
 * from fixed seeds, so a failure can be repeated. The bit field and ring tests go through short
 * sequences of changes and pin the edges: numbers out of range, bits that were already clear, a
 * full or empty ring and indices that wrap.
 */
#include "KelBitField.h"
#include "KelCRC.h"
#include "KelRing.h"

#include <gtest/gtest.h>

#include <memory>

#include <random>
#include <string>
#include <vector>

namespace {
// Straight from the definition, bit by bit, to check the table-driven engine.
std::uint16_t referenceCrc(const std::vector<unsigned char> &data, std::uint16_t reg)
{
    for (unsigned char byte : data)
        for (int bit = 7; bit >= 0; --bit) {
            // The register's top bit is compared with the next data bit, highest first. From
            // register 0 and byte 0x61, bit 7 is 0 and changes nothing, bit 6 is 1 and gives
            // 0x1021, bit 5 is 1 and gives 0x2042 ^ 0x1021 = 0x3063.
            const bool differs = ((reg & 0x8000) != 0) != (((byte >> bit) & 1) != 0);
            // The arithmetic is done in int, so the cast is needed to drop the bit shifted out of
            // the 16-bit register.
            reg = static_cast<std::uint16_t>(differs ? (reg << 1) ^ 0x1021 : reg << 1);
        }
    return reg;
}
} // namespace

// Without data the result is 0 and not the start value, for an empty string as for a null pointer.
// A caller who chains pieces must skip empty ones, or the running value is lost.
TEST(KelCRC, KnownValues)
{
    struct Case {
        std::string data;
        std::uint16_t start, crc;
    } cases[] = {
        {"123456789", 0, 0x31C3},
        {"abc", 0, 0x9DD6},
        {"", 0x1234, 0},
    };
    KelCRC crc;
    for (const auto &c : cases)
        EXPECT_EQ(crc.compute(c.data.data(), c.data.size(), c.start), c.crc) << c.data;
    EXPECT_EQ(crc.compute(nullptr, 5, 0x1234), 0);
}

TEST(KelCRC, ChainingEqualsWholeAndTableMatchesDefinition)
{
    KelCRC crc;
    // The result for "a" is the start value for "bc", and the end equals the value for "abc" in
    // one go.
    EXPECT_EQ(crc.compute("bc", 2, crc.compute("a", 1, 0)), 0x9DD6);

    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        // At least one byte, since for no data compute() gives 0 while the reference gives back
        // its start value.
        std::vector<unsigned char> data(1 + rng() % 300);
        for (auto &b : data)
            b = static_cast<unsigned char>(rng());
        const auto start = static_cast<std::uint16_t>(rng());
        EXPECT_EQ(crc.compute(data.data(), data.size(), start), referenceCrc(data, start));
    }
}

// Eight bytes are taken at a time: every length and start within a buffer,
// and a long run, must still give the bit-by-bit result.
TEST(KelCRC, EveryLengthAndOffsetMatchesTheDefinition)
{
    KelCRC crc;
    std::mt19937 rng(11);
    std::vector<unsigned char> buffer(5000);
    for (auto &b : buffer)
        b = static_cast<unsigned char>(rng());
    // Eight offsets meet each alignment to an eight-byte boundary, and lengths up to 40 give every
    // remainder from 0 to 7 after as many as five full blocks.
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t length = 1; length <= 40; ++length) {
            const std::vector<unsigned char> part(buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                                                  buffer.begin() +
                                                      static_cast<std::ptrdiff_t>(offset + length));
            const auto start = static_cast<std::uint16_t>(rng());
            ASSERT_EQ(crc.compute(buffer.data() + offset, length, start), referenceCrc(part, start))
                << offset << " " << length;
        }
    EXPECT_EQ(crc.compute(buffer.data(), buffer.size(), 0), referenceCrc(buffer, 0));
}

TEST(KelCRC, StoredBufferAndAssignment)
{
    const std::string digits = "123456789";
    KelCRC crc;
    EXPECT_EQ(crc.computeData(), 0);
    crc.setData(digits.data(), digits.size());
    EXPECT_EQ(crc.computeData(), 0x31C3);
    KelCRC other;
    crc = other;
    EXPECT_EQ(crc.computeData(), 0); // the buffer is not kept across assignment
    EXPECT_EQ(crc.polynomial(), 0x1021);
}

// A copy takes the polynomial only: it reads no buffer of its source, which
// may be gone, until its owner binds it to bytes of its own.
TEST(KelCRC, ACopyHoldsNoBufferOfItsSource)
{
    auto source = std::make_unique<KelCRC>();
    const std::string digits = "123456789";
    source->setData(digits.data(), digits.size());
    KelCRC copy(*source);
    EXPECT_NE(copy.serialNumber(), source->serialNumber());
    // Deleted before the copy computes, so a copy that still pointed to its source would be found
    // out.
    source.reset();
    EXPECT_EQ(copy.polynomial(), 0x1021);
    EXPECT_EQ(copy.computeData(), 0);
    copy.setData(digits.data(), digits.size());
    EXPECT_EQ(copy.computeData(), 0x31C3);
}

// Bits 0 and 7 give 0x01 + 0x80 = 0x81. The highest valid number is the width less one, and a
// refused number changes nothing: the value is still 0x80 after three failed calls.
TEST(KelBitField, SetResetAndBounds)
{
    KelBitField<unsigned char> bits(0);
    bits.Set(0);
    bits.Set(7);
    EXPECT_TRUE(bits.IsSet(7));
    EXPECT_EQ(bits.value(), 0x81);
    bits.Reset(0);
    EXPECT_FALSE(bits.IsSet(0));
    EXPECT_EQ(bits.GetBitCount(), 8u);

    // The last value is 4294967295 as an unsigned number, and the error text must show it that way
    // and not as -1.
    for (std::uint32_t bad : {8u, 100u, static_cast<std::uint32_t>(-1)}) {
        try {
            bits.Set(bad);
            ADD_FAILURE() << "bit " << bad << " accepted";
        } catch (const KelBitFieldExceptions::EX_InvalidBitNr &e) {
            EXPECT_EQ(e.getText(), "<KelBitFieldExceptions::EX_InvalidBitNr> the given bit-number " +
                                       std::to_string(bad) + " is invalid");
            EXPECT_EQ(e.bitNr(), bad);
        }
    }
    EXPECT_EQ(bits.value(), 0x80);
    EXPECT_THROW(bits.IsSet(8), KelBitFieldExceptions::EX_InvalidBitNr);

    KelBitField<unsigned short> word(0);
    EXPECT_NO_THROW(word.Set(15));
    EXPECT_THROW(word.Set(16), KelBitFieldExceptions::EX_InvalidBitNr);
}

namespace {
// Records what the bitsCleared() hook is told: a mask of the bits that went from 1 to 0. The using
// line is needed because the class's own implicit assignment hides those of the base.
class WatchedBits : public KelBitField<unsigned char> {
public:
    using KelBitField::operator=;
    std::vector<unsigned> told;

protected:
    void bitsCleared(unsigned char bits) override { told.push_back(bits); }
};
} // namespace

TEST(KelBitField, TellsEveryClearingOfSetBits)
{
    WatchedBits bits;
    bits.setValue(0x0F);
    bits.Set(4);
    bits.Reset(6); // was clear: nothing to tell
    EXPECT_TRUE(bits.told.empty());
    bits.Reset(0);
    bits.setValue(0x1C); // 0x1E before: bit 1 cleared, 2 to 4 kept
    // Assigning through the base type must reach the hook too: going from 0x1C to 0x04 clears bits
    // 3 and 4, told as 0x18.
    KelBitField<unsigned char> &plain = bits;
    plain = KelBitField<unsigned char>(0x04);
    EXPECT_EQ(bits.told, (std::vector<unsigned>{0x01, 0x02, 0x18}));
    EXPECT_EQ(bits.value(), 0x04);
}

// The text holds the lowest seven bits for each byte of the type, so the top bits do not appear:
// 0x85 is 10000101 and shows as 0000101, and a two-byte value shows bits 13 to 0.
TEST(KelBitField, InfoShowsSevenBitsPerByte)
{
    EXPECT_EQ(KelBitField<unsigned char>(0x85).getInfo(), "0000101");
    EXPECT_EQ(KelBitField<unsigned char>(0xFF).getInfo(), "1111111");
    EXPECT_EQ(KelBitField<unsigned short>(0xC003).getInfo(), "00000000000011");
}

TEST(KelRing, KeepsTheNewestEntriesOldestFirst)
{
    KelRing<int> ring(3);
    EXPECT_EQ(ring.count(), 0u);
    // The fourth entry pushes out the oldest, 1, so 2, 3 and 4 remain.
    for (int i = 1; i <= 4; ++i)
        ring.put(i);
    EXPECT_EQ(ring.count(), 3u);
    EXPECT_TRUE(ring.isFull());
    EXPECT_EQ(ring.get(), 2);
    EXPECT_EQ(ring.get(), 3);
    EXPECT_EQ(ring.get(), 4);
    EXPECT_EQ(ring.count(), 0u);
    try {
        ring.get();
        ADD_FAILURE() << "empty ring gave an entry";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "no new contents in ring");
    }
}

TEST(KelRing, CountAcrossWrapAndClear)
{
    // With one place the read and write positions coincide whether the ring is full or empty, so
    // the count must tell the two apart.
    KelRing<char> one(1);
    one.put('x');
    EXPECT_EQ(one.count(), 1u);
    EXPECT_EQ(one.get(), 'x');
    EXPECT_EQ(one.count(), 0u);

    KelRing<int> ring(4);
    int next = 0;
    // Two entries go in and out per round, so the positions move on by two and pass the end of the
    // four places several times.
    for (int round = 0; round < 10; ++round) { // walk the indices around the ring
        ring.put(next++);
        ring.put(next++);
        EXPECT_EQ(ring.get(), next - 2);
        EXPECT_EQ(ring.count(), 1u);
        EXPECT_EQ(ring.get(), next - 1);
    }
    ring.put(1);
    ring.put(2);
    ring.clear();
    EXPECT_EQ(ring.count(), 0u);
    EXPECT_THROW(ring.get(), std::runtime_error);
    // A ring without places is refused when it is made.
    EXPECT_THROW(KelRing<int>(0), std::invalid_argument);
}
