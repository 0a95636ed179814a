// Single-key commands of NORMAL and VISUAL mode: what they do to the text,
// the caret, the mode and the clipboard.
#include "TestHost.h"
#include "VimCases.h"

#include "cmdline/SetCommand.h"

namespace zandrel::testing {
namespace {

using namespace host;

class Commands : public EngineTest {
protected:
    void Check(const EditCase& c) {
        SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
        Start(c.before);
        // The engine's start cancels any selection; put it back.
        if (std::u16string(c.before).find(u'^') != std::u16string::npos) Load(c.before);
        host.memoryClipboard()->Clear();
        if (c.clipboardBefore) host.memoryClipboard()->SetText(c.clipboardBefore);
        Type(c.keys);
        EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
        EXPECT_EQ(vi->mode(), c.mode);
        if (c.clipboard) {
            EXPECT_EQ(Utf8(Clipboard()), Utf8(c.clipboard));
        }
    }
    void CheckAll(const std::vector<EditCase>& cases) {
        for (const EditCase& c : cases)
            Check(c);
    }
    // The cases with set vim on (`vim`) or off, as :set gives it.
    void CheckAll(bool vim, const std::vector<EditCase>& cases) {
        SCOPED_TRACE(vim ? "set vim" : "set novim");
        session.vim = zandrel::VimOptions{};
        ASSERT_EQ(Utf8(cmdline::RunSet(session, vim ? u"vim" : u"novim").error), "");
        CheckAll(cases);
        session.vim = zandrel::VimOptions{};
    }
    std::u16string Clipboard() {
        std::u16string text;
        return host.memoryClipboard()->GetText(text) ? text : u"<empty>";
    }
};

TEST_F(Commands, CutCharactersForwardAndBackward) {
    CheckAll({
        {u"a|bcd", u"x", u"a|cd", ModeNormal, u"b", nullptr},
        {u"a|bcd", u"2x", u"a|d", ModeNormal, u"bc", nullptr},
        // A count larger than the rest of the line stops at its end.
        {u"ab|c\r\nde", u"5x", u"ab|\r\nde", ModeNormal, u"c", nullptr},
        {u"a|bc", u"999999999x", u"a|", ModeNormal, u"bc", nullptr},
        // At the end of a line there is nothing to cut.
        {u"abc|\r\nde", u"x", u"abc|\r\nde", ModeNormal, u"kept", u"kept"},
        {u"|", u"x", u"|", ModeNormal, u"kept", u"kept"},
        {u"ab|cd", u"X", u"a|cd", ModeNormal, u"b", nullptr},
        {u"ab|cd", u"3X", u"|cd", ModeNormal, u"ab", nullptr},
        {u"ab\r\n|cd", u"X", u"ab\r\n|cd", ModeNormal, u"kept", u"kept"},
        {u"a|bc", u"999999999X", u"|bc", ModeNormal, u"a", nullptr},
        // Shift+Right selects in NORMAL mode; d then cuts the selection.
        {u"a|bcd", u"<S-Right>d", u"a|cd", ModeNormal, u"b", nullptr},
        {u"a|bcd", u"<S-Right><S-Right>x", u"a|d", ModeNormal, u"bc", nullptr},
    });
}

TEST_F(Commands, CutToTheLineEndAndSubstitute) {
    CheckAll({
        {u"ab|cd\r\nef", u"D", u"ab|\r\nef", ModeNormal, u"cd", nullptr},
        {u"ab|cd\r\nef\r\ngh", u"2D", u"ab|\r\ngh", ModeNormal, u"cd\r\nef", nullptr},
        {u"ab|cd\r\nef", u"Cxy<Esc>", u"abxy|\r\nef", ModeNormal, u"cd", nullptr},
        {u"ab|cd\r\nef", u"C", u"ab|\r\nef", ModeInsert, u"cd", nullptr},
        {u"a|bcd", u"2sXY<Esc>", u"aXY|d", ModeNormal, u"bc", nullptr},
        {u"a|bcd", u"s", u"a|cd", ModeInsert, u"b", nullptr},
        {u"ab\r\nc|d\r\nef", u"Sxy<Esc>", u"ab\r\nxy|\r\nef", ModeNormal, u"cd", nullptr},
        // S takes whole lines: all of the second one too.
        {u"a|b\r\ncdef\r\ngh", u"2Sxy<Esc>", u"xy|\r\ngh", ModeNormal, u"ab\r\ncdef", nullptr},
    });
}

TEST_F(Commands, PutCharactersAfterAndBefore) {
    CheckAll({
        {u"a|bc", u"p", u"abxy|c", ModeNormal, u"xy", u"xy"},
        {u"a|bc", u"P", u"axy|bc", ModeNormal, u"xy", u"xy"},
        {u"a|bc", u"3p", u"abxyxyxy|c", ModeNormal, u"xy", u"xy"},
        // At the end of a line the text goes at the end.
        {u"abc|\r\nd", u"p", u"abcxy|\r\nd", ModeNormal, u"xy", u"xy"},
        // Over a selection the put replaces it, and the clipboard keeps what was put.
        {u"a^bc|d", u"p", u"axy|d", ModeNormal, u"xy", u"xy"},
        {u"a|bcd", u"vllp", u"axy|d", ModeNormal, u"xy", u"xy"},
        // VISUAL with nothing selected yet: nothing is deleted.
        {u"a|bcd", u"vp", u"axy|bcd", ModeNormal, u"xy", u"xy"},
        // An empty clipboard puts nothing; p still steps right.
        {u"a|bc", u"p", u"ab|c", ModeNormal, nullptr, nullptr},
    });
}

TEST_F(Commands, PutWholeLines) {
    CheckAll({
        {u"a|b\r\ncd", u"p", u"ab\r\n|new\r\ncd", ModeNormal, u"new\r\n", u"new\r\n"},
        {u"ab\r\nc|d", u"P", u"ab\r\n|new\r\ncd", ModeNormal, u"new\r\n", u"new\r\n"},
        {u"a|b\r\ncd", u"2p", u"ab\r\n|new\r\nnew\r\ncd", ModeNormal, nullptr, u"new\r\n"},
        {u"a|b\r\ncd", u"P", u"|x\r\ny\r\nab\r\ncd", ModeNormal, nullptr, u"x\r\ny\r\n"},
        // The caret ends on the first non-blank of the first put line.
        {u"a|b\r\ncd", u"p", u"ab\r\n  |in\r\ncd", ModeNormal, nullptr, u"  in\r\n"},
        // Below the document's last line the lines still go below it.
        {u"ab\r\nc|d", u"p", u"ab\r\ncd\r\n|new", ModeNormal, u"new\r\n", u"new\r\n"},
        {u"ab\r\nc|d", u"2p", u"ab\r\ncd\r\n|new\r\nnew", ModeNormal, nullptr, u"new\r\n"},
        {u"ab\r\n|", u"p", u"ab\r\n\r\n|new", ModeNormal, nullptr, u"new\r\n"},
    });
}

TEST_F(Commands, PutWithAClipboardThatDoesNotOpenInsertsNothing) {
    Start(u"a|bc");
    host.memoryClipboard()->SetText(u"xy");
    host.memoryClipboard()->failOpen = true;
    Type(u"p");
    EXPECT_EQ(Utf8(Marked()), "ab|c");
    EXPECT_EQ(host.Count(HM_INSERT_TEXT), 0u);
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(vi->changeList().front().command.firstKey, u'p');
}

TEST_F(Commands, PutWithAHugeCountStopsAtABound) {
    Start(u"a|b");
    host.memoryClipboard()->SetText(u"z");
    Type(u"999999999p");
    // The copies go on until the key's host messages are spent, and the
    // status line says the key stopped there.
    EXPECT_GT(host.Text().size(), 2u + kMaxBlindRepeats);
    EXPECT_LT(host.Text().size(), std::size_t{KeyCeiling(1)});
    EXPECT_NE(host.status.find(kKeyStoppedNotice), std::u16string::npos) << Utf8(host.status);
    // Of a big clipboard, as many copies as make four million units.
    Start(u"a|b");
    host.memoryClipboard()->SetText(std::u16string(1 << 20, u'z'));
    Type(u"999999999p");
    EXPECT_EQ(host.Text().size(), 2u + (std::size_t{4} << 20));
}

// gp and gP put as p and P and leave the caret just after the text (whole
// lines: at the start of the line after them); ]p and [p put whole lines
// with the caret line's indent, and text within a line as p and P. The
// documents are Vim's (vim -u NONE -N -es, the same text yanked first); with
// set vim the caret stays on a character, without it may stand at a line's
// end.
TEST_F(Commands, PutsThatLeaveTheCaretAfterTheTextOrTakeTheLinesIndent) {
    const std::vector<EditCase> both = {
        {u"a|bc\nxyz", u"gp", u"abb|c\nxyz", ModeNormal, u"b", u"b"},
        {u"a|bc\nxyz", u"gP", u"ab|bc\nxyz", ModeNormal, u"b", u"b"},
        {u"a|bc\nxyz", u"3gp", u"abbbb|c\nxyz", ModeNormal, u"b", u"b"},
        {u"a|bc\nxyz", u"3gP", u"abbb|bc\nxyz", ModeNormal, u"b", u"b"},
        {u"|ab\ncd", u"gp", u"aab\nc|b\ncd", ModeNormal, nullptr, u"ab\nc"}, // across lines
        {u"|ab\ncd", u"gP", u"ab\nc|ab\ncd", ModeNormal, nullptr, u"ab\nc"},
        // Whole lines: the caret at the start of the line after them, or of
        // the last line when they end the document.
        {u"|abc\nxyz", u"gp", u"abc\nabc\n|xyz", ModeNormal, nullptr, u"abc\n"},
        {u"|abc\nxyz", u"2gp", u"abc\nabc\nabc\n|xyz", ModeNormal, nullptr, u"abc\n"},
        {u"abc\n|xyz", u"gP", u"abc\nabc\n|xyz", ModeNormal, nullptr, u"abc\n"},
        {u"abc\n|xyz", u"2gP", u"abc\nabc\nabc\n|xyz", ModeNormal, nullptr, u"abc\n"},
        {u"abc\nx|yz", u"gp", u"abc\nxyz\n|abc", ModeNormal, nullptr, u"abc\n"},
        {u"ab\ncd\n|ef", u"gp", u"ab\ncd\nef\nab\ncd\n|ef", ModeNormal, nullptr, u"ab\ncd\nef\n"},
        // The first line put takes the caret line's indent, the others keep
        // theirs against it (never below none); empty lines stay empty.
        {u"a\n  b\n    |c\n\td", u"]p", u"a\n  b\n    c\n    |a\n      b\n\td", ModeNormal, nullptr,
         u"a\n  b\n"},
        {u"a\n  b\n    |c\n\td", u"[p", u"a\n  b\n    |a\n      b\n    c\n\td", ModeNormal, nullptr,
         u"a\n  b\n"},
        {u"    a\n  b\n|x", u"]p", u"    a\n  b\nx\n|a\nb\n\n  c", ModeNormal, nullptr,
         u"    a\n  b\n\n      c\n"},
        {u"    a\n  b\n|x", u"[p", u"    a\n  b\n|a\nb\nx", ModeNormal, nullptr, u"    a\n  b\n"},
        {u"a\n  |b", u"2]p", u"a\n  b\n  |a\n  a", ModeNormal, nullptr, u"a\n"},
        {u"a\n  |b", u"]P", u"a\n  |a\n  b", ModeNormal, nullptr, u"a\n"},
        {u"a\n  |b", u"[P", u"a\n  |a\n  b", ModeNormal, nullptr, u"a\n"},
        {u"\t|x", u"]p", u"\tx\n\t|a\n\t  b", ModeNormal, nullptr, u"    a\n      b\n"},
        // '.' puts again as the key did.
        {u"a\n|b", u"]p.", u"a\nb\na\n|a", ModeNormal, nullptr, u"a\n"},
        {u"abc\n|xyz", u"gp.", u"abc\nxyz\nabc\n|abc", ModeNormal, nullptr, u"abc\n"},
    };
    CheckAll(true, both);
    CheckAll(false, both);
    CheckAll(true, {
                       // At a line's end the caret stays on its last character.
                       {u"ab|c\nxyz", u"gp", u"abc|b\nxyz", ModeNormal, u"b", u"b"},
                       {u"ab\n  |cd", u"]p", u"ab\n  c|ad", ModeNormal, u"a", u"a"},
                       {u"ab\n  |cd", u"[p", u"ab\n  |acd", ModeNormal, u"a", u"a"},
                       {u"ab\n  |cd", u"2]p", u"ab\n  ca|ad", ModeNormal, u"a", u"a"},
                       {u"abc\nx|yz", u"gp.", u"abc\nxybz|b", ModeNormal, u"b", u"b"},
                       // A register's text ("agp), whole lines or not.
                       {u"a\n  |b", u"\"ayyk\"agp", u"a\n  b\n|  b"},
                       {u"a\n  |b", u"\"ayyk\"a]p", u"a\n|b\n  b"},
                       {u"a\n  |b", u"\"ayiwk\"agp", u"a|b\n  b"},
                       {u"a\n  |b", u"\"bgp", u"a\n  |b"}, // an empty register puts nothing
                   });
    CheckAll(false, {
                        {u"ab|c\nxyz", u"gp", u"abcb|\nxyz", ModeNormal, u"b", u"b"},
                        {u"ab\n  |cd", u"]p", u"ab\n  ca|d", ModeNormal, u"a", u"a"},
                        {u"ab\n  |cd", u"[p", u"ab\n  a|cd", ModeNormal, u"a", u"a"},
                        {u"ab\n  |cd", u"2]p", u"ab\n  caa|d", ModeNormal, u"a", u"a"},
                        {u"abc\nx|yz", u"gp.", u"abc\nxybzb|", ModeNormal, u"b", u"b"},
                    });
}

// Ctrl+A and Ctrl+X under set vim: the count added to or taken from the
// number at or after the caret, as Vim 9 does with nrformats=bin,hex (vim -u
// NONE -N -es); without set vim select all and cut.
TEST_F(Commands, CtrlAAndCtrlXAddToTheNumberAtOrAfterTheCaret) {
    CheckAll(true, {
                       {u"|x 7 y", u"<C-a>", u"x |8 y"},
                       {u"|x 7 y", u"<C-x>", u"x |6 y"},
                       {u"|x 7 y", u"10<C-a>", u"x 1|7 y"},
                       {u"|x 007 y", u"<C-a>", u"x 00|8 y"}, // leading zeros: decimal, and the width stays
                       {u"|x 009 y", u"<C-x>", u"x 00|8 y"},
                       {u"|x 0x0ff y", u"<C-a>", u"x 0x10|0 y"},
                       {u"|x 0xFE y", u"<C-a>", u"x 0xF|F y"},
                       {u"|x 0xfE y", u"<C-a>", u"x 0xF|F y"}, // the case of the last letter
                       {u"|x 0X19 y", u"<C-a>", u"x 0X1|A y"},
                       {u"|x 0xA9 y", u"<C-a>", u"x 0xA|A y"},
                       {u"|x 0x00 y", u"<C-x>", u"x 0xfffffffffffffff|f y"},
                       {u"|x 0b0111 y", u"<C-a>", u"x 0b100|0 y"},
                       {u"|x 0b1 y", u"3<C-x>",
                        u"x 0b111111111111111111111111111111111111111111111111111111111111111|0 y"},
                       {u"|x 0x y", u"<C-a>", u"x |1x y"}, // no digit after 0x: the 0 is the number
                       {u"|x 0b2 y", u"<C-a>", u"x |1b2 y"},
                       // A '-' right before the digits is a sign (not of 0x and 0b numbers).
                       {u"|x -3 y", u"5<C-a>", u"x |2 y"},
                       {u"x -|3 y", u"<C-a>", u"x -|2 y"},
                       {u"x |-3 y", u"<C-a>", u"x -|2 y"},
                       {u"|x 0 y", u"<C-x>", u"x -|1 y"},
                       {u"|x -1 y", u"<C-a>", u"x |0 y"},
                       {u"|x--1 y", u"<C-a>", u"x-|0 y"},
                       {u"|x - 1 y", u"<C-a>", u"x - |2 y"},
                       {u"|x 010 y", u"11<C-x>", u"x -00|1 y"},
                       {u"|x -010 y", u"11<C-a>", u"x 00|1 y"},
                       {u"|x -0x10 y", u"<C-a>", u"x -0x1|1 y"},
                       // Where the caret is: on a number's digit, inside 0x, after letters
                       // that look like hexadecimal digits, at the line's last digit.
                       {u"ca|fe 12", u"<C-a>", u"cafe 1|3"},
                       {u"x 0x|1f", u"<C-a>", u"x 0x2|0"},
                       {u"x 0b|101", u"<C-a>", u"x 0b11|0"},
                       {u"x 0|x1f", u"<C-a>", u"x 0x2|0"},
                       {u"x |1x2 y", u"<C-a>", u"x |2x2 y"},
                       {u"1|2", u"<C-a>", u"1|3"},
                       // Past 64 bits a number reads as the largest; a decimal that passes
                       // the largest or 0 turns its sign, as in Vim.
                       {u"|x 9223372036854775807 y", u"<C-a>", u"x 922337203685477580|8 y"},
                       {u"|x 18446744073709551615 y", u"<C-a>", u"x -1844674407370955161|5 y"},
                       {u"|x 99999999999999999999 y", u"<C-a>", u"x -1844674407370955161|5 y"},
                       {u"|x 99999999999999999999 y", u"<C-x>", u"x 1844674407370955161|4 y"},
                       {u"|x -99999999999999999999 y", u"<C-a>", u"x -1844674407370955161|4 y"},
                       {u"|x 0xfffffffffffffffff y", u"<C-a>", u"x 0x0000000000000000|0 y"},
                       // No number at or after the caret on its line: nothing changes.
                       {u"ab12|cd", u"<C-a>", u"ab12|cd"},
                       {u"|no number", u"<C-a>", u"|no number"},
                       {u"|abc\n12", u"<C-a>", u"|abc\n12"},
                       // '.' adds the count again, or the count it is given.
                       {u"|x 12 y 5", u"<C-a>.", u"x 1|4 y 5"},
                       {u"|x 12 y 5", u"3<C-a>.", u"x 1|8 y 5"},
                       {u"|x 12 y 5", u"3<C-a>5.", u"x 2|0 y 5"},
                       {u"|x 12 y 5", u"3<C-a>5..", u"x 2|5 y 5"},
                       // VISUAL mode: each selected line's first number in the selection; g
                       // Ctrl+A the count, twice the count, ... on the lines that have one.
                       {u"|a1 b2\nc3 d4\ne5", u"vj$<C-a>", u"|a2 b2\nc4 d4\ne5"},
                       {u"|a1 b2\nc3 d4\ne5", u"Vjj<C-a>", u"|a2 b2\nc4 d4\ne6"},
                       {u"|a1 b2\nc3 d4\ne5", u"Vjjg<C-a>", u"|a2 b2\nc5 d4\ne8"},
                       {u"|a1 b2\nc3 d4\ne5", u"Vjj3g<C-a>", u"|a4 b2\nc9 d4\ne14"},
                       {u"|a1 b2\nc3 d4\ne5", u"Vjj5<C-x>", u"|a-4 b2\nc-2 d4\ne0"},
                       {u"|a1 b2\nc3 d4\ne5", u"Vjjg<C-x>", u"|a0 b2\nc1 d4\ne2"},
                       {u"|a1 b2\nx\ne5", u"Vjjg<C-a>", u"|a2 b2\nx\ne7"},
                       {u"|a1 b2\nc3 d4\ne5", u"wvj<C-a>", u"a1 |b3\nc4 d4\ne5"},
                       {u"|a -1 b2\nc3 -4", u"lvj$<C-a>", u"a| 0 b2\nc4 -4"},
                       {u"|a -1 b2\nc3 -4", u"llvj$<C-a>", u"a |0 b2\nc4 -4"},
                       {u"|x 123 y", u"2lvl<C-a>", u"x |133 y"}, // the number ends with the selection
                       {u"|x 0x1f y", u"2lvll<C-a>", u"x |0x2f y"},
                       {u"|x -5", u"3lv<C-a>", u"x -|6"}, // a '-' outside the selection is no sign
                       {u"|x y\nz", u"Vj<C-a>", u"|x y\nz"},
                       // '.' works on as many lines again from the caret.
                       {u"|a1\nb2\nc3\nd4\ne5", u"Vj<C-a>jj.", u"a2\nb3\n|c4\nd5\ne5"},
                       {u"|a1\nb2\nc3\nd4\ne5", u"Vjg<C-a>jj.", u"a2\nb4\n|c4\nd6\ne5"},
                       {u"|a1 x\nb2 x\nc3\nd4", u"vj<C-a>jj.", u"a2 x\nb2 x\n|c4\nd4"},
                       // g Ctrl+A without a selection is nothing.
                       {u"|x 5", u"g<C-a>", u"|x 5"},
                   });
    CheckAll(false, {
                        {u"|x 7 y", u"<C-a><C-x>", u"|", ModeNormal, u"x 7 y"},
                        {u"a^bc|d", u"<C-x>", u"a|d", ModeNormal, u"bc"},
                    });
}

TEST_F(Commands, ANumberIsReplacedByOneEditAndALineWithoutOneEndsAReplay) {
    session.vim.vim = true;
    Start(u"|x 7 y");
    host.ClearTrace();
    Type(u"3<C-a>");
    EXPECT_EQ(host.Count(HM_INSERT_TEXT), 1u);
    Type(u"u");
    EXPECT_EQ(Utf8(host.Text()), "x 7 y");
    // The macro stops at the line without a number: its j is not run.
    Start(u"|1\n2\nx\n4");
    Type(u"qa<C-a>jq5@a");
    EXPECT_EQ(Utf8(Marked()), "2\n3\n|x\n4");
}

TEST_F(Commands, YankLinesLeavesCaretAndSelectionAlone) {
    CheckAll({
        {u"a|b\r\ncd\r\nef", u"Y", u"a|b\r\ncd\r\nef", ModeNormal, u"ab\r\n", nullptr},
        {u"a|b\r\ncd\r\nef", u"2Y", u"a|b\r\ncd\r\nef", ModeNormal, u"ab\r\ncd\r\n", nullptr},
        {u"a|b\r\ncd\r\nef", u"Yjp", u"ab\r\ncd\r\n|ab\r\nef", ModeNormal, u"ab\r\n", nullptr},
    });
    Start(u"ab\r\nc|d");
    Type(u"Y");
    EXPECT_EQ(host.SelectionStart(), host.SelectionEnd());
    EXPECT_EQ(vi->changeList().size(), 0u); // Y is not a change
}

TEST_F(Commands, ToggleCaseOnAsciiLettersOnly) {
    CheckAll({
        {u"a|Bc1d", u"3~", u"abC1|d", ModeNormal, nullptr, nullptr},
        {u"a|b", u"9~", u"aB|", ModeNormal, nullptr, nullptr},
        {u"|\u00e4b\u00c9", u"3~", u"\u00e4B\u00c9|", ModeNormal, nullptr, nullptr},
        {u"ab|", u"~", u"ab|", ModeNormal, nullptr, nullptr},
        {u"|abc\r\nDE", u"vjl~", u"ABC\r\nd|E", ModeNormal, nullptr, nullptr},
    });
}

TEST_F(Commands, JoinLines) {
    CheckAll({
        {u"a|b\r\n   cd\r\nef", u"J", u"ab| cd\r\nef", ModeNormal, nullptr, nullptr},
        // 2J joins two lines, as J does; 3J three.
        {u"a|b\r\ncd\r\nef\r\ngh", u"2J", u"ab| cd\r\nef\r\ngh", ModeNormal, nullptr, nullptr},
        {u"a|b\r\ncd\r\nef\r\ngh", u"3J", u"ab cd| ef\r\ngh", ModeNormal, nullptr, nullptr},
        {u"a|b\r\ncd", u"9J", u"ab| cd", ModeNormal, nullptr, nullptr},
        // On the last line nothing joins; the line's selection leaves the caret at its end.
        {u"a|b", u"J", u"ab|", ModeNormal, nullptr, nullptr},
    });
}

TEST_F(Commands, EnteringInsertReplaceAndVisual) {
    CheckAll({
        {u"a|bc", u"iX<Esc>", u"aX|bc", ModeNormal, nullptr, nullptr},
        {u"a|bc", u"<Ins>X<Esc>", u"aX|bc", ModeNormal, nullptr, nullptr},
        {u"a|bc", u"aX<Esc>", u"abX|c", ModeNormal, nullptr, nullptr},
        {u"abc|", u"aX<Esc>", u"abcX|", ModeNormal, nullptr, nullptr},
        {u"a|bc\r\nd", u"AX<Esc>", u"abcX|\r\nd", ModeNormal, nullptr, nullptr},
        {u"  a|bc", u"IX<Esc>", u"  X|abc", ModeNormal, nullptr, nullptr},
        {u"a|b\r\ncd", u"oX<Esc>", u"ab\r\nX|\r\ncd", ModeNormal, nullptr, nullptr},
        {u"ab\r\nc|d", u"oX<Esc>", u"ab\r\ncd\r\nX|", ModeNormal, nullptr, nullptr},
        {u"ab\r\nc|d", u"OX<Esc>", u"ab\r\nX|\r\ncd", ModeNormal, nullptr, nullptr},
        {u"a|bcd", u"RXY<Esc>", u"aXY|d", ModeNormal, nullptr, nullptr},
        {u"a|b", u"RXYZ<Esc>", u"aXYZ|", ModeNormal, nullptr, nullptr},
        {u"a|bc", u"i", u"a|bc", ModeInsert, nullptr, nullptr},
        {u"a|bc", u"R", u"a|bc", ModeReplace, nullptr, nullptr},
        {u"a|bc", u"v", u"a|bc", ModeVisual, nullptr, nullptr},
        {u"a|bc", u"V", u"abc|", ModeVisual, nullptr, nullptr},
    });
    Start(u"a|bc");
    Type(u"R");
    EXPECT_TRUE(host.overwrite);
    Type(u"<Esc>i");
    EXPECT_FALSE(host.overwrite);
}

TEST_F(Commands, VisualSelections) {
    CheckAll({
        // VISUAL starts with nothing selected; 3v selects two characters.
        {u"a|bcd", u"vx", u"a|bcd", ModeNormal, u"<empty>", nullptr},
        {u"a|bcde", u"3vd", u"a|de", ModeNormal, u"bc", nullptr},
        {u"a|bcde", u"vlly", u"a|bcde", ModeNormal, u"bc", nullptr},
        {u"ab\r\nc|d\r\nef", u"Vd", u"ab\r\n|ef", ModeNormal, u"cd\r\n", nullptr},
        {u"a|b\r\ncd\r\nef", u"2Vd", u"|ef", ModeNormal, u"ab\r\ncd\r\n", nullptr},
        // The last line: with the line break before it, whole on the clipboard.
        {u"ab\r\nc|d", u"Vd", u"ab|", ModeNormal, u"cd\r\n", nullptr},
        {u"a|bcde", u"vllcX<Esc>", u"aX|de", ModeNormal, u"bc", nullptr},
        // Escape leaves VISUAL line mode with the caret where its motions
        // left it, not at the start of the line after the lines.
        {u"a|b\r\ncd\r\nef", u"V<Esc>x", u"a|\r\ncd\r\nef", ModeNormal, nullptr, nullptr},
        {u"a|b\r\ncd\r\nef", u"Vj<Esc>x", u"ab\r\nc|\r\nef", ModeNormal, nullptr, nullptr},
        {u"ab\r\nc|d\r\nef", u"Vk<Esc>x", u"a|\r\ncd\r\nef", ModeNormal, nullptr, nullptr},
    });
    Start(u"a|bcde");
    Type(u"vll");
    EXPECT_EQ(Utf8(host.SelectedText()), "bc");
    EXPECT_EQ(Utf8(host.status), "-- VISUAL --\t\t(2, 1)");
}

TEST_F(Commands, IndentAndUnindentTheSelectedLines) {
    CheckAll({
        // VISUAL ends with the caret at the selection's start.
        {u"a|b\r\ncd\r\nef", u"Vj>", u"|\tab\r\n\tcd\r\nef", ModeNormal, nullptr, nullptr},
        {u"a|b\r\ncd", u"V3>", u"|\t\t\tab\r\ncd", ModeNormal, nullptr, nullptr},
        {u"\t\ta|b\r\n\tcd\r\n\tef", u"Vj<lt>", u"|\tab\r\ncd\r\n\tef", ModeNormal, nullptr, nullptr},
        {u"a|bc", u"<S-Right>>", u"\tab|c", ModeNormal, nullptr, nullptr},
        // One undo step takes back the indent of every line, one redo makes it again.
        {u"a|b\r\ncd\r\nef", u"Vj>u", u"|ab\r\ncd\r\nef", ModeNormal, nullptr, nullptr},
        {u"a|b\r\ncd\r\nef", u"Vj>u<C-r>", u"|\tab\r\n\tcd\r\nef", ModeNormal, nullptr, nullptr},
        {u"a|b\r\ncd\r\nef", u"Vj3>2u", u"|\tab\r\n\tcd\r\nef", ModeNormal, nullptr, nullptr},
        {u"\ta|b\r\ncd\r\n  ef\r\ngh", u"V2j<lt>", u"|ab\r\ncd\r\nef\r\ngh", ModeNormal, nullptr, nullptr},
        {u"\ta|b\r\ncd\r\n  ef\r\ngh", u"V2j<lt>u", u"|\tab\r\ncd\r\n  ef\r\ngh", ModeNormal, nullptr,
         nullptr},
        {u"\ta|b\r\ncd\r\n  ef\r\ngh", u"V2j<lt>u<C-r>", u"|ab\r\ncd\r\nef\r\ngh", ModeNormal, nullptr,
         nullptr},
    });
}

TEST_F(Commands, OperatorKeysWithoutASelectionWaitForTheirSecondKey) {
    for (const char16_t* key : {u"d", u"c", u"y", u">", u"<lt>"}) {
        Start(u"a|bc");
        host.ClearTrace();
        Type(key);
        EXPECT_TRUE(host.Commands().empty()) << Utf8(key);
        EXPECT_EQ(vi->pendingKeys().size(), 1u) << Utf8(key);
        EXPECT_EQ(Utf8(Marked()), "a|bc");
    }
}

TEST_F(Commands, UndoAndRedoByCounts) {
    CheckAll({
        {u"a|bcd", u"xxu", u"a|cd", ModeNormal, nullptr, nullptr},
        {u"a|bcd", u"xx2u", u"a|bcd", ModeNormal, nullptr, nullptr},
        {u"a|bcd", u"xx2u<C-r>", u"a|cd", ModeNormal, nullptr, nullptr},
        {u"a|bcd", u"xx2u9<C-r>", u"a|d", ModeNormal, nullptr, nullptr},
        // The whole insertion is one step.
        {u"a|b", u"ixyz<Esc>u", u"a|b", ModeNormal, nullptr, nullptr},
    });
    // A count beyond any undo history still ends.
    Start(u"a|b");
    host.ClearTrace();
    Type(u"x999999999u");
    EXPECT_EQ(host.CountCommand(cmd::Undo), kMaxBlindRepeats);
    EXPECT_EQ(Utf8(host.Text()), "ab");
}

// The host gives back an undone cut selected, as it was cut, and may leave
// any restored text selected: after u and Ctrl+R nothing is selected (the
// marks show an anchor '^' if it were), the caret is at the start of the
// text given back, and the next key acts there. As in Vim, where the
// caret columns differ only by the classic caret after the line's end.
TEST_F(Commands, UndoAndRedoLeaveTheCaretAtTheChangeWithNothingSelected) {
    const EditCase cases[] = {
        {u"|abc\r\ndef", u"ddux", u"|bc\r\ndef"},
        {u"a|bc\r\ndef", u"ddu<C-r>x", u"|ef"},
        {u"a|bcd", u"xx3ux", u"a|cd"},
        // At the oldest change u does nothing and the next key works as before.
        {u"a|bc", u"ux", u"a|c"},
        {u"a|bc", u"x3u<C-r>", u"a|c"},
        {u"ab |cd\r\nef", u"dbu", u"|ab cd\r\nef"},
        {u"ab |cd\r\nef", u"dbu<C-r>", u"|cd\r\nef"},
        {u"ab |cd\r\nef", u"dwu", u"ab |cd\r\nef"},
        {u"ab |cd\r\nef", u">>u", u"|ab cd\r\nef"},
        // The put lines taken away: the caret on the line that follows them.
        {u"ab |cd\r\nef", u"yypu", u"ab cd\r\n|ef"},
        {u"ab |cd\r\nef", u"A!<Esc>u", u"ab cd|\r\nef"},
        // In VISUAL mode u undoes and leaves VISUAL mode, nothing selected.
        {u"a|bc def", u"xvllu", u"a|bc def"},
        {u"a|bc def", u"xvllux", u"a|c def"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
        Start(c.before);
        Type(c.keys);
        EXPECT_EQ(Utf8(MarkedDocument(host, true)), Utf8(c.after));
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
}

TEST_F(Commands, HostOnlyCommandsAndTheirResults) {
    struct Case {
        const char16_t* keys;
        std::uint32_t command;
        bool recorded;
    };
    const Case cases[] = {
        {u"m", cmd::SetBookmark, false},       {u"'", cmd::NextBookmark, false},
        {u"\"", cmd::PreviousBookmark, false}, {u"<C-c>", cmd::Copy, false},
        {u"<C-x>", cmd::Cut, false},           {u"<C-v>", cmd::Paste, true},
    };
    for (const Case& c : cases) {
        Start(u"a|bc");
        host.ClearTrace();
        Type(c.keys);
        EXPECT_EQ(host.Commands(), std::vector<std::uint32_t>{c.command}) << Utf8(c.keys);
        EXPECT_EQ(vi->changeList().size(), c.recorded ? 1u : 0u) << Utf8(c.keys);
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
    CheckAll({
        {u"a^bc|d", u"<C-x>", u"a|d", ModeNormal, u"bc", nullptr},
        {u"a^bc|d", u"<C-c>", u"abc|d", ModeNormal, u"bc", nullptr},
        {u"a|d", u"<C-v>", u"abc|d", ModeNormal, u"bc", u"bc"},
    });
}

TEST_F(Commands, TheCommandsSendTheirHostCommandsInOrder) {
    struct Case {
        const char16_t* before;
        const char16_t* keys;
        std::vector<std::uint32_t> commands;
    };
    const Case cases[] = {
        {u"a|b\r\ncd\r\nef", u"3D", {cmd::ExtendDown, cmd::ExtendDown, cmd::ExtendLineEnd, cmd::Cut}},
        {u"a|b\r\ncd\r\nef", u"2J", {cmd::SelectLine, cmd::ExtendDown, cmd::JoinLines, cmd::CancelSelection}},
        {u"a|b\r\ncd\r\nef", u"2Y", {cmd::SelectLine, cmd::ExtendDown, cmd::Copy, cmd::CancelSelection}},
        {u"a|b\r\ncd\r\nef", u"2u", {cmd::Undo, cmd::Undo}},
        {u"a|b\r\ncd\r\nef", u"I", {cmd::LineStart, cmd::FirstNonBlank}},
    };
    for (const Case& c : cases) {
        Start(c.before);
        host.ClearTrace();
        Type(c.keys);
        auto sent = host.Commands();
        // Entering INSERT syncs the overwrite toggle.
        sent.erase(std::remove(sent.begin(), sent.end(), cmd::ToggleOverwrite), sent.end());
        EXPECT_EQ(sent, c.commands) << Utf8(c.keys);
    }
}

} // namespace
} // namespace zandrel::testing

namespace zandrel::testing {
namespace {

class CommandsUnderSetVim : public VimCasesTest {};

// J joins as vi does: the joined line's leading white space goes, one blank
// between (none before ')', after a line ending in a blank, or with an
// empty line); gJ keeps the lines as they are. rX shows where the caret
// was left: where the last line joined on begins.
TEST_F(CommandsUnderSetVim, JoinAsVi) {
    CheckVimAndClassic({
        {u"|a\n   b", u"J", "a b", "a b"},
        {u"|a\n)b", u"J", "a)b", "a )b"},
        {u"|foo(\n   )", u"J", "foo()", "foo( )"},
        {u"|a.\nb", u"J", "a. b", "a. b"},
        {u"|a \nb", u"J", "a b", "a b"},
        {u"|a\t\nb", u"J", "a\tb", "a b"},
        {u"|a  \n  b", u"J", "a  b", "a b"},
        {u"|a\n\nb", u"J", "a\nb", "a\nb"},
        {u"|\nb", u"J", "b", "b"},
        {u"|a\n   \nb", u"J", "a\nb", nullptr},
        {u"|a\n\nb", u"3J", "a b", nullptr},
        {u"|a\nb\nc\nd", u"3J", "a b c\nd", "a b c\nd"},
        {u"|a\nb", u"3J", "a b", "a b"},
        {u"|a", u"J", "a", "a"},
        {u"|abc\n  def", u"JrX", "abcXdef", nullptr},
        {u"|abc \ndef", u"JrX", "abc Xef", nullptr},
        {u"|a\nb\nc", u"3JrX", "a bXc", nullptr},
        {u"|a  \n   b", u"gJ", "a     b", "a  \n   b"},
        {u"|a\nb\nc\nd", u"3gJ", "abc\nd", nullptr},
        {u"|abc\n  def", u"gJrX", "abcX def", nullptr},
        {u"|a\nb\nc\nd", u"VjJ", "a b\nc\nd", "a b\nc\nd"},
        {u"|a\n  b\nc", u"VjgJ", "a  b\nc", nullptr},
        // One edit: one u takes the whole join back.
        {u"|a\n  b\nc", u"3Ju", "a\n  b\nc", nullptr},
    });
}

TEST_F(CommandsUnderSetVim, JoinSpacesPutsTwoBlanksAfterASentence) {
    session.vim.joinSpaces = true;
    CheckVimAndClassic({
        {u"|a.\nb", u"J", "a.  b", "a. b"},
        {u"|a?\nb", u"J", "a?  b", nullptr},
        {u"|a. \nb", u"J", "a.  b", nullptr},
        {u"|a,\nb", u"J", "a, b", nullptr},
    });
}

// Ctrl+A and Ctrl+X, select all and cut without set vim, change nothing
// with it where there is no number; Ctrl+V, the paste without it, is VISUAL
// block mode with it (vl<C-v>d cuts the block of b and c, as in Vim).
TEST_F(CommandsUnderSetVim, WindowsCtrlKeysDoNothing) {
    clipboard = u"Z";
    CheckVimAndClassic({
        {u"a|bc", u"<C-a>x", "ac", ""},
        {u"a|bc", u"vl<C-x>", "abc", "ac"},
        {u"a|bc", u"<C-v>", "abc", "aZbc"},
        {u"a|bc", u"vl<C-v>d", "a", "aZc"},
    });
    session.vim.vim = true;
    Start(u"a|bc");
    Type(u"vl<C-v>");
    EXPECT_EQ(vi->mode(), ModeVisual);
    session.vim.vim = false;
}

} // namespace
} // namespace zandrel::testing
