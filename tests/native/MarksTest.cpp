// Marks under set vim: m{a-z}, '{a-z} and `{a-z} as motions, under
// operators and in VISUAL mode, '' and `` back to before the last jump, the
// marks following the lines edits insert and delete, unset marks, and the
// marks as ex addresses. Without set vim m and ' stay the editor's
// bookmarks. Each expected document and caret is what Vim gives for the
// same keys.
#include <algorithm>
#include <tuple>

#include "TestHost.h"
#include "cmdline/ExRun.h"
#include "engine/Marks.h"

namespace zandrel::testing {
namespace {

using host::Position;

constexpr const char16_t* kFive = u"|one\n  two\nthree\nfour\nfive";

class MarksTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        session.vim.vim = true;
    }
    void Ex(const std::u16string& command) {
        cmdline::RunExCommandLine(command, cmdline::ExTarget{port, vi.get(), &memory});
    }
    cmdline::ExMemory memory;
};

TEST_F(MarksTest, MarksAsMotionsAndUnderOperators) {
    CheckEdits({
        // ' to the first non-blank of the mark's line, ` to the mark itself.
        {kFive, u"jllmaG'a", u"one\n  |two\nthree\nfour\nfive"},
        {kFive, u"jlmaG`a", u"one\n | two\nthree\nfour\nfive"},
        {kFive, u"jllmaG`a", u"one\n  |two\nthree\nfour\nfive"},
        // d' and c' take whole lines, either way; c leaves one line to type on.
        // (The caret as dG leaves it: at the end of the line above.)
        {kFive, u"jllmaGd'a", u"one|", ModeNormal, u"  two\nthree\nfour\nfive\n"},
        {kFive, u"jjmakd'a", u"one\n|four\nfive"},
        {kFive, u"jlmajjlc'aX<Esc>", u"one\nX|\nfive"},
        {kFive, u"jjmagg>'a", u"\t|one\n\t  two\n\tthree\nfour\nfive"},
        // y` is exclusive and leaves the caret at the range's start.
        {kFive, u"jllmaGy`a", u"one\n  |two\nthree\nfour\nfive", ModeNormal, u"two\nthree\nfour\nfive"},
        {kFive, u"jjlmaggly`a", u"o|ne\n  two\nthree\nfour\nfive", ModeNormal, u"ne\n  two\nt"},
        // An exclusive range that ends at a line's start, begun in the
        // indentation, takes whole lines (as d} does).
        {kFive, u"jlmaggjjd`a", u"one\n|three\nfour\nfive"},
        // VISUAL line mode to a mark.
        {kFive, u"jjmaggV'ad", u"|four\nfive"},
    });
}

TEST_F(MarksTest, BackToBeforeTheLastJump) {
    CheckEdits({
        {kFive, u"jmaG''x", u"one\n  |wo\nthree\nfour\nfive"},
        {kFive, u"jmaG``x", u"one\n| two\nthree\nfour\nfive"},
        {kFive, u"jjG''x", u"one\n  two\n|hree\nfour\nfive"},
        {kFive, u"jjmbgg'b''''x", u"one\n  two\n|hree\nfour\nfive"},
        {kFive, u"jjmagg``x", u"one\n  two\n|hree\nfour\nfive"},
        // A mark motion is a jump itself.
        {kFive, u"jjmaG'a''x", u"one\n  two\nthree\nfour\n|ive"},
        // Line steps are no jumps: '' keeps the place before G.
        {kFive, u"Gkk''x", u"|ne\n  two\nthree\nfour\nfive"},
        // m' sets the place '' goes back to.
        {kFive, u"jjm'gg0''x", u"one\n  two\n|hree\nfour\nfive"},
    });
}

TEST_F(MarksTest, MarksFollowTheEditsOfTheirLines) {
    CheckEdits({
        // Lines deleted above a mark move it up, below it leave it.
        {kFive, u"jmaggdd'ax", u"  |wo\nthree\nfour\nfive"},
        {kFive, u"jmajddk'ax", u"one\n  |wo\nfour\nfive"},
        {kFive, u"jjjmagg2cc<Esc>'ax", u"\nthree\n|our\nfive"},
        // Lines inserted above a mark move it down.
        {kFive, u"jmaggOX<Esc>'ax", u"X\none\n  |wo\nthree\nfour\nfive"},
        {kFive, u"jmaggoX<Esc>'ax", u"one\nX\n  |wo\nthree\nfour\nfive"},
        {kFive, u"jjmaggyyP'ax", u"one\none\n  two\n|hree\nfour\nfive"},
        {kFive, u"jjmaggyyp'ax", u"one\none\n  two\n|hree\nfour\nfive"},
        // A line break typed in INSERT mode.
        {kFive, u"jjmaggA<CR>new<Esc>'ax", u"one\nnew\n  two\n|hree\nfour\nfive"},
        // A joined line's mark moves onto the line it joined; the line's own stays.
        {kFive, u"jmaJ'ax", u"one\n  |wo three\nfour\nfive"},
        {kFive, u"jjmakJ'ax", u"one\n  |wo three\nfour\nfive"},
        // Undone with u, the insertion above gives the line back its place.
        {kFive, u"jjmaggyyPu'ax", u"one\n  two\n|hree\nfour\nfive"},
    });
}

TEST_F(MarksTest, AnUnsetOrDeletedMarkMovesNothing) {
    for (const char16_t* keys :
         {u"jj'q", u"jj`q", u"jjd'q", u"jjy`q", u"jmadd'a", u"jmaggd3j'a", u"jjjmaGdk'a"}) {
        SCOPED_TRACE(Utf8(keys));
        Start(kFive);
        Type(keys);
        EXPECT_NE(vi->StatusText().find(u"E20: Mark not set"), std::u16string::npos)
            << Utf8(vi->StatusText());
        EXPECT_TRUE(vi->pendingKeys().empty());
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
    // Nothing moves and nothing is cut.
    CheckEdits({
        {kFive, u"jj'q", u"one\n  two\n|three\nfour\nfive"},
        {kFive, u"jjld'q", u"one\n  two\nt|hree\nfour\nfive"},
        {kFive, u"jmadd'a", u"one\n|three\nfour\nfive"},
        {kFive, u"m1'1", u"|one\n  two\nthree\nfour\nfive"},
    });
}

TEST_F(MarksTest, AnUnsetMarkEndsAReplay) {
    // Recorded while 'z failed, the x after it ran as typed; replayed, the
    // failure ends the macro before its x.
    Start(kFive);
    Type(u"qq'zxq");
    EXPECT_EQ(Utf8(Marked()), "|ne\n  two\nthree\nfour\nfive");
    Type(u"@q");
    EXPECT_EQ(Utf8(Marked()), "|ne\n  two\nthree\nfour\nfive");
    // With the mark set the same macro runs to its end.
    Type(u"jmzgg@q");
    EXPECT_EQ(Utf8(Marked()), "ne\n  |wo\nthree\nfour\nfive");
}

TEST_F(MarksTest, MarksAreThoseOfTheirWindow) {
    Start(kFive);
    Type(u"jjma");
    hostsim::HostModel otherHost;
    ModelPort otherPort{otherHost};
    otherHost.SetText(u"a\nb\nc");
    EmulationVI other(session, otherPort);
    EXPECT_FALSE(other.marks().Any());
    Type(u"gg'a");
    EXPECT_EQ(host.Caret(), (Position{0, 2}));
}

TEST_F(MarksTest, MarksAsExAddresses) {
    struct Case {
        const char16_t* keys;
        const char16_t* command;
        const char16_t* after; // the document, the caret marked
    };
    const Case cases[] = {
        {u"jmbjjma", u"'b,'ad", u"a\n|e"},
        {u"jjmajjmb", u"'a,.s/$/x/", u"a\nb\ncx\ndx\n|ex"},
        {u"jjjma", u"'a", u"a\nb\nc\n|d\ne"},
        {u"jjjmagg", u"'ad", u"a\nb\nc\n|e"},
        // The ex commands' own edits move the marks, exactly.
        {u"jjjma", u"1d", u"b\nc\nd\ne"},
        {u"jjjma", u"1t0", u"a\na\nb\nc\nd\ne"},
        {u"jjjma", u"1s/a/x\\ry/", u"x\ny\nb\nc\nd\ne"},
        {u"jjmajjmb", u"1m$", u"b\nc\nd\ne\na"},
        {u"jjma", u"g/a/d", u"b\nc\nd\ne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.keys) + "  :" + Utf8(c.command));
        Start(u"|a\nb\nc\nd\ne");
        Type(c.keys);
        Ex(c.command);
        std::u16string text = Marked();
        // Without a caret in the case only the text is compared.
        if (std::u16string(c.after).find(u'|') == std::u16string::npos)
            text.erase(std::remove(text.begin(), text.end(), u'|'), text.end());
        EXPECT_EQ(Utf8(text), Utf8(c.after));
    }
    // After the ex commands' edits the marks are where Vim has them.
    struct Follow {
        const char16_t* keys;
        const char16_t* command;
        host::Position mark; // 'a
    };
    const Follow follows[] = {
        {u"jjjma", u"1d", {0, 2}},        {u"jjjma", u"1t0", {0, 4}},  {u"jjjma", u"1s/a/x\\ry/", {0, 4}},
        {u"jjmajjmb", u"1m$", {0, 1}},    {u"jjma", u"g/a/d", {0, 1}}, {u"jjma", u"1normal dd", {0, 1}},
        {u"jmajjjmb", u"'a,'bj", {0, 1}},
    };
    for (const Follow& f : follows) {
        SCOPED_TRACE(Utf8(f.keys) + "  :" + Utf8(f.command));
        Start(u"|a\nb\nc\nd\ne");
        Type(f.keys);
        Ex(f.command);
        Type(u"'a");
        EXPECT_EQ(host.Caret(), f.mark);
    }
    // :'b after the join lands on the joined line; an unset mark is an error.
    Start(u"|a\nb\nc\nd\ne");
    Type(u"jjjma");
    Ex(u"'z");
    EXPECT_EQ(Utf8(host.status), "E20: Mark not set");
    EXPECT_EQ(host.Caret(), (Position{0, 3}));
    Ex(u"2,4d");
    Ex(u"'a");
    EXPECT_EQ(Utf8(host.status), "E20: Mark not set");
}

TEST_F(MarksTest, ALineNumberIsAJump) {
    Start(u"|a\nb\nc\nd\ne");
    Ex(u"4");
    EXPECT_EQ(host.Caret(), (Position{0, 3}));
    Type(u"''");
    EXPECT_EQ(host.Caret(), (Position{0, 0}));
    Ex(u"$");
    Type(u"``");
    EXPECT_EQ(host.Caret(), (Position{0, 0}));
}

TEST_F(MarksTest, InVisualModeAMarkMovesTheCaretEnd) {
    // The selection keeps its anchor and VISUAL mode goes on; the selection
    // leaves the character under the caret out (selection=exclusive).
    for (const auto& [keys, anchor, caret] : {std::tuple{u"jjlmaggv'a", Position{0, 0}, Position{0, 2}},
                                              std::tuple{u"jjlmaggv`a", Position{0, 0}, Position{1, 2}},
                                              std::tuple{u"jjlmaGv`a", Position{4, 4}, Position{1, 2}}}) {
        SCOPED_TRACE(Utf8(keys));
        Start(kFive);
        Type(keys);
        EXPECT_EQ(vi->mode(), ModeVisual);
        EXPECT_EQ(host.Anchor(), anchor);
        EXPECT_EQ(host.Caret(), caret);
    }
    CheckEdits({
        {kFive, u"jjlmaggv`ad", u"|hree\nfour\nfive"},
        {kFive, u"jjmaggVj'a>", u"\t|one\n\t  two\n\tthree\nfour\nfive"}, // on the first non-blank, as Vim
        // An unset mark leaves the selection as it was.
        {kFive, u"lvl'qd", u"o|e\n  two\nthree\nfour\nfive"},
    });
}

// Without set vim m and ' are the editor's bookmarks, ` and the marks as
// addresses are nothing, as before.
class ClassicMarksTest : public EngineTest {};

TEST_F(ClassicMarksTest, MAndQuoteStayTheBookmarks) {
    struct Case {
        const char16_t* keys;
        std::vector<std::uint32_t> commands;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"jm", {host::cmd::SetBookmark}, u"one\n|  two\nthree\nfour\nfive"},
        {u"'", {host::cmd::NextBookmark}, nullptr},
        // ma is the bookmark, then a appends.
        {u"ma", {host::cmd::SetBookmark}, nullptr},
        {u"jd'", {}, u"one\n|  two\nthree\nfour\nfive"},
        // ` takes the key after it, and nothing happens.
        {u"`j", {}, u"|one\n  two\nthree\nfour\nfive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.keys));
        Start(kFive);
        host.ClearTrace();
        Type(c.keys);
        std::vector<std::uint32_t> bookmarks;
        for (const std::uint32_t command : host.Commands())
            if (command == host::cmd::SetBookmark || command == host::cmd::NextBookmark)
                bookmarks.push_back(command);
        EXPECT_EQ(bookmarks, c.commands);
        if (c.after) {
            EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
        }
    }
    Start(kFive);
    Type(u"ma");
    EXPECT_EQ(vi->mode(), ModeInsert);
    EXPECT_FALSE(vi->marks().Any());
}

TEST_F(ClassicMarksTest, NoMarksInExAddresses) {
    Start(u"a\nb\n|c");
    cmdline::ExMemory memory;
    cmdline::RunExCommandLine(u"'a,'bd", cmdline::ExTarget{port, vi.get(), &memory});
    EXPECT_EQ(Utf8(host.status), "E20: Mark not set");
    EXPECT_EQ(host.Lines().size(), 3u);
}

} // namespace
} // namespace zandrel::testing
