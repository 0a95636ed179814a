// Translates arbitrary Vim patterns into PCRE2 and compiles them: every
// pattern must compile or be refused with a message, never both or
// neither. A compiled one is matched against a line made of the rest of
// the input, and each match and group must lie inside the line.
#include <cstdlib>

#include "FuzzText.h"
#include "cmdline/VimPattern.h"

using namespace zandrel::cmdline;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool ignoreCase = size > 0 && (data[0] & 1);
    const std::u16string pattern = FuzzText(data, size, 2000, 0x0A);
    const std::u16string line = FuzzText(data, size, 4000);
    std::u16string error;
    const auto compiled = CompiledPattern::Compile(pattern, ignoreCase, u"a.b", error);
    if (!compiled == error.empty()) std::abort();
    if (!compiled) {
        if (error.size() < 2 || error[0] != u'E') std::abort(); // vi's messages start with their number
        return 0;
    }
    std::size_t start = 0;
    for (int n = 0; n < 50 && start <= line.size(); ++n) {
        PatternMatch m;
        std::u16string matchError;
        const auto r = compiled->Find(line, start, n > 0, m, matchError);
        if (r == CompiledPattern::Result::kFailed) {
            if (matchError.empty()) std::abort();
            break;
        }
        if (r == CompiledPattern::Result::kNoMatch) break;
        for (std::size_t g = 0; g < m.begin.size(); ++g) {
            if (m.begin[g] == PatternMatch::npos) continue;
            if (m.begin[g] > m.end[g] || m.end[g] > line.size()) std::abort();
        }
        if (m.begin[0] < start && m.end[0] < start) std::abort();
        start = m.end[0] > start ? m.end[0] : start + 1;
    }
    return 0;
}
