// Undo by vi change under set vim: u, Ctrl+R, :undo and :redo take back and
// make again whole vi changes however many host steps each took (a counted
// insertion, a counted '.', a macro replay, a VISUAL edit, a command line
// over a range), INSERT mode typed across an arrow key is two changes, and U
// undoes the latest changes of one line. Each expected document is what Vim
// gives for the same keys (typed, as feedkeys(keys, "tx") types them).
// Without set vim u stays one host step.
#include <algorithm>

#include "TestHost.h"
#include "cmdline/ExRun.h"

namespace zandrel::testing {
namespace {

using host::cmd::Redo;
using host::cmd::Undo;

class UndoChangesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        session.vim.vim = true;
        session.vim.selectionInclusive = true;
        session.vim.virtualEditOneMore = false;
    }
    void Ex(const std::u16string& command) {
        cmdline::RunExCommandLine(command, cmdline::ExTarget{port, vi.get(), &memory});
    }
    // The document's text, without the caret.
    std::string Text() const {
        std::u16string text = Marked();
        text.erase(std::remove(text.begin(), text.end(), u'|'), text.end());
        return Utf8(text);
    }
    cmdline::ExMemory memory;
};

struct UndoCase {
    const char16_t* before;
    const char16_t* keys;
    const char* after;
};

TEST_F(UndoChangesTest, OneUndoTakesBackOneViChange) {
    const UndoCase cases[] = {
        // A counted insertion, a counted '.', a change with its typing.
        {u"|x", u"3ia<Esc>u", "x"},
        {u"|abcdefgh", u"x3.u", "bcdefgh"},
        {u"|abcdefgh", u"x3.uu", "abcdefgh"},
        {u"|one two", u"cwfoo<Esc>u", "one two"},
        {u"|ab", u"2ox<Esc>u", "ab"},
        // Line breaks and Backspace inside one insertion.
        {u"|one", u"ofoo<CR>bar<Esc>u", "one"},
        {u"|one", u"Aab<BS>c<Esc>u", "one"},
        // A whole macro replay; the keys recorded were changes of their own.
        {u"|abcdef", u"qaxxq@au", "cdef"},
        {u"|abcdef", u"qaxxq@auu", "bcdef"},
        // A VISUAL edit, and its repeat.
        {u"|one\ntwo\nthree", u"vjdu", "one\ntwo\nthree"},
        {u"|one\ntwo\nthree\nfour", u"Vjdu", "one\ntwo\nthree\nfour"},
        {u"|one\ntwo\nthree\nfour", u"dd.u", "two\nthree\nfour"},
        // Typing across an arrow key is two changes.
        {u"|one", u"A two<Left>X<Esc>u", "one two"},
        {u"|one", u"A two<Left>X<Esc>uu", "one"},
        // Counts on u and Ctrl+R, and Ctrl+R redoing the same units.
        {u"|abcdef", u"xxx2u", "bcdef"},
        {u"|abcdef", u"xxx3u2<C-r>", "cdef"},
        {u"|abcdefgh", u"x3.uu<C-r>", "bcdefgh"},
        {u"|abcdefgh", u"x3.uu<C-r><C-r>", "efgh"},
        {u"|abcdef", u"qaxxq@au<C-r>", "ef"},
        {u"|one\ntwo\nthree", u"Vjdu<C-r>", "three"},
        // More undos than changes: all of them, and no further.
        {u"|abc", u"x5u", "abc"},
    };
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
        Start(c.before);
        Type(c.keys);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(vi->mode(), ModeNormal);
    }
}

TEST_F(UndoChangesTest, ULineUndo) {
    const UndoCase cases[] = {
        {u"|abc def", u"xwxU", "abc def"},
        // U is a change: U again, or u, brings the changes back.
        {u"|abc def", u"xwxUU", "bc ef"},
        {u"|abc def", u"xwxUu", "bc ef"},
        {u"|abc def", u"xwxUuu", "bc def"},
        {u"|abc def", u"xwxUu<C-r>", "abc def"},
        {u"|abc def", u"xwxU<C-r>", "abc def"},
        // The changes since the last change on another line.
        {u"|abc\nxyz", u"xjxkxU", "bc\nyz"},
        {u"|abc\nxyz", u"xjxU", "bc\nxyz"},
    };
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(c.keys));
        Start(c.before);
        Type(c.keys);
        EXPECT_EQ(Text(), c.after);
    }
}

TEST_F(UndoChangesTest, ACommandLineIsOneChange) {
    Start(u"|a\nb\nc");
    Ex(u"%s/$/!/");
    ASSERT_EQ(Text(), "a!\nb!\nc!");
    host.ClearTrace();
    Type(u"u");
    EXPECT_EQ(Text(), "a\nb\nc");
    EXPECT_EQ(host.CountCommand(Undo), 3u); // one host step a changed line
    Type(u"<C-r>");
    EXPECT_EQ(Text(), "a!\nb!\nc!");
    // :undo and :redo follow the same changes.
    Ex(u"undo");
    EXPECT_EQ(Text(), "a\nb\nc");
    Ex(u"redo");
    EXPECT_EQ(Text(), "a!\nb!\nc!");
    Type(u"gg0x");
    ASSERT_EQ(Text(), "!\nb!\nc!");
    Ex(u"u");
    EXPECT_EQ(Text(), "a!\nb!\nc!");
}

TEST_F(UndoChangesTest, EachChangeSendsTheStepsItTook) {
    // A replay of 5 passes sent 5 host steps: one u sends 5 undos.
    Start(u"|ab\nab\nab\nab\nab\nab\nab");
    Type(u"qaxjq5@a");
    ASSERT_EQ(Text(), "b\nb\nb\nb\nb\nb\nab");
    host.ClearTrace();
    Type(u"u");
    EXPECT_EQ(host.CountCommand(Undo), 5u);
    EXPECT_EQ(Text(), "b\nab\nab\nab\nab\nab\nab");
    Type(u"<C-r>");
    EXPECT_EQ(host.CountCommand(Redo), 5u);
    EXPECT_EQ(Text(), "b\nb\nb\nb\nb\nb\nab");
}

TEST_F(UndoChangesTest, AChangeTheHostCannotUndoWholeSaysSo) {
    // The host keeps 5 steps: a replay of 7 passes cannot go back whole.
    host.faults.undoStepsKept = 5;
    Start(u"|a\nb\nc\nd\ne\nf\ng\nh\ni\nj");
    Type(u"qaddq7@a");
    ASSERT_EQ(Text(), "i\nj");
    Type(u"u");
    EXPECT_EQ(Utf8(vi->StatusText()).find("The editor could not undo the whole change") != std::string::npos,
              true)
        << Utf8(vi->StatusText());
    // What is kept no longer matches: the next u is one host step again.
    host.ClearTrace();
    Type(u"u");
    EXPECT_EQ(host.CountCommand(Undo), 1u);
}

TEST_F(UndoChangesTest, AnUndoTheEngineDidNotSendForgetsTheChanges) {
    Start(u"|abcdefgh");
    Type(u"qaxxq@a");
    // Ctrl+Z is the host's own undo of one step: the changes kept no longer
    // match, and u takes one step at a time.
    Type(u"<C-z>");
    EXPECT_EQ(Text(), "defgh");
    host.ClearTrace();
    Type(u"u");
    EXPECT_EQ(host.CountCommand(Undo), 1u);
    EXPECT_EQ(Text(), "cdefgh");
    // The steps taken so are redone as many.
    Type(u"<C-r>");
    EXPECT_EQ(Text(), "defgh");
    Type(u"<C-r>");
    EXPECT_EQ(Text(), "efgh");
}

TEST_F(UndoChangesTest, WithoutSetVimUIsOneHostStep) {
    session.vim.vim = false;
    Start(u"|abcdef");
    Type(u"x3.u");
    EXPECT_EQ(Text(), "def");
    EXPECT_EQ(host.CountCommand(Undo), 1u);
}

// Each change, made after an x on another line, is one u: u gives the
// document as the x left it, u again the first one, and 2 Ctrl+R the change
// again. A key that changes nothing (J on the last line, << of a line with
// no indent) leaves u to the x.
TEST_F(UndoChangesTest, EveryKindOfChangeIsOneUndo) {
    const std::string original = "abc def\n\tghi jkl\n\nmno pqr\nlast";
    for (const char16_t* keys : {u"dd",
                                 u"Gdd",
                                 u"Gyyp",
                                 u"yyP",
                                 u"J",
                                 u"GJ",
                                 u"j3J",
                                 u"ggVGJ",
                                 u"vjJ",
                                 u">>",
                                 u"<<",
                                 u"j<<",
                                 u"jj>>",
                                 u"jj<<",
                                 u"3<<",
                                 u"Vj<",
                                 u"vj>",
                                 u"~",
                                 u"jj~",
                                 u"rx",
                                 u"D",
                                 u"Cnew<Esc>",
                                 u"s-<Esc>",
                                 u"Sline<Esc>",
                                 u"Gox<Esc>",
                                 u"ggOx<Esc>",
                                 u"dw",
                                 u"G$dw",
                                 u"jjx",
                                 u"0X",
                                 u"X",
                                 u"g~~",
                                 u"dG",
                                 u"dgg",
                                 u"yyGp",
                                 u"ciwz<Esc>",
                                 u"Vjd",
                                 u"vjd",
                                 u"vjp",
                                 u"ywP",
                                 u"2yy3P",
                                 u"diw",
                                 u"da(",
                                 u"Ax<BS><BS><BS>y<Esc>",
                                 u"ix<C-w>y<Esc>",
                                 u"Ax<C-u>y<Esc>",
                                 u"A<C-t>x<Esc>",
                                 u"A<C-d>x<Esc>",
                                 u"j0i<C-d>x<Esc>",
                                 u"Rxy<BS>z<Esc>",
                                 u"i<Del>x<Esc>",
                                 u"A<CR>x<Esc>",
                                 u"a<Tab>x<Esc>"}) {
        SCOPED_TRACE(Utf8(keys));
        Start(u"ab|c def\n\tghi jkl\n\nmno pqr\nlast");
        Type(u"G$x");
        const std::string afterX = Text();
        Type(keys);
        const std::string changed = Text();
        Type(u"<Esc>u");
        if (changed == afterX) {
            EXPECT_EQ(Text(), original);
            continue;
        }
        EXPECT_EQ(Text(), afterX);
        Type(u"u");
        EXPECT_EQ(Text(), original);
        Type(u"2<C-r>");
        EXPECT_EQ(Text(), changed);
    }
}

// The same for command lines; a yank of the last line (which lends it a
// line break and takes it back) is no change.
TEST_F(UndoChangesTest, EveryCommandLineIsOneUndo) {
    const std::string original = "abc def\n\tghi jkl\n\nmno pqr\nlast";
    for (const char16_t* line :
         {u"%s/a/b/g", u"%s/$/!/", u"%s/zz/y/e", u"g/a/d",  u"g/zzz/d",    u"v/a/d", u"g/^/m0", u"m0",
          u"$m0",      u"t.",      u"$t$",       u"1,2co$", u"2,3d",       u"$d",    u"%d",     u"%j",
          u"3,4j",     u"%>",      u"%<",        u"2<",     u"%normal Ax", u"%y",    u"$y"}) {
        SCOPED_TRACE(Utf8(line));
        Start(u"ab|c def\n\tghi jkl\n\nmno pqr\nlast");
        Type(u"G$x");
        const std::string afterX = Text();
        Ex(line);
        const std::string changed = Text();
        Type(u"u");
        if (changed == afterX) {
            EXPECT_EQ(Text(), original);
            continue;
        }
        EXPECT_EQ(Text(), afterX);
        Type(u"u");
        EXPECT_EQ(Text(), original);
        Type(u"2<C-r>");
        EXPECT_EQ(Text(), changed);
    }
}

} // namespace
} // namespace zandrel::testing
