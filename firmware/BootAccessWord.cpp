/*
 * Makes the stored text for an access word and checks typed words against such a text. Making and
 * matching share derive, so the same word, salt and iteration count give the same digest. Matching
 * takes the salt and count from the stored text, so settings made with another count still work.
 * The registry function creates the text once and afterwards returns what it finds.
 */
#include "BootAccessWord.h"

#include "KelRegistry.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>

namespace boot {

namespace {

constexpr const char *scheme = "pbkdf2-sha256";
constexpr std::size_t digestSize = 32;
constexpr std::size_t saltSize = 16;

std::string toHex(const std::vector<std::uint8_t> &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // The high half goes first, the order fromHex reads: 0x3A becomes "3a".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> fromHex(const std::string &text)
{
    // Refusing an empty field means a setting needs at least one salt byte to parse.
    if (text.empty() || text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char *begin = text.data() + 2 * i;
        const auto result = std::from_chars(begin, begin + 2, bytes[i], 16);
        // The end check matters: for "1g" the conversion succeeds with 1 but stops at the "g".
        if (result.ec != std::errc() || result.ptr != begin + 2)
            return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> derive(const std::string &word,
                                                const std::vector<std::uint8_t> &salt,
                                                std::uint32_t iterations, std::size_t size)
{
    std::vector<std::uint8_t> digest(size);
    if (PKCS5_PBKDF2_HMAC(word.data(), static_cast<int>(word.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(digest.size()), digest.data()) != 1)
        return std::nullopt;
    return digest;
}

struct Parsed {
    std::uint32_t iterations;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> digest;
};

std::optional<Parsed> parse(const std::string &setting)
{
    const auto first = setting.find('$');
    // A failed search hands npos on, so testing the third position covers all three. Searching
    // from npos + 1 would wrap to 0 and start over.
    const auto second = first == std::string::npos ? first : setting.find('$', first + 1);
    const auto third = second == std::string::npos ? second : setting.find('$', second + 1);
    if (third == std::string::npos || setting.substr(0, first) != scheme)
        return std::nullopt;
    Parsed parsed{};
    const char *begin = setting.data() + first + 1;
    const char *end = setting.data() + second;
    const auto count = std::from_chars(begin, end, parsed.iterations);
    // The count must fill its whole field. The upper limit bounds the time one comparison takes
    // and keeps the cast to int in derive positive.
    if (count.ec != std::errc() || count.ptr != end || parsed.iterations == 0 ||
        parsed.iterations > 10'000'000)
        return std::nullopt;
    auto salt = fromHex(setting.substr(second + 1, third - second - 1));
    // Takes everything after the third "$", so a further "$" fails as a hexadecimal digit.
    auto digest = fromHex(setting.substr(third + 1));
    if (!salt || !digest || digest->size() != digestSize)
        return std::nullopt;
    parsed.salt = std::move(*salt);
    parsed.digest = std::move(*digest);
    return parsed;
}

} // namespace

std::string accessWordSetting(const std::string &word, const std::optional<std::vector<std::uint8_t>> &salt,
                              std::uint32_t iterations)
{
    std::vector<std::uint8_t> bytes;
    if (salt) {
        bytes = *salt;
    } else {
        bytes.resize(saltSize);
        // Without this check a failure could leave the bytes at zero, the same salt for each word.
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("no random salt for the access word");
    }
    const auto digest = derive(word, bytes, iterations, digestSize);
    if (!digest)
        throw std::runtime_error("the access word digest failed");
    return std::string(scheme) + "$" + std::to_string(iterations) + "$" + toHex(bytes) + "$" + toHex(*digest);
}

bool accessWordMatches(const std::string &setting, const std::string &word)
{
    const std::optional<Parsed> parsed = parse(setting);
    if (!parsed)
        return false;
    const auto digest = derive(word, parsed->salt, parsed->iterations, parsed->digest.size());
    // The lengths agree because derive was asked for the stored digest's size.
    return digest && CRYPTO_memcmp(digest->data(), parsed->digest.data(), digest->size()) == 0;
}

std::string storedAccessWordSetting(const std::string &registryKey)
{
    KelRegistry registry;
    // An empty text does not parse, so no word matches when the key cannot be opened.
    if (!registry.openKey(registryKey, true))
        return {};
    // A value already there is returned as it is, even a malformed one; the default never replaces
    // it.
    if (registry.valueExists(accessWordValue))
        return registry.readString(accessWordValue);
    const std::string setting = accessWordSetting(defaultAccessWord);
    registry.writeString(accessWordValue, setting);
    return setting;
}

} // namespace boot
