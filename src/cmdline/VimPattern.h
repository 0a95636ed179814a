// Vi's pattern language for the ex commands (:s, :g, /pattern/ addresses):
// Vim's magic syntax translated into a PCRE2 pattern, and a matcher over
// one line of text at a time with PCRE2's 16-bit code units, so the
// document's UTF-16 lines are matched as they come from the host.
// Portable: no <windows.h>.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "notation/Utf8.h"
#include "port/MessageBudget.h"

namespace zandrel::cmdline {

// A Vim pattern as PCRE2 reads it. `error` is empty when the translation
// worked, else vi's message for what is wrong ("E54: Unmatched \(").
struct TranslatedPattern {
    std::u16string pcre;
    enum class Case { kDefault, kIgnore, kMatch } caseMode = Case::kDefault; // \c, \C
    int groups = 0;                                                          // capturing groups
    std::u16string error;
};

// Translates `vim` (magic by default; \v, \m, \M, \V switch). `~` stands for
// `lastReplacement`, taken literally.
TranslatedPattern TranslateVimPattern(std::u16string_view vim, std::u16string_view lastReplacement = {});

// One match in a line: [begin, end) and the groups \1 to \9 (group 0 is the
// whole match); an unset group has begin == npos.
struct PatternMatch {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::array<std::size_t, 10> begin{};
    std::array<std::size_t, 10> end{};
};

// The most backtracking steps and the deepest nesting one match may take:
// a pattern that would backtrack for ever ends with vi's error instead.
constexpr std::uint32_t kPatternMatchLimit = 200000;
constexpr std::uint32_t kPatternDepthLimit = 5000;
constexpr std::uint32_t kPatternHeapLimitKiB = 16384;

class CompiledPattern {
public:
    // Translates and compiles `vim`; null with `error` set when either fails.
    // `ignoreCase` is the default a \c or \C in the pattern overrides. With
    // `steps`, every match takes its steps out of the budget's pattern steps
    // and fails as at PCRE2's limits when they run out.
    // With `acrossLines` the text matched holds several lines, each ended by
    // "\n": ^ and $ match at every line's start and end.
    static std::unique_ptr<CompiledPattern> Compile(std::u16string_view vim, bool ignoreCase,
                                                    std::u16string_view lastReplacement,
                                                    std::u16string& error, MessageBudget* steps = nullptr,
                                                    bool acrossLines = false);
    ~CompiledPattern();
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    enum class Result { kNoMatch, kMatch, kFailed };
    // The first match in `line` that starts at or after `start`; with
    // `notEmptyAt` set, an empty match at `start` does not count. kFailed
    // (with `error` set) when PCRE2 gives up, at its limits or otherwise.
    Result Find(std::u16string_view line, std::size_t start, bool notEmptyAtStart, PatternMatch& match,
                std::u16string& error) const;
    // Whether the line holds a match; kFailed as for Find.
    Result Test(std::u16string_view line, std::u16string& error) const;

    int groups() const { return groups_; }

private:
    CompiledPattern() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int groups_ = 0;
};

// Whether a Vim pattern matches a line break (\n), so that its matches may
// run on into the lines below; `repeated` when a multi (*, \+, \{) follows
// something in it, so that a match may run on over any number of lines.
bool MatchesLineBreak(std::u16string_view vim, bool* repeated = nullptr);

// A message text from ASCII (the message texts of the ex commands).
std::u16string Text(const char* ascii);

} // namespace zandrel::cmdline
