/*
 * Walks UTF-8 text by its lead bytes and folds each two-byte character up to U+00FF into one byte.
 */
#include "KelLatin1.h"

void kelAppendLatin1(std::string &text, const char *utf8, std::size_t length)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8);
    for (std::size_t i = 0; i < length;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            text += static_cast<char>(lead);
            ++i;
        } else if ((lead & 0xE0) == 0xC0 && i + 1 < length && lead <= 0xC3) {
            // 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9.
            text += static_cast<char>(((lead & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
            i += 2;
        } else {
            // A stray continuation byte counts as size 1, so i still moves forward.
            const int size = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
            for (int k = 0; k < size && i < length; ++k)
                text += static_cast<char>(bytes[i++]);
        }
    }
}
