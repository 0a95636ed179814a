// Documents the tests and the benchmarks load into the stand-in host: lines
// made from their index, joined by a line break (none after the last).
#pragma once

#include <cstdint>
#include <string>

namespace hostsim {

// `n` lines, line i made by `line(i)`, each but the last followed by
// `lineBreak`.
template <typename LineOf>
std::u16string JoinedLines(std::int64_t n, LineOf line, const std::u16string& lineBreak = u"\r\n") {
    std::u16string text;
    for (std::int64_t i = 0; i < n; ++i) {
        text += line(i);
        if (i + 1 < n) text += lineBreak;
    }
    return text;
}

// `n` copies of `line`.
inline std::u16string RepeatedLines(std::int64_t n, const std::u16string& line,
                                    const std::u16string& lineBreak = u"\r\n") {
    return JoinedLines(
        n, [&](std::int64_t) { return line; }, lineBreak);
}

// The decimal digits of `n`.
inline std::u16string Decimal(std::int64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace hostsim
