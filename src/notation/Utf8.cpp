/*
 * Converts text between UTF-8 and UTF-16 and writes numbers as UTF-16 digits. Each converter
 * alternates between two steps: it copies a run of ASCII in one go, then handles the one character
 * that stopped the run. Neither has a way to report failure, so a bad sequence shows only in the
 * output.
 */
#include "notation/Utf8.h"

namespace zandrel {

// Both conversions copy runs of ASCII, most of any document or key script,
// unit by unit into room made once, and encode only the rest one by one.
std::u16string FromUtf8(const std::string& s) {
    std::u16string out;
    // Enough for the whole result: one byte never yields more than one unit, and the two units of
    // a surrogate pair take four bytes.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t ascii = i;
        while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80)
            ++ascii;
        if (ascii > i) {
            const std::size_t at = out.size();
            out.resize(at + (ascii - i));
            for (std::size_t k = i; k < ascii; ++k)
                out[at + (k - i)] = static_cast<char16_t>(s[k]);
            i = ascii;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            extra = 3;
        } else {
            cp = 0xFFFD;
        }
        ++i;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC. A byte that does
        // not continue the sequence is not consumed, so E2 41 gives U+FFFD and then 'A'.
        for (int k = 0; k < extra; ++k, ++i) {
            if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        }
        // 0x1F600 less 0x10000 is 0xF600: its top ten bits give 0xD83D and its low ten 0xDE00.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            // Four bytes can encode values up to 0x1FFFFF; those above 0x10FFFF end here as
            // U+FFFD.
            out.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
        }
    }
    return out;
}

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::size_t ascii = i;
        while (ascii < s.size() && s[ascii] < 0x80)
            ++ascii;
        if (ascii > i) {
            const std::size_t at = out.size();
            out.resize(at + (ascii - i));
            for (std::size_t k = i; k < ascii; ++k)
                out[at + (k - i)] = static_cast<char>(s[k]);
            // One short of the run's end, because the loop's ++i makes the last step.
            i = ascii - 1;
            continue;
        }
        unsigned cp = s[i];
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the text; it
        // stays unpaired.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80)
            out.push_back(static_cast<char>(cp));
        else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string Decimal(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace zandrel
