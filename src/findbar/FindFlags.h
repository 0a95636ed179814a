// The find options, their bits in the find flags (host/FindFlags.h), and the
// small decisions of a search that need no window. Portable: no <windows.h>.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/FindFlags.h"
#include "resources/resource.h"

namespace zandrel::findbar {

namespace findflag = ::host::findflag;

// The find options, in the toolbar's order.
enum FindOption : int {
    kIncrementalSearch = 0,
    kSearchAllDocuments,
    kMatchCase,
    kUseRegularExpressions,
    kUseEscapeSequence,
    kSearchOnlyWord,
    kMoveToStartEnd,
    kFindOptionCount
};
using FindOptions = std::array<bool, kFindOptionCount>;

// The one table of the find options: the toggle button that shows each and
// its bit in the find flags (incremental search has none: it is the setting
// "Incremental").
struct FindOptionRow {
    FindOption option;
    int button;
    std::uint32_t flag;
};
constexpr FindOptionRow kFindOptions[] = {
    {kIncrementalSearch, IDC_INCREMENTAL, 0},
    {kSearchAllDocuments, IDC_SEARCH_ALL, findflag::SearchAll},
    {kMatchCase, IDC_MATCH_CASE, findflag::MatchCase},
    {kUseRegularExpressions, IDC_REGEX, findflag::RegularExpressions},
    {kUseEscapeSequence, IDC_ESCAPE_SEQUENCE, findflag::EscapeSequence},
    {kSearchOnlyWord, IDC_ONLY_WORD, findflag::OnlyWord},
    {kMoveToStartEnd, IDC_MOVE_TO_END, findflag::MoveToStartEnd},
};
static_assert(sizeof kFindOptions / sizeof kFindOptions[0] == kFindOptionCount);

// The row of a toggle button, or null.
const FindOptionRow* FindOptionOfButton(int button);

// The flags for a search: the kept bits of `current`, the direction bit and
// one bit per option that is on; every other bit cleared.
std::uint32_t RebuildFindFlags(std::uint32_t current, bool forward, const FindOptions& options);

// Sets the options that have a bit from a stored flag word, when the bar is
// created; incremental search keeps its value.
void ApplyFindFlags(std::uint32_t flags, FindOptions& options);

// Find next keeps the direction the search was started in ('/' forward,
// '?' backward); find previous goes the other way.
constexpr bool SearchesForward(bool next, bool startedForward) {
    return startedForward ? next : !next;
}

// An incremental search goes on from where the last one left the caret only
// while the text still begins with the last incremental pattern; otherwise
// the caret goes back to the search start point first.
template <typename Char>
bool ExtendsIncrementalPattern(std::basic_string_view<Char> text, std::basic_string_view<Char> pattern) {
    return text.substr(0, pattern.size()) == pattern;
}

} // namespace zandrel::findbar
