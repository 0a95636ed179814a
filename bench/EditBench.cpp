// Editing throughput of the engine on the stand-in host: dd and '.' on a
// long document, x on a long line, a 10 000-character insertion captured and
// replayed by '.', and '.' after many earlier changes. The workloads are
// registered for the table (bench/Workloads.h) and run as W/NAME/SIZE.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"

namespace zandrel::bench {
namespace {

constexpr std::int64_t kTimes = 10000;

// --- dd and '.' --------------------------------------------------------------------

// dd (or dd once, then '.') typed `times` times from the middle of a
// document of `lines` lines: 10 000 times on 100 000 lines, half the lines
// on a short document.
struct DeleteLines {
    DeleteLines(std::int64_t lines, bool repeat)
        : lines(lines), times(std::min(kTimes, lines / 2)), s(Document(lines)), dd(Keys(u"dd")),
          dot(Keys(u".")), repeat(repeat) {
        s.host.SetCaret(Position{3, static_cast<std::int32_t>(std::min(lines / 2, lines - times - 2))});
        if (repeat) s.Type(dd);
    }
    std::uint64_t Round() {
        for (std::int64_t i = 0; i < times; ++i)
            s.Type(repeat ? dot : dd);
        Check(s.host.LineCount() == lines - times - (repeat ? 1 : 0), "dd did not delete the lines");
        return static_cast<std::uint64_t>(times) * (repeat ? 1 : 2);
    }
    std::int64_t lines, times;
    EngineOnModel s;
    std::vector<KeyStroke> dd, dot;
    bool repeat;
};

const RegisterWorkload kDd{
    {"dd", "dd x 10 000 on a 100 000-line document", "lines", 100000, 1000, false, [](std::int64_t n) {
         return MakeRun(std::make_unique<DeleteLines>(n, false), [](DeleteLines& d) { return d.Round(); });
     }}};
const RegisterWorkload kDotDd{{"dot-dd", "dd, then . x 10 000 on a 100 000-line document", "lines", 100000,
                               1000, false, [](std::int64_t n) {
                                   return MakeRun(std::make_unique<DeleteLines>(n, true),
                                                  [](DeleteLines& d) { return d.Round(); });
                               }}};

// --- x -----------------------------------------------------------------------------------

// x typed 10 000 times at the start of a 12 000-character line in the middle
// of a document of `lines` lines.
struct DeleteCharacters {
    explicit DeleteCharacters(std::int64_t lines)
        : line(static_cast<std::int32_t>(lines / 2)), x(Keys(u"x")) {
        std::u16string text = Document(line);
        text += u"\r\n" + WordLine(12000) + u"\r\n";
        text += Document(lines - line - 1);
        s = std::make_unique<EngineOnModel>(text);
        s->host.SetCaret(Position{0, line});
    }
    std::uint64_t Round() {
        for (std::int64_t i = 0; i < kTimes; ++i)
            s->Type(x);
        Check(s->host.LineLength(line) == 12000 - kTimes, "x did not delete the characters");
        return kTimes;
    }
    std::int32_t line;
    std::unique_ptr<EngineOnModel> s;
    std::vector<KeyStroke> x;
};

const RegisterWorkload kX{{"x", "x x 10 000 on a long line of a 100 000-line document", "lines", 100000, 1000,
                           false, [](std::int64_t n) {
                               return MakeRun(std::make_unique<DeleteCharacters>(n),
                                              [](DeleteCharacters& d) { return d.Round(); });
                           }}};

// --- a long insertion and its '.' ----------------------------------------------------

// `units` typed characters in lines of 100, as typed keys.
std::u16string Insertion(std::int64_t units) {
    std::u16string text;
    for (std::int64_t i = 0; i < units; ++i)
        text.push_back((i + 1) % 100 == 0 ? u'\n' : static_cast<char16_t>(u'a' + i % 26));
    return text;
}

// Typing the insertion in INSERT mode in the middle of 100 000 lines; the
// capture at Esc reads it back once.
struct TypeInsertion {
    explicit TypeInsertion(std::int64_t units)
        : units(units), s(Document(100000)), typed(Keys(Insertion(units) + u"<Esc>")) {
        s.host.SetCaret(Position{3, 50000});
        s.Type(Keys(u"i"));
    }
    std::uint64_t Round() {
        s.Type(typed);
        const std::size_t lineBreaks = static_cast<std::size_t>(units / 100);
        // The host's CR LF for every Enter: one more unit each.
        Check(s.vi->changeList().back().text.size() == static_cast<std::size_t>(units) + lineBreaks,
              "the capture lost text");
        return typed.size();
    }
    std::int64_t units;
    EngineOnModel s;
    std::vector<KeyStroke> typed;
};

// '.' replaying the recorded insertion; a key here is one replayed unit.
struct ReplayInsertion {
    explicit ReplayInsertion(std::int64_t units) : units(units), s(Document(100000)), dot(Keys(u".")) {
        s.host.SetCaret(Position{3, 50000});
        s.Type(Keys(u"i" + Insertion(units) + u"<Esc>"));
        linesBefore = s.host.LineCount();
    }
    std::uint64_t Round() {
        s.Type(dot);
        Check(s.host.LineCount() == linesBefore + units / 100, "'.' did not replay the insertion");
        return static_cast<std::uint64_t>(units);
    }
    std::int64_t units;
    EngineOnModel s;
    std::vector<KeyStroke> dot;
    std::int32_t linesBefore = 0;
};

const RegisterWorkload kInsert{{"insert", "a 10 000-character insertion typed, then Esc", "units", kTimes,
                                kTimes / 100, false, [](std::int64_t n) {
                                    return MakeRun(std::make_unique<TypeInsertion>(n),
                                                   [](TypeInsertion& t) { return t.Round(); });
                                }}};
const RegisterWorkload kInsertDot{{"insert-dot", ". of that insertion (per replayed unit)", "units", kTimes,
                                   kTimes / 100, false, [](std::int64_t n) {
                                       return MakeRun(std::make_unique<ReplayInsertion>(n),
                                                      [](ReplayInsertion& r) { return r.Round(); });
                                   }}};

// <Right> 1000 times in INSERT mode on a long minified line, nothing typed:
// every special key captures the text typed since the last one, here none.
struct InsertModeArrows {
    explicit InsertModeArrows(std::int64_t units)
        : s(MinifiedLine(static_cast<std::size_t>(units))), right(Keys(u"<Right>")) {
        s.Type(Keys(u"i"));
    }
    std::uint64_t Round() {
        for (int i = 0; i < 1000; ++i)
            s.Type(right);
        Check(s.host.Caret() == Position{1000, 0}, "<Right> did not move the caret");
        s.host.SetCaret(Position{0, 0});
        s.vi->AnchorInsertion();
        return 1000;
    }
    EngineOnModel s;
    std::vector<KeyStroke> right;
};

const RegisterWorkload kInsertRight{{"insert-right", "<Right> in INSERT mode on a 1 MB line", "units",
                                     1 << 20, (1 << 20) / 100, true, [](std::int64_t n) {
                                         return MakeRun(std::make_unique<InsertModeArrows>(n),
                                                        [](InsertModeArrows& a) { return a.Round(); });
                                     }}};

// --- '.' after many earlier changes ----------------------------------------------------

// dw, then '.' 1000 times on one line, after `earlier` changes (x) made
// before: the cost of '.' must not grow with them.
struct RepeatAfterChanges {
    explicit RepeatAfterChanges(std::int64_t earlier) : dot(Keys(u".")) {
        std::u16string line;
        for (int i = 0; i < 2000; ++i)
            line += u"word ";
        s = std::make_unique<EngineOnModel>(Document(100) + u"\r\n" + line);
        s->host.SetCaret(Position{0, 0});
        const auto x = Keys(u"x");
        for (std::int64_t i = 0; i < earlier; ++i)
            s->Type(x);
        s->host.SetCaret(Position{0, 100});
        s->Type(Keys(u"0dw"));
    }
    std::uint64_t Round() {
        const std::int32_t before = s->host.LineLength(100);
        for (int i = 0; i < 1000; ++i)
            s->Type(dot);
        Check(s->host.LineLength(100) == before - 5000, "'.' did not delete the words");
        return 1000;
    }
    std::unique_ptr<EngineOnModel> s;
    std::vector<KeyStroke> dot;
};

const RegisterWorkload kDotAfter{{"dot-after", ". of dw after 10 000 earlier changes", "changes", kTimes,
                                  kTimes / 100, false, [](std::int64_t n) {
                                      return MakeRun(std::make_unique<RepeatAfterChanges>(n),
                                                     [](RepeatAfterChanges& r) { return r.Round(); });
                                  }}};

} // namespace
} // namespace zandrel::bench
