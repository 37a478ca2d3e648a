#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Texts of the hexadecimal block dialogue: the telegram block check, the
// store and read telegrams, the read reply and the version reply. Pure text
// work, shared by the configuration-data families that move their image in
// "PT"/"PR" blocks.
class CfgBlockTelegram {
public:
    // XOR of all characters, then by mode: 0 gives 0; 1 lifts below 0x30 by
    // 0x30 and drops above 0x6F by 0x6F; 2 lifts below 0x20 by 0x20; 3 as 2
    // and 0x7F becomes a blank.
    static char computeBcc(const std::string &text, int mode);
    // The telegram with its mode-3 block check appended.
    static std::string appendBcc(const std::string &telegram);
    // True when the last character is the mode-3 block check of the rest.
    static bool checkBcc(const std::string &reply);

    // head, kind, address (decimal, zero-filled to digits), the bytes as
    // lower-case hexadecimal pairs; no block check.
    static std::string storeTelegram(const std::string &head, const std::string &kind, std::uint32_t address,
                                     std::span<const std::uint8_t> bytes, int digits = 3);
    // head, kind (may be empty), address and count, decimal, zero-filled.
    static std::string loadTelegram(const std::string &head, const std::string &kind, std::uint32_t address,
                                    std::uint32_t count, int digits = 3);

    // Reads the bytes of a read reply: header (five characters), address
    // (digits), data (hexadecimal pairs), block check (one character). The
    // reply is refused unless it is for exactly the address and the number
    // of bytes asked for and every data character is a hexadecimal digit;
    // the result is then the reason, else empty and bytes holds the data.
    static std::string parseLoadReply(const std::string &reply, std::uint32_t address, std::uint32_t count,
                                      std::vector<std::uint8_t> &bytes, int digits = 3);

    // True when text holds any of characters.
    static bool hasAnyOf(const std::string &text, const std::string &characters);
    static std::string withoutBlanksAndDots(const std::string &text);
    // The version part of a version reply. Without any of versionChars in
    // the reply: the reply without blanks and dots (the caller then asks
    // again). Otherwise the reply without blanks and dots, cut at the first
    // blank after a word that begins after the first of versionChars.
    static std::string versionPart(const std::string &reply, const std::string &versionChars);

    // A version text made fit to name a standard parameter file: only
    // letters, digits, "_", "+" and "-" are kept, so the name can neither
    // leave its folder nor carry separators or control characters.
    static std::string fileBaseName(const std::string &version);
};
