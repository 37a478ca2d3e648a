/*
 * Checks the framing rules of a serial protocol from three sides: the parameter object with its
 * block check, limits and text form; the static calls that build a frame or check and strip one;
 * and the receiver that cuts frames out of a byte stream. The Receiver class joins a protocol
 * without a port to a queueing interface, so bytes fed in come back as message texts. Frames that
 * are unframed, good or bad, also show up in a TrafficLog, which has to exist before the calls it
 * is to record.
 */
#include "PtkInterface.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkQuilbyFrame.h"
#include "TestFraming.h"
#include "TrafficLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using Framing = PtkQuilbyFrame::FramingParameter;

namespace {

Framing framingFromText(const std::string &text)
{
    Framing framing;
    std::istringstream in(text);
    EXPECT_TRUE(framing.readFrom(in));
    return framing;
}

Framing framing(int bccMode, int addressMode, int addressFormat, int address)
{
    return testFraming(bccMode, addressMode, addressFormat, address);
}

// With a text of one byte the XOR over the text is that byte, so a row can choose the XOR value
// directly.
std::uint8_t bccOf(int mode, std::uint8_t xorValue)
{
    return Framing::computeBcc(framing(mode, 0, 0, 0), std::string(1, static_cast<char>(xorValue)));
}

} // namespace

TEST(FramingParameter, BlockCheckModes)
{
    struct Case {
        int mode;
        std::uint8_t xorValue, bcc;
    };
    // Mode 0 gives 0. Modes 1 and 7 drop the top bit: 0xC1 becomes 0x41 and 0x85 becomes 0x05.
    // Mode 1 also moves 0x00 up to 48 and 0x7F down to 111. Mode 2 lifts 5 by 32 to 37 and leaves
    // 127; mode 3 does the same with 5 but turns 127 into 32.
    const Case cases[] = {{0, 0x41, 0},  {1, 0x00, 48},   {1, 0x7F, 111},  {1, 0x30, 48},
                          {1, 0x70, 96}, {1, 0xC1, 0x41}, {2, 0x05, 37},   {2, 0x7F, 127},
                          {3, 0x7F, 32}, {3, 0x05, 37},   {3, 0x40, 0x40}, {7, 0x85, 0x05}};
    for (const Case &c : cases)
        EXPECT_EQ(bccOf(c.mode, c.xorValue), c.bcc) << "mode " << c.mode << " xor " << int(c.xorValue);
    EXPECT_EQ(Framing::computeBcc(framing(1, 0, 0, 0), ""), 48);
    EXPECT_EQ(Framing::computeBcc(framing(1, 0, 0, 0), "AA"), 48);
}

TEST(FramingParameter, SettersKeepTheirRanges)
{
    Framing f;
    f.setAddressMode(5);
    EXPECT_EQ(f.getAddressMode(), 0);
    f.setAddress(7);
    EXPECT_EQ(f.getAddress(), 0);
    f.setAddressMode(1);
    // Mode 1 limits the address to 31, but 99 passes unchanged.
    f.setAddress(40);
    EXPECT_EQ(f.getAddress(), 31);
    f.setAddress(99);
    EXPECT_EQ(f.getAddress(), 99);
    f.setAddress(12);
    EXPECT_EQ(f.getAddress(), 12);
    f.setAddressMode(2);
    f.setAddress(3);
    EXPECT_EQ(f.getAddress(), 12); // mode 2 keeps the address of the text form
    f.setAddressFormat(3);
    EXPECT_EQ(f.getAddressFormat(), 0);
    f.setAddressFormat(2);
    EXPECT_EQ(f.getAddressFormat(), 2);
    Framing nine = framing(0, 9, 0, 0);
    nine.setAddress(12);
    EXPECT_EQ(nine.getAddress(), 9);
    nine.setAddress(4);
    EXPECT_EQ(nine.getAddress(), 4);
}

TEST(FramingParameter, ACopyStaysWholeAfterItsSourceIsDeleted)
{
    auto source = std::make_unique<Framing>(framing(3, 1, 2, 17));
    source->setPrefix("\x1b\x02");
    source->setSuffix("\x03");
    // The copy has to own its prefix and suffix; sharing the source's storage would leave it with
    // freed memory after the reset.
    const Framing copy(*source);
    source.reset();
    EXPECT_EQ(copy.getPrefix(), "\x1b\x02");
    EXPECT_EQ(copy.getSuffix(), "\x03");
    EXPECT_EQ(copy.getBccMode(), 3);
    EXPECT_EQ(copy.getAddressMode(), 1);
    EXPECT_EQ(copy.getAddressFormat(), 2);
    EXPECT_EQ(copy.getAddress(), 17);
}

TEST(FramingParameter, TextFormBothWays)
{
    std::ostringstream out;
    // The order is prefix length and bytes, suffix length and bytes, then block check mode, block
    // check byte, address mode, address format and address, these five as eight hex digits.
    EXPECT_TRUE(Framing().writeTo(out));
    out << 10;
    EXPECT_EQ(out.str(), "{ 01 02 02 0d 0a 00000000 00000000 00000000 00000000 00000000 } 10");

    const Framing read = framingFromText("{ 01 02 02 0d 0a 00000001 00000000 00000001 00000001 00000007 }");
    EXPECT_EQ(read.getPrefix(), "\x02");
    EXPECT_EQ(read.getSuffix(), "\r\n");
    EXPECT_EQ(read.getBccMode(), 1);
    EXPECT_EQ(read.getAddressMode(), 1);
    EXPECT_EQ(read.getAddressFormat(), 1);
    EXPECT_EQ(read.getAddress(), 7);

    // A length of 00 means that no prefix bytes follow, and the numbers need not have eight
    // digits.
    EXPECT_EQ(framingFromText("{ 01 00 02 0d 0a 0 0 0 0 0 }").getPrefix(), "");
    const Framing big = framingFromText("{ 02 1b 3c 01 3e 00000003 0000007f 00000002 00000000 00000109 }");
    EXPECT_EQ(big.getPrefix(), "\x1b<");
    EXPECT_EQ(big.getSuffix(), ">");
    EXPECT_EQ(big.getBccByte(), 0x7f);
    EXPECT_EQ(big.getAddress(), 9); // low byte of 0x109
    std::ostringstream again;
    big.writeTo(again);
    EXPECT_EQ(again.str(), "{ 02 1b 3c 01 3e 00000003 0000007f 00000002 00000000 00000009 } ");

    Framing partial;
    // A failed read is not undone: the length 00 has already replaced the default prefix 0x02 when
    // the suffix turns out too short.
    std::istringstream broken("{ 00 02 0d");
    EXPECT_FALSE(partial.readFrom(broken));
    EXPECT_EQ(partial.getPrefix(), "");
    std::istringstream none("no brace");
    EXPECT_FALSE(partial.readFrom(none));
}

TEST(PtkQuilbyFrameFraming, FramesByAddressAndBlockCheck)
{
    EXPECT_EQ(PtkQuilbyFrame::buildFrame(Framing(), "V"), "\x02V\r\n");
    const std::string checked = "05PR";
    const char bcc = static_cast<char>(Framing::computeBcc(framing(1, 1, 1, 5), checked));
    EXPECT_EQ(PtkQuilbyFrame::buildFrame(framing(1, 1, 1, 5), "PR"),
              std::string("\x02") + "05PR" + bcc + "\r\n");
    // Address 40 is beyond 31 and goes out as 00, while 99 goes out as it is. The literal is split
    // because \x02 would otherwise take the digits after it into the escape.
    EXPECT_EQ(PtkQuilbyFrame::buildFrame(framing(0, 1, 1, 40), "V"), "\x02"
                                                                     "00V\r\n");
    EXPECT_EQ(PtkQuilbyFrame::buildFrame(framing(0, 1, 1, 99), "V"), "\x02"
                                                                     "99V\r\n");
    // In mode 1, format 2 sends the address as one raw byte and format 0 sends none; mode 2 puts S
    // and the digit in front.
    EXPECT_EQ(PtkQuilbyFrame::buildFrame(framing(0, 1, 2, 7), "V"), "\x02\x07V\r\n");
    EXPECT_EQ(PtkQuilbyFrame::buildFrame(framing(0, 1, 0, 7), "V"), "\x02V\r\n");
    EXPECT_EQ(PtkQuilbyFrame::buildFrame(framing(0, 2, 0, 3), "V"), "\x02S3V\r\n");
}

TEST(PtkQuilbyFrameFraming, UnframingChecksAndStrips)
{
    TrafficLog traffic;
    struct Case {
        Framing framing;
        std::string received;
        bool valid;
        std::string payload;
    };
    // The received texts have already lost prefix and suffix. In mode 2 both R and S are accepted
    // in front of the address. An empty text fails in block check mode 1 because there is no check
    // byte to take off.
    const Case cases[] = {
        {Framing(), "AB", true, "AB"},
        {framing(0, 2, 0, 3), "R3OK", true, "OK"},
        {framing(0, 2, 0, 3), "S3OK", true, "OK"},
        {framing(0, 2, 0, 3), "R4OK", false, ""}, // another station's reply
        {framing(0, 2, 0, 3), "X3OK", false, ""},
        {framing(0, 2, 0, 3), "R", false, ""},
        {framing(1, 0, 0, 0), "", false, ""},
        {framing(1, 0, 0, 0), "OK" + std::string(1, char(Framing::computeBcc(framing(1, 0, 0, 0), "OK"))),
         true, "OK"},
        {framing(1, 0, 0, 0), "OKx", false, ""},
        {framing(1, 1, 1, 5), "05PR" + std::string(1, char(Framing::computeBcc(framing(1, 0, 0, 0), "05PR"))),
         true, "PR"},
        {framing(0, 1, 1, 5), "06PR", false, ""},
        {framing(0, 1, 1, 5), "0", false, ""},
        {framing(0, 1, 2, 7), "\x07PR", true, "PR"},
        {framing(0, 1, 2, 7), "\x08PR", false, ""},
    };
    for (const Case &c : cases) {
        std::string text = c.received;
        EXPECT_EQ(PtkQuilbyFrame::unframe(c.framing, text), c.valid) << c.received;
        if (c.valid) {
            EXPECT_EQ(text, c.payload);
        }
    }
    // A rejected text leaves an entry too, with ok false, and the text is logged as received,
    // before address and check byte are stripped.
    const auto entries = traffic.entries();
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].kind, 3u);
        EXPECT_EQ(entries[i].ok, cases[i].valid);
        EXPECT_EQ(entries[i].text, cases[i].received);
    }
}

namespace {

// The receiver on its own: a protocol without a serial interface, delivering
// into an interface in queue mode.
class Receiver {
public:
    explicit Receiver(const Framing &framing = Framing())
        : m_itf(nullptr, nullptr, nullptr, nullptr), m_frame(nullptr, framing, &m_itf)
    {
        m_itf.setQueueMode();
        // With no wait, getMessage gives null as soon as the queue is empty, which ends the loop
        // in feed.
        m_itf.setWaitTime(0);
    }
    std::vector<std::string> feed(const std::string &bytes)
    {
        m_frame.receive(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        std::vector<std::string> texts;
        while (auto message = m_itf.getMessage())
            texts.push_back(dynamic_cast<PtkMsgQuilbyFrame &>(*message).getText());
        return texts;
    }

private:
    // Declared before m_frame, which gets its address: it is made first and destroyed last.
    PtkInterface m_itf;
    PtkQuilbyFrame m_frame;
};

using Texts = std::vector<std::string>;

} // namespace

TEST(PtkQuilbyFrameReceiver, CutsFramesByteByByte)
{
    Receiver receiver;
    EXPECT_EQ(receiver.feed("xx\x02"
                            "AB\r\n"),
              Texts{"AB"});
    // CR counts as the first suffix byte and the match stays there over B, so the LF completes the
    // suffix. In the next case the second CR is not the awaited LF and is stored.
    EXPECT_EQ(receiver.feed("\x02"
                            "A\rB\n"),
              Texts{"AB"}); // a lone CR is not stored
    EXPECT_EQ(receiver.feed("\x02"
                            "A\r\rB\n"),
              Texts{"A\rB"});
    // The frame arrives in three calls; the receiver keeps its partial text and suffix match
    // between them.
    EXPECT_EQ(receiver.feed("\x02"
                            "O"),
              Texts{});
    EXPECT_EQ(receiver.feed("K\r"), Texts{});
    EXPECT_EQ(receiver.feed("\n\x02"
                            "1\r\n\x02"
                            "2\r\n"),
              (Texts{"OK", "1", "2"}));
    EXPECT_EQ(receiver.feed("\x82"
                            "\x02"
                            "\x8d"
                            "\r\n"),
              Texts{"\x8d"}); // bytes of 0x80 and above never match
}

TEST(PtkQuilbyFrameReceiver, EmptySuffixMakesEveryByteAFrameAndBadFramesAreDropped)
{
    {
        // This receiver sits in its own block because only one PtkInterface may exist at a time.
        // With no suffix, the first byte after the prefix ends the frame, so b falls outside and
        // is skipped.
        Framing noSuffix;
        noSuffix.setSuffix("");
        Receiver each(noSuffix);
        EXPECT_EQ(each.feed("x\x02"
                            "ab\x02"
                            "c"),
                  (Texts{"a", "c"}));
    }

    TrafficLog traffic;
    Receiver checked(framing(1, 0, 0, 0));
    const std::string ok = "OK" + std::string(1, char(Framing::computeBcc(framing(1, 0, 0, 0), "OK")));
    EXPECT_EQ(checked.feed("\x02"
                           "OKx\r\n\x02" +
                           ok + "\r\n"),
              Texts{"OK"});
    const auto entries = traffic.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].ok);
    EXPECT_EQ(entries[0].text, "OKx");
    EXPECT_TRUE(entries[1].ok);
}
