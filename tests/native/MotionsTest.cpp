// Motions: a document with the caret marked, keys, and where the caret and
// the selection end up ('|' the caret, '^' the anchor of a non-empty
// selection), with the host traffic where it is fixed.
#include <algorithm>

#include "TestHost.h"
#include "VimCases.h"

namespace zandrel::testing {
namespace {

using namespace host;

using TraceEntry = hostsim::TraceEntry;

class Motions : public EngineTest {
protected:
    // The document with the caret as '|' and, when the selection is not
    // empty, its anchor as '^'.
    std::u16string Shown() const {
        std::u16string out;
        const auto& lines = host.Lines();
        const Position c = host.Caret();
        const Position a = host.Anchor();
        const bool selection = a != c;
        for (std::int32_t l = 0; l < static_cast<std::int32_t>(lines.size()); ++l) {
            const auto length = static_cast<std::int32_t>(lines[l].text.size());
            for (std::int32_t i = 0; i <= length; ++i) {
                if (selection && l == a.line && i == a.column) out.push_back(u'^');
                if (l == c.line && i == c.column) out.push_back(u'|');
                if (i < length) out.push_back(lines[l].text[i]);
            }
            out += lines[l].lineBreak;
        }
        return out;
    }

    // What a key string leaves: the document with caret and anchor, the
    // remembered column, the view and the mode.
    struct Outcome {
        std::string shown;
        std::int32_t desiredColumn;
        Position lastMovePosition;
        std::int32_t topLine;
        Mode mode;
    };
    Outcome Play(const std::u16string& doc, const std::u16string& keys, Mode mode, bool batched) {
        session.options.stepBatching = batched;
        Start(doc);
        if (mode != ModeNormal) vi->SetMode(mode);
        Type(keys);
        session.options.stepBatching = true;
        return Outcome{Utf8(Shown()), vi->rememberedColumn().desiredColumn,
                       vi->rememberedColumn().lastMovePosition, host.topLine, vi->mode()};
    }
    // Plays the keys with counted moves batched and with every single step,
    // and expects both to end alike.
    Outcome PlayBothWays(const std::u16string& doc, const std::u16string& keys, Mode mode = ModeNormal) {
        const Outcome steps = Play(doc, keys, mode, false);
        const Outcome batched = Play(doc, keys, mode, true);
        const std::string label = Utf8(doc) + " + " + Utf8(keys) + (mode == ModeVisual ? " in VISUAL" : "");
        EXPECT_EQ(batched.shown, steps.shown) << label;
        EXPECT_EQ(batched.desiredColumn, steps.desiredColumn) << label;
        EXPECT_EQ(batched.lastMovePosition, steps.lastMovePosition) << label;
        EXPECT_EQ(batched.topLine, steps.topLine) << label;
        EXPECT_EQ(batched.mode, steps.mode) << label;
        return batched;
    }

    void Run(const EditCase& c, Mode mode = ModeNormal) {
        const Outcome o = PlayBothWays(c.before, c.keys, mode);
        EXPECT_EQ(o.shown, Utf8(c.after)) << Utf8(c.before) << " + " << Utf8(c.keys);
    }
    void TearDown() override {
        session.options.stepBatching = true;
        EngineTest::TearDown();
    }

    std::vector<TraceEntry> Sent(std::uint32_t msg) const {
        std::vector<TraceEntry> out;
        std::copy_if(host.trace.begin(), host.trace.end(), std::back_inserter(out),
                     [msg](const TraceEntry& e) { return e.msg == msg; });
        return out;
    }
};

TEST_F(Motions, CharacterAndColumnMotions) {
    const EditCase cases[] = {
        {u"ab|cd", u"h", u"a|bcd"},
        {u"ab|cd", u"5h", u"|abcd"},
        {u"ab|cd", u"<Left>", u"a|bcd"},
        {u"ab|cd", u"l", u"abc|d"},
        {u"ab|cd", u"5l", u"abcd|"}, // l stops at the end of the line
        {u"abc|\ndef", u"l", u"abc|\ndef"},
        {u"ab|cd", u"<Right>", u"abc|d"},
        {u"a|bc", u"2<Space>", u"abc|"},
        {u"|\tab", u"<Space>", u"\t|ab"}, // display columns: past the tab
        {u"  ab|cd", u"0", u"|  abcd"},
        {u"  ab|cd", u"<Home>", u"|  abcd"},
        {u"  ab|cd", u"^", u"  |abcd"},
        {u"ab|cd\nx", u"$", u"abcd|\nx"},
        {u"ab|cd\nx", u"3$", u"abcd|\nx"}, // the count is ignored
        {u"ab|cd\nx", u"<End>", u"abcd|\nx"},
        {u"abc|def", u"|", u"|abcdef"}, // no count: the first display column
        {u"|abcdef", u"3|", u"abc|def"},
        {u"|abc", u"99|", u"abc|"},
        {u"|(ab)", u"%", u"(ab|)"},
        {u"a|b)", u"%", u"a|b)"},    // no match: the caret stays
        {u"|(ab)", u"4%", u"(ab|)"}, // the count is ignored
    };
    for (const EditCase& c : cases)
        Run(c);
}

TEST_F(Motions, LineMotions) {
    const EditCase cases[] = {
        {u"ab|c\ndef", u"j", u"abc\nde|f"},
        {u"ab|c\ndef", u"<Down>", u"abc\nde|f"},
        {u"ab|c\ndef", u"<C-Down>", u"abc\nde|f"},
        {u"abc\nde|f", u"k", u"ab|c\ndef"},
        {u"abc\nde|f", u"<C-Up>", u"ab|c\ndef"},
        {u"abcdef|gh\nab\nabcdefgh", u"2j", u"abcdefgh\nab\nabcdef|gh"}, // the column is remembered
        {u"|a\nb\nc\nd", u"5j", u"a\nb\nc\n|d"},                         // stops at the last line
        {u"a\nb\nc|", u"9k", u"a|\nb\nc"},
        {u"|a\n  b\n  c", u"<CR>", u"a\n  |b\n  c"},
        {u"|a\n  b\n  c", u"2+", u"a\n  b\n  |c"},
        {u"a\n  b\n  c|", u"-", u"a\n  |b\n  c"},
        {u"  a|b\nc", u"_", u"  |ab\nc"}, // _ alone: this line's first non-blank
        {u"  a|b\n  c", u"2_", u"  ab\n  |c"},
        {u"a|b\ncd", u"G", u"ab\ncd|"},
        {u"a|b\ncd\nef", u"5G", u"ab\ncd\nef|"}, // G always goes to the end
        {u"ab|\ncd\nef", u"<C-a>", u"^ab\ncd\nef|"},
    };
    for (const EditCase& c : cases)
        Run(c);
}

TEST_F(Motions, VerticalMovesOffTheDocumentSendNoMoveAndHAtColumnZeroSendsOne) {
    struct Case {
        const char16_t* doc;
        const char16_t* keys;
        std::size_t moves;
    };
    const Case cases[] = {{u"abc\nd|ef", u"j", 0}, {u"a|bc\ndef", u"k", 0}, {u"abc\n|def", u"h", 1}};
    for (const Case& c : cases) {
        Start(c.doc);
        const Position before = host.Caret();
        host.ClearTrace();
        Type(c.keys);
        EXPECT_EQ(host.Count(HM_SET_CARET_POS), c.moves) << Utf8(c.keys);
        EXPECT_EQ(host.Caret(), before);
    }
}

TEST_F(Motions, ShiftWithHomeEndAndArrowsSelectsInNormalMode) {
    const EditCase cases[] = {
        {u"ab|cd\nef", u"<S-Right>", u"ab^c|d\nef"},
        {u"ab|cd\nef", u"<S-Left>", u"a|b^cd\nef"},
        {u"ab|cd\nef", u"<S-Down>", u"ab^cd\nef|"},
        {u"abcd\nef|", u"<S-Up>", u"ab|cd\nef^"},
        {u"ab|cd\nef", u"<S-Home>", u"|ab^cd\nef"},
        {u"ab|cd\nef", u"<S-End>", u"ab^cd|\nef"},
        {u"ab|cd\nef", u"<S-Right><S-Right><S-Left>", u"ab^c|d\nef"},
    };
    for (const EditCase& c : cases)
        Run(c);
    Start(u"ab|cd");
    Type(u"<S-Right><S-Right>");
    EXPECT_EQ(vi->mode(), ModeNormal);
    EXPECT_EQ(Utf8(host.status), "-- NORMAL --\t\t(2, 1)");
}

TEST_F(Motions, BackspaceIsALeftMoveWhateverCodeTheLayoutGivesIt) {
    // The US layout types character 8 with Backspace, which makes its row a
    // character row at the rebuild (code 8); a layout without it keeps 0x0800.
    for (const bool typesBackspace : {true, false}) {
        session.ResetKeyTable(); // a rebuild never resets a row; start from the stored table
        platform.layout.clear();
        if (!typesBackspace) platform.layout[8] = 0xFFFF;
        Start(u"abc\n|def");
        EXPECT_EQ(session.KeyCodeFor(0x08, false, false), typesBackspace ? 0x0008 : 0x0800);
        Type(u"<BS>");
        EXPECT_EQ(Utf8(Shown()), "abc|\ndef");
        EXPECT_TRUE(vi->pendingKeys().empty());
        vi->SetMode(ModeVisual);
        Type(u"<BS>");
        EXPECT_EQ(Utf8(Shown()), "ab|c^\ndef");
    }
}

TEST_F(Motions, HostCommandRowsSendTheirCommandWithAndWithoutExtend) {
    struct Case {
        const char16_t* keys;
        std::uint32_t plain, extended;
    };
    const Case cases[] = {
        {u"<C-b>", cmd::PageUp, cmd::ExtendPageUp},
        {u"<C-f>", cmd::PageDown, cmd::ExtendPageDown},
        {u"<C-e>", cmd::ScrollLineDown, cmd::ScrollLineDown},
        {u"<C-y>", cmd::ScrollLineUp, cmd::ScrollLineUp},
        {u"<C-z>", cmd::Undo, cmd::Undo},
        {u"<C-a>", cmd::SelectAll, cmd::SelectAll},
        {u"$", cmd::LineEnd, cmd::ExtendLineEnd},
        {u"0", cmd::LineStart, cmd::ExtendLineStart},
        {u"%", cmd::MatchBracket, cmd::ExtendMatchBracket},
        {u"G", cmd::DocumentEnd, cmd::ExtendDocumentEnd},
        {u"<C-Tab>", cmd::NextWindow, cmd::NextWindow},
        {u"<Del>", cmd::Delete, cmd::Delete},
        {u"<S-Del>", cmd::Delete, cmd::Delete},
    };
    for (const Case& c : cases) {
        for (const bool visual : {false, true}) {
            // Ctrl+Tab's row survives only on a layout that types no
            // character with Tab.
            platform.layout[9] = 0xFFFF;
            Start(u"a(b|c)\nd");
            if (visual) vi->SetMode(ModeVisual);
            host.ClearTrace();
            Type(c.keys);
            EXPECT_EQ(host.Commands(), (std::vector<std::uint32_t>{visual ? c.extended : c.plain}))
                << Utf8(c.keys) << (visual ? " in VISUAL" : "");
            EXPECT_EQ(vi->mode(), visual ? ModeVisual : ModeNormal);
            EXPECT_TRUE(vi->pendingKeys().empty());
        }
    }
}

TEST_F(Motions, LineMotionsStepOrMoveToTheirLineThenGoToTheFirstNonBlank) {
    // Up to two lines are the host's line steps; more are one caret move to
    // the line (display position, with extend in VISUAL).
    struct Case {
        const char16_t* keys;
        bool visual;
        std::vector<std::uint32_t> commands;
        std::size_t moves;
    };
    const Case cases[] = {
        {u"3<CR>", false, {cmd::LineStart, cmd::FirstNonBlank}, 1},
        {u"<CR>", false, {cmd::Down, cmd::LineStart, cmd::FirstNonBlank}, 0},
        {u"2-", true, {cmd::ExtendUp, cmd::ExtendUp, cmd::ExtendLineStart, cmd::ExtendFirstNonBlank}, 0},
        {u"3-", true, {cmd::ExtendLineStart, cmd::ExtendFirstNonBlank}, 1},
        {u"9+", false, {cmd::LineStart, cmd::FirstNonBlank}, 1}, // to the last line
        {u"_", false, {cmd::LineStart, cmd::FirstNonBlank}, 0},
        {u"2_", false, {cmd::Down, cmd::LineStart, cmd::FirstNonBlank}, 0},
        {u"4_", false, {cmd::LineStart, cmd::FirstNonBlank}, 1},
        {u"^", false, {cmd::LineStart, cmd::FirstNonBlank}, 0},
        {u"^", true, {cmd::ExtendLineStart, cmd::ExtendFirstNonBlank}, 0},
    };
    for (const Case& c : cases) {
        Start(u"a\nb\nc\n|d\ne\nf\ng");
        if (c.visual) vi->SetMode(ModeVisual);
        host.ClearTrace();
        Type(c.keys);
        EXPECT_EQ(host.Commands(), c.commands) << Utf8(c.keys);
        const auto moves = Sent(HM_SET_CARET_POS);
        ASSERT_EQ(moves.size(), c.moves) << Utf8(c.keys);
        if (!moves.empty()) {
            EXPECT_EQ(moves[0].wParam, kDisplayPosition + (c.visual ? kExtendFlag : 0)) << Utf8(c.keys);
        }
    }
    // On the last line there is nowhere to go: no move.
    Start(u"a\nb\n|c");
    host.ClearTrace();
    Type(u"5<CR>");
    EXPECT_EQ(Sent(HM_SET_CARET_POS).size(), 0u);
    EXPECT_EQ(host.Caret(), (Position{0, 2}));
}

// --- half pages and the lines of the view --------------------------------------

std::u16string NumberedLines(int n, const std::u16string& indent = u"") {
    return hostsim::JoinedLines(
        n, [&](std::int64_t i) { return indent + u"line" + hostsim::Decimal(i); }, u"\n");
}

TEST_F(Motions, HalfPagesMoveTheCaretAndTheViewTogether) {
    struct Case {
        std::int32_t top, caretLine;
        const char16_t* keys;
        std::int32_t top2, caretLine2;
    };
    const Case cases[] = {
        {0, 0, u"<C-d>", 10, 10},   {30, 35, u"<C-u>", 20, 25},
        {3, 5, u"<C-u>", 0, 2},     // near the top: only as far as line 0 is first
        {85, 95, u"<C-d>", 95, 95}, // near the end: the view scrolls, the caret stays
        {0, 4, u"5<C-d>", 10, 14},  // the count is ignored
    };
    for (const Case& c : cases) {
        Start(NumberedLines(100));
        host.SetCaret(Position{2, c.caretLine});
        host.topLine = c.top;
        Type(c.keys);
        EXPECT_EQ(host.topLine, c.top2) << Utf8(c.keys) << " from " << c.top;
        EXPECT_EQ(host.Caret(), (Position{2, c.caretLine2})) << Utf8(c.keys) << " from " << c.top;
    }
}

TEST_F(Motions, HalfPageTrafficEndsWithTheScrollPosition) {
    Start(NumberedLines(100));
    host.leftColumn = 7;
    host.ClearTrace();
    Type(u"<C-d>");
    const auto scrolls = Sent(HM_SET_SCROLL_POS);
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(host.leftColumn, 7); // the column part goes back unchanged
    const auto moves = Sent(HM_SET_CARET_POS);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].wParam, kTextPosition);
}

TEST_F(Motions, HMAndLGoToTheFirstNonBlankOfALineOfTheView) {
    struct Case {
        const char16_t* keys;
        std::int32_t line;
    };
    const Case cases[] = {{u"H", 10}, {u"M", 20}, {u"L", 29}, {u"3L", 29}};
    for (const Case& c : cases) {
        Start(NumberedLines(100, u"  "));
        host.SetCaret(Position{4, 15});
        host.topLine = 10;
        host.ClearTrace();
        Type(c.keys);
        EXPECT_EQ(host.Caret(), (Position{2, c.line})) << Utf8(c.keys);
        EXPECT_EQ(host.Commands(), (std::vector<std::uint32_t>{cmd::FirstNonBlank}));
        EXPECT_EQ(Sent(HM_AFTER_EXTEND).size(), 1u);
    }
    Start(NumberedLines(100, u"  "));
    host.SetCaret(Position{4, 15});
    host.topLine = 10;
    vi->SetMode(ModeVisual);
    Type(u"H");
    EXPECT_EQ(host.Anchor(), (Position{4, 15}));
    EXPECT_EQ(host.Caret(), (Position{2, 10}));
}

// --- words -------------------------------------------------------------------------

TEST_F(Motions, WordMotions) {
    const EditCase cases[] = {
        {u"|foo bar baz", u"w", u"foo |bar baz"},
        {u"f|oo bar baz", u"w", u"foo |bar baz"},
        {u"|a b c d e", u"3w", u"a b c |d e"},
        {u"foo |bar", u"w", u"foo |bar"},                           // the last word: the caret stays
        {u"|foo.bar", u"w", u"foo|.bar"},                           // word, then punctuation
        {u"|caf\u00e9s x", u"w", u"caf|\u00e9s x"},                 // ASCII then non-ASCII: a boundary
        {u"|\u00e9\u00e8\u00ea x", u"w", u"\u00e9\u00e8\u00ea |x"}, // a non-ASCII run is one word
        {u"fo|o\n\n  bar", u"w", u"foo\n\n  |bar"},                 // an empty line is passed over
        {u"foo|\r\nbar", u"w", u"foo\r\n|bar"},
        {u"|foo.bar baz", u"W", u"foo.bar |baz"},
        {u"foo b|ar", u"b", u"foo |bar"},
        {u"foo bar |baz", u"b", u"foo |bar baz"},
        {u"foo bar |baz", u"2b", u"|foo bar baz"},  // the first word of the document
        {u"|foo", u"b", u"|foo"},                   // the start of the document: stays
        {u"foo bar\n|baz", u"b", u"foo |bar\nbaz"}, // column 0: the last word above
        {u"x foo\n\n|bar", u"b", u"x |foo\n\nbar"},
        {u"foo.bar ba|z", u"B", u"foo.bar |baz"},
        {u"foo.bar ba|z", u"2B", u"|foo.bar baz"},
        {u"|foo bar baz", u"e", u"fo|o bar baz"},
        {u"fo|o bar baz", u"e", u"foo ba|r baz"}, // on a word's end: the next one's
        {u"|foo bar", u"2e", u"foo ba|r"},        // the last word of the document
        {u"fo|o\r\n  bar baz", u"e", u"foo\r\n  ba|r baz"},
        {u"|foo.bar baz", u"E", u"foo.ba|r baz"},
        {u"|a,b", u"e", u"a|,b"},
        // Letters, digits and _ are one class.
        {u"|foo_bar baz", u"w", u"foo_bar |baz"},
        {u"|x12_y z", u"e", u"x12_|y z"},
        {u"foo_ba|r x", u"b", u"|foo_bar x"},
        {u"|a1 b2", u"w", u"a1 |b2"},
    };
    for (const EditCase& c : cases)
        Run(c);
}

TEST_F(Motions, WordMotionsWithExtend) {
    const EditCase cases[] = {
        {u"fo|o bar", u"w", u"fo^o| bar"}, // w ends at the end of the current word
        {u"|foo   bar x", u"w", u"^foo|   bar x"},
        {u"foo|   bar x", u"w", u"foo^   bar| x"}, // from blanks: over them and the next word
        {u"foo b|ar", u"w", u"foo b^ar|"},         // the last word: to the end of the document
        {u"|foo bar", u"e", u"^foo| bar"},         // e takes the word's last character in
        {u"|foo bar", u"2e", u"^foo bar|"},
        {u"foo b|ar", u"b", u"foo |b^ar"},
        {u"foo b|ar", u"2b", u"|foo b^ar"},
    };
    for (const EditCase& c : cases)
        Run(c, ModeVisual);
}

TEST_F(Motions, WordMotionsWithExtendEndWithTheirHostSignal) {
    struct Case {
        const char16_t* doc;
        const char16_t* keys;
        std::size_t extendRight, afterExtend;
    };
    const Case cases[] = {
        {u"|foo bar", u"e", 1, 1}, // the first step's MoveCaretBy, then 4172
        {u"|foo bar", u"w", 0, 0},
        {u"foo b|ar", u"b", 0, 2}, // the first step's MoveCaretBy, then 0x82c
    };
    for (const Case& c : cases) {
        Start(c.doc);
        vi->SetMode(ModeVisual);
        host.ClearTrace();
        Type(c.keys);
        EXPECT_EQ(host.CountCommand(cmd::ExtendRight), c.extendRight) << Utf8(c.keys);
        EXPECT_EQ(Sent(HM_AFTER_EXTEND).size(), c.afterExtend) << Utf8(c.keys);
    }
}

TEST_F(Motions, MoveByWordBackwardToAnEndServesGe) {
    const struct {
        const char16_t* doc;
        bool big;
        const char16_t* expected;
    } cases[] = {
        {u"foo bar b|az", false, u"foo ba|r baz"},
        {u"foo.bar b|az", true, u"foo.ba|r baz"},
        {u"foo.bar b|az", false, u"foo.ba|r baz"},
        {u"foo\n\nb|ar", false, u"fo|o\n\nbar"},
    };
    for (const auto& c : cases) {
        Start(c.doc);
        EXPECT_TRUE(vi->MoveByWord(false, false, c.big, true));
        EXPECT_EQ(Utf8(Shown()), Utf8(c.expected));
    }
    Start(u"f|oo bar");
    EXPECT_FALSE(vi->MoveByWord(false, false, false, true)); // nothing before the first word
    EXPECT_EQ(Utf8(Shown()), "f|oo bar");
}

TEST_F(Motions, HugeCountsStopWhereTheCaretCanGoNoFurther) {
    const EditCase cases[] = {
        {u"|a b\nc", u"4000000000w", u"a b\n|c"},
        {u"a b\n|c", u"4000000000b", u"|a b\nc"},
        {u"|a\nb\nc", u"4000000000j", u"a\nb\n|c"},
        {u"ab|c", u"4000000000h", u"|abc"},
        {u"|abc", u"4000000000l", u"abc|"},
        {u"|abc", u"4000000000<Space>", u"abc|"},
        {u"|a\nb\nc", u"4000000000<CR>", u"a\nb\n|c"},
        {u"|a\nb\nc", u"4000000000_", u"a\nb\n|c"},
        {u"a|bc", u"4000000000|", u"abc|"},
    };
    for (const EditCase& c : cases)
        Run(c);
}

// --- searches ------------------------------------------------------------------------

class Searches : public Motions {
protected:
    // Starts on `doc` and makes the host's last find a search for `pattern`,
    // as the find bar's 0x835 request would.
    void StartWithFind(const std::u16string& doc, const std::u16string& pattern) {
        Start(doc);
        host.Send(HM_FIND, hostsim::findflag::Forward, reinterpret_cast<std::intptr_t>(pattern.c_str()));
        host.ClearTrace();
    }
};

TEST_F(Searches, NAndFThreeRepeatTheSearchInItsDirection) {
    struct Case {
        bool forward;
        const char16_t* keys;
        const char16_t* expected;
    };
    const Case cases[] = {
        {true, u"n", u"foo x foo y |foo^"},  {true, u"<F3>", u"foo x foo y |foo^"},
        {true, u"N", u"|foo^ x foo y foo"},  {true, u"<S-F3>", u"|foo^ x foo y foo"},
        {false, u"n", u"|foo^ x foo y foo"}, // after '?', n goes backward
        {false, u"N", u"foo x foo y |foo^"}, {true, u"3n", u"foo x foo y |foo^"}, // the count is ignored
    };
    for (const Case& c : cases) {
        StartWithFind(u"|foo x foo y foo", u"foo"); // the match at column 6 is selected
        vi->setSearchForward(c.forward);
        Type(c.keys);
        EXPECT_EQ(Utf8(Shown()), Utf8(c.expected)) << Utf8(c.keys) << (c.forward ? " after /" : " after ?");
    }
}

TEST_F(Searches, SearchingAgainCancelsTheSelectionAndStepsLeftBeforeGoingBack) {
    StartWithFind(u"|foo x foo y foo", u"foo");
    Type(u"N");
    EXPECT_EQ(host.Commands(),
              (std::vector<std::uint32_t>{cmd::CancelSelection, cmd::Left, cmd::FindPrevious}));
    host.ClearTrace();
    Type(u"n");
    EXPECT_EQ(host.Commands(), (std::vector<std::uint32_t>{cmd::CancelSelection, cmd::FindNext}));
}

TEST_F(Searches, WithExtendTheSelectionRunsFromTheOldStartToTheEndOfTheMatch) {
    StartWithFind(u"|foo x foo y foo", u"foo");
    host.SetCaret(Position{2, 0});
    vi->SetMode(ModeVisual);
    Type(u"n");
    EXPECT_EQ(Utf8(Shown()), "fo^o x foo| y foo");
    Type(u"n");
    EXPECT_EQ(Utf8(Shown()), "fo^o x foo y foo|");
}

TEST_F(Searches, StarAndHashSearchTheWordAtTheCaret) {
    const EditCase cases[] = {
        {u"f|oo bar foo baz foo", u"*", u"foo bar |foo^ baz foo"},
        {u"foo bar foo baz f|oo", u"#", u"foo bar |foo^ baz foo"},
        {u"foo bar f|oo baz foo", u"##", u"foo bar foo baz |foo^"}, // round the document
        {u"foo foobar |foo", u"#", u"|foo^ foobar foo"},            // as a whole word
    };
    for (const EditCase& c : cases)
        Run(c);
    Start(u"f|oo bar foo");
    host.ClearTrace();
    Type(u"*");
    EXPECT_EQ(host.Commands(), (std::vector<std::uint32_t>{cmd::FindWordNext}));
    EXPECT_EQ(Sent(HM_SET_CARET_POS).size(), 0u);
}

TEST_F(Searches, StarWithExtendSelectsFromTheOldStartToTheEndOfTheMatch) {
    Start(u"f|oo bar foo baz");
    vi->SetMode(ModeVisual);
    Type(u"*");
    EXPECT_EQ(Utf8(Shown()), "f^oo bar foo| baz");
}

TEST_F(Searches, SemicolonAndCommaWithoutAFindAreNoMotionAndSendNothing) {
    for (const char16_t* keys : {u";", u","}) {
        Start(u"ab|c");
        host.ClearTrace();
        Type(keys);
        EXPECT_EQ(Sent(HM_SET_CARET_POS).size(), 0u);
        EXPECT_TRUE(host.Commands().empty());
        EXPECT_EQ(host.Count(HM_GET_LINE), 0u);
        EXPECT_EQ(vi->pendingKeys(), (std::vector<KeyCode>{keys[0]}));
        EXPECT_EQ(vi->lastFindKey(), 0);
    }
}

TEST_F(Searches, SemicolonAndCommaRepeatTheLastFindAndKeepItsFields) {
    struct Case {
        const char16_t* doc;
        const char16_t* keys;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"|a.b.c.d", u"f.;", u"a.b|.c.d"},
        {u"|a.b.c.d", u"f.;;", u"a.b.c|.d"},
        {u"a.b.c.|d", u"F.;", u"a.b|.c.d"},
        {u"|a.b.c.d", u"f.;,", u"a|.b.c.d"}, // ',' reverses f to F
        {u"a.b.c.|d", u"F.,", u"a.b.c|.d"},  // ... and F to f: no other one to the right
        {u"|a.b.c.d", u"2f.;", u"a.b.c|.d"}, // 2f. goes to the second; ';' has a count of its own
        {u"|a.b.c.d", u"f.2;", u"a.b.c|.d"},
        {u"|a.b.c.d", u"f.9;", u"a|.b.c.d"}, // not that many: the caret stays
        // t and T stop beside their character; ';' goes on to the next one
        // (a count counts the one beside the caret), as in Vim.
        {u"|ab.cd.e", u"t.;", u"ab.c|d.e"},
        {u"|ab.cd.e", u"t.l;", u"ab.c|d.e"},
        {u"ab.cd.|e", u"T.h,", u"ab.cd|.e"}, // ',' reverses T to t
        {u"|a.b.c.d.e", u"t.t.;", u"a.|b.c.d.e"},
        {u"|a.b.c.d.e", u"t.;;", u"a.b.|c.d.e"},
        {u"|a.b.c.d.e", u"t.2;", u"a.|b.c.d.e"},
        {u"|a.b.c.d.e", u"t.3;", u"a.b.|c.d.e"},
        {u"|a.b.c.d.e", u"t.9;", u"|a.b.c.d.e"},
        {u"a.b.c.d.|e", u"T.T.;", u"a.b.c.|d.e"},
        {u"a.b.c.d.|e", u"T.2;", u"a.b.c.|d.e"},
        {u"|a.b.c.d.e", u"t.;,", u"a.|b.c.d.e"}, // no other '.' left of the one passed over
        {u"a|.b.c.d.e", u"t.;,", u"a.|b.c.d.e"},
        {u"|a.b.c.d.e", u"t.;2,", u"a.|b.c.d.e"},
    };
    for (const Case& c : cases) {
        Start(c.doc);
        Type(c.keys);
        EXPECT_EQ(Utf8(Shown()), Utf8(c.expected)) << Utf8(c.keys);
        const KeyCode typedKey = std::u16string(c.keys).find(u'F') != std::u16string::npos   ? u'F'
                                 : std::u16string(c.keys).find(u'T') != std::u16string::npos ? u'T'
                                 : std::u16string(c.keys).find(u't') != std::u16string::npos ? u't'
                                                                                             : u'f';
        EXPECT_EQ(vi->lastFindKey(), typedKey) << Utf8(c.keys);
        EXPECT_EQ(vi->lastFindChar(), u'.') << Utf8(c.keys);
        EXPECT_EQ(vi->lastFindCount(), std::u16string(c.keys)[0] == u'2' ? 2 : 1) << Utf8(c.keys);
        EXPECT_TRUE(vi->pendingKeys().empty());
    }
}

TEST_F(Searches, InVisualModeSemicolonExtendsAndKeepsTheMode) {
    Start(u"|a.b.c.d");
    Type(u"f.");
    vi->SetMode(ModeVisual);
    Type(u";");
    EXPECT_EQ(vi->mode(), ModeVisual);
    EXPECT_EQ(Utf8(Shown()), "a^.b|.c.d");
    EXPECT_TRUE(vi->changeList().empty());
}

// --- the word motion's line reads ----------------------------------------------

struct Recorded {
    std::u16string shown;
    std::vector<TraceEntry> traffic; // everything but HM_GET_LINE
    std::size_t lineReads = 0;
};

std::u16string Repeated(const std::u16string& piece, int times) {
    std::u16string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

class WordLineReads : public Motions {
protected:
    Recorded Record(const std::u16string& doc, const std::u16string& keys, bool visual, bool cached) {
        session.options.lineCache = cached;
        Start(doc);
        if (visual) vi->SetMode(ModeVisual);
        host.ClearTrace();
        Type(keys);
        session.options.lineCache = true;
        Recorded r;
        r.shown = Shown();
        for (const TraceEntry& e : host.trace) {
            if (e.msg == HM_GET_LINE) {
                ++r.lineReads;
                continue;
            }
            TraceEntry copy = e;
            copy.lParam = 0; // addresses of the sender's records differ between runs
            r.traffic.push_back(copy);
        }
        return r;
    }
    void TearDown() override {
        session.options.lineCache = true;
        Motions::TearDown();
    }
};

TEST_F(WordLineReads, OnlyTheNumberOfLineReadsDiffersFromAskingEachTime) {
    const struct {
        std::u16string doc;
        const char16_t* keys;
    } cases[] = {
        {u"|foo bar.baz\r\n\r\n  qux\tquux\n\u00e9t\u00e9 x", u"w"},
        {u"|foo bar.baz\r\n\r\n  qux\tquux\n\u00e9t\u00e9 x", u"9w"},
        {u"|foo bar.baz\r\n\r\n  qux\tquux\n\u00e9t\u00e9 x", u"9W"},
        {u"|foo bar.baz\r\n\r\n  qux\tquux\n\u00e9t\u00e9 x", u"9e"},
        {u"|foo bar.baz\r\n\r\n  qux\tquux\n\u00e9t\u00e9 x", u"3E"},
        {u"foo bar.baz\r\n\r\n  qux\tquux\n\u00e9t\u00e9 |x", u"9b"},
        {u"foo bar.baz\r\n\r\n  qux\tquux\n\u00e9t\u00e9 |x", u"9B"},
        {u"foo b|ar", u"wbebw"},
        {u"|a", u"5w5e5b"},
        {u"", u"w"},
        {u"foo bar.baz\r\n\r\n  qux\tquux\n\u00e9t\u00e9 |x", u"9ge"},
        // Lines longer than the first piece copied of a long line: the
        // motions go past it, and come back to it.
        {u"|" + Repeated(u"ab.cd ", 1500) + u"\r\nx y", u"990w"},
        {u"|" + Repeated(u"ab.cd ", 1500) + u"\r\nx y", u"1000e3000E"},
        {Repeated(u"ab.cd ", 1500) + u"|\r\nx y", u"9b"},
        {u"|" + Repeated(u"ab.cd ", 1500) + u"\r\nx y", u"2000w1990b"},
        // A WORD as long as the line: E, B, gE and W walk all of it.
        {u"|" + Repeated(u"ab.cd", 1500) + u"\r\nx y", u"E3BgE2W"},
        {Repeated(u"ab.cd", 1500) + u"|\r\nx y", u"BEgEW"},
        // f and t read through the same lines, past the first piece too.
        {u"|" + Repeated(u"ab.cd ", 1500) + u";x;\r\ny", u"f;;t;fqF;"},
        {Repeated(u"ab.cd ", 1500) + u"|x;\r\ny", u"Faf.T;"},
        // Edits between and inside keys: a cut makes the next read fresh.
        {u"|a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh", u"d2w3."},
        {u"|foo bar\nbaz qux", u"3dwP"},
    };
    for (const auto& c : cases) {
        for (const bool visual : {false, true}) {
            const Recorded cached = Record(c.doc, c.keys, visual, true);
            const Recorded asked = Record(c.doc, c.keys, visual, false);
            const std::string label = Utf8(c.keys) + (visual ? " in VISUAL" : "");
            EXPECT_EQ(Utf8(cached.shown), Utf8(asked.shown)) << label;
            ASSERT_EQ(cached.traffic.size(), asked.traffic.size()) << label;
            for (std::size_t i = 0; i < cached.traffic.size(); ++i) {
                EXPECT_EQ(cached.traffic[i].msg, asked.traffic[i].msg) << label << " #" << i;
                EXPECT_EQ(cached.traffic[i].wParam, asked.traffic[i].wParam) << label << " #" << i;
                EXPECT_EQ(cached.traffic[i].text, asked.traffic[i].text) << label << " #" << i;
            }
            // A line longer than the first piece the cache copies may take
            // a read or two more, each copying only what is looked at.
            if (c.doc.size() < 4096) {
                EXPECT_LE(cached.lineReads, asked.lineReads) << label;
            }
        }
    }
}

TEST_F(WordLineReads, ALongLineIsCopiedInAFewPiecesPerKey) {
    std::u16string line;
    for (int i = 0; i < 20000; ++i)
        line += u"word ";
    Start(u"|" + line + u"\nnext");
    for (const char16_t* keys : {u"w", u"1000w", u"1000e", u"500b", u"500ge"}) {
        host.ClearTrace();
        Type(keys);
        std::size_t withText = 0;
        for (const TraceEntry& e : host.trace)
            if (e.msg == HM_GET_LINE && e.lParam != 0) ++withText;
        // The line's text is copied as far as the motion looks, in at most
        // three growing pieces: never once per step.
        EXPECT_LE(withText, 3u) << Utf8(keys);
        EXPECT_LE(host.Count(HM_GET_LINE), 5u) << Utf8(keys);
    }
    // w to 5, 1000w to 5005, 1000e to the end of the 2001st word, 500b back
    // 500 word starts, 500ge to the end of the 500th word before.
    EXPECT_EQ(host.Caret(), (Position{(2001 - 500 - 499) * 5 - 2, 0}));
}

TEST_F(WordLineReads, AHostThatCopiesOnlyWholeLinesGivesTheSameMotions) {
    // Such a host leaves a buffer shorter than the line untouched: the first
    // piece of a long line is then read whole instead of as stale units.
    const std::u16string doc = u"|" + Repeated(u"ab.cd ", 1500) + u";x;\r\nx y";
    for (const char16_t* keys : {u"990w", u"1000e3000E", u"2000w1990b", u"f;;t;F;", u"wdwP"}) {
        Start(doc);
        Type(keys);
        const Position expected = host.Caret();
        const std::u16string text = host.Text();
        Start(doc);
        host.faults.lineReadsWholeOnly = true;
        Type(keys);
        EXPECT_EQ(host.Caret(), expected) << Utf8(keys);
        EXPECT_EQ(Utf8(host.Text()), Utf8(text)) << Utf8(keys);
    }
}

TEST_F(WordLineReads, AHostThatHasNoLinesLeavesTheCaretWhereItIs) {
    // w finds no character and stays; b makes only its first steps.
    Start(u"foo b|ar baz");
    host.faults.lineReadsFail = true;
    Type(u"3w");
    EXPECT_EQ(host.Caret(), (Position{5, 0}));
    Type(u"3b");
    EXPECT_EQ(host.Caret(), (Position{2, 0}));
}

// --- counted moves in one host move ---------------------------------------------

TEST_F(Motions, CountedMovesEndWhereTheirSingleStepsEnd) {
    // Tabs (4 cells), short and empty lines, CR LF and LF, the last line
    // without a break; every case then moves on vertically so that a wrong
    // remembered column would show.
    const char16_t* const docs[] = {
        u"ab|cdefgh\r\nab\r\n\r\n\tx\tyz\r\nabcdefghij\nlast line here",
        u"\ta|b\tcd\te\n\t\tx\nabcdefghijklmnop\n\tq",
        u"|a\tb\tc\td\n12345678901234567890",
        u"x\n\n|\n\ty",
    };
    const char16_t* const keys[] = {
        u"3jk",          u"5j2k",       u"99jk",        u"2kj",         u"9k3j",         u"3<Space>j",
        u"9<Space>jk",   u"2<Space>j",  u"20<Space>k",  u"4<Space>j",   u"3lj",          u"9ljk",
        u"2lkj",         u"3hj",        u"9hjj",        u"h2j",         u"3<Down>2<Up>", u"3<S-Right>",
        u"4<S-Left>j",   u"3<S-Down>k", u"3<CR>j",      u"5+k",         u"3-j",          u"4_j",
        u"9-9+",         u"$3jk",       u"$j3<Space>j", u"0<Space>3jk", u"l2j3l2k",      u"d3l",
        u"d3<Space>",    u"y5hP",       u"3x",          u"c3lxy<Esc>j", u"d2j",          u"3dh",
        u"v3j2<Space>d", u"2lv3hy",
    };
    for (const char16_t* doc : docs)
        for (const char16_t* k : keys)
            for (const Mode mode : {ModeNormal, ModeVisual})
                PlayBothWays(doc, k, mode);
}

TEST_F(Motions, ReplayedInsertionsEndAsTheirSingleUnitsEnd) {
    const struct {
        const char16_t* doc;
        const char16_t* keys;
    } cases[] = {
        {u"|abc\r\nxyz\r\nq", u"ipq<Esc>j."},
        {u"ab|c\r\nxyz\r\nq", u"ap<CR>q<Esc>j."},
        {u"|abcdef\r\nxyzuvw", u"iab<Left>c<BS>d<Right>e<Esc>j0."},
        {u"|xyz\r\nxyz\r\nxy", u"Rab<Esc>j0.j0."},
        {u"|xy\r\nx\r\n", u"Rabcd<Esc>j0.j0.k"},
        {u"|xyzw\r\nxyzw", u"Ra<CR>bc<Left>d<Esc>jj0.j"},
        {u"|\txy\r\n\txy", u"Rab<Esc>j0.j"},
        {u"|a\r\nb", u"3.i<C-t>x<Esc>j."},
        {u"ab|cd\r\nabcd", u"R<S-Right>xy<Esc>j0."},
    };
    for (const auto& c : cases)
        PlayBothWays(c.doc, c.keys);
}

// Under set vim the word motions walk as Vim's: an empty line is a word of
// its own (w, b, ge stop on it; e passes it), dw takes the blanks after the
// word but not the line break after a line's last word, cw on a word changes
// to its end and on blanks only the blanks. The documents as Vim leaves them.
TEST_F(Motions, VimWordMotionsUnderSetVim) {
    struct Case {
        const char16_t* doc;
        const char16_t* keys;
        const char* vim;
        const char* classic; // nullptr: not looked at
    } const cases[] = {
        {u"|foo\n\nbar", u"wiX<Esc>", "foo\nX\nbar", "foo\n\nXbar"},
        {u"foo\n\n|bar", u"biX<Esc>", "foo\nX\nbar", "Xfoo\n\nbar"},
        {u"foo\n\n|bar", u"geiX<Esc>", "foo\nX\nbar", nullptr},
        {u"|foo\n\nbar", u"eeiX<Esc>", "foo\n\nbaXr", nullptr},
        {u"|one\n\n\ntwo", u"3wiX<Esc>", "one\n\n\nXtwo", nullptr},
        {u"|foo.bar(x)", u"3wiX<Esc>", "foo.barX(x)", nullptr},
        {u"|foo bar baz", u"dw", "bar baz", nullptr},
        {u"foo |bar\nbaz", u"dw", "foo \nbaz", nullptr},
        {u"|foo bar", u"cwX<Esc>", "X bar", nullptr},
        {u"fo|o bar", u"cwX<Esc>", "foX bar", nullptr},
        {u"|   foo", u"cwX<Esc>", "Xfoo", nullptr},
        {u"|foo\nbar baz", u"d2w", "baz", nullptr},
        {u"|foo bar", u"de", " bar", nullptr},
        {u"|foo\n  bar", u"dw", "\n  bar", nullptr},
        {u"|  foo\nbar", u"dw", "foo\nbar", nullptr},
        {u"|a b\nc d", u"d3w", "d", nullptr},
        {u"|foo.bar baz", u"dW", "baz", nullptr},
    };
    for (const bool vim : {true, false}) {
        for (const Case& c : cases) {
            if (!vim && !c.classic) continue;
            SCOPED_TRACE(Utf8(c.doc) + "  +  " + Utf8(c.keys) + (vim ? " (set vim)" : ""));
            session.vim.vim = vim;
            Start(c.doc);
            Type(c.keys);
            EXPECT_EQ(Utf8(host.Text()), vim ? c.vim : c.classic);
        }
    }
}

} // namespace
} // namespace zandrel::testing

namespace zandrel::testing {
namespace {

class MotionsUnderSetVim : public VimCasesTest {};

// % under set vim: the bracket at or after the caret to its partner (a
// bracket in a string pairs in it, others pass over it), inclusive under an
// operator and in VISUAL mode; a count the line that many percent down.
TEST_F(MotionsUnderSetVim, MatchPair) {
    CheckVimAndClassic({
        {u"|a (b [c] d) e", u"%iX<Esc>", "a (b [c] dX) e", "a (b [c] dX) e"},
        {u"a (|b [c] d) e", u"%iX<Esc>", "a (b [cX] d) e", "a (b [cX] d) e"},
        {u"a (b [c] d) |e", u"%iX<Esc>", "a (b [c] d) Xe", nullptr},
        {u"|a (b [c] d) e", u"d%", " e", ") e"},
        {u"a (b [c] d|) e", u"d%", "a  e", "a ) e"},
        {u"|a (b", u"d%", "a (b", "a (b"},
        {u"|x {\n a\n}", u"d%", "", "}"},
        {u"|a (b) c", u"v%d", " c", ") c"},
        {u"|f(\"(\", x)", u"%iX<Esc>", "f(\"(\", xX)", nullptr},
        {u"a |(b \"c)\" d) e", u"%iX<Esc>", "a (b \"c)\" dX) e", nullptr},
        {u"|x = \"(\" + f(a)", u"%iX<Esc>", "Xx = \"(\" + f(a)", nullptr},
        {u"|1\n2\n3\n4\n5\n6\n7\n8\n9\n10", u"50%iX<Esc>", "1\n2\n3\n4\nX5\n6\n7\n8\n9\n10",
         "X1\n2\n3\n4\n5\n6\n7\n8\n9\n10"},
        {u"1\n2\n|3\n4", u"1%iX<Esc>", "X1\n2\n3\n4", nullptr},
        {u"|1\n2\n3", u"j200%iX<Esc>", "1\nX2\n3", nullptr},
        {u"|1\n  2\n3\n4", u"d50%", "3\n4", nullptr},
    });
}

// * and # under set vim: the count-th match of the whole word under (or
// after) the caret, wrapping round, n and N going on the same way, and no
// selection left for the next key (classic: the host's search leaves the
// match selected, so iX types over it).
TEST_F(MotionsUnderSetVim, WordSearch) {
    const char16_t* doc = u"|foo bar\nfoobar foo\nfoo";
    CheckVimAndClassic({
        {doc, u"*iX<Esc>", "foo bar\nfoobar Xfoo\nfoo", "foo bar\nfoobar X\nfoo"},
        {u"f|oo bar\nfoobar foo\nfoo", u"*iX<Esc>", "foo bar\nfoobar Xfoo\nfoo", nullptr},
        {doc, u"2*iX<Esc>", "foo bar\nfoobar foo\nXfoo", nullptr},
        {doc, u"#iX<Esc>", "foo bar\nfoobar foo\nXfoo", nullptr},
        {u"foo bar\nfoobar foo\n|foo", u"*iX<Esc>", "Xfoo bar\nfoobar foo\nfoo", nullptr},
        {doc, u"*n<Esc>iX<Esc>", "foo bar\nfoobar foo\nXfoo", nullptr},
        {doc, u"#n<Esc>iX<Esc>", "foo bar\nfoobar Xfoo\nfoo", nullptr},
        {doc, u"d*", "foo\nfoo", nullptr},
        {u"|Foo foo", u"*iX<Esc>", "XFoo foo", nullptr},
        {u"|x", u"*iX<Esc>", "Xx", nullptr},
        // No word from the caret on: the run of non-blanks, matched anywhere.
        {u"|++\nx ++", u"*iX<Esc>", "++\nx X++", nullptr},
    });
}

} // namespace
} // namespace zandrel::testing
