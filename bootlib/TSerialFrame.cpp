/*
 * Builds outgoing frames from prefix bytes, an optional address, the payload with its check
 * character and postfix bytes, and hands each to TCOMM_32 as one string. The constructors,
 * SetBccMode and Reset set the fields that Send reads on each call. Receive takes its start and
 * end characters from the same two arrays. A zero in either array is an empty slot and is not
 * sent.
 */
#include "TSerialFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bootlib {

TSERIALFRAME::TSERIALFRAME(int kind) : TCOMM_32(8, 0, 0, 9600, 1024, 1024, 10, "COM1")
{
    m_prefix[0] = 0x02;
    m_postfix[0] = 0x0D;
    m_postfix[1] = 0x0A;
    m_bccMode = kind == 1 ? 2 : 0;
}

// strnlen stops at the end of the port array, so a name that fills it without a terminator is
// still read within bounds.
TSERIALFRAME::TSERIALFRAME(BOOT_COMM_PARAMETER comm)
    : TCOMM_32(comm.dataBits, comm.parity, comm.stopBits, comm.baudRate, comm.receiveQueueSize,
               comm.transmitQueueSize, comm.timeout,
               std::string_view(comm.port, strnlen(comm.port, sizeof comm.port)))
{
    m_prefix[0] = comm.prefix1;
    m_prefix[1] = comm.prefix2;
    m_prefix[2] = comm.prefix3;
    m_postfix[0] = comm.postfix1;
    m_postfix[1] = comm.postfix2;
    m_postfix[2] = comm.postfix3;
    m_address = comm.address;
    m_addressMode = comm.addressMode;
    m_bccMode = comm.bccMode;
}

// XORs the bytes, keeps seven bits and moves control codes and 0x7F to printable characters, so
// the result lies in 0x20 to 0x7E. "AB" gives 0x41 ^ 0x42 = 0x03, sent as 0x23 ('#'); an empty
// payload gives a space.
char TSERIALFRAME::BlockCheck(std::string_view payload)
{
    unsigned x = 0;
    for (const char c : payload)
        x ^= static_cast<unsigned char>(c);
    x &= 0x7F;
    if (x < 0x20)
        x += 0x20;
    else if (x == 0x7F)
        x = 0x20;
    return static_cast<char>(x);
}

void TSERIALFRAME::AppendBcc(std::string &text) const
{
    if (m_bccMode >= 1 && m_bccMode <= 3)
        text.push_back(BlockCheck(text));
}

void TSERIALFRAME::SetBccMode(int mode)
{
    // Keeps the low two bits: 5 becomes 1 and 4 becomes 0.
    m_bccMode = mode < 0 ? 0 : (mode & 3);
}

std::uint8_t TSERIALFRAME::StartCharacter() const
{
    return m_prefix[2] ? m_prefix[2] : (m_prefix[1] ? m_prefix[1] : m_prefix[0]);
}

std::uint8_t TSERIALFRAME::EndCharacter() const
{
    return m_postfix[0] ? m_postfix[0] : (m_postfix[1] ? m_postfix[1] : m_postfix[2]);
}

void TSERIALFRAME::Send(std::string_view text)
{
    std::string payload(text);
    // The check character is added before address and delimiters, so it covers the payload alone.
    if (m_bccMode != 0)
        AppendBcc(payload);
    std::string address;
    if (m_addressMode == 1) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(m_address));
        address = digits;
    } else if (m_addressMode == 2) {
        address = "S" + std::to_string(m_address);
    }
    std::string framed;
    for (const std::uint8_t byte : m_prefix)
        if (byte != 0)
            framed.push_back(static_cast<char>(byte));
    framed += address;
    framed += payload;
    for (const std::uint8_t byte : m_postfix)
        if (byte != 0)
            framed.push_back(static_cast<char>(byte));
    // Nothing half-sent: a payload that does not fit is refused whole.
    if (payload.size() >= payloadSize || framed.size() >= payloadSize)
        throw TCOMM_EXPN(serialcode::Send);
    // The qualified name reaches the base version; a plain Send would call this override again.
    TCOMM_32::Send(framed);
}

void TSERIALFRAME::Receive(std::string &out, int reads)
{
    TCOMM_32::Receive(out, reads, StartCharacter(), EndCharacter());
    if (!out.empty() && (m_addressMode == 1 || m_addressMode == 2))
        out.erase(0, std::min<std::size_t>(2, out.size()));
}

void TSERIALFRAME::Reset()
{
    TCOMM_32::Reset();
    for (auto &byte : m_prefix)
        byte = 0;
    for (auto &byte : m_postfix)
        byte = 0;
    m_address = 0;
    m_addressMode = 0;
}

} // namespace bootlib
