// The find flag word sent with every search (HM_FIND) and kept in the
// profile as "FindFlag", and the small decisions of a search that need no
// window. Portable: no <windows.h>.
#pragma once

#include <cstdint>
#include <string_view>

namespace zandrel::findbar {

namespace findflag {
constexpr std::uint32_t Forward = 0x00000001;
constexpr std::uint32_t MatchCase = 0x00000002;
constexpr std::uint32_t EscapeSequence = 0x00000004;
constexpr std::uint32_t Incremental = 0x00000020; // request only, never stored
constexpr std::uint32_t OnlyWord = 0x00000040;
constexpr std::uint32_t MoveToStartEnd = 0x00000080;
constexpr std::uint32_t RegularExpressions = 0x00000100;
constexpr std::uint32_t SearchAll = 0x00008000;
// Bits the toolbar does not show: taken over from the stored value unchanged.
constexpr std::uint32_t Kept = 0x01007C00;
} // namespace findflag

// The find options that have a bit in the flags (incremental search has
// none: it is the setting "Incremental").
struct FlagOptions {
    bool searchAll = false;
    bool matchCase = false;
    bool regularExpressions = false;
    bool escapeSequence = false;
    bool onlyWord = false;
    bool moveToStartEnd = false;
};

// The flags for a search: the kept bits of `current`, the direction bit and
// one bit per option that is on; every other bit cleared.
std::uint32_t RebuildFindFlags(std::uint32_t current, bool forward, const FlagOptions& options);

// The options a stored flag word sets when the bar is created.
FlagOptions OptionsFromFindFlags(std::uint32_t flags);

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
