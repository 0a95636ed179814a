// Macros, key mappings and the startup file through the real DLL in the
// stand-in host: registers shared by two windows and kept in the profile,
// mappings typed in the command line with the wait ended by the real timer,
// and a startup file named by ZANDRELRC. No key here uses the clipboard,
// which the Wine tests running beside these share.
#include <cstdio>
#include <fstream>

#include "FindBarSupport.h"
#include "ShellSupport.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

class KeyInputTest : public BarTest {
protected:
    void TearDown() override {
        SetEnvironmentVariableW(L"ZANDRELRC", nullptr);
        BarTest::TearDown();
    }
    HostWindow& OpenWith(const std::u16string& text) {
        HostWindow& w = Open();
        w.model.SetText(text);
        w.model.SetCaret(Position{0, 0});
        return w;
    }
    // Pumps messages until the document is `text` or two seconds passed.
    static bool WaitForText(HostWindow& w, const std::u16string& text) {
        for (int i = 0; i < 200 && w.model.Text() != text; ++i) {
            Sleep(10);
            hostsim::PumpMessages();
        }
        return w.model.Text() == text;
    }
    static std::string Status(HostWindow& w) { return hostsim::ToUtf8(w.model.status); }
};

TEST_F(KeyInputTest, AMacroIsReplayedInAnotherWindowAndKeptInTheProfile) {
    HostWindow& first = OpenWith(u"abc\ndef\nghi\njkl");
    Keys(first, u"qa");
    EXPECT_EQ(Status(first), "-- NORMAL --\t\t\trecording @a");
    Keys(first, u"A!<Esc>jq2@a");
    EXPECT_EQ(hostsim::ToUtf8(first.model.Text()), "abc!\ndef!\nghi!\njkl");
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(Binary(first, kCommandScope, u"Zandrel", u"Registers", stored));
    EXPECT_EQ(stored.size(), 12u + 6 + 2 * 4); // one register of four keys

    HostWindow& second = OpenWith(u"1\n2\n3");
    Keys(second, u"@a@@@@");
    EXPECT_EQ(hostsim::ToUtf8(second.model.Text()), "1!\n2!\n3!"); // the last j fails
}

TEST_F(KeyInputTest, MappingsTypedInTheCommandLineAndTheRealTimer) {
    HostWindow& w = OpenWith(u"ab cd ef\nxyz");
    for (const char16_t* command : {u"imap jk <lt>Esc>", u"set timeoutlen=200", u"let mapleader = \",\"",
                                    u"nnoremap <lt>Leader>z 2w", u"nmap <lt>Leader>g :2<lt>CR>"}) {
        SetWindowTextW(CommandBox(w), L""); // the box keeps the last command
        Keys(w, u":" + std::u16string(command) + u"<CR>");
    }
    ASSERT_EQ(GetFocus(), w.view());
    Keys(w, u",z");
    EXPECT_EQ(w.model.Caret(), (Position{6, 0}));
    Keys(w, u",g"); // a right side that runs an ex command
    EXPECT_EQ(w.model.Caret(), (Position{0, 1}));
    Keys(w, u"gg@:"); // the mapping's command line again
    EXPECT_EQ(w.model.Caret(), (Position{0, 1}));
    Keys(w, u"ggijk");
    EXPECT_EQ(Status(w).rfind("-- NORMAL --", 0), 0u);
    // A j waits for its k; the timer then types it, in INSERT mode.
    Keys(w, u"ij");
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "ab cd ef\nxyz");
    EXPECT_TRUE(WaitForText(w, u"jab cd ef\nxyz")) << hostsim::ToUtf8(w.model.Text());
    EXPECT_EQ(Status(w).rfind("-- INSERT --", 0), 0u);
    // A j followed by another key is typed with it.
    Keys(w, u"jx<Esc>");
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "jjxab cd ef\nxyz");
}

TEST_F(KeyInputTest, AListingIsShownInAMessageBox) {
    HostWindow& w = OpenWith(u"abc");
    SetWindowTextW(CommandBox(w), L"");
    Keys(w, u":nnoremap <lt>Space> l<CR>");
    BoxAnswerer answer(IDOK);
    SetWindowTextW(CommandBox(w), L"");
    Keys(w, u":map<CR>");
    ASSERT_EQ(answer.seen().size(), 1u);
    EXPECT_EQ(answer.seen()[0].caption, L"Zandrel");
    EXPECT_EQ(answer.seen()[0].text, L"n  <Space>      * l");
    // A prefix that waits runs as typed before ':' opens the command line.
    SetWindowTextW(CommandBox(w), L"");
    Keys(w, u":nmap <lt>Space>y dd<CR>");
    Keys(w, u" ");
    EXPECT_EQ(w.model.Caret(), (Position{0, 0})); // waits for a y
    Keys(w, u":");
    EXPECT_EQ(w.model.Caret(), (Position{1, 0}));
    EXPECT_EQ(GetFocus(), EditOf(CommandBox(w)));
}

TEST_F(KeyInputTest, TheWaitTimerDiesWithTheFrame) {
    HostWindow& w = OpenWith(u"abc");
    SetWindowTextW(CommandBox(w), L"");
    Keys(w, u":imap jk <lt>Esc><CR>");
    SetWindowTextW(CommandBox(w), L"");
    Keys(w, u":set timeoutlen=50<CR>");
    Keys(w, u"ij");
    w.Event(event::FrameClose);
    EXPECT_FALSE(WaitForText(w, u"jabc")); // nothing runs the waiting key any more
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "abc");
}

TEST_F(KeyInputTest, TheStartupFileAppliesItsGoodLinesAndReportsTheOthersOnce) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring path = std::wstring(folder) + L"zandrelrc-" + std::to_wstring(GetCurrentProcessId());
    {
        std::ofstream file(std::string(path.begin(), path.end()), std::ios::binary);
        file << "\" mappings\r\nlet mapleader = \",\"\r\nnmap <Leader>d j\r\nset number\r\n\r\nimap jj "
                "<Esc>\r\n";
    }
    SetEnvironmentVariableW(L"ZANDRELRC", path.c_str());
    HostWindow& w = OpenWith(u"one\ntwo\nthree");
    const std::string status = Status(w);
    EXPECT_NE(status.find("line 4 \"set number\" (E518: Unknown option: number)"), std::string::npos)
        << status;
    Keys(w, u",d");
    EXPECT_EQ(w.model.Caret(), (Position{0, 1}));
    Keys(w, u"Ajj");
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "one\ntwo\nthree");
    EXPECT_EQ(Status(w), "-- NORMAL --\t\t"); // the report was shown once
    DeleteFileW(path.c_str());
}

// set vim in the startup file: 3v selects three characters and <Esc> steps
// left, as in Vim; the find bar's Match Case button shows noignorecase, and
// a :set typed in the command line shows on it at once.
TEST_F(KeyInputTest, AStartupFileWithSetVimGivesVimsSelectionAndCaret) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring path =
        std::wstring(folder) + L"zandrelrc-vim-" + std::to_wstring(GetCurrentProcessId());
    {
        std::ofstream file(std::string(path.begin(), path.end()), std::ios::binary);
        file << "\" Vim's caret and selection\r\nset vim\r\nset noignorecase smartcase\r\n";
    }
    SetEnvironmentVariableW(L"ZANDRELRC", path.c_str());
    HostWindow& w = OpenWith(u"abcdef\nxyz");
    EXPECT_EQ(Status(w), "-- NORMAL --\t\t") << "no problem to report";
    Keys(w, u"3v");
    EXPECT_EQ(w.model.Anchor(), (Position{0, 0}));
    EXPECT_EQ(w.model.Caret(), (Position{3, 0}));
    EXPECT_EQ(Status(w), "-- VISUAL --\t\t(3, 1)");
    Keys(w, u"<Esc>");
    EXPECT_EQ(w.model.Caret(), (Position{2, 0})) << "on the selection's last character";
    Keys(w, u"A!<Esc>");
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "abcdef!\nxyz");
    EXPECT_EQ(w.model.Caret(), (Position{6, 0})) << "<Esc> steps left onto the !";
    Keys(w, u"d");
    Keys(w, u"d");
    EXPECT_EQ(w.model.Caret(), (Position{0, 0}));
    EXPECT_EQ(State(w, IDC_MATCH_CASE) & TBSTATE_CHECKED, TBSTATE_CHECKED);
    SetWindowTextW(CommandBox(w), L"");
    Keys(w, u":set ignorecase<CR>");
    EXPECT_EQ(State(w, IDC_MATCH_CASE) & TBSTATE_CHECKED, 0);
    DeleteFileW(path.c_str());
}

// set vim from the startup file through the real DLL: Vim's cw and '.', a
// named register, and a mark, as Vim leaves the document.
TEST_F(KeyInputTest, AStartupFileWithSetVimGivesVimsRepeatRegistersAndMarks) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring path =
        std::wstring(folder) + L"zandrelrc-vim-keys-" + std::to_wstring(GetCurrentProcessId());
    {
        std::ofstream file(std::string(path.begin(), path.end()), std::ios::binary);
        file << "set vim\r\n";
    }
    SetEnvironmentVariableW(L"ZANDRELRC", path.c_str());
    HostWindow& w = OpenWith(u"line 1 of the document\nline 2 of the document\nline 3");
    Keys(w, u"wcwfoo<Esc>j.");
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "line foo of the document\nline 2 foo the document\nline 3");
    Keys(w, u"\"ayy\"ap");
    Keys(w, u"maG'aiX<Esc>");
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()),
              "line foo of the document\nline 2 foo the document\nXline 2 foo the document\nline 3");
    DeleteFileW(path.c_str());
}

// set vim in the startup file: a search typed in the find box leaves the
// caret at the match's start with nothing selected, so the edit after it
// acts there, as in Vim (without set vim the match stays selected).
TEST_F(KeyInputTest, UnderSetVimASearchLeavesNoMatchSelected) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring path =
        std::wstring(folder) + L"zandrelrc-search-" + std::to_wstring(GetCurrentProcessId());
    {
        std::ofstream file(std::string(path.begin(), path.end()), std::ios::binary);
        file << "set vim\r\n";
    }
    SetEnvironmentVariableW(L"ZANDRELRC", path.c_str());
    const struct {
        const char16_t* keys;
        const char* text;
        Position caret;
    } cases[] = {
        {u"/foo<CR>x", "foo bar oo", Position{8, 0}},
        {u"/foo<CR>cwX<Esc>", "foo bar X", Position{8, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hostsim::ToUtf8(c.keys));
        HostWindow& w = OpenWith(u"foo bar foo");
        Keys(w, c.keys);
        EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), c.text);
        EXPECT_EQ(w.model.Caret(), c.caret);
        EXPECT_EQ(w.model.Anchor(), c.caret) << "nothing selected";
        EXPECT_EQ(Status(w), "-- NORMAL --\t\t");
    }
    DeleteFileW(path.c_str());
}

TEST_F(KeyInputTest, AMissingStartupFileIsNoError) {
    SetEnvironmentVariableW(L"ZANDRELRC", L"C:\\no\\such\\folder\\_zandrelrc");
    HostWindow& w = OpenWith(u"abc");
    EXPECT_EQ(Status(w), "-- NORMAL --\t\t");
    Keys(w, u"A!<Esc>");
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "abc!");
}

} // namespace
} // namespace zandrel::wine
