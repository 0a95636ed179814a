// Where the caret stands and whether a selection stays after each command,
// shown as vi users see it: the command, then x. Each row holds the classic
// result (the editor's selection and caret left as they are) and the one
// under set vim, which is what Vim 9 gives for the same keys
// (vim -u NONE -N -es, keys after gg0). A search typed after / or ? goes
// through the find bar's search, as the shell sends it.
#include "FakeBox.h"
#include "TestHost.h"

#include "cmdline/SetCommand.h"
#include "findbar/Search.h"

namespace zandrel::testing {
namespace {

struct CaretCase {
    const char16_t* before;
    const char16_t* keys;
    const char16_t* classic; // the document and caret without set vim
    const char16_t* vim;     // ... with it
};

class CaretAfterCommands : public EngineTest {
protected:
    // Types `keys`; / and ? in NORMAL or VISUAL mode with nothing pending
    // take the keys up to <CR> as the find box's pattern, and search.
    void TypeWithSearches(const std::u16string& keys) {
        std::vector<hostsim::KeyStroke> strokes;
        std::string error;
        ASSERT_TRUE(hostsim::ParseKeys(keys, strokes, &error)) << error;
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            const char16_t c = strokes[i].character;
            const bool commandMode = vi->mode() == ModeNormal || vi->mode() == ModeVisual;
            if ((c == u'/' || c == u'?') && commandMode && vi->pendingKeys().empty()) {
                box.text.clear();
                for (++i; i < strokes.size() && strokes[i].virtualKey != 0x0D; ++i)
                    box.text.push_back(strokes[i].character);
                vi->setSearchForward(c == u'/');
                vi->StartSearchJump();
                search.FindFromBox(&box, true,
                                   findbar::EngineView{true, vi->searchForward(), vi->mode() == ModeVisual});
                vi->AfterBarSearch();
                vi->EndSearchJump();
                continue;
            }
            TypeStroke(strokes[i]);
        }
    }

    void CheckAll(const std::vector<CaretCase>& cases) {
        for (const CaretCase& c : cases) {
            for (const bool vim : {false, true}) {
                SCOPED_TRACE(std::string(vim ? "set vim  " : "classic  ") + Utf8(c.before) + "  +  " +
                             Utf8(c.keys));
                session.vim = zandrel::VimOptions{};
                if (vim) {
                    ASSERT_EQ(Utf8(cmdline::RunSet(session, u"vim").error), "");
                }
                Start(c.before);
                host.memoryClipboard()->Clear();
                TypeWithSearches(c.keys);
                EXPECT_EQ(Utf8(MarkedDocument(host, true)), Utf8(vim ? c.vim : c.classic));
                EXPECT_EQ(vi->mode(), ModeNormal);
            }
        }
    }

    FakeBox box;
    history::HistoryList history{port, history::HistoryKey{host::kScopeGlobal, u"", u"Find"}};
    findbar::Search search{port, history, session.vim};
};

// /, ?, n, N, * and #: at the start of the match, which x then cuts one
// character of; a search that finds nothing leaves the caret where it was
// (Vim stops the keys there, so no x follows); in VISUAL mode the selection
// runs from its anchor to the match's first character.
TEST_F(CaretAfterCommands, SearchesLeaveTheCaretAtTheMatchsStartAndNoSelection) {
    CheckAll({
        {u"|foo bar foo\nbaz foo", u"/foo<CR>x", u"foo bar |\nbaz foo", u"foo bar |oo\nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"/foo<CR>cwX<Esc>", u"foo bar wX|\nbaz foo", u"foo bar |X\nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"/foo<CR>nx", u"foo bar foo\nbaz |", u"foo bar foo\nbaz |oo"},
        {u"|foo bar foo\nbaz foo", u"/foo<CR>Nx", u"| bar foo\nbaz foo", u"|oo bar foo\nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"j$?foo<CR>x", u"foo bar foo\nbaz |", u"foo bar foo\nbaz |oo"},
        {u"|foo bar foo\nbaz foo", u"*x", u"foo bar |\nbaz foo", u"foo bar |oo\nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"#x", u"foo bar foo\nbaz |", u"foo bar foo\nbaz |oo"},
        {u"|foo bar foo\nbaz foo", u"*Nx", u"| bar foo\nbaz foo", u"|oo bar foo\nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"*w#x", u"foo bar foo\n| foo", u"foo bar foo\n|az foo"},
        {u"|foo bar foo\nbaz foo", u"w/zzz<CR>", u"foo |bar foo\nbaz foo", u"foo |bar foo\nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"w?zzz<CR>", u"foo| bar foo\nbaz foo", u"foo |bar foo\nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"/foo<CR>dn", u"foo bar \nbaz |foo^", u"foo bar |foo"},
        {u"|foo bar foo\nbaz foo", u"/foo<CR>x.x", u"foo bar |\nbaz foo", u"foo bar| \nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"wv/foo<CR>d", u"foo |\nbaz foo", u"foo |oo\nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"wv/foo<CR>x", u"foo |\nbaz foo", u"foo |oo\nbaz foo"},
        {u"|foo bar foo\nbaz foo", u"j$v?foo<CR>d", u"foo bar foo\nbaz foo|", u"foo bar foo\nbaz| "},
    });
}

// >>, <<, > and < with a motion or an object, and in VISUAL mode.
TEST_F(CaretAfterCommands, ShiftsLeaveTheCaretOnTheFirstNonBlank) {
    CheckAll({
        {u"|  abc def\n  ghi", u"4l>>x", u"\t  ab| def\n  ghi", u"\t  |bc def\n  ghi"},
        {u"|    abc def\n  ghi", u"6l<<x", u"abc d|f\n  ghi", u"|bc def\n  ghi"},
        {u"|  abc def\n  ghi", u"4l>jx", u"\t  ab| def\n\t  ghi", u"\t  |bc def\n\t  ghi"},
        {u"|  abc def\n  ghi", u"4l<jx", u"abc|def\nghi", u"|bc def\nghi"},
        {u"|  abc def\n  ghi", u"4l3>>x", u"\t  ab| def\n\t  ghi", u"\t  |bc def\n\t  ghi"},
        {u"|  abc def\n\n  ghi", u"4l>ipx", u"\t  ab| def\n\n  ghi", u"\t  |bc def\n\n  ghi"},
        {u"|  abc def", u"w>iwx", u"\t  |bc def", u"\t  |bc def"},
        {u"|  abc def\n  ghi", u"4lv>x", u"  ab\t| def\n  ghi", u"\t  |bc def\n  ghi"},
        {u"|  abc def\n  ghi", u"4lVj>x", u"|  abc def\n\t  ghi", u"\t  |bc def\n\t  ghi"},
        {u"|  abc def\n  ghi", u"4lVj<x", u"|bc def\nghi", u"|bc def\nghi"},
    });
}

// r{char}: on it, on the last of a counted r, at the start of a selection's.
TEST_F(CaretAfterCommands, ReplaceLeavesTheCaretOnTheReplacedCharacter) {
    CheckAll({
        {u"|abc def", u"rzx", u"z|c def", u"|bc def"},
        {u"|abc def", u"3rzx", u"zzz|def", u"zz| def"},
        {u"|abc def", u"r<CR>x", u"\r\n|c def", u"\r\n|c def"}, // the editor's line break
        {u"|abcdef", u"vllrzx", u"zz|def", u"|zzdef"},
    });
}

// p and P of characters: on the last one put; of lines: on the first
// non-blank of the first line put; in VISUAL mode over the selection.
TEST_F(CaretAfterCommands, PutsLeaveTheCaretOnTheLastCharacterOrTheFirstNonBlank) {
    CheckAll({
        {u"|abc def", u"yiwPx", u"abc|bc def", u"ab|abc def"},
        {u"|abc def", u"yiwpx", u"aabc|c def", u"aab|bc def"},
        {u"|  abc\ndef", u"jyykPx", u"|ef\n  abc\ndef", u"|ef\n  abc\ndef"},
        {u"|  abc\ndef", u"yyjpx", u"  abc\ndef\n  |bc", u"  abc\ndef\n  |bc"},
        {u"|abc def", u"wyiw0vep", u"def| def", u"de|f def"},
    });
}

// . : where the command it repeats leaves the caret.
TEST_F(CaretAfterCommands, RepeatLeavesTheCaretWhereTheCommandWould) {
    CheckAll({
        {u"|  abc\n  def\nghi", u"4ldd.x", u"ghi|", u"|hi"},
        {u"|abc def ghi", u"x.x", u"| def ghi", u"| def ghi"},
        {u"|  abc\n  def", u">>j.x", u"\t  abc\n\t  de|", u"\t  abc\n\t  |ef"},
        {u"|  abc def", u"w>>.x", u"\t\t  |bc def", u"\t\t  |bc def"},
        {u"|abc def ghi", u"rzw.x", u"zbc z|f ghi", u"zbc |ef ghi"},
        {u"|abc def ghi", u"3rzw.x", u"zzz zzz|ghi", u"zzz zz| ghi"},
        {u"|abc def ghi", u"wyiwP.x", u"abc defdef|ef ghi", u"abc dede|fdef ghi"},
        {u"|abc def ghi", u"wyiwp.x", u"abc ddefedef| ghi", u"abc ddefde|ef ghi"},
    });
}

// <Esc> from INSERT and REPLACE: one left, never over the line's start.
TEST_F(CaretAfterCommands, EscapeStepsLeftOntoTheLastCharacterTyped) {
    CheckAll({
        {u"|abc def", u"A!<Esc>x", u"abc def!|", u"abc de|f"},
        {u"|abc\ndef", u"o!<Esc>x", u"abc\n!|\ndef", u"abc\n|\ndef"},
        {u"|abc def", u"ciwX<Esc>x", u"X|def", u"| def"},
        {u"|(abc) def", u"2lci(X<Esc>x", u"(X| def", u"(|) def"},
        {u"|abc def", u"wRxy<Esc>x", u"abc xy|", u"abc x|f"},
        {u"|abc def", u"i<Esc>x", u"|bc def", u"|bc def"},
        {u"|abc def", u"wi<Esc>x", u"abc |ef", u"abc|def"},
    });
}

// u and Ctrl+R at the start of the text they put back (under set vim,
// whole lines: on the first non-blank), J, ~, g~ and the case commands on a
// selection, and the text objects under operators, with nothing selected
// afterwards.
TEST_F(CaretAfterCommands, UndoRedoAndTheCaseCommandsLeaveNoSelection) {
    CheckAll({
        {u"|abc def ghi", u"wdwux", u"abc |ef ghi", u"abc |ef ghi"},
        {u"|abc def ghi", u"wdiwux", u"abc |ef ghi", u"abc |ef ghi"},
        {u"|abc def ghi", u"wxux", u"abc |ef ghi", u"abc |ef ghi"},
        {u"|abc def ghi", u"wyiwPux", u"abc |ef ghi", u"abc |ef ghi"},
        {u"|abc def ghi", u"wddux", u"|bc def ghi", u"|bc def ghi"},
        {u"|abc def\nxyz", u"w>>ux", u"|bc def\nxyz", u"|bc def\nxyz"},
        {u"|  abc def\nxyz", u"w>>ux", u"| abc def\nxyz", u"  |bc def\nxyz"},
        {u"|abc def ghi", u"wA!<Esc>ux", u"abc def ghi|", u"abc def g|h"},
        {u"|abc def ghi", u"wdwu<C-r>x", u"abc |ghi", u"abc |hi"},
        {u"|abc\n  def", u"Jx", u"abc|def", u"abc|def"},
        {u"|abc def", u"~x", u"A|c def", u"A|c def"},
        {u"|abc def", u"3~x", u"ABC|def", u"ABC|def"},
        {u"|abcdef", u"lvl~x", u"aB|def", u"a|Cdef"},
        {u"|abcdef", u"lvlg~x", u"aB|def", u"a|Cdef"},
        {u"|abcdef", u"lvlgUx", u"a|cdef", u"a|Cdef"},
        {u"|abcdef", u"lvlgux", u"a|cdef", u"a|cdef"},
        {u"|abc def ghi", u"wv~x", u"abc |ef ghi", u"abc |ef ghi"},
        {u"|abc def", u"wg~iwx", u"abc |EF", u"abc |EF"},
        {u"|abc def ghi", u"wg~bx", u"ABC |ef ghi", u"|BC def ghi"},
        {u"|abc def ghi\nxyz", u"wg~jx", u"ABC |EF GHI\nXYZ", u"ABC |EF GHI\nXYZ"},
        {u"|abc def", u"wg~~x", u"ABC |EF", u"|BC DEF"},
        {u"|abc def", u"wyiwx", u"abc |ef", u"abc |ef"},
        {u"|abc def ghi", u"4ldawx", u"abc |hi", u"abc |hi"},
        {u"|abc def ghi", u"4lyawx", u"abc |ef ghi", u"abc |ef ghi"},
    });
}

} // namespace
} // namespace zandrel::testing
