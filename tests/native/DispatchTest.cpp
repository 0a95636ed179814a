// The dispatcher, the parser and the executor: counts, which keys stay
// pending, ESC, the keys left to the host, VISUAL mode's end and the record
// of the last change.
#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

class Dispatch : public EngineTest {
protected:
    std::string Status() const { return Utf8(host.status); }
    std::vector<KeyCode> Pending() const { return vi->pendingKeys(); }
};

std::vector<KeyCode> Keys(const std::u16string& s) {
    return std::vector<KeyCode>(s.begin(), s.end());
}

TEST_F(Dispatch, EscapeClearsThePendingKeysAndStillGoesToTheHost) {
    Start(u"ab|c");
    Type(u"2d");
    EXPECT_EQ(Status(), "-- NORMAL --\t2d\t");
    host.ClearTrace();
    EXPECT_FALSE(vi->TranslateKey(0x1B, false, false));
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(host.CountCommand(cmd::CancelSelection), 1u);
    EXPECT_EQ(Status(), "-- NORMAL --\t\t");
}

TEST_F(Dispatch, EscapeInInsertModeSetsTheInsertionEndAndReturnsToNormal) {
    Start(u"ab|c");
    vi->SetMode(ModeInsert);
    host.SetCaret(Position{1, 0});
    EXPECT_FALSE(vi->TranslateKey(0x1B, false, false));
    EXPECT_EQ(vi->mode(), ModeNormal);
    EXPECT_EQ(vi->insertionEnd(), (Position{1, 0}));
    EXPECT_TRUE(host.overwrite);
}

TEST_F(Dispatch, AKeyThatIsNoCommandStaysPendingAndSwallowsTheNextOne) {
    // q is the macro key here; Q is still no command.
    Start(u"ab|c\ndef");
    EXPECT_TRUE(vi->TranslateKey('Q', true, false));
    EXPECT_EQ(Status(), "-- NORMAL --\tQ\t");
    EXPECT_TRUE(vi->TranslateKey('J', false, false));
    EXPECT_EQ(Status(), "-- NORMAL --\t\t");
    EXPECT_EQ(host.Caret(), (Position{2, 0}));
}

TEST_F(Dispatch, CountsAndTheZeroKey) {
    struct Case {
        const char16_t* doc;
        const char16_t* keys;
        const char16_t* expected;
        const char* status;
    };
    const Case cases[] = {
        {u"ab|c", u"0", u"|abc", "-- NORMAL --\t\t"},      // 0 alone: the column-0 motion
        {u"a\nb|", u"10", u"a\nb|", "-- NORMAL --\t10\t"}, // a count waits for its key
        {u"|0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11", u"10j", u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n|10\n11",
         "-- NORMAL --\t\t"},
        {u"abc|def", u"|", u"|abcdef", "-- NORMAL --\t\t"}, // | with no count: count 0
        {u"|abcdef", u"3|", u"abc|def", "-- NORMAL --\t\t"},
        {u"|a3b3", u"f3", u"a|3b3", "-- NORMAL --\t\t"},                  // a digit after f is its character
        {u"|a3b3", u"2f3", u"a3b|3", "-- NORMAL --\t\t"},                 // the count-th one
        {u"|abcdefghijkl", u"10l", u"abcdefghij|kl", "-- NORMAL --\t\t"}, // 0 inside a count
        {u"|abcdefghijkl", u"d10l", u"|kl", "-- NORMAL --\t\t"},          // a count after an operator
        {u"|abcdefghijkl", u"2d3l", u"|ghijkl", "-- NORMAL --\t\t"},      // counts multiply
        {u"a|bcdef", u"v20", u"a|bcdef", "-- VISUAL --\t20\t"},           // counts wait in VISUAL too
    };
    for (const Case& c : cases) {
        Start(c.doc);
        Type(c.keys);
        EXPECT_EQ(Utf8(Marked()), Utf8(c.expected)) << Utf8(c.keys);
        EXPECT_EQ(Status(), c.status) << Utf8(c.keys);
    }
}

TEST_F(Dispatch, ParsePendingKeys) {
    struct Case {
        const char16_t* keys;
        KeyCode first, second;
        std::uint32_t count;
    };
    const Case cases[] = {
        {u"2d", u'd', 0, 2}, {u"2d3", u'd', 0, 2}, // digits with no key after them are not yet a count
        {u"10", 0, 0, 0},    {u"d", u'd', 0, 0},   {u"g", u'g', 0, 0},
    };
    for (const Case& c : cases) {
        Start(u"ab|c");
        Type(c.keys);
        EXPECT_EQ(Pending(), Keys(c.keys));
        const ParsedCommand p = vi->ParsePendingKeys();
        EXPECT_EQ(p.firstKey, c.first) << Utf8(c.keys);
        EXPECT_EQ(p.secondKey, c.second) << Utf8(c.keys);
        EXPECT_EQ(p.count, c.count) << Utf8(c.keys);
    }
}

TEST_F(Dispatch, CountsBeforeAndAfterAnOperatorMultiply) {
    struct Case {
        const char16_t* keys;
        std::uint32_t count;
        const char16_t* after;
    };
    // With extend, w stops at the end of a word: the blank after it stays.
    const Case cases[] = {{u"d2w", 2, u"| c d e f g h"},
                          {u"2d3w", 6, u"| g h"},
                          {u"2dw", 2, u"| c d e f g h"},
                          {u"dw", 1, u"| b c d e f g h"}};
    for (const Case& c : cases) {
        Start(u"|a b c d e f g h");
        Type(c.keys);
        EXPECT_EQ(Utf8(Marked()), Utf8(c.after)) << Utf8(c.keys);
        ASSERT_EQ(vi->changeList().size(), 1u);
        const ChangeRecord& r = vi->changeList().front();
        EXPECT_EQ(r.command.firstKey, u'd');
        EXPECT_EQ(r.command.secondKey, u'w');
        EXPECT_EQ(r.command.count, c.count) << Utf8(c.keys);
    }
}

TEST_F(Dispatch, CountsTooLargeFor32BitsHoldAtTheLargestCount) {
    // A count that big means "as many as there are": 4294967297x deletes to
    // the end of the line, 4294967296dd every line from the caret's on,
    // instead of the one character or line the wrapped count would leave.
    struct Case {
        const char16_t* doc;
        const char16_t* keys;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"a|xyz\nb\nc", u"4294967297x", u"a|\nb\nc"},
        {u"a|xyz\nb\nc", u"4294967295x", u"a|\nb\nc"},
        {u"a|xyz\nb\nc", u"99999999999999999999x", u"a|\nb\nc"},
        {u"a|xyz\nb\nc", u"65536d65536l", u"a|\nb\nc"},
        {u"a\n|xyz\nb\nc", u"4294967296dd", u"|a"},
        {u"a\n|xyz\nb\nc", u"2d4294967295d", u"|a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.keys));
        Start(c.doc);
        Type(c.keys);
        EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
        ASSERT_EQ(vi->changeList().size(), 1u);
        EXPECT_EQ(vi->changeList().front().command.count, UINT32_MAX);
    }
}

// The range ':' starts the command line with: a count typed before it
// gives the lines from the caret's, VISUAL mode the selection's; the count
// leaves the pending keys, other pending keys stay and give none.
TEST_F(Dispatch, ColonTakesACountOrTheVisualSelectionAsTheCommandLinesRange) {
    struct Case {
        const char16_t* keys;
        const char* range;
        const char* pending; // left afterwards
    };
    const Case cases[] = {
        {u"", "", ""},
        {u"1", ".", ""},
        {u"3", ".,.+2", ""},
        {u"10", ".,.+9", ""},
        {u"99999999999", ".,.+4294967294", ""}, // held at the largest count
        {u"d", "", "d"},
        {u"2d", "", "2d"},
        {u"v", "'<,'>", ""},
        {u"V3", "'<,'>", ""},
    };
    for (const Case& c : cases) {
        Start(u"a|b\r\ncd");
        Type(c.keys);
        EXPECT_EQ(Utf8(vi->TakeCommandLineRange()), c.range) << Utf8(c.keys);
        const std::vector<KeyCode> left = Pending();
        EXPECT_EQ(Utf8(std::u16string(left.begin(), left.end())), c.pending) << Utf8(c.keys);
    }
}

TEST_F(Dispatch, NonCharacterKeysWithCtrlThatNothingTakesAreLeftToTheHost) {
    Start(u"ab\nc|d");
    EXPECT_FALSE(vi->TranslateKey(0x24, false, true)); // Ctrl+Home
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Status(), "-- NORMAL --\t\t");
    host.HostKey(0x24, false, true);
    EXPECT_EQ(host.Caret(), (Position{0, 0}));
    // The host had the key, so it is no part of the next command: j moves.
    Type(u"j");
    EXPECT_EQ(host.Caret(), (Position{0, 1}));
    Start(u"ab\nc|d");
    Type(u"2");
    EXPECT_FALSE(vi->TranslateKey(0x23, false, true)); // Ctrl+End, after a count
    EXPECT_EQ(Pending(), (std::vector<KeyCode>{u'2'}));
    Start(u"ab\nc|d");
    EXPECT_FALSE(vi->TranslateKey(0x25, false, true)); // Ctrl+Left
    EXPECT_TRUE(Pending().empty());
    // Shift+Insert is taken by nothing either, but has no Ctrl: it stays.
    EXPECT_TRUE(vi->TranslateKey(0x2D, true, false));
    EXPECT_EQ(Pending(), (std::vector<KeyCode>{0x2D01}));
    EXPECT_EQ(Status(), std::string("-- NORMAL --\t") + Utf8(std::u16string(1, u'\u2D01')) + "\t");
    // A character with Ctrl that nothing takes is swallowed too.
    Start(u"ab|c");
    EXPECT_TRUE(vi->TranslateKey('Q', false, true));
    EXPECT_EQ(Pending(), (std::vector<KeyCode>{0x11}));
}

TEST_F(Dispatch, EveryKeyStartsByPuttingTheOverwriteToggleRight) {
    Start(u"ab|c");
    host.overwrite = false; // switched off behind the engine's back
    host.ClearTrace();
    Type(u"l");
    EXPECT_TRUE(host.overwrite);
    EXPECT_EQ(host.Commands(), (std::vector<std::uint32_t>{cmd::ToggleOverwrite}));
    EXPECT_EQ(host.trace.front().msg, HM_QUERY_STATUS);
}

TEST_F(Dispatch, WithoutAModeEveryKeyButEscapeGoesToTheHost) {
    Start(u"ab|c");
    vi->SetMode(ModeNone);
    EXPECT_FALSE(vi->TranslateKey('L', false, false));
    EXPECT_FALSE(vi->TranslateKey('Q', false, false));
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(host.Caret(), (Position{2, 0}));
    EXPECT_FALSE(vi->TranslateKey(0x1B, false, false));
    EXPECT_EQ(vi->mode(), ModeNormal);
}

TEST_F(Dispatch, InVisualModeAMotionKeepsTheModeAndGrowsTheSelection) {
    Start(u"a|bcd");
    vi->SetMode(ModeVisual);
    Type(u"2l");
    EXPECT_EQ(vi->mode(), ModeVisual);
    EXPECT_EQ(host.Anchor(), (Position{1, 0}));
    EXPECT_EQ(host.Caret(), (Position{3, 0}));
    EXPECT_EQ(Status(), "-- VISUAL --\t\t(2, 1)");
    EXPECT_TRUE(vi->changeList().empty());
}

TEST_F(Dispatch, InVisualModeATwoKeyMotionKeepsTheMode) {
    // gg and ge move the caret end of the selection, as l does (ge to just
    // after the word's end, which the selection then holds).
    for (const auto& [keys, caret] : {std::pair{u"vgg", Position{0, 0}}, std::pair{u"vge", Position{3, 0}}}) {
        SCOPED_TRACE(Utf8(keys));
        Start(u"abc\nd|ef");
        Type(keys);
        EXPECT_EQ(vi->mode(), ModeVisual);
        EXPECT_EQ(host.Anchor(), (Position{1, 1}));
        EXPECT_EQ(host.Caret(), caret);
    }
}

TEST_F(Dispatch, ACommandThatLeavesVisualModeSetEndsItAtTheSelectionStart) {
    Start(u"a|bcd\nefgh");
    vi->SetMode(ModeVisual);
    Type(u"lj");
    host.ClearTrace();
    Type(u"y"); // copies and returns 2, leaving the mode at VISUAL
    EXPECT_EQ(vi->mode(), ModeNormal);
    EXPECT_EQ(host.Caret(), (Position{1, 0}));
    EXPECT_EQ(host.Anchor(), (Position{1, 0}));
    std::u16string copied;
    ASSERT_TRUE(host.memoryClipboard()->GetText(copied));
    EXPECT_EQ(Utf8(copied), "bcd\nef");
    const std::vector<std::uint32_t> commands = host.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), cmd::Copy);
    EXPECT_EQ(commands.back(), cmd::CancelSelection);
    EXPECT_TRUE(vi->changeList().empty()); // 2 records nothing
}

TEST_F(Dispatch, ACommandThatEntersInsertModeIsNotFollowedByTheCollapse) {
    Start(u"abcd");
    host.SetSelection(Position{1, 0}, Position{3, 0});
    vi->SetMode(ModeVisual);
    Type(u"c");
    EXPECT_EQ(vi->mode(), ModeInsert);
    EXPECT_EQ(Utf8(Marked()), "a|d");
}

TEST_F(Dispatch, ARecordedCommandKeepsTheSelectionExtentItRanOn) {
    struct Case {
        Position anchor, caret;
        std::int32_t dx, dy;
    };
    const Case cases[] = {{{1, 0}, {3, 1}, 2, 1}, {{3, 0}, {1, 1}, -2, 1}, {{1, 0}, {1, 0}, 0, 0}};
    for (const Case& c : cases) {
        Start(u"abcd\nefgh\nijkl");
        host.SetSelection(c.anchor, c.caret);
        vi->SetMode(ModeVisual);
        Type(u"d");
        ASSERT_EQ(vi->changeList().size(), 1u);
        const ChangeRecord& r = vi->changeList().front();
        EXPECT_EQ(r.command.firstKey, u'd');
        EXPECT_EQ(r.command.secondKey, 0);
        EXPECT_EQ(r.command.count, 1u);
        EXPECT_TRUE(r.text.empty());
        EXPECT_EQ(r.dx, c.dx);
        EXPECT_EQ(r.dy, c.dy);
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
}

TEST_F(Dispatch, InNormalModeASelectionMakesTheCommandsActOnIt) {
    Start(u"ab|cd");
    Type(u"<S-Right>d");
    EXPECT_EQ(Utf8(Marked()), "ab|d");
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(vi->changeList().front().dx, 1);
    EXPECT_EQ(vi->mode(), ModeNormal);
}

TEST_F(Dispatch, OnlyAResultOfThreeReplacesTheRecord) {
    Start(u"|abcdef");
    Type(u"x");
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(vi->changeList().front().command.firstKey, u'x');
    Type(u"<C-c>l"); // a command returning 2 and a motion
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(vi->changeList().front().command.firstKey, u'x');
    EXPECT_EQ(vi->changeList().front().command.count, 1u);
    Type(u"2x");
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(vi->changeList().front().command.count, 2u);
}

TEST_F(Dispatch, TheSelectionIsMeasuredOnceBeforeTheHandlers) {
    Start(u"ab|cd");
    host.ClearTrace();
    Type(u"l");
    // overwrite sync, the executor's measurement, the motion, the status line
    std::vector<std::uint32_t> msgs;
    for (const auto& e : host.trace)
        msgs.push_back(e.msg);
    const std::vector<std::uint32_t> expected = {
        HM_QUERY_STATUS,  HM_GET_SEL_START, HM_GET_SEL_END, // dispatch, executor
        HM_GET_CARET_POS, HM_GET_LINE,                      // the caret and its line's end
        HM_SET_CARET_POS, HM_GET_CARET_POS,                 // the move, read back
        HM_GET_SEL_START, HM_GET_SEL_END,   HM_SET_STATUS}; // the status line
    EXPECT_EQ(msgs, expected);
}

} // namespace
} // namespace zandrel::testing
