// The command-line box through the real DLL in the stand-in host: ':' and
// typing, Enter running the command after the focus went back to the view,
// Escape, the command history, and bar command 30002.
#include "FindBarSupport.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostModel;
using hostsim::HostWindow;

// Every test opens a window through this fixture, types or sets a command, and then compares four
// things: the messages the host got, the box's text, its list and the stored history bytes.
class CommandLineTest : public BarTest {
protected:
    HostWindow& OpenWithLines(int lines = 40) {
        HostWindow& w = Open();
        std::u16string text;
        for (int i = 0; i < lines; ++i)
            text += u"line\r\n";
        w.model.SetText(text);
        w.model.SetCaret(Position{2, 30});
        return w;
    }
    // The result of Binary is not checked: when nothing was ever stored the vector stays empty,
    // which is what the Escape test looks for.
    static std::vector<std::uint8_t> StoredCommands(HostWindow& w) {
        std::vector<std::uint8_t> bytes;
        Binary(w, kCommandScope, u"Zandrel", u"CommandLine", bytes);
        return bytes;
    }
    // Runs a text as bar command 30002 does.
    static void RunText(HostWindow& w, const std::wstring& text) {
        // Setting the text directly types no key and leaves the focus where it is, so a command
        // run this way shows only its own messages, without the 4409 that comes when Enter or
        // Escape leaves the box.
        SetWindowTextW(CommandBox(w), text.c_str());
        BarCommand(w, IDC_BAR_RUN_COMMAND_LINE);
    }
};

TEST_F(CommandLineTest, ColonTypingAndEnterRunTheCommandAfterTheFocusWentBack) {
    HostWindow& w = OpenWithLines();
    // Drops the messages sent while the window opened, so that the whole trace can be compared
    // below.
    w.model.ClearTrace();
    Keys(w, u":");
    // The focus goes to the edit control inside the combo box, not to the combo box itself.
    EXPECT_EQ(GetFocus(), EditOf(CommandBox(w)));
    Keys(w, u"w my notes.txt<CR>");
    // The order matters: 4409 goes with leaving the box (Escape alone sends it too) and must come
    // before the command's own message, because the command runs once the view has the focus
    // again.
    const std::vector<std::string> expected = {"4409", "0x831(0x1) my notes.txt"};
    EXPECT_EQ(Traffic(w), expected);
    EXPECT_EQ(w.model.savedFiles, std::vector<std::u16string>{u"my notes.txt"});
    EXPECT_EQ(GetFocus(), w.view());
    // The box keeps the command, now also at the top of its list and stored.
    EXPECT_EQ(Text(CommandBox(w)), L"w my notes.txt");
    EXPECT_EQ(List(CommandBox(w)), std::vector<std::wstring>{L"w my notes.txt"});
    EXPECT_EQ(StoredCommands(w), HistoryBytes({L"w my notes.txt"}));
}

TEST_F(CommandLineTest, ColonSelectsTheBoxsTextSoTypingReplacesItAndEnterAloneRunsItAgain) {
    HostWindow& w = OpenWithLines();
    // The second ':' finds "3" in the box and selects it, so typing 12 gives "12" and not a mix of
    // both numbers.
    Keys(w, u":3<CR>:12<CR>");
    EXPECT_EQ(w.model.Caret(), (Position{0, 11}));
    w.model.SetCaret(Position{0, 0});
    Keys(w, u":<CR>");
    EXPECT_EQ(w.model.Caret(), (Position{0, 11}));
    // "12" ran twice but is listed once.
    EXPECT_EQ(List(CommandBox(w)), (std::vector<std::wstring>{L"12", L"3"}));
}

TEST_F(CommandLineTest, CommandsTypedInTheBoxReachTheHost) {
    struct Case {
        const char16_t* keys;
        std::vector<std::string> traffic;
    };
    // In the third row the blanks before the file name are dropped and the one inside it stays.
    // "Undo" is no command and the last row is empty, so both send nothing beyond the 4409 of
    // leaving the box.
    const Case cases[] = {
        {u":12<CR>", {"4409", "0x812(0x2)"}},
        {u":q!<CR>", {"4409", "0x818(0x0)", "4117"}},
        {u":e  a b.txt<CR>", {"4409", "4096", "0x830(0x0) a b.txt"}},
        {u":N<CR>", {"4409", "4246"}},
        {u":Undo<CR>", {"4409"}},
        {u":<CR>", {"4409"}},
    };
    HostWindow& w = OpenWithLines();
    for (const Case& c : cases) {
        SetFocus(w.view());
        // Without this the last row would fail: ':' would select the "Undo" left by the row
        // before, and Enter would run that text instead of an empty one.
        SetWindowTextW(CommandBox(w), L"");
        w.model.ClearTrace();
        Keys(w, c.keys);
        EXPECT_EQ(Traffic(w), c.traffic) << hostsim::ToUtf8(c.keys);
    }
    SetFocus(w.view());
    SetWindowTextW(CommandBox(w), L"");
    // Running 12 again moves it from the bottom of the list to the top. Seven commands thus leave
    // five entries: 12 counts once and the empty one not at all.
    Keys(w, u":12<CR>");
    EXPECT_EQ(w.model.Caret(), (Position{0, 11}));
    // Every non-empty text comes first in the list, whether it ran or not.
    EXPECT_EQ(List(CommandBox(w)), (std::vector<std::wstring>{L"12", L"Undo", L"N", L"e  a b.txt", L"q!"}));
}

TEST_F(CommandLineTest, EscapeLeavesTheTextAndRecordsNothing) {
    HostWindow& w = OpenWithLines();
    Keys(w, u":abc");
    // Cleared after the typing, so the trace below holds only what Escape itself causes.
    w.model.ClearTrace();
    Keys(w, u"<Esc>");
    EXPECT_EQ(Traffic(w), std::vector<std::string>{"4409"});
    EXPECT_EQ(GetFocus(), w.view());
    EXPECT_EQ(Text(CommandBox(w)), L"abc");
    EXPECT_TRUE(List(CommandBox(w)).empty());
    EXPECT_TRUE(StoredCommands(w).empty());
}

TEST_F(CommandLineTest, ModifiedEscapeAndEnterRunNothing) {
    HostWindow& w = OpenWithLines();
    Keys(w, u":q");
    w.model.ClearTrace();
    // The box holds "q", which would reach the host if one of these keys counted as a plain Enter.
    // Not even 4409 is sent, and the focus stays in the box.
    Keys(w, u"<S-Esc><C-CR><C-Esc>");
    EXPECT_EQ(Traffic(w), std::vector<std::string>{});
    EXPECT_EQ(GetFocus(), EditOf(CommandBox(w)));
    EXPECT_TRUE(List(CommandBox(w)).empty());
}

TEST_F(CommandLineTest, TheSameCommandTwiceLeavesOneEntryAtTheTop) {
    HostWindow& w = OpenWithLines();
    // The two q commands are not neighbours: the second must find the older entry below "wa" and
    // take its place at the top, giving q, wa rather than q, wa, q.
    for (const char16_t* keys : {u":q<CR>", u":wa<CR>", u":q<CR>"}) {
        SetFocus(w.view());
        SetWindowTextW(CommandBox(w), L"");
        Keys(w, keys);
    }
    EXPECT_EQ(List(CommandBox(w)), (std::vector<std::wstring>{L"q", L"wa"}));
    EXPECT_EQ(Text(CommandBox(w)), L"q");
    EXPECT_EQ(StoredCommands(w), HistoryBytes({L"q", L"wa"}));
}

TEST_F(CommandLineTest, BarCommand30002RunsTheBoxsText) {
    HostWindow& w = OpenWithLines();
    w.model.ClearTrace();
    RunText(w, L"u");
    EXPECT_EQ(Traffic(w), std::vector<std::string>{"4124"});
    EXPECT_EQ(List(CommandBox(w)), std::vector<std::wstring>{L"u"});
}

TEST_F(CommandLineTest, ThirtyThreeCommandsStayInTheBoxButOnlyThirtyTwoAreKept) {
    HostWindow& w = OpenWithLines();
    std::vector<std::wstring> newestFirst;
    for (int i = 1; i <= 33; ++i) {
        const std::wstring text = L"c" + std::to_wstring(i);
        RunText(w, text);
        newestFirst.insert(newestFirst.begin(), text);
    }
    EXPECT_EQ(List(CommandBox(w)).size(), 33u);
    // The newest 32 are c33 down to c2; c1, the oldest, is the one not stored.
    const std::vector<std::wstring> kept(newestFirst.begin(), newestFirst.begin() + 32);
    EXPECT_EQ(StoredCommands(w), HistoryBytes(kept));

    // The reopened bar fills its list from the stored bytes, so c1 is gone now and the newest
    // entry, c33, is the box's text.
    ASSERT_TRUE(w.CloseBarByUser());
    w.Command();
    EXPECT_EQ(List(CommandBox(w)), kept);
    EXPECT_EQ(Text(CommandBox(w)), L"c33");
}

TEST_F(CommandLineTest, TheBoxTakesAtMost10000CharactersAndALongCommandIsHarmless) {
    HostWindow& w = OpenWithLines();
    EXPECT_EQ(SendMessageW(EditOf(CommandBox(w)), EM_GETLIMITTEXT, 0, 0), 10000);
    EXPECT_EQ(SendMessageW(EditOf(FindBox(w)), EM_GETLIMITTEXT, 0, 0), 10000);
    // A text of exactly the limit that is no command: nothing goes to the host, yet it is stored
    // whole.
    const std::wstring longest(10000, L'q');
    w.model.ClearTrace();
    RunText(w, longest);
    EXPECT_EQ(Traffic(w), std::vector<std::string>{});
    EXPECT_EQ(StoredCommands(w), HistoryBytes({longest}));
    // "w " and 9998 characters make exactly 10000, so the file name must arrive uncut at the full
    // length.
    RunText(w, L"w " + std::wstring(9998, L'n'));
    EXPECT_EQ(w.model.savedFiles, std::vector<std::u16string>{std::u16string(9998, u'n')});
}

TEST_F(CommandLineTest, TheLastCommandIsInTheBoxWhenTheBarIsCreated) {
    // The history is put into the profile before the bar exists, because the box takes its list
    // and text from there when it is created.
    HostWindow& w = Open([](HostModel& m) {
        StoreBinary(m, kCommandScope, u"Zandrel", u"CommandLine", HistoryBytes({L"wq", L"", L"12"}));
    });
    EXPECT_EQ(Text(CommandBox(w)), L"wq");
    EXPECT_EQ(List(CommandBox(w)), (std::vector<std::wstring>{L"wq", L"12"}))
        << "empty entries are not listed";
}

TEST_F(CommandLineTest, ColonAfterAnOperatorGoesToTheEngine) {
    HostWindow& w = OpenWithLines();
    // The 'd' is still waiting for a motion, so this ':' must not open the command line; the focus
    // staying in the view shows it.
    Keys(w, u"d:");
    EXPECT_EQ(GetFocus(), w.view());
}

// A count before ':' starts the command with the lines from the caret's
// (3: gives .,.+2), and VISUAL mode with the selection's ('<,'>), as in
// Vim: the caret waits after the range, so what is typed follows it.
TEST_F(CommandLineTest, ACountOrAVisualSelectionStartsTheCommandWithItsRange) {
    struct Case {
        const char16_t* keys;
        const wchar_t* range;
        const char16_t* mode;  // the status line's start: nothing pending any more
        const char16_t* after; // once "j<CR>" has run the range's join
    };
    const Case cases[] = {
        {u"3:", L".,.+2", u"-- NORMAL --\t\t", u"a\r\nb c d\r\ne\r\nf"},
        // Past the document's end: E16, nothing joined.
        {u"12:", L".,.+11", u"-- NORMAL --\t\t", u"a\r\nb\r\nc\r\nd\r\ne\r\nf"},
        {u"1:", L".", u"-- NORMAL --\t\t", u"a\r\nb c\r\nd\r\ne\r\nf"},
        {u"Vj:", L"'<,'>", u"-- VISUAL --\t\t", u"a\r\nb c\r\nd\r\ne\r\nf"},
        {u"Vjj2:", L"'<,'>", u"-- VISUAL --\t\t", u"a\r\nb c d\r\ne\r\nf"},
    };
    for (const Case& c : cases) {
        HostWindow& w = Open();
        w.model.SetText(u"a\r\nb\r\nc\r\nd\r\ne\r\nf");
        w.model.SetCaret(Position{0, 1});
        SetFocus(w.view());
        Keys(w, c.keys);
        EXPECT_EQ(GetFocus(), EditOf(CommandBox(w))) << hostsim::ToUtf8(c.keys);
        EXPECT_EQ(Text(CommandBox(w)), c.range) << hostsim::ToUtf8(c.keys);
        // Only the start up to the second tab is compared. Pending keys would stand between the
        // two tabs; what VISUAL mode shows after them is left out.
        EXPECT_EQ(hostsim::ToUtf8(w.model.status.substr(0, std::u16string(c.mode).size())),
                  hostsim::ToUtf8(c.mode))
            << hostsim::ToUtf8(c.keys);
        // If the range were selected, the j would replace it, and "3:" would join only b and c.
        Keys(w, u"j<CR>");
        EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), hostsim::ToUtf8(c.after)) << hostsim::ToUtf8(c.keys);
        EXPECT_EQ(GetFocus(), w.view());
    }
    // Without a count the box's text is selected again: typing replaces it.
    HostWindow& w = Open();
    w.model.SetText(u"a\r\nb\r\nc");
    SetFocus(w.view());
    Keys(w, u"2:<Esc>:j<CR>");
    EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), "a b\r\nc");
}

// Command lines and searches typed into the bar's boxes while a macro
// records are part of the macro: its replay runs them again (Vim's results).
TEST_F(CommandLineTest, AMacroHoldsTheCommandLinesAndSearchesTypedWhileItRecorded) {
    struct Row {
        const char16_t* text;
        const char16_t* keys;
        const char* after;
    };
    // The first run happens while recording, the replay after it. In the third row the recording
    // deletes b and c and leaves the caret on d; the replay moves to e, where a range of two lines
    // passes the end, so nothing more goes. In the last row the search finds "foo b", its replay
    // "foo c", and x cuts the f there.
    for (const Row& r : std::initializer_list<Row>{
             {u"a\r\nb\r\nc\r\nd\r\ne", u"qa:d<CR>q@a", "c\r\nd\r\ne"},
             {u"a\r\nb\r\nc\r\nd\r\ne", u"qa:s/^/-/<CR>jq2@a", "-a\r\n-b\r\n-c\r\nd\r\ne"},
             {u"a\r\nb\r\nc\r\nd\r\ne", u"qaj2:d<CR>q@a", "a\r\nd\r\ne"},
             {u"a\r\nb\r\nc\r\nd\r\ne", u"qaVj:d<CR>q@a", "e"},
             {u"foo a\r\nbar\r\nfoo b\r\nfoo c", u"qa/foo<CR>q@ax", "foo a\r\nbar\r\nfoo b\r\noo c"},
         }) {
        SCOPED_TRACE(hostsim::ToUtf8(r.keys));
        HostWindow& w = Open();
        w.model.SetText(r.text);
        w.model.SetCaret(Position{0, 0});
        Keys(w, r.keys);
        EXPECT_EQ(hostsim::ToUtf8(w.model.Text()), r.after);
        EXPECT_EQ(GetFocus(), w.view());
    }
}

} // namespace
} // namespace zandrel::wine
