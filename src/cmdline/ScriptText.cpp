/*
 * Picks a script's encoding by trial: a UTF-16 mark decides at once, otherwise strict UTF-8 is
 * tried, and the fallback gets the bytes only if that fails. The strictness matters, since
 * accepting malformed bytes would keep code page files from reaching the fallback.
 */
#include "cmdline/ScriptText.h"

namespace zandrel::cmdline {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool DecodeUtf8(const std::uint8_t* p, std::size_t size, std::u16string& text) {
    std::u16string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte: how many bytes follow, and the least code point
        // that needs that many (a smaller one is an overlong form).
        const std::size_t extra = (b & 0xE0) == 0xC0   ? 1
                                  : (b & 0xF0) == 0xE0 ? 2
                                  : (b & 0xF8) == 0xF0 ? 3
                                                       : 0;
        if (extra == 0) return false;
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // Keeps the lead byte's payload bits: 5, 4 or 3 of them for 1, 2 or 3 following bytes. E2
        // 82 AC starts with 2 and ends as 0x20AC.
        std::uint32_t c = b & (0x7F >> (extra + 1));
        const std::uint32_t least = kLeast[extra];
        // The whole sequence must fit in the remaining bytes before any of them is read.
        if (size - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            c = c << 6 | (p[i + k] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        // Beyond 16 bits a surrogate pair is needed: U+1F600 becomes D83D DE00.
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += extra + 1;
    }
    text = std::move(out);
    return true;
}

} // namespace

bool DecodeScriptBytes(const std::uint8_t* bytes, std::size_t size, std::u16string& text,
                       CodePageDecoder fallback) {
    text.clear();
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        for (std::size_t i = 2; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
        return true;
    }
    // The mark is skipped for both decoders, so it never becomes part of the first line.
    const std::size_t skip = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    if (DecodeUtf8(bytes + skip, size - skip, text)) return true;
    return fallback && fallback(bytes + skip, size - skip, text);
}

} // namespace zandrel::cmdline
