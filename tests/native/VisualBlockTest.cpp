// VISUAL block mode: the document with its caret ('|') after the keys, as
// Vim 9 leaves them (vim -u NONE -N -es, Ctrl+V there), typed under set vim
// with Ctrl+V and without it with Ctrl+Q; the status line and the host's
// selection of the caret's line while the block is shown.
#include "TestHost.h"

#include "cmdline/SetCommand.h"

namespace zandrel::testing {
namespace {

struct BlockCase {
    const char16_t* before;
    const char16_t* keys;
    const char16_t* after;
    const char16_t* clipboard = nullptr; // null: not looked at
    // Without set vim, where the caret may stay at a line's end
    // (virtualedit=onemore); null: as `after`.
    const char16_t* classicAfter = nullptr;
};

class VisualBlock : public EngineTest {
protected:
    // Each case under set vim as typed, and without it with Ctrl+Q for Ctrl+V.
    void CheckAll(const std::vector<BlockCase>& cases) {
        for (const BlockCase& c : cases) {
            for (const bool vim : {true, false}) {
                std::u16string keys = c.keys;
                if (!vim)
                    for (std::size_t at = keys.find(u"<C-v>"); at != std::u16string::npos;
                         at = keys.find(u"<C-v>"))
                        keys.replace(at, 5, u"<C-q>");
                SCOPED_TRACE(Utf8(c.before) + "  +  " + Utf8(keys) + (vim ? "  (set vim)" : ""));
                session.vim = VimOptions{};
                if (vim) {
                    ASSERT_EQ(Utf8(cmdline::RunSet(session, u"vim").error), "");
                }
                Start(c.before);
                host.memoryClipboard()->Clear();
                Type(keys);
                EXPECT_EQ(Utf8(Marked()), Utf8(!vim && c.classicAfter ? c.classicAfter : c.after));
                EXPECT_EQ(vi->mode(), ModeNormal);
                if (c.clipboard) {
                    std::u16string text;
                    EXPECT_TRUE(host.memoryClipboard()->GetText(text));
                    EXPECT_EQ(Utf8(text), Utf8(c.clipboard));
                }
            }
        }
    }
};

TEST_F(VisualBlock, OperatorsWorkOnEveryLineOfTheBlock) {
    CheckAll({
        // I inserts before the block on every line; a line that ends left of
        // the block is left alone, one that ends at its edge is not.
        {u"|one\r\ntwo\r\nthree", u"<C-v>jjI// <Esc>", u"|// one\r\n// two\r\n// three"},
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jjlI<lt><Esc>", u"a|<bcd\r\ne<f\r\ng<hij"},
        {u"ab|cd\r\ne\r\nghij", u"<C-v>jjI<lt><Esc>", u"ab|<cd\r\ne\r\ngh<ij"},
        {u"ab|cd\r\nef\r\nghij", u"<C-v>jjI<lt><Esc>", u"ab|<cd\r\nef<\r\ngh<ij"},
        // A after it, blanks padding a short line out to the block's edge;
        // $A at each line's end.
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jjlA><Esc>", u"a|bc>d\r\nef >\r\nghi>j"},
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jj$A><Esc>", u"a|bcd>\r\nef>\r\nghij>"},
        // d and x take the block; c puts the typed text where it was.
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jjld", u"a|d\r\ne\r\ngj", u"bc\r\nf\r\nhi"},
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jjlx", u"a|d\r\ne\r\ngj"},
        {u"ab|cd\r\ne\r\nghij", u"<C-v>jjcX<Esc>", u"ab|Xd\r\ne\r\nghXj"},
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>jlCX<Esc>", u"a|X\r\neX\r\nijkl"},
        // r, ~, u and U on the block's characters only.
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jjlrX", u"a|XXd\r\neX\r\ngXXj"},
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jjl~", u"a|BCd\r\neF\r\ngHIj"},
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>jlU", u"a|BCd\r\neFGh\r\nijkl"},
        {u"A|BCD\r\nEFGH\r\nIJKL", u"<C-v>jlu", u"A|bcD\r\nEfgH\r\nIJKL"},
        // J joins the block's lines.
        {u"a|bcd\r\nef\r\nghij\r\nkl", u"<C-v>jjJ", u"abcd ef| ghij\r\nkl"},
        // A TAB inside the block counts as its cells: the block from the TAB
        // down to f holds the TAB's four columns.
        {u"a|\tbcd\r\nefghij", u"<C-v>jd", u"a|bcd\r\neij"},
    });
}

TEST_F(VisualBlock, MotionsMoveTheBlocksCaretAndOGoesToTheOtherCorners) {
    CheckAll({
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>jloI<lt><Esc>", u"a|<bcd\r\ne<fgh\r\nijkl"},
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>jlOd", u"a|d\r\neh\r\nijkl"},
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>jlOlld", u"a|b\r\nef\r\nijkl", nullptr, u"ab|\r\nef\r\nijkl"},
        // G goes to the last line's first non-blank, gg to the first line.
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>Gd", u"|cd\r\ngh\r\nkl"},
        {u"ab|cd\r\nefgh\r\nijkl", u"<C-v>ggjd", u"|d\r\nh\r\nijkl"},
        {u"|abcd\r\nefgh\r\nijkl", u"<C-v>jfgd", u"|d\r\nh\r\nijkl"},
        // $ takes every line to its end, whatever its length; j keeps it.
        {u"a|bcd\r\nef\r\nghijkl", u"<C-v>$jjd", u"|a\r\ne\r\ng", nullptr, u"a|\r\ne\r\ng"},
        // <Esc> leaves the block with the caret where its motions left it.
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>jl<Esc>x", u"abcd\r\nef|h\r\nijkl"},
    });
}

TEST_F(VisualBlock, AYankedBlockPutsRectangleWise) {
    CheckAll({
        // The clipboard gets the block's lines; p and P put them into the
        // lines from the caret's down, blanks keeping the columns after
        // them straight, new lines where the document ends.
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jjly", u"a|bcd\r\nef\r\nghij", u"bc\r\nf\r\nhi"},
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jjlyP", u"a|bcbcd\r\nef f\r\nghihij"},
        {u"a|bcd\r\nef\r\nghij", u"<C-v>jjlyjjp", u"abcd\r\nef\r\ngh|bcij\r\n  f\r\n  hi"},
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>jldP", u"a|bcd\r\nefgh\r\nijkl"},
    });
}

TEST_F(VisualBlock, DotRepeatsABlockChangeOverABlockOfTheSameSize) {
    CheckAll({
        {u"a|bcd\r\nefgh\r\nijkl\r\nmnop", u"<C-v>jlxj.", u"ad\r\n|e\r\nil\r\nmnop", nullptr,
         u"ad\r\ne|\r\nil\r\nmnop"},
        {u"a|bcd\r\nefgh\r\nijkl\r\nmnop", u"<C-v>jlI<lt><Esc>jl.", u"a<bcd\r\ne<|<fgh\r\nij<kl\r\nmnop"},
    });
}

TEST_F(VisualBlock, ShiftsMoveTheTextRightOfTheBlocksLeftEdge) {
    // Vim shifts by 'shiftwidth' from the block's edge; the engine puts a
    // TAB there for each count, as the editor's indent does at a line's start.
    CheckAll({
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>jl>", u"a|\tbcd\r\ne\tfgh\r\nijkl"},
        {u"a|\tbcd\r\ne  fgh\r\nijkl", u"<C-v>j<lt>", u"a|bcd\r\nefgh\r\nijkl"},
    });
}

TEST_F(VisualBlock, FromOtherVisualModesAtTheDocumentsEdgesAndOnAnEmptyDocument) {
    CheckAll({
        // VISUAL and VISUAL line mode turn into a block between their ends.
        {u"a|bcd\r\nefgh", u"vj<C-v>d", u"a|cd\r\negh"},
        {u"a|bcd\r\nefgh", u"Vj<C-v>ld", u"a|d\r\neh"},
        // Ctrl+V (Ctrl+Q) in block mode ends it, the caret on the block's.
        {u"a|bcd\r\nefgh\r\nijkl", u"<C-v>jl<C-v>x", u"abcd\r\nef|h\r\nijkl"},
        // '.' on the last line: the block ends there.
        {u"a|bcd\r\nefgh", u"<C-v>jlxj.", u"ad\r\n|e", nullptr, u"ad\r\ne|"},
        {u"|ab", u"<C-v>A.<Esc>", u"|a.b"},
        // Nothing to take: nothing changes, and nothing is left pending.
        {u"|", u"<C-v>d", u"|"},
        {u"|", u"<C-v>jjI// <Esc>", u"|// "},
        {u"|", u"<C-v>yP", u"|"},
        {u"a|b", u"<C-v>r<Esc>", u"a|b"},
    });
}

TEST_F(VisualBlock, UnderSetVimOneUndoTakesBackTheWholeBlockEdit) {
    ASSERT_EQ(Utf8(cmdline::RunSet(session, u"vim").error), "");
    for (const char16_t* keys : {u"<C-v>jjI// <Esc>u", u"<C-v>jjldu", u"<C-v>jj$A;<Esc>u", u"<C-v>jjlrxu"}) {
        SCOPED_TRACE(Utf8(keys));
        Start(u"|one\r\ntwo\r\nthree");
        Type(keys);
        EXPECT_EQ(Utf8(host.Text()), "one\r\ntwo\r\nthree");
    }
    session.vim = VimOptions{};
}

TEST_F(VisualBlock, TheStatusLineSaysVisualBlockWithItsSizeAndTheCaretsLineIsSelected) {
    Start(u"a|bcd\r\nef\r\nghij");
    Type(u"<C-q>jjl");
    EXPECT_EQ(vi->mode(), ModeVisual);
    EXPECT_EQ(Utf8(host.status), "-- VISUAL BLOCK --\t\t(2, 3)");
    EXPECT_EQ(Utf8(host.SelectedText()), "hi");
    // On a line that ends left of the block nothing is selected.
    Type(u"k");
    EXPECT_EQ(Utf8(host.status), "-- VISUAL BLOCK --\t\t(2, 2)");
    EXPECT_EQ(Utf8(host.SelectedText()), "f");
    Type(u"<C-q>");
    EXPECT_EQ(vi->mode(), ModeNormal);
    // Without set vim Ctrl+V is still the paste.
    Start(u"a|b");
    platform.clipboard->SetText(u"X");
    Type(u"<C-v>");
    EXPECT_EQ(Utf8(Marked()), "aX|b");
}

} // namespace
} // namespace zandrel::testing
