#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The texts of the firmware download: the language keys of section "BOOT"
// with the English words used while the package has no language reader.
// Qt-free; the lookups go through the package's language reader.
namespace boot {

inline constexpr const char *section = "BOOT";

// A text by key, with the English words to fall back on (empty: none).
struct Text {
    const char *key;
    const char *english;
};

// The title and message keys of the error box of a result code.
struct ResultKeys {
    const char *title;
    const char *message;
};
ResultKeys resultKeys(std::uint8_t code);

// The error box of a result code: title and message, from the language
// file, or without a reader the English words (only code 63 has them).
// Either text empty: no box.
struct ResultBox {
    std::string title;
    std::string message;
};
ResultBox resultBox(std::uint8_t code);

// What a failed run or verification left the device in, said after the
// result's own text: nothing written; in its boot loader with part of the
// firmware written; out of its boot loader (a cancel of the Quilby 8
// family's engine quits it) with part written; in its boot loader after a
// read-back.
enum class DeviceLeft { Unchanged, PartlyWritten, PartlyWrittenLoaderLeft, InBootLoader };
// Its text (empty without a language reader, as the result boxes are).
std::string deviceStateText(DeviceLeft left);

// A text of section "BOOT" (or another section), or its English words
// without a language reader.
std::string text(const Text &entry, const char *inSection = section);
// The text of the key while a reader exists; none without one.
std::optional<std::string> languageText(const char *key, const char *inSection = section);

} // namespace boot
