// Ex addresses and ranges: N, ., $, %, '< and '>, the marks 'a to 'z and ''
// (under set vim), /pattern/ and ?pattern?,
// each with +N and -N offsets, joined by ',' or ';' (after ';' the next
// address counts from the one before). Lines are counted from 1 here, as
// the user writes them; 0 is the place above the first line. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zandrel::cmdline {

// What addresses are read against.
struct AddressContext {
    std::int64_t caretLine = 1; // the current line
    std::int64_t lineCount = 1;
    bool hasVisual = false; // '< and '>: the lines of the last VISUAL selection
    std::int64_t visualFirst = 1;
    std::int64_t visualLast = 1;
    // The line (from 1) of mark `name` ('a to 'z, ''), 0 when it is not
    // set; none without set vim, where only '< and '> are marks.
    std::function<std::int64_t(char16_t name)> markLine;
    // The line of the next (forward) or previous match of `pattern` after or
    // before line `from`, wrapping around the document; 0 when there is none
    // and -1 with `error` set when the pattern is invalid.
    std::function<std::int64_t(std::u16string_view pattern, std::int64_t from, bool forward,
                               std::u16string& error)>
        findLine;
};

struct ParsedRange {
    int addresses = 0;      // 0: none given, 1, or 2
    std::int64_t first = 0; // both equal with one address; first <= last
    std::int64_t last = 0;
    bool swapped = false; // a backward range, turned round
    std::size_t end = 0;  // where the text after the range starts
    std::u16string error; // vi's message; the range is unusable when set
};

// Reads the range at the start of `text` (after any ':' and blanks) and
// checks its lines against the document: 0 to lineCount.
ParsedRange ParseRange(std::u16string_view text, const AddressContext& context);

// Reads one address at `pos` (the destination of :m and :t); false when
// there is none or it is invalid, with `error` set when invalid.
bool ParseAddress(std::u16string_view text, std::size_t& pos, const AddressContext& context,
                  std::int64_t& line, std::u16string& error);

// The end of a pattern that starts at `pos` and ends at an unescaped
// `delimiter` or the end of the text.
std::size_t PatternEnd(std::u16string_view text, std::size_t pos, char16_t delimiter);

} // namespace zandrel::cmdline
