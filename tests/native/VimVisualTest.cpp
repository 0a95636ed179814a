// The keys of VISUAL mode that set vim gives vi's meaning (i and a with an
// object, o, O, u, U, ~, D, X, Y, C, S, R, p, P), each with set vim on and
// off: the document with its caret ('|') and a selection's anchor ('^')
// afterwards, as Vim 9 leaves them (vim -u NONE -N -es, the keys after
// gg0; the unnamed register where the case names the clipboard).
#include "TestHost.h"

#include "cmdline/SetCommand.h"

namespace zandrel::testing {
namespace {

constexpr const char16_t* kVim = u"vim";
constexpr const char16_t* kClassic = u"";

struct VisualCase {
    const char16_t* set; // :set's arguments; empty: the defaults
    const char16_t* before;
    const char16_t* keys;
    const char16_t* after; // a selection's anchor marked '^'
    Mode mode = ModeNormal;
    const char16_t* clipboard = nullptr; // the clipboard at the start and, with `expected`, after
    const char16_t* expected = nullptr;
};

class VimVisual : public EngineTest {
protected:
    void CheckAll(const std::vector<VisualCase>& cases) {
        for (const VisualCase& c : cases) {
            SCOPED_TRACE(Utf8(c.set) + "  " + Utf8(c.before) + "  +  " + Utf8(c.keys));
            session.vim = zandrel::VimOptions{};
            session.registers = MacroRegisters{};
            const cmdline::SetOutcome set = cmdline::RunSet(session, c.set);
            ASSERT_EQ(Utf8(set.error), "");
            Start(c.before);
            host.memoryClipboard()->Clear();
            if (c.clipboard) host.memoryClipboard()->SetText(c.clipboard);
            Type(c.keys);
            EXPECT_EQ(Utf8(MarkedDocument(host, true)), Utf8(c.after));
            EXPECT_EQ(vi->mode(), c.mode);
            EXPECT_TRUE(vi->pendingKeys().empty());
            if (c.expected) {
                std::u16string text;
                EXPECT_TRUE(host.memoryClipboard()->GetText(text));
                EXPECT_EQ(Utf8(text), Utf8(c.expected));
            }
        }
    }
};

TEST_F(VimVisual, IAndASelectAnObject) {
    CheckAll({
        {kVim, u"one |two three", u"viwd", u"one | three"},
        {kVim, u"one |two three four", u"viwiwd", u"one |three four"},
        {kVim, u"one |two three four", u"vawawd", u"one |four"},
        {kVim, u"one |two three four", u"v2iwd", u"one |three four"},
        {kVim, u"f(a(|bb)c)", u"vi(d", u"f(a(|)c)"},
        {kVim, u"f(a(|bb)c)", u"vi(i(d", u"f(|)"},
        {kVim, u"f(a(|bb)c)", u"va(a(d", u"|f"},
        {kVim, u"x \"a|b\" y", u"va\"d", u"x |y"},
        {kVim, u"x \"a|b\" y", u"vi\"i\"d", u"x | y"},
        {kVim, u"<a><b>|xy</b></a>", u"vitd", u"<a><b>|</b></a>"},
        {kVim, u"<a><b>|xy</b></a>", u"vititd", u"<a>|</a>"},
        // Backward, the selection grows at its start.
        {kVim, u"ab c|d ef", u"vhiwd", u"ab| ef"},
        {kVim, u"ab cd e|f gh", u"vhiwiwd", u"ab | gh"},
        // A paragraph is whole lines: VISUAL line mode.
        {kVim, u"|a\nb\n\nc", u"vipd", u"|\nc"},
        {kVim, u"|a\nb\n\nc\nd\n\ne", u"vipipd", u"|c\nd\n\ne"},
        {kVim, u"a\n|b\n\nc", u"vip", u"^a\nb\n|\nc", ModeVisual},
        // The object found, the selection stays for the next key.
        {kVim, u"one |two three", u"viw", u"one ^two| three", ModeVisual},
        {kVim, u"one |two three", u"viwo", u"one |two^ three", ModeVisual},
        // gv selects what the object selected.
        {kVim, u"one |two three", u"viw<Esc>0gvd", u"one | three"},
    });
}

TEST_F(VimVisual, AfterIOrAAnyOtherKeyKeepsItsClassicMeaning) {
    CheckAll({
        // Without set vim, i and a start INSERT mode (i over the selection).
        {kClassic, u"one |two three", u"viwd", u"one wd|two three", ModeInsert},
        {kClassic, u"one |two three", u"vlix<Esc>", u"one x|wo three"},
        {kClassic, u"one |two three", u"vlax<Esc>", u"one twx|o three"},
        // Under set vim, a key that names no object: i or a from the
        // caret's character, then the key typed.
        {kVim, u"one |two three", u"vlix<Esc>", u"one t|xwo three"},
        {kVim, u"one |two three", u"vlax<Esc>", u"one tw|xo three"},
        {kVim, u"one |two three", u"vi<Esc>", u"one |two three"},
        // An object that is not there: nothing changes, VISUAL mode stays.
        {kVim, u"one |two three", u"vi(", u"one ^t|wo three", ModeVisual},
        {kVim, u"a\n|b c\nd", u"Vi(d", u"a\n|d"}, // VISUAL line mode stays
        // Counts beyond what the text holds, an empty line, the document's end.
        {kVim, u"f(a(|bb)c)", u"v4294967295i(", u"f(a(^b|b)c)", ModeVisual},
        {kVim, u"f(a(|bb)c)", u"vi(i(i(d", u"f(|)"},
        {kVim, u"one |two", u"v4294967295iwd", u"one| "}, // as d4294967295iw takes them
        {kVim, u"|\nab", u"viwd", u"|ab"},
        {kVim, u"a\n|b", u"vipip", u"^a\nb|", ModeVisual}, // no paragraph after the last
        // selection=exclusive mixed in, and VISUAL line mode's word.
        {u"vim sel=exclusive", u"one |two three", u"viwd", u"one | three"},
        {kVim, u"one |two three\nx", u"Viwd", u"one | three\nx"},
        {kVim, u"one\n\ntwo\n|three\n\nfour", u"Vipd", u"one\n\n|\nfour"},
    });
}

TEST_F(VimVisual, OAndOGoToTheOtherEnd) {
    CheckAll({
        // Without set vim: a new line below or above, INSERT mode.
        {kClassic, u"|abcdef", u"llvlo", u"abcdef\r\n|", ModeInsert},
        {kClassic, u"|abcdef", u"llvlO", u"|\r\nabcdef", ModeInsert},
        {kVim, u"|abcdef", u"llvlo", u"ab|cd^ef", ModeVisual},
        {kVim, u"|abcdef", u"llvloh", u"a|bcd^ef", ModeVisual},
        {kVim, u"|abcdef", u"llvlOd", u"ab|ef"},
        {kVim, u"|abcdef", u"llvlool", u"ab^cde|f", ModeVisual},
        {kVim, u"|abcdef", u"llvlo<Esc>gvd", u"ab|ef"},
        {kVim, u"|abcdef", u"llvlo<Esc>gvh", u"a|bcd^ef", ModeVisual},
        {u"vim sel=exclusive", u"|abcdef", u"llvlloh", u"a|bcd^ef", ModeVisual},
        // VISUAL line mode: the caret to the other line.
        {kVim, u"a\n|b\nc\nd", u"Vjokd", u"|d"},
        {kVim, u"a\n|b\nc\nd", u"VjoOjd", u"|a"},
    });
}

TEST_F(VimVisual, UAndTildeChangeTheCaseOfEveryLetter) {
    CheckAll({
        // Without set vim: ~ swaps ASCII letters only, u undoes.
        {kClassic, u"|aBc \u00c9\u00e9 \u0434\u0414", u"v$~", u"AbC \u00c9\u00e9 \u0434\u0414|"},
        {kClassic, u"|aBc", u"xvlu", u"|aBc"},
        {kVim, u"|aBc \u00c9\u00e9 \u0434\u0414", u"v$~", u"|AbC \u00e9\u00c9 \u0414\u0434"},
        {kVim, u"|aBc \u00c9\u00e9 \u0434\u0414", u"v$U", u"|ABC \u00c9\u00c9 \u0414\u0414"},
        {kVim, u"|aBc \u00c9\u00e9 \u0434\u0414", u"v$u", u"|abc \u00e9\u00e9 \u0434\u0434"},
        {kVim, u"one |TWO", u"viwu", u"one |two"},
        {kVim, u"one |two", u"vhU", u"one| Two"},
        {kVim, u"|ab\ncd\nef", u"VjU", u"|AB\nCD\nef"},
        {kVim, u"|aB", u"vl~u", u"|aB"}, // one edit: one undo
        {kVim, u"|aB", u"vlUu", u"|aB"},
        {kVim, u"|\u03b1\u03b2\u03c2 \u0561", u"v$U", u"|\u0391\u0392\u03a3 \u0531"},
        {kVim, u"|\u0100\u0101\u0141\u0142 \uff21\uff41", u"v$~", u"|\u0101\u0100\u0142\u0141 \uff41\uff21"},
    });
}

TEST_F(VimVisual, CapitalsWorkOnTheSelectedLines) {
    CheckAll({
        {kClassic, u"a|b\ncd\nef", u"vjD", u"a|\nef", ModeNormal, nullptr, u"b\ncd"},
        {kVim, u"a|b\ncd\nef", u"vjD", u"|ef", ModeNormal, nullptr, u"ab\ncd\n"},
        {kClassic, u"a|b\ncd\nef", u"vjX", u"a|cd\nef"},
        {kVim, u"a|b\ncd\nef", u"vjX", u"|ef", ModeNormal, nullptr, u"ab\ncd\n"},
        {kVim, u"ab\n  c|d\nef", u"vjX", u"|ab", ModeNormal, nullptr, u"  cd\nef\n"},
        {kClassic, u"a|b\ncd\nef", u"vjY", u"ab\nc|d\nef"},
        {kVim, u"a|b\ncd\nef", u"vjY", u"|ab\ncd\nef", ModeNormal, nullptr, u"ab\ncd\n"},
        {kClassic, u"a|b\ncd\nef", u"vjCX<Esc>", u"aX|\nef"},
        {kVim, u"a|b\ncd\nef", u"vjCX<Esc>", u"|X\nef"},
        {kClassic, u"a|b\ncd\nef", u"vSX<Esc>", u"X|\ncd\nef"},
        {kVim, u"a|b\ncd\nef", u"vSX<Esc>", u"|X\ncd\nef"},
        {kClassic, u"a|b\ncd\nef", u"vjRX<Esc>", u"aX|d\nef"},
        {kVim, u"a|b\ncd\nef", u"vjRX<Esc>", u"|X\nef"},
        // '.' repeats them over as many lines.
        {kVim, u"|a\nb\nc\nd\ne", u"vjD.", u"|e"},
    });
}

TEST_F(VimVisual, PutReplacesTheSelectionAndPKeepsTheRegister) {
    CheckAll({
        // Without set vim the replaced text goes nowhere.
        {kClassic, u"abc |def ghi", u"viwp", u"abc wp|def ghi", ModeInsert, u"abc", u"abc"},
        {kClassic, u"abc |def ghi", u"vllp", u"abc abc|f ghi", ModeNormal, u"abc", u"abc"},
        {kVim, u"abc |def ghi", u"viwp", u"abc ab|c ghi", ModeNormal, u"abc", u"def"},
        {kVim, u"abc |def ghi", u"viwP", u"abc ab|c ghi", ModeNormal, u"abc", u"abc"},
        {kVim, u"abc |def ghi", u"viw2p", u"abc abcab|c ghi", ModeNormal, u"abc", u"def"},
        {kVim, u"abc |def ghi\nxyz", u"v$p", u"abc ab|cxyz", ModeNormal, u"abc", u"def ghi\n"},
        {kVim, u"a\n|\nb", u"vp", u"a\n|ab", ModeNormal, u"a", u"\n"},
        // Lines over characters split the line; characters over lines are
        // a line of their own; lines over lines take their place.
        {kVim, u"abc def ghi\n|xyz", u"viwp", u"abc def ghi\n\n|abc def ghi\n", ModeNormal, u"abc def ghi\n",
         u"xyz"},
        {kVim, u"abc |def ghi", u"viwp", u"abc \n|L\n ghi", ModeNormal, u"L\n", u"def"},
        {kVim, u"a\n|b\nc", u"Vp", u"a\n|a\nc", ModeNormal, u"a", u"b\n"},
        {kVim, u"a\n|b\nc", u"Vp", u"a\n|a\nc", ModeNormal, u"a\n", u"b\n"},
        {kVim, u"a\n|b", u"Vp", u"a\n|x", ModeNormal, u"x\n", u"b\n"},
        {kVim, u"a\n|b", u"VP", u"a\n|x", ModeNormal, u"x\n", u"x\n"},
    });
}

TEST_F(VimVisual, TheReplacedTextGoesToTheUnnamedRegisterWhateverRegisterIsPut) {
    session.vim = zandrel::VimOptions{};
    ASSERT_EQ(Utf8(cmdline::RunSet(session, u"vim").error), "");
    Start(u"|abc def ghi");
    host.memoryClipboard()->Clear();
    Type(u"\"ayiwwviw\"ap");
    EXPECT_EQ(Utf8(Marked()), "abc ab|c ghi");
    std::u16string text;
    EXPECT_TRUE(host.memoryClipboard()->GetText(text));
    EXPECT_EQ(Utf8(text), "def");
    EXPECT_EQ(Utf8(session.registers.smallDelete.text), "def");
    // P leaves the unnamed and the small-delete registers as they were.
    Type(u"wviw\"aP");
    EXPECT_EQ(Utf8(Marked()), "abc abc ab|c");
    EXPECT_TRUE(host.memoryClipboard()->GetText(text));
    EXPECT_EQ(Utf8(text), "def");
    EXPECT_EQ(Utf8(session.registers.smallDelete.text), "def");
}

} // namespace
} // namespace zandrel::testing
