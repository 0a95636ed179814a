// Text objects, operators with a two-key motion and counted insertions on the
// stand-in host: di( with the brackets far apart, ciw and dtx on a long line,
// yit and F that pass most of a long line, 3i with a long insertion. The
// workloads are registered for the table (bench/Workloads.h) and run as
// W/NAME/SIZE.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"

namespace zandrel::bench {
namespace {

// --- di( across many lines ----------------------------------------------------------

// di( with the caret in the middle of `lines` lines between "f(" and ")":
// the object's search reads every line between the brackets once.
struct DeleteInsideFar {
    explicit DeleteInsideFar(std::int64_t lines) : lines(lines), s(Text(lines)), keys(Keys(u"di(")) {
        s.host.SetCaret(Position{3, static_cast<std::int32_t>(lines / 2)});
    }
    static std::u16string Text(std::int64_t lines) { return u"call(\r\n" + Document(lines) + u"\r\n);"; }
    std::uint64_t Round() {
        s.Type(keys);
        Check(s.host.LineCount() == 2 && s.host.LineLength(0) == 5, "di( did not delete the lines inside");
        return keys.size();
    }
    std::int64_t lines;
    EngineOnModel s;
    std::vector<KeyStroke> keys;
};

const RegisterWorkload kDiFar{
    {"di-far", "di( with the brackets 10 000 lines apart", "lines", 10000, 100, false, [](std::int64_t n) {
         return MakeRun(std::make_unique<DeleteInsideFar>(n), [](DeleteInsideFar& d) { return d.Round(); });
     }}};

// --- ciw and dtx on a long line ------------------------------------------------------

// ciwX<Esc> 100 times at places spread along a line of `units` words.
struct ChangeWordOnLongLine {
    explicit ChangeWordOnLongLine(std::int64_t units)
        : units(units), s(WordLine(static_cast<std::size_t>(units))), keys(Keys(u"ciwX<Esc>")) {}
    std::uint64_t Round() {
        for (int i = 0; i < 100; ++i) {
            s.host.SetCaret(Position{static_cast<std::int32_t>((units / 101) * (i + 1) % units), 0});
            s.Type(keys);
            const Position caret = s.host.Caret();
            Check(caret.column > 0 &&
                      s.host.Lines()[0].text[static_cast<std::size_t>(caret.column - 1)] == u'X',
                  "ciw did not change the word to X");
        }
        return 100 * keys.size();
    }
    std::int64_t units;
    EngineOnModel s;
    std::vector<KeyStroke> keys;
};

const RegisterWorkload kCiwLine{
    {"ciw-line", "ciwX<Esc> on a 1 MB line", "units", 1 << 20, (1 << 20) / 100, true, [](std::int64_t n) {
         return MakeRun(std::make_unique<ChangeWordOnLongLine>(n),
                        [](ChangeWordOnLongLine& c) { return c.Round(); });
     }}};

// A line of words with an x every 64 units.
std::u16string LineWithXs(std::int64_t units) {
    std::u16string line = WordLine(static_cast<std::size_t>(units));
    for (std::size_t i = 63; i < line.size(); i += 64)
        line[i] = u'x';
    return line;
}

// dtx 100 times from places spread along the line: each cuts up to the next x.
struct DeleteTillOnLongLine {
    explicit DeleteTillOnLongLine(std::int64_t units)
        : units(units), s(LineWithXs(units)), keys(Keys(u"dtx")) {}
    std::uint64_t Round() {
        const std::int32_t start = s.host.LineLength(0);
        for (int i = 0; i < 100; ++i) {
            s.host.SetCaret(Position{static_cast<std::int32_t>((units / 200) * (i + 1)), 0});
            s.Type(keys);
        }
        Check(s.host.LineLength(0) < start, "dtx did not delete");
        return 100 * keys.size();
    }
    std::int64_t units;
    EngineOnModel s;
    std::vector<KeyStroke> keys;
};

const RegisterWorkload kDtxLine{
    {"dtx-line", "dtx on a 1 MB line", "units", 1 << 20, (1 << 20) / 100, false, [](std::int64_t n) {
         return MakeRun(std::make_unique<DeleteTillOnLongLine>(n),
                        [](DeleteTillOnLongLine& d) { return d.Round(); });
     }}};

// --- yit and F far along a long line ---------------------------------------------------

// Keys typed 10 times, each time from the same caret, that take the caret to
// the same place.
struct KeysFromCaret {
    KeysFromCaret(const std::u16string& text, const char16_t* keys, Position from, Position to,
                  const char* failure)
        : s(text), keys(Keys(keys)), from(from), to(to), failure(failure) {}
    std::uint64_t Round() {
        for (int i = 0; i < 10; ++i) {
            s.host.SetCaret(from);
            s.Type(keys);
            Check(s.host.Caret() == to, failure);
        }
        return 10 * keys.size();
    }
    EngineOnModel s;
    std::vector<KeyStroke> keys;
    Position from, to;
    const char* failure;
};

// yit from the middle of a line of `units` units that one element takes up,
// <a> at its start and </a> at its end: the search passes half the line back
// to the open tag and half forward to the close tag.
const RegisterWorkload kYitLine{
    {"yit-line", "yit in the middle of a 1 MB element", "units", 1 << 20, (1 << 20) / 100, true,
     [](std::int64_t n) {
         const auto middle = static_cast<std::int32_t>(n / 2);
         return MakeRun(std::make_unique<KeysFromCaret>(
                            u"<a>" + WordLine(static_cast<std::size_t>(n)) + u"</a>", u"yit",
                            Position{middle, 0}, Position{3, 0}, "yit did not go to the element's text"),
                        [](KeysFromCaret& k) { return k.Round(); });
     }}};

// Fq from the end of a line of `units` units whose one q is its first unit:
// the find looks at the whole line back from the caret.
const RegisterWorkload kFFarLine{
    {"F-far-line", "Fq back over a 1 MB line", "units", 1 << 20, (1 << 20) / 100, true, [](std::int64_t n) {
         return MakeRun(std::make_unique<KeysFromCaret>(u"q" + WordLine(static_cast<std::size_t>(n)), u"Fq",
                                                        Position{static_cast<std::int32_t>(n), 0},
                                                        Position{0, 0}, "Fq did not go to the line's start"),
                        [](KeysFromCaret& k) { return k.Round(); });
     }}};

// --- a counted insertion ----------------------------------------------------------------

// 3i, `units` typed characters (lines of 100), Esc: the Esc inserts the text
// twice more through the replay of insertions.
struct CountedInsertion {
    explicit CountedInsertion(std::int64_t units) : units(units), s(Document(1000)) {
        std::u16string text;
        for (std::int64_t i = 0; i < units; ++i)
            text.push_back((i + 1) % 100 == 0 ? u'\n' : static_cast<char16_t>(u'a' + i % 26));
        keys = Keys(u"3i" + text + u"<Esc>");
        s.host.SetCaret(Position{3, 500});
        linesBefore = s.host.LineCount();
    }
    std::uint64_t Round() {
        s.Type(keys);
        Check(s.host.LineCount() == linesBefore + 3 * (units / 100), "3i did not insert three copies");
        return keys.size();
    }
    std::int64_t units;
    EngineOnModel s;
    std::vector<KeyStroke> keys;
    std::int32_t linesBefore = 0;
};

const RegisterWorkload kCountInsert{
    {"count-insert", "3i, a 10 000-character insertion, Esc", "units", 10000, 100, false, [](std::int64_t n) {
         return MakeRun(std::make_unique<CountedInsertion>(n), [](CountedInsertion& c) { return c.Round(); });
     }}};

} // namespace
} // namespace zandrel::bench
