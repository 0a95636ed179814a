// The bar dialog and the keys of the bar through the real DLL: tooltips from
// the string table, button commands reaching the find toolbar's options, the
// Alt shortcuts and F3.
#include "ShellSupport.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

// Drives the docked bar from outside: messages and keys go to the toolbar, the bar dialog or the
// view, and results are read back from the controls and from the requests the host model records.
// Most tests start from OpenWindow(true), a shown bar with an engine, because the engine is what
// turns / or ? typed in the view into a move to the bar. Loops that open one window per key close
// its frame before the next case.
class ShellBarTest : public ShellTest {
protected:
    // Reads the option from the toolbar control itself. Without a docked toolbar the message goes
    // to a null window and yields 0, so false alone doesn't prove that a button exists.
    static bool ButtonChecked(HostWindow& w, int id) {
        return SendMessageW(w.dockedClient(), TB_ISBUTTONCHECKED, id, 0) != 0;
    }
};

TEST_F(ShellBarTest, AButtonsTooltipIsTheStringOfItsCommandId) {
    HostWindow& w = OpenWindow(true);
    const HWND toolbar = w.dockedClient();
    const auto tooltips = reinterpret_cast<HWND>(SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tooltips);
    struct Case {
        UINT id;
        const wchar_t* text;
    };
    for (const Case c :
         {Case{IDC_FIND_NEXT, L"Find Next"}, Case{IDC_BROWSE_REGEX, L"Browse Regular Expressions"},
          Case{IDC_MOVE_TO_END, L"Move to Start/End of Document"}}) {
        wchar_t text[80] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tooltip control finds a tool by the pair of owner window and id, so both must match
        // what the toolbar registered.
        tool.hwnd = toolbar;
        tool.uId = c.id;
        tool.lpszText = text;
        SendMessageW(tooltips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(text, c.text) << c.id;
    }
}

TEST_F(ShellBarTest, TheBarDialogAnswersTooltipRequestsForAnyId) {
    HostWindow& w = OpenWindow(true);
    const HWND dialog = BarDialogOf(w);
    ASSERT_TRUE(dialog);
    struct Case {
        UINT_PTR id;
        const wchar_t* text;
    };
    // The last id is 0x19C43, whose low 16 bits are 0x9C43, the id of Find Next. An id cut to 16
    // bits would wrongly find that string; the full id must give none.
    for (const Case c : {Case{IDC_FIND_NEXT, L"Find Next"}, Case{IDC_MATCH_CASE, L"Match Case"},
                         Case{12345, L""}, Case{0x10000 + IDC_FIND_NEXT, L""}}) {
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = nullptr;
        info.hdr.idFrom = c.id;
        info.hdr.code = TTN_GETDISPINFOW;
        // Old text in the buffer shows that an unknown id gets an empty string written, not just
        // no answer.
        lstrcpyW(info.szText, L"stale");
        EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&info)), 0);
        EXPECT_STREQ(info.szText, c.text) << c.id;
    }
    EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 0, 0), 0) << "no notification record";
}

TEST_F(ShellBarTest, AButtonClickReachesTheFrameOfTheDialogsRootOwner) {
    HostWindow& w = OpenWindow(true);
    ASSERT_FALSE(ButtonChecked(w, IDC_MATCH_CASE));
    // What the toolbar sends its parent when the button is clicked.
    SendMessageW(BarDialogOf(w), WM_COMMAND, MAKEWPARAM(IDC_MATCH_CASE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(w.dockedClient()));
    EXPECT_TRUE(ButtonChecked(w, IDC_MATCH_CASE));
}

TEST_F(ShellBarTest, AltShortcutsInTheBarPressTheToolbarsButtons) {
    struct Case {
        const char16_t* key;
        int button;
    };
    for (const Case c :
         {Case{u"<A-c>", IDC_MATCH_CASE}, Case{u"<A-e>", IDC_ESCAPE_SEQUENCE},
          Case{u"<A-i>", IDC_INCREMENTAL}, Case{u"<A-m>", IDC_MOVE_TO_END}, Case{u"<A-o>", IDC_ONLY_WORD},
          Case{u"<A-s>", IDC_SEARCH_ALL}, Case{u"<A-x>", IDC_REGEX}}) {
        HostWindow& w = OpenWindow(true);
        w.PressKeys(u"/");
        ASSERT_FALSE(ButtonChecked(w, c.button)) << c.button;
        w.PressKeys(c.key);
        EXPECT_TRUE(ButtonChecked(w, c.button)) << c.button;
        // The same key again must clear the button: the shortcut toggles the option, it doesn't
        // just set it.
        w.PressKeys(c.key);
        EXPECT_FALSE(ButtonChecked(w, c.button)) << c.button;
        w.Event(event::FrameClose);
    }
}

TEST_F(ShellBarTest, AltShortcutsDoNothingWithCtrlOrOutsideTheBar) {
    HostWindow& w = OpenWindow(true);
    // In the view, Alt keys are the host's.
    w.model.ClearTrace();
    // The lParam is built as Windows does for Alt keys: repeat count 1, the scan code from bit 16
    // and bit 29 for Alt held.
    EXPECT_EQ(w.OfferMessage(w.view(), WM_SYSKEYDOWN, 'C', 0x20000001 | (MapVirtualKeyW('C', 0) << 16)), 0);
    EXPECT_FALSE(ButtonChecked(w, IDC_MATCH_CASE));

    // In the bar, Ctrl+Alt+C is no shortcut.
    w.PressKeys(u"/");
    hostsim::SetModifiers(false, true, true);
    w.OfferMessage(GetFocus(), WM_SYSKEYDOWN, 'C', 0x20000001 | (MapVirtualKeyW('C', 0) << 16));
    // The simulated modifiers stay set until cleared; left on, they would turn the next key into a
    // Ctrl+Alt key.
    hostsim::SetModifiers(false, false, false);
    EXPECT_FALSE(ButtonChecked(w, IDC_MATCH_CASE));

    // Alt+. names the piece menu, which stays shut while regular
    // expressions are off; the key is still the bar's.
    EXPECT_TRUE(w.Press(hostsim::KeyStroke{VK_OEM_PERIOD, false, false, true, u'.'}));
    EXPECT_EQ(CountWindowsOfClass(L"#32768"), 0) << "no menu opened";
}

TEST_F(ShellBarTest, F3InTheBarSearchesInTheDirectionTheSearchWasStarted) {
    struct Case {
        const char16_t* open;
        const char16_t* key;
        bool forward;
    };
    // Shift reverses the direction the search was opened with: ? then F3 goes backward, ? then
    // Shift+F3 forward.
    for (const Case c : {Case{u"/", u"<F3>", true}, Case{u"/", u"<S-F3>", false}, Case{u"?", u"<F3>", false},
                         Case{u"?", u"<S-F3>", true}}) {
        HostWindow& w = OpenWindow(true);
        w.model.SetText(u"one two one two");
        w.PressKeys(c.open);
        w.PressKeys(u"two");
        w.model.ClearTrace();
        // Drops whatever typing the pattern requested, so the single request counted below comes
        // from the F3 key.
        w.model.findRequests.clear();
        EXPECT_TRUE(w.PressKeys(c.key));
        ASSERT_EQ(w.model.findRequests.size(), 1u) << hostsim::ToUtf8(c.open) << hostsim::ToUtf8(c.key);
        EXPECT_EQ(w.model.findRequests[0].pattern, u"two");
        EXPECT_EQ((w.model.findRequests[0].flags & 0x1) != 0, c.forward)
            << hostsim::ToUtf8(c.open) << hostsim::ToUtf8(c.key);
        w.Event(event::FrameClose);
    }
}

TEST_F(ShellBarTest, AfterASearchTheIdleEventGivesTheFocusBackToTheViewOnce) {
    HostWindow& w = OpenWindow(true);
    w.model.SetText(u"one two");
    w.model.ClearTrace();
    w.Event(event::Idle);
    EXPECT_TRUE(w.model.Commands().empty()) << "no search yet";

    w.PressKeys(u"/two<F3>");
    ASSERT_EQ(w.model.findRequests.size(), 1u);
    w.model.ClearTrace();
    w.Event(event::Idle);
    EXPECT_EQ(w.model.Commands(), std::vector<std::uint32_t>{cmd::FocusView});
    EXPECT_EQ(GetFocus(), w.view());
    w.model.ClearTrace();
    // The first idle event used up the pending focus return. Repeating it on each idle would pull
    // the focus out of the bar whenever the user went back there.
    w.Event(event::Idle);
    EXPECT_TRUE(w.model.Commands().empty());
}

} // namespace
} // namespace zandrel::wine
