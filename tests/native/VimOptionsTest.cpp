// The keys that selection= and virtualedit= (and set vim, which sets both)
// change, each with the option on both sides: the document with its caret
// ('|') and a VISUAL selection's anchor ('^') afterwards, as Vim 9 leaves
// them with the Vim value (vim -u NONE -N -es, 'selection' and
// 'virtualedit' as set).
#include "TestHost.h"

#include "cmdline/SetCommand.h"

namespace zandrel::testing {
namespace {

struct OptionCase {
    const char16_t* set; // the :set arguments first; empty: the defaults
    const char16_t* before;
    const char16_t* keys;
    const char16_t* after; // a selection's anchor marked '^'
    Mode mode = ModeNormal;
    const char16_t* clipboard = nullptr;
};

class VimOptions : public EngineTest {
protected:
    void CheckAll(const std::vector<OptionCase>& cases) {
        for (const OptionCase& c : cases) {
            SCOPED_TRACE(Utf8(c.set) + "  " + Utf8(c.before) + "  +  " + Utf8(c.keys));
            session.vim = zandrel::VimOptions{};
            const cmdline::SetOutcome set = cmdline::RunSet(session, c.set);
            ASSERT_EQ(Utf8(set.error), "");
            Start(c.before);
            host.memoryClipboard()->Clear();
            Type(c.keys);
            EXPECT_EQ(Utf8(MarkedDocument(host, true)), Utf8(c.after));
            EXPECT_EQ(vi->mode(), c.mode);
            if (c.clipboard) {
                std::u16string text;
                EXPECT_TRUE(host.memoryClipboard()->GetText(text));
                EXPECT_EQ(Utf8(text), Utf8(c.clipboard));
            }
        }
    }
};

TEST_F(VimOptions, SelectionInclusiveHoldsTheCharacterUnderTheCaret) {
    constexpr const char16_t* kIn = u"sel=inclusive";
    constexpr const char16_t* kEx = u"";
    CheckAll({
        {kEx, u"|abcdef", u"v", u"|abcdef", ModeVisual},
        {kIn, u"|abcdef", u"v", u"^a|bcdef", ModeVisual},
        {kEx, u"|abcdef", u"vl", u"^a|bcdef", ModeVisual},
        {kIn, u"|abcdef", u"vl", u"^ab|cdef", ModeVisual},
        {kEx, u"|abcdef", u"3v", u"^ab|cdef", ModeVisual},
        {kIn, u"|abcdef", u"3v", u"^abc|def", ModeVisual},
        {kIn, u"|abcdef", u"3vl", u"^abcd|ef", ModeVisual}, // the motion moves the caret, not its shape
        {kEx, u"|abcdef", u"lvld", u"a|cdef", ModeNormal, u"b"},
        {kIn, u"|abcdef", u"lvld", u"a|def", ModeNormal, u"bc"},
        // Backward from mid-line: the anchor's character stays in.
        {kEx, u"abc|def", u"vh", u"ab|c^def", ModeVisual},
        {kIn, u"abc|def", u"vh", u"ab|cd^ef", ModeVisual},
        {kIn, u"abc|def", u"vhd", u"ab|ef", ModeNormal, u"cd"},
        {kIn, u"abc|def", u"vhhl", u"ab|cd^ef", ModeVisual}, // back over the anchor and forth
        {kIn, u"abc|def", u"vhll", u"abc^de|f", ModeVisual},
        // Across lines, to the line's end, with a word motion.
        {kEx, u"|abc\ndef", u"vjd", u"|def", ModeNormal, u"abc\n"},
        {kIn, u"|abc\ndef", u"vjd", u"|ef", ModeNormal, u"abc\nd"},
        {kEx, u"|abc\ndef", u"v$d", u"|\ndef", ModeNormal, u"abc"},
        {kIn, u"|abc\ndef", u"v$d", u"|def", ModeNormal, u"abc\n"},
        {kEx, u"|abc def", u"vey", u"|abc def", ModeNormal, u"abc"}, // e is inclusive already
        {kIn, u"|abc def", u"vey", u"|abc def", ModeNormal, u"abc"},
        {kIn, u"abc de|f", u"vd", u"abc de|", ModeNormal, u"f"},
        {kIn, u"|\nabc", u"vd", u"|abc", ModeNormal, u"\n"}, // an empty line: its line break
        {kIn, u"ab|c", u"vly", u"ab|c", ModeNormal, u"c"},   // the document's end: nothing more to take
        // <Esc> leaves the caret on its character; gv selects the same
        // characters again.
        {kEx, u"|abc def", u"lvl<Esc>", u"ab|c def"},
        {kIn, u"|abc def", u"lvl<Esc>", u"ab|c def"},
        {kEx, u"|abc def", u"lvl<Esc>gvd", u"a|c def", ModeNormal, u"b"},
        {kIn, u"|abc def", u"lvl<Esc>gvd", u"a| def", ModeNormal, u"bc"},
        {kIn, u"|abc def", u"lvl<Esc>gvl", u"a^bc |def", ModeVisual},
        {kIn, u"abc |def", u"vhy0gvd", u"abc|ef", ModeNormal, u" d"},
        // VISUAL line mode is whole lines either way.
        {kEx, u"a\n|b\nc", u"Vjd", u"a|", ModeNormal, u"b\nc\n"},
        {kIn, u"a\n|b\nc", u"Vjd", u"a|", ModeNormal, u"b\nc\n"},
        {kIn, u"|a\nb\nc", u"Vd", u"|b\nc", ModeNormal, u"a\n"},
    });
}

TEST_F(VimOptions, TheStatusLineCountsTheShapedSelection) {
    for (const char16_t* set : {u"", u"sel=inclusive"}) {
        session.vim = zandrel::VimOptions{};
        cmdline::RunSet(session, set);
        Start(u"|abcdef");
        Type(u"3v");
        EXPECT_EQ(Utf8(vi->StatusText()),
                  std::string("-- VISUAL --\t\t") + (session.vim.selectionInclusive ? "(3, 1)" : "(2, 1)"));
    }
}

TEST_F(VimOptions, VirtualEditEmptyKeepsTheCaretOnACharacter) {
    constexpr const char16_t* kOn = u"";     // onemore, the default
    constexpr const char16_t* kOff = u"ve="; // Vim's: on a character
    CheckAll({
        {kOn, u"|abc def", u"$", u"abc def|"},
        {kOff, u"|abc def", u"$", u"abc de|f"},
        {kOn, u"abc de|f", u"x", u"abc de|"},
        {kOff, u"abc de|f", u"x", u"abc d|e"},
        {kOn, u"abc de|f", u"l", u"abc def|"},
        {kOff, u"abc de|f", u"l", u"abc de|f"},
        {kOff, u"abc d|ef", u"5l", u"abc de|f"},
        {kOn, u"abc |def", u"D", u"abc |"},
        {kOff, u"abc |def", u"D", u"abc| "},
        {kOff, u"|", u"$x", u"|"}, // an empty line has no character to stand on
        // <Esc> from INSERT and REPLACE steps left, never over the line's start.
        {kOn, u"ab|c", u"a!<Esc>", u"abc!|"},
        {kOff, u"ab|c", u"a!<Esc>", u"abc|!"},
        {kOff, u"|abc", u"ix<Esc>", u"|xabc"},
        {kOff, u"|abc", u"i<Esc>", u"|abc"},
        {kOff, u"a|bc", u"i<Esc>", u"|abc"},
        {kOff, u"|abc", u"3ia<Esc>", u"aa|aabc"},
        {kOff, u"|abc\n", u"ofoo<Esc>", u"abc\nfo|o\n"},
        {kOff, u"a|bc def", u"a!<Esc>0.", u"a|!b!c def"}, // . ends its insertion as <Esc> did
        {kOn, u"a|bc def", u"a!<Esc>0.", u"a!|b!c def"},
        {kOff, u"|abc def ghi", u"ciwX<Esc>w.", u"X |X ghi"},
        {kOn, u"|abc", u"Rxy<Esc>", u"xy|c"},
        {kOff, u"|abc", u"Rxy<Esc>", u"x|yc"},
        // A put: on the last character put; lines: on the first non-blank
        // of the first line put; characters over lines: at their start.
        {kOn, u"|abc def", u"yiwP", u"abc|abc def"},
        {kOff, u"|abc def", u"yiwP", u"ab|cabc def"},
        {kOff, u"|abc def", u"yiw3P", u"abcabcab|cabc def"},
        {kOn, u"|abc", u"ylp", u"aa|bc"},
        {kOff, u"|abc", u"ylp", u"a|abc"},
        {kOff, u"ab|c", u"yl$p", u"abc|c"},
        {kOff, u"  |abc\nx", u"yyjp", u"  abc\nx\n  |abc"},
        {kOff, u"a|bc\nde", u"vjy$p", u"abc|bc\nd\nde"},
        // dd: the first non-blank of the line after.
        {kOn, u"  abc\n|xyz\n  def", u"dd", u"  abc\n|  def"},
        {kOff, u"  abc\n|xyz\n  def", u"dd", u"  abc\n  |def"},
        {kOff, u"abc\n  xyz\n|def", u"dd", u"abc\n  |xyz"}, // the last line: the one above
        {kOff, u"  abc\n|xyz\n  def", u"dj", u"  |abc"},
        // A vertical move onto a shorter line and back keeps its column.
        {kOff, u"abcdef|g\nab\nabcdefgh", u"j", u"abcdefg\na|b\nabcdefgh"},
        {kOff, u"abcdef|g\nab\nabcdefgh", u"jj", u"abcdefg\nab\nabcdef|gh"},
    });
}

TEST_F(VimOptions, SetVimTurnsOnBothAndAnOptionAfterItWins) {
    CheckAll({
        {u"vim", u"|abcdef", u"3vd", u"|def", ModeNormal, u"abc"},
        {u"vim", u"ab|c", u"a!<Esc>", u"abc|!"},
        {u"vim sel=exclusive", u"|abcdef", u"3vd", u"|cdef", ModeNormal, u"ab"},
        {u"vim sel=exclusive", u"ab|c", u"a!<Esc>", u"abc|!"},
        {u"vim ve=onemore", u"ab|c", u"a!<Esc>", u"abc!|"},
        {u"vim novim", u"|abcdef", u"3vd", u"|cdef", ModeNormal, u"ab"},
    });
}

// '.' repeats a VISUAL line change over as many lines from the caret, with
// the options set vim sets as without them, as Vim does.
TEST_F(VimOptions, DotRepeatsAVisualLineChange) {
    for (const char16_t* set : {u"", u"vim"}) {
        SCOPED_TRACE(Utf8(set));
        session.vim = zandrel::VimOptions{};
        cmdline::RunSet(session, set);
        Start(u"|a\nb\nc\nd\ne\nf");
        Type(u"jVjdj.");
        EXPECT_EQ(Utf8(host.Text()), "a\nd") << Utf8(set);
        // At the document's end fewer lines are there to take.
        Start(u"|a\nb\nc\nd\ne");
        Type(u"jVjdj.");
        EXPECT_EQ(Utf8(host.Text()), "a\nd") << Utf8(set);
    }
    session.vim = zandrel::VimOptions{};
}

} // namespace
} // namespace zandrel::testing
