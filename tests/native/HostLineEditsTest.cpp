// The stand-in host's edits inside lines and across line breaks: what it
// answers right after each (the text, HM_GET_LINE, display columns) and
// what undo and redo bring back, for edits that jump from one end of a line
// to the other, split lines and join them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "host/HostMessages.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"

namespace {

using host::Position;
using hostsim::HostModel;
using hostsim::ToUtf8;

// A line as HM_GET_LINE answers it, with its break.
std::u16string LineRead(HostModel& host, std::int32_t line) {
    host::LineRequest request{};
    request.flags = host::kLineWithBreak;
    request.line = static_cast<std::uint32_t>(line);
    const auto units = host.Send(host::HM_GET_LINE, reinterpret_cast<std::uintptr_t>(&request), 0);
    std::vector<char16_t> buffer(static_cast<std::size_t>(units), u'#');
    request.bufferUnits = static_cast<std::uint32_t>(units);
    host.Send(host::HM_GET_LINE, reinterpret_cast<std::uintptr_t>(&request),
              reinterpret_cast<std::intptr_t>(buffer.data()));
    return std::u16string(buffer.data(), buffer.size() - 1);
}

std::u16string AllLinesRead(HostModel& host) {
    std::u16string text;
    for (std::int32_t l = 0; l < host.LineCount(); ++l)
        text += LineRead(host, l);
    return text;
}

// One edit: the selection from `anchor` to `caret` replaced by `insert`
// (HM_INSERT_TEXT), then `backspaces` Backspaces.
struct Edit {
    Position anchor, caret;
    std::u16string insert;
    int backspaces = 0;
};

TEST(HostLineEdits, TextLineReadsAndUndoAfterEachEdit) {
    const std::u16string row = u"0123456789";
    std::u16string longLine;
    for (int i = 0; i < 30; ++i)
        longLine += row;
    const std::u16string start = u"ab\r\n" + longLine + u"\r\nxyz";
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        std::u16string after;
    };
    const Case cases[] = {
        {"typed at one end of the long line, then the other, then the middle",
         {{{300, 1}, {300, 1}, u"END"}, {{0, 1}, {0, 1}, u"BEGIN"}, {{150, 1}, {150, 1}, u"mid", 2}},
         u"ab\r\nBEGIN" + longLine.substr(0, 145) + u"m" + longLine.substr(145) + u"END\r\nxyz"},
        {"a line break near the long line's end, then typed after it",
         {{{290, 1}, {290, 1}, u"\r\n"}, {{0, 2}, {0, 2}, u"new"}},
         u"ab\r\n" + longLine.substr(0, 290) + u"\r\nnew" + longLine.substr(290) + u"\r\nxyz"},
        {"a line break near the long line's start, then typed before it",
         {{{10, 1}, {10, 1}, u"\r\n"}, {{10, 1}, {10, 1}, u"old"}},
         u"ab\r\n" + longLine.substr(0, 10) + u"old\r\n" + longLine.substr(10) + u"\r\nxyz"},
        {"Backspace at the long line's start joins it to the short line before",
         {{{0, 1}, {0, 1}, u"", 1}, {{2, 0}, {2, 0}, u"+"}},
         u"ab+" + longLine + u"\r\nxyz"},
        {"Backspace at the short line's start joins it to the long line before",
         {{{0, 2}, {0, 2}, u"", 1}, {{300, 1}, {300, 1}, u"+"}},
         u"ab\r\n" + longLine + u"+xyz"},
        {"lines replaced across the long line by text with line breaks",
         {{{1, 0}, {5, 1}, u"1\r\n2\r\n3"}, {{1, 2}, {1, 2}, u"!"}},
         u"a1\r\n2\r\n3!" + longLine.substr(5) + u"\r\nxyz"},
        {"lines replaced across the long line by text without a break",
         {{{295, 1}, {1, 2}, u"--"}, {{0, 1}, {0, 1}, u"^"}},
         u"ab\r\n^" + longLine.substr(0, 295) + u"--yz"},
    };
    for (const Case& c : cases) {
        HostModel host;
        host.SetText(start);
        for (const Edit& e : c.edits) {
            host.SetSelection(e.anchor, e.caret);
            if (!e.insert.empty())
                host.Send(host::HM_INSERT_TEXT, 16, reinterpret_cast<std::intptr_t>(e.insert.c_str()));
            for (int i = 0; i < e.backspaces; ++i)
                host.ExecuteCommand(host::cmd::Backspace);
            EXPECT_EQ(ToUtf8(AllLinesRead(host)), ToUtf8(host.Text())) << c.what;
        }
        EXPECT_EQ(ToUtf8(host.Text()), ToUtf8(c.after)) << c.what;
        EXPECT_EQ(host.TextUnits(), c.after.size()) << c.what;
        for (std::size_t i = 0; i < 2 * c.edits.size() + 4; ++i)
            host.ExecuteCommand(host::cmd::Undo);
        EXPECT_EQ(ToUtf8(AllLinesRead(host)), ToUtf8(start)) << c.what << ", undone";
        for (std::size_t i = 0; i < 2 * c.edits.size() + 4; ++i)
            host.ExecuteCommand(host::cmd::Redo);
        EXPECT_EQ(ToUtf8(AllLinesRead(host)), ToUtf8(c.after)) << c.what << ", redone";
    }
}

// Where each line of a text starts, for texts whose breaks are CR LF or LF.
std::vector<std::size_t> LineStarts(const std::u16string& text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n') starts.push_back(i + 1);
    return starts;
}

// Random replacements anywhere (selections across lines, texts of many
// lines, as many lines as they replace, long lines), Backspace, Delete and
// the join command, undone and redone now and then, leave the text the same
// edits leave in a plain string, and the host reads back what lies between
// any two places as it. On a document of long lines (which the host keeps
// in blocks) the places are often at a block's edge or beside it, and line
// breaks are typed into the long lines and taken out of them.
struct RandomEdits {
    const char* what;
    std::u16string start;
    std::vector<std::u16string> pieces;
    int steps;
    std::size_t mostUnits;   // a longer text starts again from `start`
    std::size_t leastUnits;  // and so does a shorter one
    std::size_t selectsNear; // not 0: most selections are at most this long
};

// The plain string's edit for what the host did with the selection
// [from, to): Backspace or Delete of nothing selected takes the unit (or
// the CR LF) before or after; the join command the blanks around each line
// break of the lines [from's, to's] (one more line when they are one) and
// puts one space there unless a side is left empty.
std::u16string Backspaced(const std::u16string& text, std::size_t from, std::size_t to, bool back) {
    if (from != to) return text.substr(0, from) + text.substr(to);
    if (back && from > 0) {
        const std::size_t n = from >= 2 && text.compare(from - 2, 2, u"\r\n") == 0 ? 2 : 1;
        return text.substr(0, from - n) + text.substr(from);
    }
    if (!back && from < text.size()) {
        const std::size_t n = text.compare(from, 2, u"\r\n") == 0 ? 2 : 1;
        return text.substr(0, from) + text.substr(from + n);
    }
    return text;
}

std::u16string Joined(const std::u16string& text, const std::vector<std::size_t>& starts,
                      std::size_t firstLine, std::size_t lastLine) {
    if (lastLine == firstLine) ++lastLine;
    if (lastLine >= starts.size()) return text;
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    std::u16string out = text.substr(0, starts[firstLine]);
    std::u16string line;
    for (std::size_t l = firstLine; l <= lastLine; ++l) {
        const std::size_t end = l + 1 < starts.size() ? starts[l + 1] : text.size();
        std::u16string next = text.substr(starts[l], end - starts[l]);
        std::u16string lineBreak;
        while (!next.empty() && (next.back() == u'\r' || next.back() == u'\n')) {
            lineBreak.insert(lineBreak.begin(), next.back());
            next.pop_back();
        }
        if (l == firstLine) {
            line = next;
        } else {
            std::size_t skip = 0;
            while (skip < next.size() && blank(next[skip]))
                ++skip;
            while (!line.empty() && blank(line.back()))
                line.pop_back();
            if (!line.empty() && skip < next.size()) line += u' ';
            line += next.substr(skip);
        }
        if (l == lastLine) out += line + lineBreak;
    }
    const std::size_t after = lastLine + 1 < starts.size() ? starts[lastLine + 1] : text.size();
    return out + text.substr(after);
}

TEST(HostLineEdits, EditsAcrossLinesLeaveTheTextThatTheSameEditsOfAStringLeave) {
    std::u16string longLine;
    for (int i = 0; longLine.size() < 9000; ++i)
        longLine += i % 7 == 0 ? u"  word\t" : u"word ";
    const RandomEdits cases[] = {
        {"short lines",
         u"one\r\ntwo\r\nthree\nfour and more words\r\n\r\nsix",
         {u"", u"x", u"\r\n", u"\n", u"a\r\nb", u"1\n2\n3\r\n", u"\r\n\r\n",
          u"a line longer than a short string holds\r\nand another", u"p\nq"},
         3000,
         2000,
         0,
         0},
        {"long lines kept in blocks, with empty lines and both kinds of break between them",
         longLine + u"\r\n\r\n" + longLine + longLine + u"\n" + longLine.substr(0, 5000) +
             u"\r\nshort\r\n\r\n" + longLine,
         {u"", u"x", u"\r\n", u"\n", u"a\r\nb", u"\r\n\r\n", std::u16string(3000, u'L'),
          std::u16string(5000, u'M') + u"\r\n" + std::u16string(4500, u'N'), u"  "},
         1500,
         120000,
         20000,
         300},
    };
    for (const RandomEdits& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(11);
        HostModel host;
        host.SetText(c.start);
        std::u16string text = c.start;
        std::vector<std::u16string> undone; // the texts before each edit undone, for redo
        std::vector<std::u16string> before; // the texts before each edit, for undo
        const auto place = [&](std::size_t offset) {
            const std::vector<std::size_t> starts = LineStarts(text);
            const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
            return Position{static_cast<std::int32_t>(offset - starts[static_cast<std::size_t>(line)]),
                            static_cast<std::int32_t>(line)};
        };
        // A place in the text that is not inside a CR LF: anywhere, or at
        // (or beside) the edge of one of a line's blocks.
        const auto somewhere = [&]() {
            std::size_t at = random() % (text.size() + 1);
            if (random() % 2 == 0) {
                const Position p = place(at);
                const hostsim::LineText& line = host.Lines()[static_cast<std::size_t>(p.line)].text;
                const std::size_t edge = line.BlockStart(random() % line.BlockCount()) + random() % 3;
                at = at - static_cast<std::size_t>(p.column) + std::min(edge - 1, line.size());
            }
            at = std::min(at, text.size());
            if (at > 0 && at < text.size() && text[at - 1] == u'\r') --at;
            return at;
        };
        for (int step = 0; step < c.steps; ++step) {
            const unsigned what = random() % 12;
            if (what == 0 && !before.empty()) {
                host.ExecuteCommand(host::cmd::Undo);
                undone.push_back(text);
                text = before.back();
                before.pop_back();
            } else if (what == 1 && !undone.empty()) {
                host.ExecuteCommand(host::cmd::Redo);
                before.push_back(text);
                text = undone.back();
                undone.pop_back();
            } else {
                std::size_t from = somewhere();
                std::size_t to = somewhere();
                if (c.selectsNear > 0 && random() % 8 != 0) {
                    to = std::min(text.size(), from + random() % c.selectsNear);
                    if (to > 0 && to < text.size() && text[to - 1] == u'\r') --to;
                }
                if (random() % 3 == 0) to = from;
                host.SetSelection(place(from), place(to));
                if (to < from) std::swap(from, to);
                ASSERT_EQ(ToUtf8(host.SelectedText()), ToUtf8(text.substr(from, to - from)))
                    << "step " << step;
                ASSERT_EQ(host.UnitsBetween(place(from), place(to)), to - from) << "step " << step;
                // Every insertion is an undo step, even one that leaves the
                // text as it was; a deletion or a join is one when it changes it.
                std::u16string edited;
                bool undoStep = false;
                if (what == 2 || what == 3) {
                    host.ExecuteCommand(what == 2 ? host::cmd::Backspace : host::cmd::Delete);
                    edited = Backspaced(text, from, to, what == 2);
                } else if (what == 4) {
                    host.ExecuteCommand(host::cmd::JoinLines);
                    const Position first = place(from), last = place(to);
                    const std::size_t lastLine =
                        last.column == 0 && last.line > first.line ? last.line - 1 : last.line;
                    edited = Joined(text, LineStarts(text), static_cast<std::size_t>(first.line), lastLine);
                } else {
                    std::u16string piece = c.pieces[random() % c.pieces.size()];
                    // Now and then the text has the lines of the selection, changed.
                    if (random() % 4 == 0) {
                        piece = text.substr(from, to - from);
                        for (char16_t& ch : piece)
                            if (ch != u'\r' && ch != u'\n') ch = u'*';
                    }
                    if (from == to && piece.empty()) continue;
                    host.Send(host::HM_INSERT_TEXT, 16, reinterpret_cast<std::intptr_t>(piece.c_str()));
                    // Inserted text gets the document's breaks (its first line's).
                    std::u16string inserted;
                    for (char16_t ch : piece) {
                        if (ch == u'\n') {
                            if (!inserted.empty() && inserted.back() == u'\r') inserted.pop_back();
                            inserted += u"\r\n";
                        } else {
                            inserted.push_back(ch);
                        }
                    }
                    edited = text.substr(0, from) + inserted + text.substr(to);
                    undoStep = true;
                }
                if (undoStep || edited != text) {
                    before.push_back(text);
                    undone.clear();
                    text = edited;
                }
            }
            ASSERT_EQ(host.TextUnits(), text.size()) << "step " << step;
            ASSERT_TRUE(host.Text() == text) << "step " << step;
            ASSERT_TRUE(AllLinesRead(host) == text) << "step " << step;
            ASSERT_EQ(static_cast<std::size_t>(host.LineCount()), LineStarts(text).size()) << "step " << step;
            {
                std::size_t nb = 0;
                for (const auto& l : host.Lines())
                    nb += l.text.BlockCount() > 1;
                if (step % 100 == 0)
                    fprintf(stderr, "DBG %d %zu %zu %d\n", step, text.size(), nb, host.LineCount());
            }
            // A long document would only slow the test down.
            if (text.size() > c.mostUnits || text.size() < c.leastUnits) {
                host.SetText(c.start);
                text = c.start;
                before.clear();
                undone.clear();
            }
        }
    }
}

// Display columns are counted on from columns the host knows from before an
// edit: after every edit they must be what a host that has just read the
// same text answers.
TEST(HostLineEdits, DisplayColumnsAfterEditsAreThoseOfTheTextAsItIs) {
    std::mt19937 random(5);
    HostModel host;
    host.SetText(u"\tab\tcd efgh\r\nij\t\tklmnop qr\r\n  st\tuvwxyz\r\n");
    const std::u16string pieces[] = {u"x", u"\t", u"yz", u"a\tb", u"\r\n", u"1\r\n\t2", u""};
    for (int step = 0; step < 1500; ++step) {
        const std::int32_t line =
            static_cast<std::int32_t>(random() % static_cast<unsigned>(host.LineCount()));
        const std::int32_t column =
            static_cast<std::int32_t>(random() % (static_cast<unsigned>(host.LineLength(line)) + 1));
        // Read display columns first, so that the host knows some.
        for (int k = 0; k < 3; ++k) {
            const std::int32_t at =
                static_cast<std::int32_t>(random() % (static_cast<unsigned>(host.LineLength(line)) + 1));
            host.DisplayColumn(Position{at, line});
        }
        host.SetCaret(Position{column, line});
        // Now and then the insertion replaces a stretch of the line, or
        // its piece is typed (overwriting, some of the time).
        if (random() % 4 == 0) {
            const std::int32_t other =
                static_cast<std::int32_t>(random() % (static_cast<unsigned>(host.LineLength(line)) + 1));
            host.SetSelection(Position{other, line}, Position{column, line});
        }
        const std::u16string& piece = pieces[random() % std::size(pieces)];
        if (!piece.empty() && random() % 3 == 0) {
            host.overwrite = random() % 2 == 0;
            for (char16_t c : piece)
                host.TypeCharacter(c);
            host.overwrite = false;
        } else if (!piece.empty()) {
            host.Send(host::HM_INSERT_TEXT, 16, reinterpret_cast<std::intptr_t>(piece.c_str()));
        } else {
            host.ExecuteCommand(random() % 2 ? host::cmd::Backspace : host::cmd::Delete);
        }
        // Marks of another tab width answer nothing until it is back.
        if (random() % 50 == 0) host.tabWidth = host.tabWidth == 4 ? 8 : 4;
        if (random() % 10 == 0) host.ExecuteCommand(host::cmd::Undo);

        // Each line asked first at a column or display column the host may
        // know from before the edit, then from its end back to its start.
        HostModel fresh;
        fresh.tabWidth = host.tabWidth;
        fresh.SetText(host.Text());
        for (std::int32_t l = 0; l < host.LineCount(); ++l) {
            const Position display{static_cast<std::int32_t>(random() % 40), l};
            if (step % 2 == 0) {
                ASSERT_EQ(host.FromDisplay(display).column, fresh.FromDisplay(display).column)
                    << "step " << step << ", line " << l << ", display column " << display.column;
            }
            for (std::int32_t at = host.LineLength(l); at >= 0;
                 at -= 1 + static_cast<std::int32_t>(random() % 3))
                ASSERT_EQ(host.DisplayColumn(Position{at, l}), fresh.DisplayColumn(Position{at, l}))
                    << "step " << step << ", line " << l << ", column " << at;
        }
        // A long document would only slow the test down.
        if (host.TextUnits() > 400) host.SetText(u"\tab\tcd efgh\r\nij\t\tklmnop qr\r\n  st\tuvwxyz\r\n");
    }
}

} // namespace
