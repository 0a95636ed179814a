// INSERT and REPLACE mode: the special keys, the engine's own caret moves and
// what is recorded for '.'.
#include "TestHost.h"
#include "VimCases.h"

namespace zandrel::testing {
namespace {

using namespace host;

// A document with the caret marked and the keys typed; the document, the
// mode and the text of the change record afterwards.
struct InsertCase {
    const char16_t* before;
    const char16_t* keys;
    const char16_t* after;
    Mode mode;
    std::u16string record;
};

class InsertMode : public EngineTest {
protected:
    // Types the case's keys on its document and checks the document, the
    // mode and the record text.
    void Check(const InsertCase& c) {
        SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
        Start(c.before);
        Type(c.keys);
        EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
        EXPECT_EQ(vi->mode(), c.mode);
        EXPECT_EQ(Utf8(RecordText()), Utf8(c.record));
    }
    std::u16string RecordText() const {
        return vi->changeList().empty() ? u"<none>" : vi->changeList().back().text;
    }
    // Types one key and says whether the engine consumed it.
    bool Press(const std::u16string& key) {
        std::vector<hostsim::KeyStroke> strokes;
        EXPECT_TRUE(hostsim::ParseKeys(key, strokes));
        EXPECT_EQ(strokes.size(), 1u);
        return strokes.empty() ? false : TypeStroke(strokes.front());
    }
};

TEST_F(InsertMode, SpecialKeysAreRecordedBetweenTheTypedText) {
    const InsertCase cases[] = {
        {u"|", u"ipq<Left>r<Esc>", u"pr|q", ModeNormal, u"pq\u2500r"},
        {u"a|bc", u"i<Del>x<Esc>", u"ax|c", ModeNormal, u"\u2e00x"},
        {u"a|bc", u"i<End>x<Esc>", u"abcx|", ModeNormal, u"\u2300x"},
        {u"a|bc", u"ix<Home>y<Esc>", u"y|axbc", ModeNormal, u"x\u2400y"},
        {u"ab cd|", u"a<C-w><Esc>", u"ab |", ModeNormal, u"\u0017"},
        {u"|ab cd", u"i<C-Del><Esc>", u"|cd", ModeNormal, u"\u2e02"},
        {u"a|b\r\ncd", u"i<Down>x<Esc>", u"ab\r\ncx|d", ModeNormal, u"\u2800x"},
        {u"ab\r\nc|d", u"i<Up>x<Esc>", u"ax|b\r\ncd", ModeNormal, u"\u2600x"},
        {u"a|bc", u"i<Right>x<Esc>", u"abx|c", ModeNormal, u"\u2700x"},
        {u"a|bc", u"ix<C-Left>y<Esc>", u"y|axbc", ModeNormal, u"x\u2502y"},
        // In REPLACE the host overwrites; what is recorded is what was typed.
        {u"a|bcd", u"Rxy<Esc>", u"axy|d", ModeNormal, u"xy"},
        {u"a|bcd", u"Rx<Left>y<Esc>", u"ay|cd", ModeNormal, u"x\u2500y"},
        // Enter is the host's: its line break is captured as typed text.
        {u"a|b\r\ncd", u"Ap<CR>q<Esc>", u"abp\r\nq|\r\ncd", ModeNormal, u"p\r\nq"},
    };
    for (const InsertCase& c : cases)
        Check(c);
}

// On a layout where Backspace and Tab type no character their rows keep the
// key codes 0x0800 and 0x0900, and the engine takes them; where they type 8
// and 9 (a US layout) the host handles them and the capture sees the result.
TEST_F(InsertMode, BackspaceAndTabAreTheEnginesWhenTheyTypeNoCharacter) {
    const InsertCase withoutCharacters[] = {
        {u"|", u"ixy<BS>z<Esc>", u"xz|", ModeNormal, u"xy\u0800z"},
        {u"a|b", u"i<Tab><Esc>", u"a\t|b", ModeNormal, u"\u0900"},
        {u"\ta|b", u"i<S-Tab><Esc>", u"a|b", ModeNormal, u"\u0901"},
        {u"ab cd|", u"a<C-BS><Esc>", u"ab |", ModeNormal, u"\u0802"},
        // The insertion start follows the caret back over text typed before.
        {u"ab|", u"a<BS><BS>x<Esc>", u"x|", ModeNormal, u"\u0800\u0800x"},
    };
    platform.layout[8] = 0xFFFF;
    platform.layout[9] = 0xFFFF;
    for (const InsertCase& c : withoutCharacters) {
        SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
        Start(c.before);
        host.ClearTrace();
        Type(c.keys);
        EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
        EXPECT_EQ(Utf8(RecordText()), Utf8(c.record));
    }
    Start(u"|");
    host.ClearTrace();
    Type(u"ixy<BS>");
    EXPECT_EQ(host.CountCommand(cmd::Backspace), 1u);
    EXPECT_EQ(vi->insertionStart(), (Position{1, 0}));

    platform.layout.clear();
    const InsertCase usLayout[] = {
        {u"|", u"ixy<BS>z<Esc>", u"xz|", ModeNormal, u"xz"},
        {u"a|b", u"i<Tab><Esc>", u"a\t|b", ModeNormal, u"\t"},
    };
    for (const InsertCase& c : usLayout) {
        SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
        Start(c.before);
        Type(c.keys);
        EXPECT_EQ(Utf8(Marked()), Utf8(c.after));
        EXPECT_EQ(Utf8(RecordText()), Utf8(c.record));
    }
}

TEST_F(InsertMode, SpecialKeysSendTheirHostCommandOrMoveTheCaretThemselves) {
    struct Case {
        const char16_t* key;
        std::vector<std::uint32_t> commands;
    };
    const Case cases[] = {
        {u"<BS>", {cmd::Backspace}},
        {u"<S-BS>", {cmd::Backspace}},
        {u"<C-BS>", {cmd::DeleteWordLeft}},
        {u"<C-S-BS>", {cmd::DeleteWordRight}},
        {u"<C-a>", {cmd::SelectAll}},
        {u"<C-w>", {cmd::DeleteWordLeft}},
        {u"<Del>", {cmd::Delete}},
        {u"<S-Del>", {cmd::Delete}},
        {u"<C-Del>", {cmd::DeleteWordRight}},
        {u"<C-S-Del>", {cmd::DeleteWordLeft}},
        {u"<Tab>", {cmd::Indent}},
        {u"<S-Tab>", {cmd::Unindent}},
        {u"<Home>", {cmd::LineStart}},
        {u"<S-Home>", {cmd::ExtendLineStart}},
        {u"<End>", {cmd::LineEnd}},
        {u"<S-End>", {cmd::ExtendLineEnd}},
        {u"<C-Left>", {cmd::WordLeft}},
        {u"<C-S-Left>", {cmd::ExtendWordLeft}},
        {u"<C-Right>", {cmd::WordRight}},
        {u"<C-S-Right>", {cmd::ExtendWordRight}},
        // The eight moves the engine makes itself send no host command.
        {u"<Left>", {}},
        {u"<Right>", {}},
        {u"<Up>", {}},
        {u"<Down>", {}},
        {u"<S-Left>", {}},
        {u"<S-Right>", {}},
        {u"<S-Up>", {}},
        {u"<S-Down>", {}},
    };
    platform.layout[8] = 0xFFFF; // Backspace and Tab type no character here
    platform.layout[9] = 0xFFFF;
    for (const Case& c : cases) {
        Start(u"ab\r\nc|d ef\r\ngh");
        Type(u"i");
        host.ClearTrace();
        EXPECT_TRUE(Press(c.key)) << Utf8(c.key);
        EXPECT_EQ(host.Commands(), c.commands) << Utf8(c.key);
        EXPECT_EQ(vi->mode(), ModeInsert);
    }
}

TEST_F(InsertMode, TheEngineMovesKeepTheRememberedColumn) {
    const InsertCase cases[] = {
        // Down across a short line comes back to the old column.
        {u"abcdef|\r\nab\r\nabcdef", u"i<Down><Down>", u"abcdef\r\nab\r\nabcdef|", ModeInsert,
         u"\u2800\u2800"},
        {u"abcdef\r\nab\r\nabcd|ef", u"i<Up><Up>", u"abcd|ef\r\nab\r\nabcdef", ModeInsert, u"\u2600\u2600"},
        // Right and Left stay inside the line.
        {u"ab|\r\ncd", u"i<Right>", u"ab|\r\ncd", ModeInsert, u"\u2700"},
        {u"ab\r\n|cd", u"i<Left>", u"ab\r\n|cd", ModeInsert, u"\u2500"},
        // Up on the first line and Down on the last do not move; still recorded.
        {u"a|b\r\ncd", u"i<Up>", u"a|b\r\ncd", ModeInsert, u"\u2600"},
        {u"ab\r\nc|d", u"i<Down>", u"ab\r\nc|d", ModeInsert, u"\u2800"},
        // A horizontal move sets the column the next vertical one aims for.
        {u"abcdef\r\na|bcdef", u"i<Right><Right><Up>", u"abc|def\r\nabcdef", ModeInsert,
         u"\u2700\u2700\u2600"},
        // Text typed before a TAB the caret was after moves the TAB along:
        // the next vertical move aims for the column the caret is at now.
        {u"a\tb|c\r\nxxxxxxxxxxxx", u"i<Down><Up><Home>xyz<Down>", u"xyza\tbc\r\nxxx|xxxxxxxxx", ModeInsert,
         u"\u2800\u2600\u2400xyz\u2800"},
    };
    for (const InsertCase& c : cases)
        Check(c);
    Start(u"ab|cd");
    Type(u"i<Right>");
    EXPECT_EQ(vi->rememberedColumn().desiredColumn, 3);
    EXPECT_EQ(vi->rememberedColumn().lastMovePosition, (Position{3, 0}));
    Type(u"<Right><Right>");
    // At the line's end each further step still asks one column more.
    EXPECT_EQ(vi->rememberedColumn().desiredColumn, 5);
    EXPECT_EQ(host.Caret(), (Position{4, 0}));
}

TEST_F(InsertMode, ShiftedMovesExtendTheSelection) {
    Start(u"a|bcd\r\nefgh");
    Type(u"i<S-Right><S-Right>");
    EXPECT_EQ(Utf8(host.SelectedText()), "bc");
    EXPECT_EQ(host.Count(HM_AFTER_EXTEND), 2u);
    Type(u"<S-Down>");
    EXPECT_EQ(Utf8(host.SelectedText()), "bcd\r\nefg");
    Type(u"<S-Left>");
    EXPECT_EQ(Utf8(host.SelectedText()), "bcd\r\nef");
    Type(u"<S-Up>");
    EXPECT_EQ(Utf8(host.SelectedText()), "b");
}

TEST_F(InsertMode, CtrlTAndCtrlDKeepTheCaretOnItsCharacter) {
    const InsertCase cases[] = {
        {u"abc|def", u"i<C-t>", u"\tabc|def", ModeInsert, u"\u0014"},
        {u"\tab|c", u"i<C-d>", u"ab|c", ModeInsert, u"\u0004"},
        {u"|\tabc", u"i<C-d>", u"|abc", ModeInsert, u"\u0004"},
        // Typed text before the key is captured first.
        {u"ab|", u"axy<C-t>z<Esc>", u"\tabxyz|", ModeNormal, u"xy\u0014z"},
        // Ctrl+D on a line that does not start with a TAB does nothing.
        {u"  ab|c", u"i<C-d>", u"  ab|c", ModeInsert, u""},
    };
    for (const InsertCase& c : cases)
        Check(c);
    // At column 0 Ctrl+T inserts the TAB, leaves the caret after it and lets
    // the host have the key; the TAB is captured later as typed text.
    Start(u"|abc");
    Type(u"i");
    EXPECT_FALSE(Press(u"<C-t>"));
    EXPECT_EQ(Utf8(Marked()), "\t|abc");
    EXPECT_EQ(Utf8(RecordText()), "");
    Type(u"<Esc>");
    EXPECT_EQ(Utf8(RecordText()), "\t");
    // Ctrl+D is consumed even when it does nothing.
    Start(u"a|bc");
    Type(u"i");
    EXPECT_TRUE(Press(u"<C-d>"));
}

TEST_F(InsertMode, CtrlUDeletesWhatWasTypedSinceTheInsertionStart) {
    const InsertCase cases[] = {
        {u"ab|", u"axyz<C-u>", u"ab|", ModeInsert, u""},
        {u"a|b", u"ix<CR>yz<C-u>", u"a|b", ModeInsert, u""},
        // Right after a special key the caret is at the insertion start.
        {u"ab|", u"axy<Left><C-u>", u"abx|y", ModeInsert, u"xy\u2500"},
        {u"ab|", u"axy<Left>z<C-u>", u"abx|y", ModeInsert, u"xy\u2500"},
    };
    for (const InsertCase& c : cases)
        Check(c);
    // With the caret put before the insertion start behind the engine's back,
    // nothing that was not typed here is deleted.
    Start(u"ab|cd");
    Type(u"ixy");
    host.SetCaret(Position{0, 0});
    EXPECT_TRUE(Press(u"<C-u>"));
    EXPECT_EQ(Utf8(host.Text()), "abxycd");
}

TEST_F(InsertMode, TheInsertKeyLeavesAsEscapeDoesButKeepsTheKey) {
    Start(u"ab|");
    Type(u"axy");
    host.ClearTrace();
    EXPECT_TRUE(Press(u"<Ins>"));
    EXPECT_EQ(vi->mode(), ModeNormal);
    EXPECT_TRUE(host.overwrite);
    EXPECT_EQ(host.CountCommand(cmd::CancelSelection), 1u);
    EXPECT_EQ(Utf8(RecordText()), "xy");
    EXPECT_EQ(vi->insertionEnd(), (Position{4, 0}));
    // In REPLACE too; and in NORMAL Insert starts an insertion.
    Type(u"Rz");
    EXPECT_TRUE(Press(u"<Ins>"));
    EXPECT_EQ(vi->mode(), ModeNormal);
    EXPECT_TRUE(Press(u"<Ins>"));
    EXPECT_EQ(vi->mode(), ModeInsert);
}

TEST_F(InsertMode, KeysTheEngineLeavesGoToTheHost) {
    Start(u"ab\r\nc|d");
    Type(u"i");
    for (const char16_t* key : {u"x", u"<CR>", u"<C-Up>", u"<C-Down>", u"<C-Home>", u"<C-End>"})
        EXPECT_FALSE(Press(key)) << Utf8(key);
}

TEST_F(InsertMode, TheShellCapturesAndReanchorsOnHostEvents) {
    Start(u"ab|cd");
    Type(u"ixy");
    vi->CaptureInsertedText();
    EXPECT_EQ(Utf8(RecordText()), "xy");
    EXPECT_EQ(vi->insertionStart(), (Position{4, 0}));
    // A click elsewhere: the host moved the caret; typing goes on from there.
    host.SetCaret(Position{0, 0});
    vi->AnchorInsertion();
    Type(u"z<Esc>");
    EXPECT_EQ(Utf8(RecordText()), "xyz");
    EXPECT_EQ(Utf8(host.Text()), "zabxycd");
    // Text typed before a move only the host saw is not recorded.
    Start(u"ab|cd");
    Type(u"ixy");
    host.SetCaret(Position{0, 0});
    vi->AnchorInsertion();
    Type(u"z<Esc>");
    EXPECT_EQ(Utf8(RecordText()), "z");
}

TEST_F(InsertMode, CaptureReadsEveryLineOfTheInsertionOnce) {
    Start(u"ab|");
    Type(u"a");
    std::u16string typed;
    for (int line = 0; line < 20; ++line)
        typed += u"some text\n";
    Type(typed);
    host.ClearTrace();
    Type(u"<Esc>");
    std::u16string expected;
    for (int line = 0; line < 20; ++line)
        expected += u"some text\r\n";
    EXPECT_EQ(Utf8(RecordText()), Utf8(expected));
    // A size request and a read for each of the 21 lines, nothing per character.
    EXPECT_EQ(host.Count(HM_GET_LINE), 42u);
}

TEST_F(InsertMode, ACountRepeatsTheInsertionWhenEscEndsIt) {
    CheckEdits({
        {u"|", u"3ia<Esc>", u"aaa|", ModeNormal, nullptr},
        {u"x|y", u"2ab<Esc>", u"xybb|", ModeNormal, nullptr},
        {u"ab|c", u"3Axy<Esc>", u"abcxyxyxy|", ModeNormal, nullptr},
        {u"  a|b", u"2Ix<Esc>", u"  xx|ab", ModeNormal, nullptr},
        {u"  a|b", u"2gIx<Esc>", u"xx|  ab", ModeNormal, nullptr},
        {u"a|b\r\ncd", u"2oy<Esc>", u"ab\r\ny\r\ny|\r\ncd", ModeNormal, nullptr},
        {u"a|b\ncd", u"3Oy<Esc>", u"y\ny\ny|\nab\ncd", ModeNormal, nullptr},
        {u"|\r\n", u"2ia<CR>b<Esc>", u"a\r\nba\r\nb|\r\n", ModeNormal, nullptr},
        {u"|c", u"2ia<Del><Esc>", u"aa|", ModeNormal, nullptr},
        // Only ESC repeats it: the Insert key ends the insertion as typed.
        {u"|", u"3ia<Insert>", u"a|", ModeNormal, nullptr},
        // Nothing typed: nothing to repeat, but 3o still opens its lines.
        {u"|ab", u"3i<Esc>", u"|ab", ModeNormal, nullptr},
        {u"a|b\r\n", u"2o<Esc>", u"ab\r\n\r\n|\r\n", ModeNormal, nullptr},
    });
    // The record holds the text typed once, with the count.
    Start(u"|");
    Type(u"3ia<Left>b<Esc>");
    ASSERT_EQ(vi->changeList().size(), 1u);
    EXPECT_EQ(Utf8(vi->changeList().front().text), "a\u2500b");
    EXPECT_EQ(vi->changeList().front().command.count, 3u);
}

TEST_F(InsertMode, AHugeCountEndsWithinTheKeysBudget) {
    Start(u"|");
    Type(u"999999999ia<Esc>");
    EXPECT_EQ(vi->mode(), ModeNormal);
    EXPECT_LE(host.Lines().front().text.size(), std::size_t{KeyCeiling(1)});
    EXPECT_GE(host.Lines().front().text.size(), 2u);
    EXPECT_NE(host.status.find(kKeyStoppedNotice), std::u16string::npos) << Utf8(host.status);
}

// Under set vim the INSERT-mode keys the classic behaviour leaves to the
// editor or gives a Windows meaning take Vim's (Ctrl+W and Ctrl+U as with
// 'backspace' indent,eol,start: they stop once where the insertion began).
// The documents as Vim leaves them.
TEST_F(InsertMode, VimInsertKeysUnderSetVim) {
    struct Case {
        const char16_t* doc;
        const char16_t* keys;
        const char* vim;
    } const cases[] = {
        {u"|one two", u"A three<C-o>0X<Esc>", "Xone two three"},
        {u"|one two", u"yiwA <C-r>\"<Esc>", "one two one"},
        {u"|one two", u"\"ayiwA <C-r>a<Esc>", "one two one"},
        {u"|one two", u"\"ayiwA <C-r>a<Esc>j.", "one two one one"},
        {u"abcd\n|\nwxyz", u"i<C-y><C-y><C-e><Esc>", "abcd\naby\nwxyz"},
        {u"|x", u"ifoo<Esc>o<C-a><Esc>", "foox\nfoo"},
        {u"|foo bar", u"A baz<C-w>X<Esc>", "foo bar X"},
        {u"|foo bar", u"A baz<C-w><C-w>X<Esc>", "foo barX"},
        {u"|foo bar", u"A baz<C-w><C-w><C-w>X<Esc>", "foo X"},
        {u"|  foo bar", u"A baz<C-u>X<Esc>", "  foo barX"},
        {u"|  foo bar", u"A baz<C-u><C-u>X<Esc>", "X"},
    };
    session.vim.vim = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.doc) + "  +  " + Utf8(c.keys));
        host.memoryClipboard()->Clear();
        Start(c.doc);
        Type(c.keys);
        EXPECT_EQ(Utf8(host.Text()), c.vim);
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
    // Without set vim Ctrl+A selects the whole document and Ctrl+R is the editor's.
    session.vim.vim = false;
    Start(u"ab|c");
    Type(u"i<C-a>");
    EXPECT_EQ(host.SelectionStart(), (Position{0, 0}));
    EXPECT_EQ(host.SelectionEnd(), (Position{3, 0}));
}

} // namespace
} // namespace zandrel::testing

namespace zandrel::testing {
namespace {

class ReplaceUnderSetVim : public VimCasesTest {};

// <BS> in REPLACE gives back what the typing took: the character typed
// over, nothing for a character typed past the line's end, the line for a
// line break; before where REPLACE began (or the caret was moved) it only
// steps left. The classic <BS> deletes.
TEST_F(ReplaceUnderSetVim, BackspaceGivesBackWhatWasTypedOver) {
    CheckVimAndClassic({
        {u"a|bcdef", u"Rxy<BS><BS><Esc>", "abcdef", "adef"},
        {u"a|bcdef", u"Rxy<BS>z<Esc>", "axzdef", "axzef"},
        {u"a|bc", u"Rxyz<BS><BS><Esc>", "axc", "ax"},
        {u"ab|cdef", u"Rx<BS><BS><BS>y<Esc>", "ybcdef", "yef"},
        {u"a|bcdef", u"Rx<CR>y<BS><BS><BS><Esc>", "abcdef", "adef"},
        {u"a|bcdef", u"Rx<CR>y<BS><Esc>", "ax\r\ncdef", nullptr},
        {u"a|bcdef", u"Rxy<Left>z<BS><BS><Esc>", "axydef", "adef"},
        // '.' gives back what its own typing took.
        {u"a|bcdef\nabcdef", u"Rxy<BS>z<Esc>j0l.", "axzdef\naxzdef", "axzef\naxzdef"},
    });
    // The same where Backspace types no character (its key code 0x0800,
    // not 8): the engine takes it in both.
    platform.layout[8] = 0xFFFF;
    CheckVimAndClassic({
        {u"a|bcdef", u"Rxy<BS><BS><Esc>", "abcdef", "adef"},
        {u"a|bcdef\nabcdef", u"Rxy<BS>z<Esc>j0l.", "axzdef\naxzdef", nullptr},
    });
    platform.layout.clear();
}

// A caret the host moved (a click) leaves what was typed before as it is:
// <BS> there only steps left.
TEST_F(ReplaceUnderSetVim, BackspaceAfterAClickOnlyStepsLeft) {
    session.vim.vim = true;
    Start(u"a|bcdef");
    Type(u"Rxy");
    host.SetCaret(Position{5, 0});
    vi->AnchorInsertion();
    Type(u"<BS>z<BS><Esc>");
    EXPECT_EQ(Utf8(host.Text()), "axydef");
    session.vim.vim = false;
}

} // namespace
} // namespace zandrel::testing
