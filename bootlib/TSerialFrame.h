#pragma once

// The boot port with the device's text framing: up to three prefix bytes,
// an optional address, the payload with an optional block check character,
// up to three postfix bytes. Replies are taken between the last non-zero
// prefix byte and the first non-zero postfix byte, the address removed; a
// reply's block check character stays on it, unchecked.

#include "BootRecords.h"
#include "TComm.h"

#include <exception>
#include <string>

namespace bootlib {

// Declared for a failed frame check (result 10); nothing raises it.
class TSERIALFRAME_EXPN : public std::exception {
public:
    explicit TSERIALFRAME_EXPN(std::uint8_t code) : m_code(code) {}
    std::uint8_t GetCode() const { return m_code; }
    const char *what() const noexcept override { return "frame check failed"; }

private:
    std::uint8_t m_code;
};

class TSERIALFRAME : public TCOMM_32 {
public:
    static constexpr std::size_t payloadSize = 1024;

    TSERIALFRAME() = default;
    // Kind 0: STX, CR LF, 9600 baud 8N1, time-out 10 ms, no block check;
    // kind 1 the same with BCC mode 2 (the boot loader's framing).
    explicit TSERIALFRAME(int kind);
    explicit TSERIALFRAME(BOOT_COMM_PARAMETER comm);
    TSERIALFRAME(const TSERIALFRAME &) = default;
    TSERIALFRAME &operator=(const TSERIALFRAME &) = default;

    // Frames and writes the payload. A payload that does not fit the frame's
    // 1024 characters raises serial code 7 and sends nothing.
    void Send(std::string_view text) override;
    using TCOMM_32::Receive;
    // One reply within at most reads single-byte reads; empty when none came.
    void Receive(std::string &out, int reads);
    void Reset() override;

    int GetBccMode() const { return m_bccMode; }
    void SetBccMode(int mode);
    void AppendBcc(std::string &text) const;

    // The block check character of a payload (modes 1 to 3 alike).
    static char BlockCheck(std::string_view payload);

    std::uint8_t StartCharacter() const;
    std::uint8_t EndCharacter() const;

private:
    std::uint8_t m_prefix[3]{};
    std::uint8_t m_postfix[3]{};
    std::int32_t m_address = 0;
    std::int32_t m_addressMode = 0;
    std::int32_t m_bccMode = 0;
};

} // namespace bootlib
