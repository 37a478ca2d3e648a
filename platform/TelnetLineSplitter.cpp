/*
 * Cuts a telnet byte stream into lines ended by CR LF and builds the answers to option requests.
 * The parser state outlives each feed(), so a line or command may be split anywhere between two
 * calls. Answers gather in m_reply until takeReply() fetches them, and reset() clears what is left
 * of one stream before another begins. Nothing here locks, so calls from several threads must be
 * kept apart by the owner.
 */
#include "TelnetLineSplitter.h"

namespace platform {

namespace {
constexpr std::uint8_t IAC = 255;
constexpr std::uint8_t DONT = 254;
constexpr std::uint8_t DO = 253;
constexpr std::uint8_t WONT = 252;
constexpr std::uint8_t WILL = 251;
constexpr std::uint8_t SB = 250;
constexpr std::uint8_t SE = 240;
constexpr std::uint8_t TERMINAL_TYPE = 24;
constexpr std::uint8_t TTYPE_IS = 0;
constexpr std::uint8_t TTYPE_SEND = 1;
constexpr char CR = '\r';
constexpr char LF = '\n';
} // namespace

TelnetLineSplitter::TelnetLineSplitter(std::string terminalType) : m_terminalType(std::move(terminalType)) {}

void TelnetLineSplitter::reset()
{
    m_line.clear();
    m_reply.clear();
    m_sub.clear();
    m_state = State::Text;
    m_afterCr = false;
    m_overlong = false;
}

std::string TelnetLineSplitter::takeReply()
{
    std::string reply;
    // The swap empties the store as it hands the answers out, so none is sent twice.
    reply.swap(m_reply);
    return reply;
}

std::vector<std::string> TelnetLineSplitter::feed(std::string_view bytes)
{
    std::vector<std::string> lines;
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        switch (m_state) {
        case State::Text:
            if (b == IAC) {
                // m_afterCr is left as it is, so CR, a telnet command and then LF still end the
                // line.
                m_state = State::Iac;
            } else if (c == LF && m_afterCr) {
                if (m_overlong) {
                    m_overlong = false; // the end of the dropped line
                } else {
                    // There is a CR to remove: m_afterCr on a line that is not overlong means
                    // text() has just stored one.
                    m_line.pop_back(); // the CR
                    lines.push_back(std::move(m_line));
                }
                // A moved-from string has no promised content, so it is cleared before the next
                // line is built.
                m_line.clear();
                m_afterCr = false;
            } else if (c == '\0' && m_afterCr) {
                m_afterCr = false; // CR NUL is a bare CR on a telnet line
            } else {
                // An LF without a CR before it also lands here and stays in the line as data.
                text(c);
            }
            break;
        case State::Iac:
            if (b == IAC) { // escaped data byte 255
                text(c);
                m_state = State::Text;
            } else if (b >= WILL) {
                // With 255 taken above, only 251 to 254 get here: WILL, WONT, DO and DONT, which
                // are followed by an option byte.
                m_verb = b;
                m_state = State::Option;
            } else if (b == SB) {
                m_sub.clear();
                m_state = State::Sub;
            } else {
                m_state = State::Text; // two-byte command: nothing to answer
            }
            break;
        case State::Option:
            command(m_verb, b);
            m_state = State::Text;
            break;
        case State::Sub:
            // Bytes beyond maxSubnegotiationLength are dropped but still scanned, so the closing
            // IAC SE is found.
            if (b == IAC)
                m_state = State::SubIac;
            else if (m_sub.size() < maxSubnegotiationLength)
                m_sub.push_back(c);
            break;
        case State::SubIac:
            if (b == SE) {
                subnegotiation();
                m_state = State::Text;
            } else {
                // IAC IAC stands for one data byte 255 and does not end the block.
                if (m_sub.size() < maxSubnegotiationLength)
                    m_sub.push_back(c);
                m_state = State::Sub;
            }
            break;
        }
    }
    return lines;
}

// One text byte of the current line. The line may hold one byte more than
// maxLineLength only while that byte is a CR that may end it.
void TelnetLineSplitter::text(char c)
{
    // Kept up to date for an overlong line too, or the CR LF that ends the dropping would be
    // missed.
    m_afterCr = c == CR;
    if (m_overlong)
        return;
    // If the limit were 10, ten characters and a CR would be held as 11 bytes until the LF removes
    // the CR. An eleventh character other than CR, or any text byte after that held CR except its
    // LF or NUL, drops the line.
    if (m_line.size() >= maxLineLength && !(m_afterCr && m_line.size() == maxLineLength)) {
        m_line.clear();
        m_line.shrink_to_fit();
        m_overlong = true;
        return;
    }
    m_line.push_back(c);
}

void TelnetLineSplitter::command(std::uint8_t verb, std::uint8_t option)
{
    std::uint8_t answer = 0;
    switch (verb) {
    case DO:
        // DO 24 is answered with WILL 24, DO 1 with WONT 1.
        answer = option == TERMINAL_TYPE ? WILL : WONT;
        break;
    case WILL:
        answer = DONT;
        break;
    default: // DONT and WONT need no answer: we never enable anything
        return;
    }
    m_reply.push_back(static_cast<char>(IAC));
    m_reply.push_back(static_cast<char>(answer));
    m_reply.push_back(static_cast<char>(option));
}

void TelnetLineSplitter::subnegotiation()
{
    // The request 24 1 is answered with IAC SB 24 0, the terminal type and IAC SE; anything else,
    // or a shorter block, gets no answer.
    if (m_sub.size() < 2 || static_cast<std::uint8_t>(m_sub[0]) != TERMINAL_TYPE ||
        static_cast<std::uint8_t>(m_sub[1]) != TTYPE_SEND)
        return;
    m_reply.push_back(static_cast<char>(IAC));
    m_reply.push_back(static_cast<char>(SB));
    m_reply.push_back(static_cast<char>(TERMINAL_TYPE));
    m_reply.push_back(static_cast<char>(TTYPE_IS));
    m_reply += m_terminalType;
    m_reply.push_back(static_cast<char>(IAC));
    m_reply.push_back(static_cast<char>(SE));
}

} // namespace platform
