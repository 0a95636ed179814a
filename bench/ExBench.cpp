// The range commands of the command line on long documents: :%s/x/y/g over
// 100 000 lines of which half hold two x's, :%s/x/y/ changing every one of
// 100 000 lines, :g/pat/d deleting 50 000 of 100 000 lines, and :%normal A;
// on 100 000 lines. Each round counts the lines it changed, so the table's
// keys/s is lines per second and its messages per key are host messages
// per changed line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"
#include "cmdline/ExRun.h"
#include "cmdline/VimPattern.h"

namespace zandrel::bench {
namespace {

// `lines` lines: the even ones "keep N x and x", the odd ones "drop N".
std::u16string Halves(std::int64_t lines) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(lines) * 24);
    for (std::int64_t i = 0; i < lines; ++i) {
        text += i % 2 == 0 ? u"keep " : u"drop ";
        text += Digits(static_cast<std::uint64_t>(i));
        if (i % 2 == 0) text += u" x and x";
        if (i + 1 < lines) text += u"\r\n";
    }
    return text;
}

// `lines` lines "line N x".
std::u16string EveryLine(std::int64_t lines) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(lines) * 16);
    for (std::int64_t i = 0; i < lines; ++i) {
        text += u"line " + Digits(static_cast<std::uint64_t>(i)) + u" x";
        if (i + 1 < lines) text += u"\r\n";
    }
    return text;
}

struct ExCommandRun {
    ExCommandRun(std::int64_t lines, std::u16string command, bool everyLine = false)
        : lines(lines), s(everyLine ? EveryLine(lines) : Halves(lines)), command(std::move(command)) {}
    // Every line changed: its last character is `last` afterwards.
    std::uint64_t EveryLineEndsWith(char16_t last) {
        cmdline::RunExCommandLine(command, cmdline::ExTarget{s.port, s.vi.get(), &memory});
        Check(s.host.LineCount() == lines && s.host.Lines()[0].text.back() == last &&
                  s.host.Lines().back().text.back() == last,
              "the command did not change every line");
        s.host.ClearTrace();
        return static_cast<std::uint64_t>(lines);
    }
    std::uint64_t Substitute() {
        cmdline::RunExCommandLine(command, cmdline::ExTarget{s.port, s.vi.get(), &memory});
        Check(s.host.Lines()[0].text.str().find(u'y') != std::u16string::npos, ":%s did not substitute");
        s.host.ClearTrace();
        return static_cast<std::uint64_t>((lines + 1) / 2);
    }
    std::uint64_t Delete() {
        cmdline::RunExCommandLine(command, cmdline::ExTarget{s.port, s.vi.get(), &memory});
        Check(s.host.LineCount() == (lines + 1) / 2, ":g/drop/d did not delete half the lines");
        s.host.ClearTrace();
        return static_cast<std::uint64_t>(lines / 2);
    }
    std::int64_t lines;
    EngineOnModel s;
    std::u16string command;
    cmdline::ExMemory memory;
};

const RegisterWorkload kSubstitute{{"ex-s", ":%s/x/y/g on 100 000 lines, 50 000 of them changed", "lines",
                                    100000, 1000, false, [](std::int64_t n) {
                                        return MakeRun(std::make_unique<ExCommandRun>(n, u"%s/x/y/g"),
                                                       [](ExCommandRun& r) { return r.Substitute(); });
                                    }}};
const RegisterWorkload kSubstituteAll{{"ex-s-all", ":%s/x/y/ on 100 000 lines, every one changed", "lines",
                                       100000, 1000, false, [](std::int64_t n) {
                                           return MakeRun(
                                               std::make_unique<ExCommandRun>(n, u"%s/x/y/", true),
                                               [](ExCommandRun& r) { return r.EveryLineEndsWith(u'y'); });
                                       }}};
const RegisterWorkload kNormal{
    {"ex-normal", ":%normal A; on 100 000 lines", "lines", 100000, 1000, false, [](std::int64_t n) {
         return MakeRun(std::make_unique<ExCommandRun>(n, u"%normal A;", true),
                        [](ExCommandRun& r) { return r.EveryLineEndsWith(u';'); });
     }}};
const RegisterWorkload kGlobalDelete{{"ex-g-d", ":g/drop/d deleting 50 000 of 100 000 lines", "lines", 100000,
                                      1000, false, [](std::int64_t n) {
                                          return MakeRun(std::make_unique<ExCommandRun>(n, u"g/drop/d"),
                                                         [](ExCommandRun& r) { return r.Delete(); });
                                      }}};

// A pattern of `units` unclosed '[' (a long mapping or command line can
// hold one): each reads as a literal '['.
struct BracketPattern {
    explicit BracketPattern(std::int64_t units) : pattern(static_cast<std::size_t>(units), u'[') {}
    std::uint64_t Translate() {
        const cmdline::TranslatedPattern t = cmdline::TranslateVimPattern(pattern);
        Check(t.error.empty() && t.pcre.size() == 2 * pattern.size(),
              "the brackets did not read as literals");
        return pattern.size();
    }
    std::u16string pattern;
};

// :s/a\(.*b\)\@!/x/g on one line of `units` letters: every match backtracks
// over the rest of the line, and the command line's steps run out (E363).
struct BacktrackingSubstitute {
    explicit BacktrackingSubstitute(std::int64_t units)
        : s(std::u16string(static_cast<std::size_t>(units), u'a')) {}
    std::uint64_t Refused() {
        cmdline::RunExCommandLine(u"s/a\\(.*b\\)\\@!/x/g", cmdline::ExTarget{s.port, s.vi.get(), &memory});
        Check(s.host.Lines()[0].text.str().find(u'x') == std::u16string::npos, ":s changed the line");
        return 1;
    }
    EngineOnModel s;
    cmdline::ExMemory memory;
};

const RegisterWorkload kBrackets{{"pattern-brackets", "translating a pattern of 500 000 unclosed '['",
                                  "units", 500000, 5000, true, [](std::int64_t n) {
                                      return MakeRun(std::make_unique<BracketPattern>(n),
                                                     [](BracketPattern& r) { return r.Translate(); });
                                  }}};
const RegisterWorkload kBacktracking{
    {"ex-s-backtrack", ":s/a\\(.*b\\)\\@!/x/g on a line of 40 000 letters (refused)", "commands", 40000, 400,
     true, [](std::int64_t n) {
         return MakeRun(std::make_unique<BacktrackingSubstitute>(n),
                        [](BacktrackingSubstitute& r) { return r.Refused(); });
     }}};

} // namespace
} // namespace zandrel::bench
