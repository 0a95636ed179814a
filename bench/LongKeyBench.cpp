// Counts that the document can hold, on long documents: dd then '.' with a
// count of a third of the lines, a macro that appends to a line and moves
// down replayed over every line (ending at the last, where j fails),
// :%normal with the same macro, and a two-character insertion repeated by
// '.' a third of the lines times, and under set vim the u and Ctrl+R of a
// '.' of 10 000 passes (each pass one host step). Each round checks that the key finished
// (every pass done, no stop notice), so the table shows what a key that
// runs whole costs: host messages per pass and passes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"
#include "cmdline/ExRun.h"

namespace zandrel::bench {
namespace {

bool Finished(const EngineOnModel& s) {
    return s.host.status.find(u"too many") == std::u16string::npos &&
           s.host.status.find(u"stopped") == std::u16string::npos;
}

std::int64_t EndingWith(const hostsim::HostModel& host, char16_t c) {
    std::int64_t n = 0;
    for (const auto& line : host.Lines())
        n += !line.text.empty() && line.text.back() == c;
    return n;
}

struct DotDd {
    explicit DotDd(std::int64_t lines) : lines(lines), s(Document(lines)) { s.Type(Keys(u"dd")); }
    std::uint64_t Round() {
        const std::int64_t passes = lines / 3;
        s.Type(Keys(Digits(static_cast<std::uint64_t>(passes)) + u"."));
        Check(Finished(s) && s.host.LineCount() == lines - 1 - passes, "the counted . did not finish");
        return static_cast<std::uint64_t>(passes);
    }
    std::int64_t lines;
    EngineOnModel s;
};

struct MacroEveryLine {
    MacroEveryLine(std::int64_t lines, bool normal) : lines(lines), normal(normal), s(Document(lines)) {
        s.Type(Keys(u"qaA;<Esc>jqugg"));
    }
    std::uint64_t Round() {
        if (normal)
            cmdline::RunExCommandLine(u"%normal @a", cmdline::ExTarget{s.port, s.vi.get(), &memory});
        else
            s.Type(Keys(Digits(static_cast<std::uint64_t>(lines) * 2) + u"@a"));
        Check(Finished(s) && EndingWith(s.host, u';') == lines, "the macro did not change every line");
        return static_cast<std::uint64_t>(lines);
    }
    std::int64_t lines;
    bool normal;
    EngineOnModel s;
    cmdline::ExMemory memory;
};

struct DotInsertion {
    explicit DotInsertion(std::int64_t lines) : lines(lines), s(Document(lines)) {
        s.Type(Keys(u"iab<Esc>"));
    }
    std::uint64_t Round() {
        const std::int64_t passes = lines / 3;
        const std::size_t before = s.host.Lines()[0].text.size();
        s.Type(Keys(Digits(static_cast<std::uint64_t>(passes)) + u"."));
        Check(Finished(s) && s.host.Lines()[0].text.size() == before + 2 * static_cast<std::size_t>(passes),
              "the counted . of the insertion did not finish");
        return static_cast<std::uint64_t>(passes);
    }
    std::int64_t lines;
    EngineOnModel s;
};

// Under set vim one u takes back the whole '.' of 10 000 insertions and
// Ctrl+R makes it again: a pass is one host undo or redo.
struct UndoOfDot {
    static constexpr std::uint64_t kPasses = 10000;
    explicit UndoOfDot(std::int64_t lines) : s(Document(lines)) {
        s.session.vim.vim = true;
        s.Type(Keys(u"iab<Esc>"));
        before = s.host.Lines()[0].text.size();
        s.Type(Keys(Digits(kPasses) + u"."));
        Check(s.host.Lines()[0].text.size() == before + 2 * kPasses, "the counted . did not finish");
    }
    std::uint64_t Round() {
        s.Type(Keys(u"u"));
        Check(Finished(s) && s.host.Lines()[0].text.size() == before, "u did not take back the whole .");
        s.Type(Keys(u"<C-r>"));
        Check(Finished(s) && s.host.Lines()[0].text.size() == before + 2 * kPasses,
              "Ctrl+R did not make the whole . again");
        return 2 * kPasses;
    }
    EngineOnModel s;
    std::size_t before = 0;
};

const RegisterWorkload kLongDotDd{
    {"long-dot-dd", "dd, then . counted a third of 300 000 lines (per pass)", "lines", 300000, 3000, false,
     [](std::int64_t n) { return MakeRun(std::make_unique<DotDd>(n), [](DotDd& d) { return d.Round(); }); }}};
const RegisterWorkload kLongMacro{{"long-macro", "qaA;<Esc>jq, then N@a over 300 000 lines (per line)",
                                   "lines", 300000, 3000, false, [](std::int64_t n) {
                                       return MakeRun(std::make_unique<MacroEveryLine>(n, false),
                                                      [](MacroEveryLine& m) { return m.Round(); });
                                   }}};
const RegisterWorkload kLongNormal{{"long-normal", ":%normal @a of A;<Esc>j on 300 000 lines (per line)",
                                    "lines", 300000, 3000, false, [](std::int64_t n) {
                                        return MakeRun(std::make_unique<MacroEveryLine>(n, true),
                                                       [](MacroEveryLine& m) { return m.Round(); });
                                    }}};
const RegisterWorkload kLongDotInsert{{"long-dot-insert", "iab<Esc>, then . counted a third of 300 000 lines",
                                       "lines", 300000, 3000, false, [](std::int64_t n) {
                                           return MakeRun(std::make_unique<DotInsertion>(n),
                                                          [](DotInsertion& d) { return d.Round(); });
                                       }}};

const RegisterWorkload kUndoOfDot{
    {"undo-dot", "set vim: iab<Esc>, 10000., then u and Ctrl+R of it (per host step)", "lines", 10000, 100,
     true, [](std::int64_t n) {
         return MakeRun(std::make_unique<UndoOfDot>(n), [](UndoOfDot& u) { return u.Round(); });
     }}};

} // namespace
} // namespace zandrel::bench
