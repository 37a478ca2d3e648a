#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The word that opens the extended options of the firmware download dialog.
// It gates those options only and protects nothing on the device. The tool's
// settings keep a salted digest of it, never the word:
//
//     pbkdf2-sha256$<iterations>$<salt, hexadecimal>$<digest, hexadecimal>
//
// (PBKDF2 with HMAC-SHA-256, a 32-byte digest). A typed word is compared
// through its digest in constant time. Qt-free.
namespace boot {

inline constexpr const char *accessWordValue = "AccessWord";
inline constexpr const char *defaultAccessWord = "mirvo";
inline constexpr std::uint32_t accessWordIterations = 100000;

// The setting of a word, with a new random salt (or the one given).
std::string accessWordSetting(const std::string &word,
                              const std::optional<std::vector<std::uint8_t>> &salt = std::nullopt,
                              std::uint32_t iterations = accessWordIterations);

// True when the word has the setting's digest; false also for a setting that
// does not parse.
bool accessWordMatches(const std::string &setting, const std::string &word);

// The setting as the tool's settings hold it, written with the digest of the
// built-in default when missing. One that does not parse matches no word.
// Key: the dialog's registry key.
std::string storedAccessWordSetting(const std::string &registryKey);

} // namespace boot
