// Edits on one very long line (4 million units, 3.2 million for the macro)
// in the middle of a short document: x, typing, a macro replayed with @@
// that edits both ends of the line, a line break typed into its middle and
// joined again, and yy. What the stand-in host does for each edit must cost
// what the edit changes, not the line's length. The workloads are
// registered for the table (bench/Workloads.h) and run as W/NAME/SIZE.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"

namespace zandrel::bench {
namespace {

// A document of 20 short lines, then a line of `units` units of words, then
// 20 more; the caret in the middle of the long line.
struct LongLine {
    explicit LongLine(std::int64_t units)
        : units(static_cast<std::size_t>(units)),
          s(Document(20) + u"\r\n" + WordLine(static_cast<std::size_t>(units)) + u"\r\n" + Document(20)) {
        Middle();
    }
    void Middle() { s.host.SetCaret(Position{static_cast<std::int32_t>(units / 2), kLine}); }
    std::size_t Length() const { return static_cast<std::size_t>(s.host.LineLength(kLine)); }

    static constexpr std::int32_t kLine = 20;
    std::size_t units;
    EngineOnModel s;
};

// x 1000 times in the middle of the line.
struct DeleteInLongLine : LongLine {
    using LongLine::LongLine;
    std::uint64_t Round() {
        const std::size_t before = Length();
        for (int i = 0; i < 1000; ++i)
            s.Type(x);
        Check(Length() == before - 1000, "x did not delete the characters");
        return 1000;
    }
    std::vector<KeyStroke> x = Keys(u"x");
};

// 1000 characters typed in the middle of the line, then Esc.
struct TypeInLongLine : LongLine {
    using LongLine::LongLine;
    std::uint64_t Round() {
        const std::size_t before = Length();
        s.Type(typed);
        Check(Length() == before + 1000, "the typed characters are not in the line");
        return typed.size();
    }
    std::vector<KeyStroke> typed = Keys(u"i" + std::u16string(1000, u'q') + u"<Esc>");
};

// A macro that puts a character at the line's start and one at its end,
// replayed with @@ 500 times.
struct MacroAtBothEnds : LongLine {
    explicit MacroAtBothEnds(std::int64_t units) : LongLine(units) { s.Type(Keys(u"qa0i(<Esc>$a)<Esc>q@a")); }
    std::uint64_t Round() {
        const std::size_t before = Length();
        for (int i = 0; i < 500; ++i)
            s.Type(again);
        Check(Length() == before + 1000, "@@ did not replay the macro");
        return 1000;
    }
    std::vector<KeyStroke> again = Keys(u"@@");
};

// A line break typed into the middle of the line and joined again (J, which
// puts a space where the break was): i, Enter, Esc, k, J, 100 times.
struct SplitAndJoin : LongLine {
    using LongLine::LongLine;
    std::uint64_t Round() {
        const std::int32_t lines = s.host.LineCount();
        for (int i = 0; i < 100; ++i)
            s.Type(keys);
        Check(s.host.LineCount() == lines && s.host.Caret().line == kLine,
              "the line was not split and joined");
        return 100 * keys.size();
    }
    std::vector<KeyStroke> keys = Keys(u"i<CR><Esc>kJ");
};

// yy 20 times: the whole line to the clipboard each time.
struct YankLongLine : LongLine {
    using LongLine::LongLine;
    std::uint64_t Round() {
        for (int i = 0; i < 20; ++i)
            s.Type(yy);
        std::u16string yanked;
        Check(s.host.clipboard().GetText(yanked) && yanked.size() > units, "yy did not yank the line");
        return 40;
    }
    std::vector<KeyStroke> yy = Keys(u"yy");
};

template <typename T> Workload LongLineWorkload(const char* name, const char* what, std::int64_t units) {
    return {name, what, "units", units, units / 100, false, [](std::int64_t n) {
                return MakeRun(std::make_unique<T>(n), [](T& t) { return t.Round(); });
            }};
}

constexpr std::int64_t kFour = 4000000;
const RegisterWorkload kLongX{
    LongLineWorkload<DeleteInLongLine>("long-x", "x x 1000 in the middle of a 4 M-unit line", kFour)};
const RegisterWorkload kLongType{LongLineWorkload<TypeInLongLine>(
    "long-type", "1000 characters typed in the middle of a 4 M-unit line", kFour)};
const RegisterWorkload kLongMacro{LongLineWorkload<MacroAtBothEnds>(
    "long-@@", "@@ x 500 of a macro editing both ends of a 3.2 M-unit line", 3200000)};
const RegisterWorkload kLongSplit{LongLineWorkload<SplitAndJoin>(
    "long-split", "i<CR><Esc>kJ x 100 in the middle of a 4 M-unit line", kFour)};
const RegisterWorkload kLongYank{
    LongLineWorkload<YankLongLine>("long-yy", "yy x 20 of a 4 M-unit line", kFour)};

} // namespace
} // namespace zandrel::bench
