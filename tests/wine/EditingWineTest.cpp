// Editing and '.' typed into the real DLL: commands, operators and an
// insertion, with the cut text on the real clipboard.
#include <fstream>
#include <string>
#include <vector>

#include "WineHost.h"

#include "host/HostMessages.h"

namespace zandrel::wine {
namespace {

using namespace host;

// Keys typed, then the document, the caret and the status line.
struct Step {
    const char16_t* keys;
    const char16_t* text;
    Position caret;
    const char* status;
};

class EditingWineTest : public PluginTest {
protected:
    static void Play(hostsim::HostWindow& w, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            ASSERT_TRUE(w.PressKeys(s.keys));
            EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), hostsim::ToUtf8(s.text)) << hostsim::ToUtf8(s.keys);
            EXPECT_EQ(w.model.Caret(), s.caret) << hostsim::ToUtf8(s.keys);
            EXPECT_EQ(hostsim::ToUtf8(w.model.status), s.status) << hostsim::ToUtf8(s.keys);
        }
    }
    static std::u16string ClipboardText() {
        std::u16string text;
        return hostsim::Win32Clipboard(nullptr).GetText(text) ? text : u"<no clipboard>";
    }
};

TEST_F(EditingWineTest, ChangesAndTheirRepeatsReachTheDocument) {
    hostsim::HostWindow& w = WindowWithEngine(u"alpha beta gamma delta\r\nsecond line\r\nthird line\r\nlast");
    const std::vector<Step> steps = {
        // dw keeps the blank after the word; '.' takes the next word with its blank.
        {u"dw", u" beta gamma delta\r\nsecond line\r\nthird line\r\nlast", {0, 0}, "-- NORMAL --\t\t"},
        {u".", u" gamma delta\r\nsecond line\r\nthird line\r\nlast", {0, 0}, "-- NORMAL --\t\t"},
        // A change typed in INSERT mode, then repeated on the next line.
        {u"jcwnew", u" gamma delta\r\nnew line\r\nthird line\r\nlast", {3, 1}, "-- INSERT --\t\t"},
        {u"<Esc>", u" gamma delta\r\nnew line\r\nthird line\r\nlast", {3, 1}, "-- NORMAL --\t\t"},
        {u"j0.", u" gamma delta\r\nnew line\r\nnew line\r\nlast", {3, 2}, "-- NORMAL --\t\t"},
        // A yank is no change: '.' still repeats the cw.
        {u"yyj0.", u" gamma delta\r\nnew line\r\nnew line\r\nnew", {3, 3}, "-- NORMAL --\t\t"},
        {u"ggdd", u"new line\r\nnew line\r\nnew", {0, 0}, "-- NORMAL --\t\t"},
        {u"p", u"new line\r\n gamma delta\r\nnew line\r\nnew", {1, 1}, "-- NORMAL --\t\t"},
        {u"u", u"new line\r\nnew line\r\nnew", {0, 1}, "-- NORMAL --\t\t"},
    };
    Play(w, steps);
    EXPECT_EQ(hostsim::ToUtf8(ClipboardText()), " gamma delta\r\n");
    // The last line has no line break; its yank still leaves a whole line
    // on the clipboard (the plug-in writes it), so p puts a line below it.
    ASSERT_TRUE(w.PressKeys(u"Gyyp"));
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "new line\r\nnew line\r\nnew\r\nnew");
    EXPECT_EQ(w.model.Caret(), (Position{0, 3}));
    EXPECT_EQ(hostsim::ToUtf8(ClipboardText()), "new\r\n");
    EXPECT_TRUE(w.model.unknown.empty());
}

TEST_F(EditingWineTest, ReplaceModeAndItsRepeatOverwrite) {
    hostsim::HostWindow& w = WindowWithEngine(u"xyz\r\nxyz");
    ASSERT_TRUE(w.PressKeys(u"Rab"));
    EXPECT_EQ(hostsim::ToUtf8(w.model.status), "-- REPLACE --\t\t");
    EXPECT_TRUE(w.model.overwrite);
    ASSERT_TRUE(w.PressKeys(u"<Esc>j0."));
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "abz\r\nabz");
    EXPECT_EQ(hostsim::ToUtf8(w.model.status), "-- NORMAL --\t\t");
}

TEST_F(EditingWineTest, TextObjectsTwoKeyMotionsAndCountedInsertionsWithTheirRepeats) {
    hostsim::HostWindow& w = WindowWithEngine(u"say \"one\" and \"two\"\r\nf(a, b) g(c)\r\nend");
    const std::vector<Step> steps = {
        // ci" changes the first string; '.' inside the second changes it with the
        // same text (between the two it would change the text between them).
        {u"ci\"", u"say \"\" and \"two\"\r\nf(a, b) g(c)\r\nend", {5, 0}, "-- INSERT --\t\t"},
        {u"x<Esc>", u"say \"x\" and \"two\"\r\nf(a, b) g(c)\r\nend", {6, 0}, "-- NORMAL --\t\t"},
        {u"ft.", u"say \"x\" and \"x\"\r\nf(a, b) g(c)\r\nend", {14, 0}, "-- NORMAL --\t\t"},
        // dt) waits for its character in the status line, then '.' repeats it.
        {u"j0fad", u"say \"x\" and \"x\"\r\nf(a, b) g(c)\r\nend", {2, 1}, "-- NORMAL --\td\t"},
        {u"t", u"say \"x\" and \"x\"\r\nf(a, b) g(c)\r\nend", {2, 1}, "-- NORMAL --\tdt\t"},
        {u")", u"say \"x\" and \"x\"\r\nf() g(c)\r\nend", {2, 1}, "-- NORMAL --\t\t"},
        {u"fc.", u"say \"x\" and \"x\"\r\nf() g()\r\nend", {6, 1}, "-- NORMAL --\t\t"},
        // A counted insertion, and g~ over a word.
        {u"j03Ax<Esc>", u"say \"x\" and \"x\"\r\nf() g()\r\nendxxx", {6, 2}, "-- NORMAL --\t\t"},
        {u"0g~iw", u"say \"x\" and \"x\"\r\nf() g()\r\nENDXXX", {0, 2}, "-- NORMAL --\t\t"},
    };
    Play(w, steps);
    EXPECT_EQ(hostsim::ToUtf8(ClipboardText()), "c");
    // With the caret in no pair, ci( changes the pair after it.
    ASSERT_TRUE(w.PressKeys(u"k0ci(y<Esc>"));
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "say \"x\" and \"x\"\r\nf(y) g()\r\nENDXXX");
    EXPECT_EQ(w.model.Caret(), (Position{3, 1}));
    EXPECT_TRUE(w.model.unknown.empty());
}

TEST_F(EditingWineTest, LineMotionsAndVisualLinesTakeWholeLinesUpward) {
    hostsim::HostWindow& w = WindowWithEngine(u"one\r\ntwo\r\nthree\r\nfour\r\n\r\nfive\r\nsix");
    // y} from a line's start copies its paragraph's lines.
    ASSERT_TRUE(w.PressKeys(u"y}"));
    EXPECT_EQ(hostsim::ToUtf8(ClipboardText()), "one\r\ntwo\r\nthree\r\nfour\r\n");
    const std::vector<Step> steps = {
        // dk from the third line takes it and the line above.
        {u"jjdk", u"one\r\nfour\r\n\r\nfive\r\nsix", {0, 1}, "-- NORMAL --\t\t"},
        // Vk selects the caret's line and the one above.
        {u"jVkd", u"one\r\nfive\r\nsix", {0, 1}, "-- NORMAL --\t\t"},
    };
    Play(w, steps);
}

// VISUAL block mode through the real DLL: Ctrl+Q jj I// <Esc> comments
// three lines; a block cut goes to the real clipboard and P puts it back
// as a block.
TEST_F(EditingWineTest, VisualBlockInsertsIntoEveryLineAndPutsABlockBack) {
    hostsim::HostWindow& w = WindowWithEngine(u"one\r\ntwo\r\nthree\r\nfour");
    const std::vector<Step> steps = {
        // The caret's line shows what lies of it inside the block.
        {u"<C-q>jj", u"one\r\ntwo\r\nthree\r\nfour", {0, 2}, "-- VISUAL BLOCK --\t\t(1, 3)"},
        {u"I// ", u"// one\r\ntwo\r\nthree\r\nfour", {3, 0}, "-- INSERT --\t\t"},
        {u"<Esc>", u"// one\r\n// two\r\n// three\r\nfour", {0, 0}, "-- NORMAL --\t\t"},
        // '.' comments a block of the same size from the caret.
        {u"j.", u"// one\r\n// // two\r\n// // three\r\n// four", {0, 1}, "-- NORMAL --\t\t"},
        {u"<C-q>jlld", u"// one\r\n// two\r\n// three\r\n// four", {0, 1}, "-- NORMAL --\t\t"},
        {u"jP", u"// one\r\n// two\r\n// // three\r\n// // four", {0, 2}, "-- NORMAL --\t\t"},
    };
    Play(w, steps);
    EXPECT_EQ(hostsim::ToUtf8(ClipboardText()), "// \r\n// ");
    EXPECT_TRUE(w.model.unknown.empty());
}

// Under set vim one u takes back a whole macro replay, however many host
// steps it took, and Ctrl+R makes it again; the keys recorded were changes
// of their own.
// Under set vim Ctrl+R in INSERT mode types a register's text through the
// real DLL, and '.' types it again.
TEST_F(EditingWineTest, CtrlRInInsertModeTypesARegister) {
    hostsim::HostWindow& w = WindowWithEngine(u"one two\r\nthree");
    ASSERT_TRUE(w.PressKeys(u":set vim<CR>"));
    ASSERT_TRUE(w.PressKeys(u"\"ayiwA <C-r>a<Esc>"));
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "one two one\r\nthree");
    ASSERT_TRUE(w.PressKeys(u"j."));
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "one two one\r\nthree one");
    ASSERT_TRUE(w.PressKeys(u":set novim<CR>"));
}

TEST_F(EditingWineTest, UndoAfterAMacroTakesBackTheWholeReplay) {
    hostsim::HostWindow& w = WindowWithEngine(u"one\r\ntwo\r\nthree\r\nfour");
    ASSERT_TRUE(w.PressKeys(u":set vim<CR>"));
    ASSERT_TRUE(w.PressKeys(u"qaA;<Esc>jq2@a"));
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "one;\r\ntwo;\r\nthree;\r\nfour");
    ASSERT_TRUE(w.PressKeys(u"u"));
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "one;\r\ntwo\r\nthree\r\nfour");
    ASSERT_TRUE(w.PressKeys(u"<C-r>"));
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "one;\r\ntwo;\r\nthree;\r\nfour");
    ASSERT_TRUE(w.PressKeys(u"2u"));
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "one\r\ntwo\r\nthree\r\nfour");
    EXPECT_EQ(hostsim::ToUtf8(w.model.status), "-- NORMAL --\t\t");
    ASSERT_TRUE(w.PressKeys(u":set novim<CR>"));
}

// VISUAL mode under set vim (from a startup file): an object and its
// repeat, o, U, D over the selected lines, and p over a selection, which
// leaves what it replaced on the real clipboard.
TEST_F(EditingWineTest, VisualModeUnderSetVimSelectsObjectsAndPutsOverTheSelection) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring path =
        std::wstring(folder) + L"zandrelrc-visual-" + std::to_wstring(GetCurrentProcessId());
    {
        std::ofstream file(std::string(path.begin(), path.end()), std::ios::binary);
        file << "set vim\r\n";
    }
    SetEnvironmentVariableW(L"ZANDRELRC", path.c_str());
    hostsim::HostWindow& w = WindowWithEngine(u"one two three\r\nfour\r\nfive\r\nsix");
    const std::vector<Step> steps = {
        {u"wviwiw", u"one two three\r\nfour\r\nfive\r\nsix", {8, 0}, "-- VISUAL --\t\t(4, 1)"},
        {u"o", u"one two three\r\nfour\r\nfive\r\nsix", {4, 0}, "-- VISUAL --\t\t(4, 1)"},
        {u"d", u"one three\r\nfour\r\nfive\r\nsix", {4, 0}, "-- NORMAL --\t\t"},
        {u"0yiwwviwp", u"one one\r\nfour\r\nfive\r\nsix", {6, 0}, "-- NORMAL --\t\t"},
        {u"0vlU", u"ONe one\r\nfour\r\nfive\r\nsix", {0, 0}, "-- NORMAL --\t\t"},
        {u"jlvjD", u"ONe one\r\nsix", {0, 1}, "-- NORMAL --\t\t"},
    };
    Play(w, steps);
    EXPECT_EQ(hostsim::ToUtf8(ClipboardText()), "four\r\nfive\r\n");
    SetEnvironmentVariableW(L"ZANDRELRC", nullptr);
    DeleteFileW(path.c_str());
}

} // namespace
} // namespace zandrel::wine
