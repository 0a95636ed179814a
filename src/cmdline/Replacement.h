// The replacement of :s: & and \0 to \9 for the match and its groups, ~ for
// the previous replacement, \u \U \l \L \e \E for case, \r and \n for a
// line break, \t for a tab, and a backslash before any other character for
// that character (so an escaped delimiter is the delimiter). Portable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cmdline/VimPattern.h"

namespace zandrel::cmdline {

// The replacement with each magic ~ replaced by `previous` (the previous
// replacement, after its own ~ were replaced); what the next :s takes as ~.
std::u16string ResolveTilde(std::u16string_view replacement, std::u16string_view previous);

// Appends the replacement for one match in `line` to `out`; a line break is
// appended as CR LF. False, with `out` cut at `maxUnits`, when the result
// would grow beyond it.
bool ExpandReplacement(std::u16string_view replacement, std::u16string_view line, const PatternMatch& match,
                       std::u16string& out, std::size_t maxUnits);

// Case changes of \u \U \l \L: ASCII, Latin-1, Greek and Cyrillic letters.
char16_t ToUpper(char16_t c);
char16_t ToLower(char16_t c);

} // namespace zandrel::cmdline
