// Motions through the engine against the stand-in host's model, in one
// process: word motions on a long minified line and on ordinary code, long
// counted vertical moves, f/t on a long line, n after a search, and the
// status line sent after every key. The workloads are registered for the
// table (bench/Workloads.h); the Google Benchmarks below them compare the
// word motion with and without the lines it keeps for one key.
//
// Run: zandrel_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"

namespace zandrel::bench {
namespace {

// --- word motions ----------------------------------------------------------

// One key (w, b or e) at a time across a document, from its start (b: its
// end) at every round; a round is far shorter than the document, so every
// key must move the caret on, or the workload fails.
struct WordKeys {
    WordKeys(const std::u16string& text, const std::u16string& key, std::uint64_t perRound)
        : s(text), keys(Keys(key)), backward(key == u"b"), perRound(perRound) {
        const std::int32_t last = s.host.LineCount() - 1;
        home = backward ? Position{s.host.LineLength(last), last} : Position{0, 0};
    }
    std::uint64_t Round() {
        s.host.SetCaret(home);
        for (std::uint64_t i = 0; i < perRound; ++i) {
            const Position before = s.host.Caret();
            s.Type(keys);
            const Position after = s.host.Caret();
            Check(backward ? hostsim::Before(after, before) : hostsim::Before(before, after),
                  "the word motion did not move");
        }
        return perRound;
    }
    EngineOnModel s;
    std::vector<KeyStroke> keys;
    bool backward;
    std::uint64_t perRound;
    Position home{0, 0};
};

std::unique_ptr<Run> PrepareWordKeys(const std::u16string& text, const std::u16string& key,
                                     std::uint64_t perRound) {
    return MakeRun(std::make_unique<WordKeys>(text, key, perRound), [](WordKeys& w) { return w.Round(); });
}

const RegisterWorkload kWCode{{"w-code", "w on ordinary code", "lines", 100000, 1000, true,
                               [](std::int64_t n) { return PrepareWordKeys(Code(n), u"w", 2000); }}};
const RegisterWorkload kBCode{{"b-code", "b on ordinary code", "lines", 100000, 1000, true,
                               [](std::int64_t n) { return PrepareWordKeys(Code(n), u"b", 2000); }}};
const RegisterWorkload kECode{{"e-code", "e on ordinary code", "lines", 100000, 1000, true,
                               [](std::int64_t n) { return PrepareWordKeys(Code(n), u"e", 2000); }}};
const RegisterWorkload kWLine{
    {"w-line", "w on a 1 MB minified line", "units", 1 << 20, (1 << 20) / 100, true,
     [](std::int64_t n) { return PrepareWordKeys(MinifiedLine(static_cast<std::size_t>(n)), u"w", 200); }}};
const RegisterWorkload kBLine{
    {"b-line", "b on a 1 MB minified line", "units", 1 << 20, (1 << 20) / 100, true,
     [](std::int64_t n) { return PrepareWordKeys(MinifiedLine(static_cast<std::size_t>(n)), u"b", 200); }}};
const RegisterWorkload kELine{
    {"e-line", "e on a 1 MB minified line", "units", 1 << 20, (1 << 20) / 100, true,
     [](std::int64_t n) { return PrepareWordKeys(MinifiedLine(static_cast<std::size_t>(n)), u"e", 200); }}};

// --- vertical moves ----------------------------------------------------------

// "Nj" then "Nk" from line 0 of a document of `lines` lines of code. A unit
// is one command (Nj or Nk, digits included), or with perLine one line moved.
struct CountedLines {
    CountedLines(std::int64_t lines, std::uint64_t count, bool perLine)
        : s(Code(lines)), down(Keys(Digits(count) + u"j")), up(Keys(Digits(count) + u"k")), count(count),
          perLine(perLine) {
        s.host.SetCaret(Position{6, 0});
        Check(static_cast<std::uint64_t>(lines) > count, "the document is shorter than the move");
    }
    std::uint64_t Round() {
        s.Type(down);
        Check(s.host.Caret().line == static_cast<std::int32_t>(count), "Nj did not reach its line");
        s.Type(up);
        Check(s.host.Caret() == Position{6, 0}, "Nk did not come back to the column it left");
        return perLine ? 2 * count : 2;
    }
    EngineOnModel s;
    std::vector<KeyStroke> down, up;
    std::uint64_t count;
    bool perLine;
};

// The document's size changes; the count stays 10 000.
const RegisterWorkload k10000j{
    {"10000j", "10000j then 10000k on code (per command)", "lines", 1200000, 12000, true, [](std::int64_t n) {
         return MakeRun(std::make_unique<CountedLines>(n, 10000, false),
                        [](CountedLines& c) { return c.Round(); });
     }}};
// The count changes on a document of 100 000 lines; a key here is a line
// moved, whose cost must not depend on the count.
const RegisterWorkload kCountJ{{"count-j", "Nj then Nk on 100 000 lines (per line moved)", "count", 10000,
                                100, true, [](std::int64_t n) {
                                    return MakeRun(std::make_unique<CountedLines>(100000, n, true),
                                                   [](CountedLines& c) { return c.Round(); });
                                }}};

// --- f and t -------------------------------------------------------------------

// f; (or lt;) across a minified line, then back to its start.
struct FindKeys {
    FindKeys(std::size_t units, const std::u16string& notation)
        : s(MinifiedLine(units)), keys(Keys(notation)) {}
    std::uint64_t Round() {
        s.host.SetCaret(Position{0, 0});
        for (int i = 0; i < 100; ++i) {
            const Position before = s.host.Caret();
            s.Type(keys);
            Check(hostsim::Before(before, s.host.Caret()), "the find did not move the caret");
        }
        return 100 * keys.size();
    }
    EngineOnModel s;
    std::vector<KeyStroke> keys;
};

const RegisterWorkload kFLine{
    {"f-line", "f; on a 1 MB minified line", "units", 1 << 20, (1 << 20) / 100, true, [](std::int64_t n) {
         return MakeRun(std::make_unique<FindKeys>(static_cast<std::size_t>(n), u"f;"),
                        [](FindKeys& f) { return f.Round(); });
     }}};
const RegisterWorkload kTLine{
    {"t-line", "lt; on a 1 MB minified line", "units", 1 << 20, (1 << 20) / 100, true, [](std::int64_t n) {
         return MakeRun(std::make_unique<FindKeys>(static_cast<std::size_t>(n), u"lt;"),
                        [](FindKeys& f) { return f.Round(); });
     }}};

// --- n after a search ------------------------------------------------------------

// The find bar's search for "total" (0x835, forward), then n, n, n ... The
// word is on two of every nine lines; the search goes round at the end.
struct SearchAgain {
    explicit SearchAgain(std::int64_t lines) : s(Code(lines)), n(Keys(u"n")) {
        const std::u16string pattern = u"total";
        s.host.Send(host::HM_FIND, hostsim::findflag::Forward | hostsim::findflag::MatchCase,
                    reinterpret_cast<std::intptr_t>(pattern.c_str()));
    }
    std::uint64_t Round() {
        for (int i = 0; i < 1000; ++i) {
            const Position before = s.host.Caret();
            s.Type(n);
            Check(s.host.Caret() != before, "n did not move to the next match");
        }
        return 1000;
    }
    EngineOnModel s;
    std::vector<KeyStroke> n;
};

const RegisterWorkload kSearch{
    {"n-search", "n after a search on code", "lines", 100000, 1000, true, [](std::int64_t lines) {
         return MakeRun(std::make_unique<SearchAgain>(lines), [](SearchAgain& a) { return a.Round(); });
     }}};

// --- a search that finds only where it started ---------------------------------

// * on a word that is once in the document, and n after a regular-expression
// search from the find bar that matches there alone: every search goes
// round the whole document back to the word it started from.
struct LoneMatch {
    LoneMatch(std::int64_t lines, bool regex) : s(u"zebra " + Code(lines)), again(Keys(regex ? u"n" : u"*")) {
        if (regex) {
            const std::u16string pattern = u"ze+bra";
            s.host.Send(host::HM_FIND, hostsim::findflag::Forward | hostsim::findflag::RegularExpressions,
                        reinterpret_cast<std::intptr_t>(pattern.c_str()));
        }
    }
    std::uint64_t Round() {
        for (int i = 0; i < 1000; ++i) {
            s.Type(again);
            Check(s.host.Caret() == Position{0, 0}, "the search did not come back to its only match");
        }
        return 1000;
    }
    EngineOnModel s;
    std::vector<KeyStroke> again;
};

const RegisterWorkload kLoneWord{{"star-once", "* on a word found once in the document", "lines", 100000,
                                  1000, true, [](std::int64_t lines) {
                                      return MakeRun(std::make_unique<LoneMatch>(lines, false),
                                                     [](LoneMatch& a) { return a.Round(); });
                                  }}};
const RegisterWorkload kLoneRegex{{"regex-once", "n after a regular expression found once in the document",
                                   "lines", 100000, 1000, true, [](std::int64_t lines) {
                                       return MakeRun(std::make_unique<LoneMatch>(lines, true),
                                                      [](LoneMatch& a) { return a.Round(); });
                                   }}};

// --- the status line ---------------------------------------------------------------

// The status line the engine sends after every key, here in VISUAL mode over
// three lines so that the selection's size is formatted too. The workload
// calls the status update (SendStatus) itself, without a key.
struct StatusLine {
    explicit StatusLine(std::int64_t lines) : s(Code(lines)) {
        s.host.SetCaret(Position{4, static_cast<std::int32_t>(lines / 2)});
        s.Type(Keys(u"v2jl"));
    }
    std::uint64_t Round() {
        for (int i = 0; i < 10000; ++i)
            s.vi->SendStatus();
        Check(s.host.status == u"-- VISUAL --\t\t(1, 3)", "the status line is not the VISUAL one");
        return 10000;
    }
    EngineOnModel s;
};

const RegisterWorkload kStatus{{"status", "SendStatus called directly (VISUAL, 3 lines)", "lines", 100000,
                                1000, true, [](std::int64_t lines) {
                                    return MakeRun(std::make_unique<StatusLine>(lines),
                                                   [](StatusLine& st) { return st.Round(); });
                                }}};

// --- the word motion with and without the lines kept for one key -----------------

void WordUncached(benchmark::State& state, const std::u16string& text) {
    WordKeys w(text, u"w", 1);
    w.s.session.options.lineCache = false;
    g_tally.Clear();
    std::uint64_t typed = 0;
    for (auto _ : state)
        typed += w.Round();
    using benchmark::Counter;
    state.counters["keys/s"] = Counter(static_cast<double>(typed), Counter::kIsRate);
    state.counters["msgs/key"] = Counter(static_cast<double>(g_tally.messages) / static_cast<double>(typed));
    state.counters["0x82f/key"] =
        Counter(static_cast<double>(g_tally.LineReads()) / static_cast<double>(typed));
}
// The keys of W/w-line and W/w-code asking the host for every character, as
// before the line reads were kept for the key.
void BM_w_MinifiedLine1MB_Uncached(benchmark::State& state) {
    WordUncached(state, MinifiedLine(1 << 20));
}
void BM_w_Code100kLines_Uncached(benchmark::State& state) {
    WordUncached(state, Code(100000));
}
BENCHMARK(BM_w_MinifiedLine1MB_Uncached)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_w_Code100kLines_Uncached)->Unit(benchmark::kMicrosecond);

// One counted w of range(1) word steps from the start of a document whose
// lines are range(0) units long (as many lines as the steps need): the time
// of one word step, and whether it grows with the length of the line. Each
// line is read once per key, so a line's copy is shared by the steps on it.
void CountedWordStep(benchmark::State& state, bool cached) {
    const auto units = static_cast<std::size_t>(state.range(0));
    const auto steps = static_cast<std::uint32_t>(state.range(1));
    const std::size_t lines = steps * 6 / units + 1;
    std::u16string text;
    for (std::size_t i = 0; i < lines; ++i) {
        if (i > 0) text += u"\r\n";
        text += WordLine(units);
    }
    EngineOnModel s(text);
    s.session.options.lineCache = cached;
    const auto keys = Keys(Digits(steps) + u"w");
    g_tally.Clear();
    std::uint64_t typed = 0;
    for (auto _ : state) {
        s.host.SetCaret(Position{0, 0});
        s.Type(keys);
        ++typed;
    }
    state.counters["per step"] =
        benchmark::Counter(static_cast<double>(steps),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["0x82f/key"] =
        benchmark::Counter(static_cast<double>(g_tally.LineReads()) / static_cast<double>(typed));
}
void BM_CountedWordStep(benchmark::State& state) {
    CountedWordStep(state, true);
}
BENCHMARK(BM_CountedWordStep)
    ->ArgNames({"units", "steps"})
    ->Args({1 << 10, 1000})
    ->Args({1 << 20, 1000})
    ->Args({1 << 10, 10000})
    ->Args({1 << 20, 10000})
    ->Unit(benchmark::kMicrosecond);

// The same counted w asking the host for every character: on a long line
// each step copies the line several times.
void BM_CountedWordStep_Uncached(benchmark::State& state) {
    CountedWordStep(state, false);
}
BENCHMARK(BM_CountedWordStep_Uncached)
    ->ArgNames({"units", "steps"})
    ->Args({1 << 10, 1000})
    ->Args({1 << 20, 100})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zandrel::bench
