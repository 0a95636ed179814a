// Expands arbitrary :s replacements for a match of arbitrary groups in an
// arbitrary line: the result never grows past its limit, and a replacement
// without specials comes out as itself.
#include <cstdlib>

#include "FuzzText.h"
#include "cmdline/Replacement.h"

using namespace zandrel::cmdline;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 24) return 0;
    PatternMatch m;
    const std::uint8_t* header = data;
    data += 22;
    size -= 22;
    const std::u16string replacement = FuzzText(data, size, 12000, 0x0A);
    const std::u16string previous = FuzzText(data, size, 200, 0x0A);
    const std::u16string line = FuzzText(data, size, 4000);
    for (std::size_t g = 0; g < 10; ++g) {
        // Groups anywhere, inside the line or not (the expander must not trust them).
        const std::size_t a = header[2 * g] % (line.size() + 3), b = header[2 * g + 1] % (line.size() + 3);
        m.begin[g] = header[20] & (1u << (g % 8)) ? PatternMatch::npos : a;
        m.end[g] = b;
    }
    const std::size_t limit = 1 + (header[21] * 97) % 30000;
    const std::u16string resolved = ResolveTilde(replacement, previous);
    std::u16string out;
    const bool fits = ExpandReplacement(resolved, line, m, out, limit);
    if (out.size() > limit) std::abort();
    bool plain = true;
    for (char16_t c : replacement)
        if (c == u'\\' || c == u'&' || c == u'~' || c == u'\r' || c == u'\n') plain = false;
    if (plain && fits && out != replacement) std::abort();
    if (plain && !fits && replacement.size() <= limit) std::abort();
    return 0;
}
