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
// lines, as many lines as they replace, long lines), undone and redone now
// and then, leave the text the same replacements leave in a plain string,
// and the host reads back what lies between any two places as it.
TEST(HostLineEdits, EditsAcrossLinesLeaveTheTextThatTheSameEditsOfAStringLeave) {
    std::mt19937 random(11);
    const std::u16string start = u"one\r\ntwo\r\nthree\nfour and more words\r\n\r\nsix";
    const std::u16string pieces[] = {
        u"",       u"x",           u"\r\n",     u"\n",
        u"a\r\nb", u"1\n2\n3\r\n", u"\r\n\r\n", u"a line longer than a short string holds\r\nand another",
        u"p\nq"};
    HostModel host;
    host.SetText(start);
    std::u16string text = start;
    std::vector<std::u16string> undone; // the texts before each edit undone, for redo
    std::vector<std::u16string> before; // the texts before each edit, for undo
    const auto place = [&](std::size_t offset) {
        const std::vector<std::size_t> starts = LineStarts(text);
        const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
        return Position{static_cast<std::int32_t>(offset - starts[static_cast<std::size_t>(line)]),
                        static_cast<std::int32_t>(line)};
    };
    // A place in the text that is not inside a CR LF.
    const auto somewhere = [&]() {
        std::size_t at = random() % (text.size() + 1);
        if (at > 0 && at < text.size() && text[at - 1] == u'\r') --at;
        return at;
    };
    for (int step = 0; step < 3000; ++step) {
        const unsigned what = random() % 10;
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
            if (random() % 3 == 0) to = from;
            host.SetSelection(place(from), place(to));
            if (to < from) std::swap(from, to);
            ASSERT_EQ(ToUtf8(host.SelectedText()), ToUtf8(text.substr(from, to - from))) << "step " << step;
            ASSERT_EQ(host.UnitsBetween(place(from), place(to)), to - from) << "step " << step;
            std::u16string piece = pieces[random() % std::size(pieces)];
            // Now and then the text has the lines of the selection, changed.
            if (random() % 4 == 0) {
                piece = text.substr(from, to - from);
                for (char16_t& c : piece)
                    if (c != u'\r' && c != u'\n') c = u'*';
            }
            if (from == to && piece.empty()) continue;
            host.Send(host::HM_INSERT_TEXT, 16, reinterpret_cast<std::intptr_t>(piece.c_str()));
            before.push_back(text);
            undone.clear();
            // Inserted text gets the document's breaks (its first line's).
            std::u16string inserted;
            for (char16_t c : piece) {
                if (c == u'\n') {
                    if (!inserted.empty() && inserted.back() == u'\r') inserted.pop_back();
                    inserted += u"\r\n";
                } else {
                    inserted.push_back(c);
                }
            }
            text.replace(from, to - from, inserted);
        }
        ASSERT_EQ(ToUtf8(host.Text()), ToUtf8(text)) << "step " << step;
        ASSERT_EQ(ToUtf8(AllLinesRead(host)), ToUtf8(text)) << "step " << step;
        ASSERT_EQ(host.TextUnits(), text.size()) << "step " << step;
        ASSERT_EQ(static_cast<std::size_t>(host.LineCount()), LineStarts(text).size()) << "step " << step;
        // A long document would only slow the test down.
        if (text.size() > 2000) {
            host.SetText(start);
            text = start;
            before.clear();
            undone.clear();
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
