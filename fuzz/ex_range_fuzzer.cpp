// Reads arbitrary text as an ex range against a small document whose lines
// come from the input, with /pattern/ and ?pattern? searched by the real
// matcher: a range is refused with a message or lies inside the document,
// first line not after the last, and where the text after it starts is
// inside the text.
#include <cstdlib>
#include <vector>

#include "FuzzText.h"
#include "cmdline/ExRange.h"
#include "cmdline/VimPattern.h"

using namespace zandrel::cmdline;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int lines = 1 + data[0] % 12;
    const int caret = 1 + data[1] % lines;
    const int visual = data[2];
    data += 3;
    size -= 3;
    const std::u16string text = FuzzText(data, size, 1000, 0x0A);
    std::vector<std::u16string> doc;
    for (int i = 0; i < lines; ++i)
        doc.push_back(FuzzText(data, size, 40, 0x0A));

    AddressContext c;
    c.caretLine = caret;
    c.lineCount = lines;
    c.hasVisual = visual & 1;
    c.visualFirst = 1 + (visual >> 1) % lines;
    c.visualLast = 1 + (visual >> 4) % lines;
    if (c.visualFirst > c.visualLast) std::swap(c.visualFirst, c.visualLast);
    c.findLine = [&](std::u16string_view pattern, std::int64_t from, bool forward, std::u16string& error) {
        const auto p = CompiledPattern::Compile(pattern, false, {}, error);
        if (!p) return std::int64_t{-1};
        for (std::int64_t n = 1; n <= lines; ++n) {
            std::int64_t l = forward ? from + n : from - n;
            l = ((l - 1) % lines + lines) % lines + 1;
            const auto r = p->Test(doc[l - 1], error);
            if (r == CompiledPattern::Result::kFailed) return std::int64_t{-1};
            if (r == CompiledPattern::Result::kMatch) return l;
        }
        return std::int64_t{0};
    };
    const ParsedRange r = ParseRange(text, c);
    if (!r.error.empty()) return 0;
    if (r.first < 0 || r.first > r.last || r.last > lines || r.end > text.size()) std::abort();
    if (r.addresses < 0 || r.addresses > 2) std::abort();
    std::size_t pos = r.end;
    std::int64_t line = 0;
    std::u16string error;
    if (ParseAddress(text, pos, c, line, error) && (line < 0 || line > lines || pos > text.size()))
        std::abort();
    return 0;
}
