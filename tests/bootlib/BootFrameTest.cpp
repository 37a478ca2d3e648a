/*
 * Checks the bytes TSERIALFRAME puts on a line and the text it takes out of a reply, with a
 * SimulatedDevice at the other end. Each wire case starts from a line record built by framing;
 * sent then opens the frame, sends once and returns what the device received. The block check is
 * tested apart from any line, since it depends on the text alone. BootTest shrinks time-outs to a
 * tenth while a test runs.
 */
#include "BootTestSupport.h"
#include "SimulatedDevice.h"
#include "TSerialFrame.h"

#include <chrono>

using namespace bootlib;
using namespace std::chrono_literals;

namespace {

// Takes queue sizes, data bits and baud rate from commFor and overrides the framing bytes, address
// and check mode. A 0 among the prefixes or postfixes means that place is unused. The short
// time-out lets a read that finds nothing give up soon.
BOOT_COMM_PARAMETER framing(std::uint8_t p1, std::uint8_t p2, std::uint8_t p3, std::uint8_t s1,
                            std::uint8_t s2, std::uint8_t s3, std::uint8_t address, std::uint8_t mode,
                            std::uint8_t bcc, const std::string &port)
{
    BOOT_COMM_PARAMETER comm = BootTest::commFor(port);
    comm.prefix1 = p1;
    comm.prefix2 = p2;
    comm.prefix3 = p3;
    comm.postfix1 = s1;
    comm.postfix2 = s2;
    comm.postfix3 = s3;
    comm.address = address;
    comm.addressMode = mode;
    comm.bccMode = bcc;
    comm.timeout = 2;
    return comm;
}

// The bytes one Send puts on the line.
std::string sent(SimulatedDevice &device, TSERIALFRAME &frame, const std::string &payload)
{
    // The device is shared by all cases of a test, so bytes of the previous send must go first.
    device.clearReceived();
    frame.Open();
    frame.Send(payload);
    std::string expectedEnd;
    // The wait ends before the whole frame is in: for "V" it asks for 2 bytes while the frame has
    // 4. The pause after it lets the postfixes arrive before the port closes.
    device.waitForBytes(payload.size() + 1, 500ms);
    std::this_thread::sleep_for(5ms);
    frame.Close();
    return device.received();
}

} // namespace

class BootFrame : public BootTest {
protected:
    static void SetUpTestSuite() {}
};

TEST_F(BootFrame, BlockCheckIsPrintableAtItsEdges)
{
    struct Case {
        std::string payload;
        char bcc;
    };
    // The expected check is the XOR of the bytes, cut to seven bits and moved into the printable
    // range. "UQ" gives 0x55 ^ 0x51 = 0x04, then 0x24, which is '$'.
    const Case cases[] = {
        {"UQ", '$'},                   // 0x04 lifted by 0x20
        {"A", 'A'},                    // printable as it is
        {std::string(1, '\x7F'), ' '}, // 0x7F becomes a space
        {"\x40\x3F", ' '},             // XOR 0x7F
        {"", ' '},                     // 0 lifted
        {"\x1F", '\x3F'},              // just below 0x20
        {"\x20", ' '},                 // 0x20 itself
        {"\x7E", '\x7E'},              // the highest kept
        {"\xC1", 'A'},                 // the eighth bit masked
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSERIALFRAME::BlockCheck(c.payload), c.bcc) << c.payload;

    TSERIALFRAME frame;
    frame.SetBccMode(1);
    std::string text = "A";
    frame.AppendBcc(text);
    EXPECT_EQ(text, "AA");
    frame.SetBccMode(0);
    frame.AppendBcc(text);
    EXPECT_EQ(text, "AA");
    // Negative modes are stored as 0; from 4 upward the expected value is the remainder by 4, so 6
    // becomes 2 and 4 becomes 0.
    for (const auto &[mode, stored] : {std::pair{-1, 0}, {6, 2}, {3, 3}, {4, 0}, {-100, 0}}) {
        frame.SetBccMode(mode);
        EXPECT_EQ(frame.GetBccMode(), stored) << mode;
    }
}

TEST_F(BootFrame, KindsAddressesAndPrefixesOnTheWire)
{
    SimulatedDevice device;
    device.setDelimiters("\x02", "\n");
    struct Case {
        const char *what;
        TSERIALFRAME frame;
        std::string payload;
        std::string bytes;
    };
    const std::string port = device.portPath();
    std::vector<Case> cases;
    cases.push_back({"kind 0", TSERIALFRAME(0), "V", "\x02V\r\n"});
    cases.push_back({"kind 1", TSERIALFRAME(1), "UQ", "\x02UQ$\r\n"});
    // Mode 1 writes the address as at least two decimal digits, so 5 becomes "05" and 123 stays
    // whole. The literal is split because a hex escape swallows all hex digits that follow it.
    cases.push_back({"address mode 1", TSERIALFRAME(framing(2, 0, 0, 13, 10, 0, 5, 1, 0, port)), "V",
                     "\x02"
                     "05V\r\n"});
    cases.push_back(
        {"address mode 2", TSERIALFRAME(framing(2, 0, 0, 13, 10, 0, 3, 2, 0, port)), "V", "\x02S3V\r\n"});
    cases.push_back({"address 123 in mode 1", TSERIALFRAME(framing(2, 0, 0, 13, 0, 0, 123, 1, 0, port)), "V",
                     "\x02"
                     "123V\r"});
    // The check covers the payload alone: 0x41 ^ 0x42 = 0x03 becomes 0x23. With the two prefixes
    // included it would be 0x22.
    cases.push_back({"a zero between prefixes is skipped",
                     TSERIALFRAME(framing(2, 0, 3, 0, 13, 10, 0, 0, 3, port)), "AB",
                     "\x02\x03"
                     "AB\x23\r\n"});
    // The address stays out of the check too: '$' comes from "UQ" alone, while counting "07" in
    // would give 0x23.
    cases.push_back({"address before payload and check",
                     TSERIALFRAME(framing(2, 0, 0, 13, 10, 0, 7, 1, 2, port)), "UQ",
                     "\x02"
                     "07UQ$\r\n"});
    cases.push_back({"three of each", TSERIALFRAME(framing(1, 2, 3, 4, 5, 10, 0, 0, 0, port)), "X",
                     "\x01\x02\x03X\x04\x05\n"});
    for (Case &c : cases) {
        // The frames built from a kind carry no device path yet, so the port is set here for all
        // cases alike.
        c.frame.SetPortName(port);
        c.frame.SetTimeout(2);
        EXPECT_EQ(sent(device, c.frame, c.payload), c.bytes) << c.what;
    }
}

TEST_F(BootFrame, AReplyIsTakenBetweenLastPrefixAndFirstPostfixWithoutItsAddress)
{
    SimulatedDevice device;
    struct Case {
        const char *what;
        BOOT_COMM_PARAMETER comm;
        std::string reply;
        std::string out;
    };
    const std::string port = device.portPath();
    // The 0x25 in the last case is not the check of "US0", which would be 0x36, yet the text comes
    // back unchanged: Receive neither compares the check nor removes it.
    const Case cases[] = {
        {"address mode 1", framing(2, 0, 0, 13, 10, 0, 12, 1, 0, port),
         "\x02"
         "12US0\r\n",
         "US0"},
        {"address mode 2", framing(2, 0, 0, 13, 10, 0, 3, 2, 0, port), "\x02S3US0\r\n", "US0"},
        {"start is the last prefix", framing(2, 0, 3, 13, 10, 0, 0, 0, 0, port), "\x02xx\x03OK\r\n", "OK"},
        {"end is the first postfix", framing(2, 0, 0, 0, 10, 13, 0, 0, 0, port), "\x02OK\r\n", "OK\r"},
        {"the reply's check stays", framing(2, 0, 0, 13, 10, 0, 0, 0, 2, port), "\x02US0\x25\r\n", "US0\x25"},
    };
    for (const Case &c : cases) {
        TSERIALFRAME frame(c.comm);
        frame.Open();
        device.send(c.reply);
        std::this_thread::sleep_for(5ms);
        std::string out;
        frame.Receive(out, 40);
        EXPECT_EQ(out, c.out) << c.what;
        frame.Close();
    }
}

TEST_F(BootFrame, APayloadTooLongForTheFrameSendsNothing)
{
    SimulatedDevice device;
    TSERIALFRAME frame(1);
    frame.SetPortName(device.portPath());
    frame.Open();
    try {
        // With prefix, check, CR and LF this frame would take 1027 bytes.
        frame.Send(std::string(1023, 'A'));
        FAIL() << "sent";
    } catch (const TCOMM_EXPN &e) {
        EXPECT_EQ(e.GetCode(), 7);
    }
    frame.Send(std::string(1000, 'A'));
    EXPECT_TRUE(device.waitForBytes(1004, 500ms));
    std::this_thread::sleep_for(10ms);
    // 1000 payload bytes and 4 framing bytes make 1004. A larger count would mean that part of the
    // refused payload had gone out before the exception.
    EXPECT_EQ(device.received().size(), 1004u) << "only the payload that fits";
}

TEST_F(BootFrame, ResetClearsTheFramingAndKeepsTheCheck)
{
    TSERIALFRAME frame(framing(2, 3, 4, 13, 10, 9, 5, 1, 2, "COM7"));
    // Every framing field starts out non-zero, so the zeros expected below can only come from
    // Reset.
    frame.Reset();
    EXPECT_EQ(frame.GetBccMode(), 2);
    EXPECT_EQ(frame.StartCharacter(), 0);
    EXPECT_EQ(frame.EndCharacter(), 0);
    EXPECT_EQ(frame.GetPortName(), "COM1");
    const TSERIALFRAME kind1(1);
    EXPECT_EQ(kind1.GetTimeout(), 10);
    EXPECT_EQ(kind1.GetBaudRate(), 9600u);
    EXPECT_EQ(kind1.GetReceiveQueueSize(), 1024);
    EXPECT_EQ(kind1.StartCharacter(), 2);
    EXPECT_EQ(kind1.EndCharacter(), 13);
}
