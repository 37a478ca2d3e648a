#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Turns the bytes of a telnet session into text lines. A line ends with CR LF;
// the text before it is handed out, text after the last CR LF waits for the
// next feed. Telnet commands (IAC ...) never reach the text: the splitter
// refuses every option the peer offers or asks for, except the terminal type,
// which it answers with the configured name. The answers to send back are
// collected for takeReply().
//
// The text kept for an unfinished line is bounded: a line longer than
// maxLineLength bytes is no device reply. It is dropped whole: what was kept
// goes at once, the rest is skipped up to its CR LF, and no line is handed
// out for it (the line after it is). A subnegotiation keeps at most its first
// maxSubnegotiationLength bytes.
class TelnetLineSplitter {
public:
    static constexpr std::size_t maxLineLength = 64 * 1024;
    static constexpr std::size_t maxSubnegotiationLength = 256;

    explicit TelnetLineSplitter(std::string terminalType = "dump");

    // Splits the bytes; returns every line completed by them, in order.
    std::vector<std::string> feed(std::string_view bytes);

    // Negotiation bytes owed to the peer since the last call; empties the store.
    std::string takeReply();

    // Text received after the last complete line.
    const std::string &pending() const { return m_line; }

    // Forgets pending text and negotiation state (a new connection).
    void reset();

private:
    enum class State : std::uint8_t { Text, Iac, Option, Sub, SubIac };

    void text(char c);
    void command(std::uint8_t verb, std::uint8_t option);
    void subnegotiation();

    std::string m_terminalType;
    std::string m_line;
    std::string m_reply;
    std::string m_sub;
    State m_state = State::Text;
    std::uint8_t m_verb = 0;
    bool m_afterCr = false;
    bool m_overlong = false; // skipping the rest of a line that grew too long
};

} // namespace platform
