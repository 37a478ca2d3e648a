/*
 * Checks how a set of serial port settings is printed, parsed, range-checked and described. One
 * helper reads text into settings that already hold other values, the other prints settings
 * followed by a plain number, so that a stream left in hexadecimal shows. The malformed and
 * out-of-range cases expect a typed exception and compare its full text. No state is shared
 * between the tests.
 */
#include "ComWinNTSerialParameter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

ComWinNTSerialParameter readText(const std::string &text)
{
    std::istringstream in(text);
    // Starts from numbers unlike those in the texts, and with both flags set, so a field the
    // extraction leaves alone shows up in the caller's checks.
    ComWinNTSerialParameter settings(3, 19200, 2, 2, 7, true, true);
    in >> settings;
    EXPECT_EQ(in.flags() & std::ios::basefield, std::ios::dec);
    return settings;
}

std::string textOf(const ComWinNTSerialParameter &settings)
{
    std::ostringstream out;
    out << settings << ' ' << 10;
    return out.str();
}

} // namespace

TEST(ComWinNTSerialParameter, TextFormIsLowerCaseHexAndTheStreamStaysDecimal)
{
    EXPECT_EQ(textOf({1, 9600, 0, 1, 8, true, true}), "{ 1, 2580, 0, 1, 8, 1, 1 } 10");
    // 12 prints as c and 57600 as e100, since 57600 = 14 * 4096 + 256.
    EXPECT_EQ(textOf({12, 57600, 2, 2, 7, false, true}), "{ c, e100, 2, 2, 7, 0, 1 } 10");
}

TEST(ComWinNTSerialParameter, ReadsBothTextFormsAndRoundTrips)
{
    const ComWinNTSerialParameter full = readText("junk { 1, 2580, 0, 1, 8, 1, 0 }");
    EXPECT_EQ(full.getPort(), 1u);
    EXPECT_EQ(full.getBaudRate(), 9600u);
    EXPECT_EQ(full.getParity(), 0);
    EXPECT_EQ(full.getStopBits(), 1);
    EXPECT_EQ(full.getDataBits(), 8);
    EXPECT_TRUE(full.getDtr());
    EXPECT_FALSE(full.getRts());

    // Without the last two fields both flags must come out false, although readText starts with
    // them true.
    const ComWinNTSerialParameter shortForm = readText("{ 1, 2580, 0, 1, 8 }");
    EXPECT_EQ(shortForm.getBaudRate(), 9600u);
    EXPECT_FALSE(shortForm.getDtr());
    EXPECT_FALSE(shortForm.getRts());

    for (const ComWinNTSerialParameter &s : {ComWinNTSerialParameter(32, 1500000, 1, 2, 5, false, true),
                                             ComWinNTSerialParameter(7, 1200, 2, 1, 6)}) {
        std::stringstream text;
        text << s;
        ComWinNTSerialParameter back(1, 9600, 0, 1, 8, false, false);
        text >> back;
        EXPECT_EQ(back.getDescription(), s.getDescription());
        EXPECT_EQ(back.getDtr(), s.getDtr());
        EXPECT_EQ(back.getRts(), s.getRts());
    }
}

TEST(ComWinNTSerialParameter, MalformedTextThrowsAndChangesNothing)
{
    // In order: one flag instead of none or both, no text, no opening brace, a wrong separator, no
    // closing brace, and a baud rate that is no hex number.
    for (const char *text : {"{ 1, 2580, 0, 1, 8, 1 }", "", "1, 2580", "{ 1; 2580, 0, 1, 8 }",
                             "{ 1, 2580, 0, 1, 8 ", "{ 1, xyz, 0, 1, 8 }"}) {
        std::istringstream in(text);
        ComWinNTSerialParameter settings(3, 19200, 2, 2, 7, true, true);
        try {
            in >> settings;
            ADD_FAILURE() << "no exception for " << text;
        } catch (const ComWinNTSerialParameter::EX_ErrorWhileLoading &e) {
            EXPECT_EQ(e.getText(), "<ComWinNTSerialParameter::EX_ErrorWhileLoading> error while loading the "
                                   "parameters from a input-stream");
        }
        // The first text holds six good fields before it fails, so the old values survive only if
        // nothing is stored before the whole text is accepted.
        EXPECT_EQ(settings.getDescription(), "Com 3 [19200baud/7E2]") << text;
        EXPECT_EQ(in.flags() & std::ios::basefield, std::ios::dec);
    }
}

TEST(ComWinNTSerialParameter, RangeChecksNameTheFirstBadValue)
{
    struct Case {
        std::uint32_t port, baud;
        std::uint8_t parity, stop, data;
        const char *name;
    };
    // The rows step just past the limits: port 1 to 32, baud rate 1200 to 1500000, parity up to 2,
    // stop bits 1 to 2, data bits 5 to 8. The last row breaks port and baud rate together and has
    // to name the port.
    const Case cases[] = {
        {0, 9600, 0, 1, 8, "serial-com"},      {33, 9600, 0, 1, 8, "serial-com"},
        {1, 1199, 0, 1, 8, "baudrate"},        {1, 1500001, 0, 1, 8, "baudrate"},
        {1, 9600, 3, 1, 8, "parity"},          {1, 9600, 0, 0, 8, "start-stop bits"},
        {1, 9600, 0, 3, 8, "start-stop bits"}, {1, 9600, 0, 1, 4, "databits"},
        {1, 9600, 0, 1, 9, "databits"},        {0, 1199, 0, 1, 8, "serial-com"},
    };
    for (const Case &c : cases) {
        try {
            ComWinNTSerialParameter(c.port, c.baud, c.parity, c.stop, c.data);
            ADD_FAILURE() << c.name;
        } catch (const ComWinNTSerialParameter::EX_IllegalParameter &e) {
            EXPECT_EQ(e.getText(),
                      std::string("<ComWinNTSerialParameter::EX_IllegalParameter> the given value of "
                                  "the parameter ") +
                          c.name + " was invalid");
        }
    }
    EXPECT_NO_THROW(ComWinNTSerialParameter(32, 1500000, 2, 2, 5));
}

TEST(ComWinNTSerialParameter, DescriptionAndPortName)
{
    EXPECT_EQ(ComWinNTSerialParameter(3, 19200, 2, 2, 7).getDescription(), "Com 3 [19200baud/7E2]");
    EXPECT_EQ(ComWinNTSerialParameter().getDescription(), "Com 1 [57600baud/8N1]");
    EXPECT_EQ(ComWinNTSerialParameter(2, 9600, 1, 1, 8).getDescription(), "Com 2 [9600baud/8O1]");
    EXPECT_EQ(ComWinNTSerialParameter(3).getPortName(), "COM3");
    EXPECT_EQ(ComWinNTSerialParameter(12).getPortName(), "\\\\.\\COM12");
}
