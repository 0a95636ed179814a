// Keyboard routing through the real DLL: which key messages reach the
// engine, which move the focus into the bar, which the bar handles itself,
// and which pass to the host unchanged.
#include "ShellSupport.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

class ShellKeysTest : public ShellTest {
protected:
    HWND Box(HostWindow& w, int id) { return GetDlgItem(w.dockedClient(), id); }
    // The focus is in a box (its edit field holds it).
    bool FocusIn(HostWindow& w, int id) {
        // The box may hold its edit field as a child window, and then GetFocus returns the child.
        // Comparing with the box alone would miss it, so both count.
        const HWND box = Box(w, id);
        const HWND focus = GetFocus();
        return box && focus && (focus == box || IsChild(box, focus));
    }
    // Hands the message to the plug-in as if it were meant for the focused window. The result is
    // nonzero if the plug-in took the message and 0 if it is left to the host.
    LRESULT Offer(HostWindow& w, UINT message, WPARAM wParam, LPARAM lParam) {
        return w.OfferMessage(GetFocus(), message, wParam, lParam);
    }
    // Builds the lParam of a key message: repeat count 1 in the low word and the scan code from
    // bit 16 up. Escape has scan code 1, which gives 0x00010001.
    static LPARAM ScanOf(UINT virtualKey) {
        return 1 | (static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16);
    }
};

TEST_F(ShellKeysTest, ColonAndSlashMoveTheFocusIntoTheBarAndSetTheSearchDirection) {
    struct Case {
        const char16_t* keys;
        int box;
        std::uint32_t repeatCommand; // what n then asks of the host
    };
    // The ':' row has no search direction, so its 0 skips the check with n. The other two leave
    // the box with Escape and let n show which direction was kept: '/' asks for FindNext, '?' for
    // FindPrevious.
    for (const Case c : {Case{u":", IDC_COMMAND_LINE, 0}, Case{u"/", IDC_FIND_BOX, cmd::FindNext},
                         Case{u"?", IDC_FIND_BOX, cmd::FindPrevious}}) {
        HostWindow& w = OpenWindow(true);
        w.model.SetText(u"one two one");
        w.model.ClearTrace();
        w.PressKeys(c.keys);
        EXPECT_TRUE(FocusIn(w, c.box)) << hostsim::ToUtf8(c.keys);
        // Keys waiting in the engine would appear between the two tabs, so the empty field shows
        // that none arrived.
        EXPECT_EQ(Status(w), L"-- NORMAL --\t\t") << "the key never reached the engine";
        w.PressKeys(u"<Esc>");
        EXPECT_EQ(GetFocus(), w.view());
        if (c.repeatCommand) {
            w.model.ClearTrace();
            w.PressKeys(u"n");
            EXPECT_EQ(w.model.CountCommand(c.repeatCommand), 1u) << hostsim::ToUtf8(c.keys);
        }
    }
}

TEST_F(ShellKeysTest, TheBarKeysGoToTheEngineWithPendingKeysOrWhileTyping) {
    struct Case {
        const char16_t* keys;
        const wchar_t* status;
        const char16_t* text;
    };
    // After d the engine is waiting for a motion, so ':' and '/' belong to it and the text stays
    // "x". In INSERT the keys are typed before the x, giving ":/?x", and in REPLACE the ':'
    // overwrites it.
    for (const Case c : {Case{u"d:", L"-- NORMAL --", u"x"}, Case{u"d/", L"-- NORMAL --", u"x"},
                         Case{u"i:/?", L"-- INSERT --", u":/?x"}, Case{u"R:", L"-- REPLACE --", u":"}}) {
        HostWindow& w = OpenWindow(true);
        w.model.SetText(u"x");
        w.model.ClearTrace();
        w.PressKeys(c.keys);
        EXPECT_EQ(GetFocus(), w.view()) << hostsim::ToUtf8(c.keys);
        // Only the start is compared, because the fields after the mode name may differ between
        // the rows.
        EXPECT_EQ(Status(w).substr(0, wcslen(c.status)), c.status) << hostsim::ToUtf8(c.keys);
        EXPECT_EQ(w.model.Text(), c.text) << hostsim::ToUtf8(c.keys);
    }
}

TEST_F(ShellKeysTest, ColonWithoutShiftIsAnOrdinaryEngineKey) {
    HostWindow& w = OpenWindow(true);
    w.model.ClearTrace();
    // Without Shift this is the same physical key as the colon, so the virtual key alone must not
    // open the command line.
    KeyDown(w, w.view(), VK_OEM_1); // ';'
    EXPECT_EQ(GetFocus(), w.view());
    EXPECT_GT(w.model.Count(HM_SET_STATUS), 0u) << "the engine saw it";
}

TEST_F(ShellKeysTest, AnEscapeForTheInputMethodPassesOtherProcessKeysUseTheirScanCode) {
    HostWindow& w = OpenWindow(true);
    w.model.SetText(u"a\r\nb\r\nc");
    w.model.ClearTrace();
    // An input method hides the real key behind VK_PROCESSKEY, and only the scan code still tells
    // it. Escape is left to the input method, so the result is 0 and the host gets no request.
    EXPECT_EQ(Offer(w, WM_KEYDOWN, VK_PROCESSKEY, ScanOf(VK_ESCAPE)), 0);
    EXPECT_TRUE(w.model.trace.empty());

    EXPECT_EQ(Offer(w, WM_KEYDOWN, VK_PROCESSKEY, ScanOf('J')), 1);
    EXPECT_EQ(w.model.Caret().line, 1) << "j, from the scan code";
}

TEST_F(ShellKeysTest, AKeypadDigitReachesTheEngineAsItsKeypadKey) {
    HostWindow& w = OpenWindow(true);
    // Keypad 3 shares its scan code with Page Down.
    const LPARAM scan = 1 | (static_cast<LPARAM>(MapVirtualKeyW(VK_NEXT, MAPVK_VK_TO_VSC)) << 16);
    // A lookup by scan code alone would give Page Down here. The virtual key has to win, which the
    // pending 3 in the status and the absent PageDown command show.
    EXPECT_EQ(Offer(w, WM_KEYDOWN, VK_NUMPAD3, scan), 1);
    EXPECT_EQ(Status(w), L"-- NORMAL --\t3\t");
    EXPECT_EQ(w.model.CountCommand(cmd::PageDown), 0u);
}

TEST_F(ShellKeysTest, OnlyKeyDownsInAViewReachTheEngine) {
    HostWindow& w = OpenWindow(true);
    w.model.SetText(u"a\r\nb");
    w.model.ClearTrace();
    for (UINT message : {UINT{WM_CHAR}, UINT{WM_KEYUP}, UINT{WM_SYSKEYDOWN}, UINT{WM_SYSKEYUP},
                         UINT{WM_DEADCHAR}, UINT{WM_MOUSEMOVE}}) {
        EXPECT_EQ(Offer(w, message, 'J', ScanOf('J')), 0) << message;
    }
    EXPECT_TRUE(w.model.trace.empty());
    EXPECT_EQ(w.model.Caret().line, 0);
}

TEST_F(ShellKeysTest, AnyWParamAndLParamIsSafe) {
    HostWindow& w = OpenWindow(true);
    // The result is not checked, because some of the pairs are real keys that may be taken. The
    // Escape after each one drops pending keys or a mode it may have started, so that the pairs
    // don't build on each other.
    for (WPARAM wParam : {WPARAM{0}, WPARAM{0xFF}, WPARAM{0x100}, WPARAM{0xFFFF}, ~WPARAM{0}, WPARAM{0x5B},
                          WPARAM{0xA5}, WPARAM{VK_PROCESSKEY}}) {
        for (LPARAM lParam : {LPARAM{0}, LPARAM{-1}, LPARAM{0x00FF0000}, LPARAM{0x7FFFFFFF}}) {
            Offer(w, WM_KEYDOWN, wParam, lParam);
            w.PressKeys(u"<Esc>");
        }
    }
    EXPECT_EQ(w.OfferMessage(w.view(), WM_KEYDOWN, 'J', 0), 0) << "scan code 0 maps to no key";
    // A null message pointer is refused.
    EXPECT_EQ(ThePlugin().plugInProc(w.view(), query::PreTranslate, 0, 0), 0);
    EXPECT_TRUE(Checked(w));
}

TEST_F(ShellKeysTest, WhileTheInputMethodComposesEveryKeyPassesToTheHost) {
    HostWindow& w = OpenWindow(true);
    w.model.SetText(u"a\r\nb\r\nc");
    FakeInputMethod ime;
    ASSERT_TRUE(ime.patched());
    struct Case {
        const char* name;
        bool context, open;
        LONG composition;
        bool reachesEngine;
    };
    // A key is held back only when three things are true together: there is a context, it is open,
    // and its composition string isn't empty. The first row has all three, and each other row
    // lacks just one.
    for (const Case c :
         {Case{"composing", true, true, 4, false}, Case{"open, nothing composed", true, true, 0, true},
          Case{"closed", true, false, 4, true}, Case{"no context", false, true, 4, true}}) {
        ime.hasContext = c.context;
        ime.open = c.open;
        ime.compositionBytes = c.composition;
        for (const char16_t* mode : {u"", u"i"}) { // NORMAL, then INSERT
            w.PressKeys(u"<Esc>gg");
            w.PressKeys(mode);
            w.model.ClearTrace();
            // The preparing keys above take contexts as well, so the count is compared with this
            // snapshot and not with a fixed number.
            const int taken = ime.contextsTaken;
            const bool consumed = Offer(w, WM_KEYDOWN, VK_DOWN, ScanOf(VK_DOWN)) != 0;
            if (!c.reachesEngine) {
                EXPECT_FALSE(consumed) << c.name;
                EXPECT_TRUE(w.model.trace.empty()) << c.name;
            } else {
                EXPECT_FALSE(w.model.trace.empty()) << c.name << ": the engine saw the key";
            }
            // One offered key takes at most one context, and the next check wants it released on
            // each path, including the one where the key passes to the host.
            EXPECT_EQ(ime.contextsTaken, taken + (c.context ? 1 : 0)) << c.name;
            EXPECT_EQ(ime.contextsReleased, ime.contextsTaken) << c.name;
        }
    }
}

TEST_F(ShellKeysTest, EscapeInTheBarGivesTheFocusBackToTheView) {
    HostWindow& w = OpenWindow(true);
    w.PressKeys(u":");
    ASSERT_TRUE(FocusIn(w, IDC_COMMAND_LINE));
    w.model.ClearTrace();
    EXPECT_EQ(Offer(w, WM_KEYDOWN, VK_ESCAPE, ScanOf(VK_ESCAPE)), 1);
    // The focus goes back through the host's own command, and that is the only command Escape
    // causes.
    EXPECT_EQ(w.model.Commands(), std::vector<std::uint32_t>{cmd::FocusView});
    EXPECT_EQ(GetFocus(), w.view());
}

TEST_F(ShellKeysTest, ModifiedEscapeEnterAndF3InTheBarGetOnlyDialogProcessing) {
    struct Case {
        const char* name;
        UINT key;
        bool shift, ctrl;
    };
    // Unmodified, these keys have a meaning in the bar; with the modifier they must neither run a
    // command, nor search, nor move the focus. Each case is tried in both boxes.
    for (const Case c :
         {Case{"Ctrl+Escape", VK_ESCAPE, false, true}, Case{"Shift+Escape", VK_ESCAPE, true, false},
          Case{"Ctrl+Enter", VK_RETURN, false, true}, Case{"Ctrl+F3", VK_F3, false, true},
          Case{"Ctrl+Shift+Escape", VK_ESCAPE, true, true}}) {
        for (const char16_t* open : {u":", u"/"}) {
            HostWindow& w = OpenWindow(true);
            w.PressKeys(open);
            const HWND focus = GetFocus();
            w.model.ClearTrace();
            KeyDown(w, focus, c.key, c.shift, c.ctrl);
            EXPECT_TRUE(w.model.Commands().empty()) << c.name;
            EXPECT_EQ(w.model.Count(HM_FIND), 0u) << c.name;
            EXPECT_EQ(GetFocus(), focus) << c.name;
            w.Event(event::FrameClose);
        }
    }
}

TEST_F(ShellKeysTest, EnterInTheCommandLineBoxGivesTheFocusBackFirst) {
    HostWindow& w = OpenWindow(true);
    w.PressKeys(u":");
    w.model.ClearTrace();
    w.PressKeys(u"<CR>");
    const std::vector<std::uint32_t> commands = w.model.Commands();
    ASSERT_FALSE(commands.empty());
    // Other commands may follow, but the focus must already be in the view when they run.
    EXPECT_EQ(commands.front(), cmd::FocusView);
    EXPECT_EQ(GetFocus(), w.view());
}

TEST_F(ShellKeysTest, EnterInTheFindBoxWithIncrementalSearchStartsAgainFromTheMatch) {
    HostWindow& w = NewWindow();
    // Both values must be in the profile before the create events, because the plug-in is set up
    // during those.
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"Incremental", 1);
    w.Event(event::FirstCreate, 1);
    w.Event(event::FrameCreate);
    w.model.SetText(u"alpha beta");
    w.PressKeys(u"/");
    // "alpha " is six characters long, so columns 6 to 10 select "beta".
    w.model.SetSelection(Position{6, 0}, Position{10, 0}); // an incremental match
    w.model.ClearTrace();
    w.PressKeys(u"<CR>");
    // The order is the point: focus first, then the start of the selection is read, then the caret
    // is put there. The new search thus begins at the match's start, column 6, and not at its end.
    ASSERT_GE(w.model.trace.size(), 3u);
    EXPECT_EQ(w.model.trace[0].msg, HM_EXEC_COMMAND);
    EXPECT_EQ(w.model.trace[0].wParam, cmd::FocusView);
    EXPECT_EQ(w.model.trace[1].msg, HM_GET_SEL_START);
    EXPECT_EQ(w.model.trace[2].msg, HM_SET_CARET_POS);
    EXPECT_EQ(w.model.trace[2].wParam, kTextPosition);
    EXPECT_EQ(w.model.Caret(), (Position{6, 0}));
}

TEST_F(ShellKeysTest, EnterInTheFindBoxWithoutIncrementalSearchLeavesTheCaret) {
    HostWindow& w = OpenWindow(true);
    w.model.SetText(u"alpha beta");
    w.PressKeys(u"/");
    // The same selection as with incremental search, but here it is the user's own and must not be
    // taken for a match.
    w.model.SetSelection(Position{6, 0}, Position{10, 0});
    w.model.ClearTrace();
    w.PressKeys(u"<CR>");
    ASSERT_GE(w.model.trace.size(), 1u);
    EXPECT_EQ(w.model.trace[0].wParam, cmd::FocusView);
    // The search follows at once: the caret is not first put on the match's start.
    const bool movedToStart = w.model.trace.size() >= 3 && w.model.trace[1].msg == HM_GET_SEL_START &&
                              w.model.trace[2].msg == HM_SET_CARET_POS;
    EXPECT_FALSE(movedToStart);
}

TEST_F(ShellKeysTest, TypingInTheBarGoesToTheBoxAndTabMovesBetweenTheBoxes) {
    HostWindow& w = OpenWindow(true);
    w.model.SetText(u"doc");
    w.PressKeys(u":");
    // In NORMAL mode w and x are commands, so a key that slipped through to the engine could
    // change "doc".
    w.PressKeys(u"w x.txt");
    wchar_t text[64] = {};
    GetWindowTextW(Box(w, IDC_COMMAND_LINE), text, 64);
    EXPECT_STREQ(text, L"w x.txt");
    EXPECT_EQ(w.model.Text(), u"doc") << "nothing reached the document";

    w.PressKeys(u"<Tab>");
    EXPECT_TRUE(FocusIn(w, IDC_FIND_BOX));
    // With two boxes, the second Tab must wrap around to the first one.
    w.PressKeys(u"<Tab>");
    EXPECT_TRUE(FocusIn(w, IDC_COMMAND_LINE));
}

TEST_F(ShellKeysTest, KeysPassWhileTheFrameIsInactive) {
    HostWindow& w = OpenWindow(false);
    w.model.SetText(u"a\r\nb");
    w.model.ClearTrace();
    // These are the keys that would otherwise be taken: a motion, ':' (the only one sent with
    // Shift), '/' and Escape. Each must be refused and leave neither a request to the host nor a
    // change of focus.
    for (UINT key : {UINT{'J'}, UINT{VK_OEM_1}, UINT{VK_OEM_2}, UINT{VK_ESCAPE}})
        EXPECT_FALSE(KeyDown(w, w.view(), key, key == VK_OEM_1)) << key;
    EXPECT_TRUE(w.model.trace.empty());
    EXPECT_EQ(GetFocus(), w.view());
}

} // namespace
} // namespace zandrel::wine
