// A frame's activation and its host events, through the real DLL in the
// stand-in host: the docked bar shown or hidden, the engine created or not,
// the checked state, and the host traffic the events cause.
#include "ShellSupport.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

// Sends the host's events and the toggle command to frames and checks three things that can
// differ: whether the bar is shown, whether the command is checked and whether an engine exists.
// Status text sent on a refresh, or a key taken in the view, reveals the engine; the model's bars,
// trace and stored profile values reveal the rest. Traces are cleared just before the step under
// test, so that counts belong to that step alone. A session begins with one first-create event,
// and later windows need only their frame-create.
class ShellFrameTest : public ShellTest {};

TEST_F(ShellFrameTest, OpenStartupOffGivesAHiddenBarThatTheCommandShowsWithAnEngine) {
    HostWindow& w = OpenWindow(false);
    ASSERT_EQ(w.model.bars.size(), 1u);
    EXPECT_TRUE(w.model.bars[0].open);
    EXPECT_FALSE(w.model.bars[0].shown);
    EXPECT_FALSE(IsWindowVisible(w.dockedClient()));
    EXPECT_FALSE(Checked(w));
    EXPECT_FALSE(KeyDown(w, w.view(), 'J')); // no engine: the host handles the key
    EXPECT_EQ(w.model.Count(HM_SET_STATUS), 0u);
    // Kept to show that the command, finding a bar already built, shows it without asking the host
    // for its version again.
    const std::size_t versionQueries = w.model.Count(HM_GET_VERSION);

    w.Command();
    EXPECT_EQ(w.model.bars.size(), 1u) << "the same custom bar is shown, not a new one";
    EXPECT_TRUE(w.model.bars[0].shown);
    EXPECT_TRUE(IsWindowVisible(w.dockedClient()));
    EXPECT_TRUE(Checked(w));
    EXPECT_EQ(w.model.Count(HM_GET_VERSION), versionQueries);
    EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
    // A digit is a good probe for an engine: it is taken as a pending count and shows up in the
    // status text without moving the caret.
    EXPECT_TRUE(KeyDown(w, w.view(), '3'));
    EXPECT_EQ(Status(w), L"-- NORMAL --\t3\t");
}

TEST_F(ShellFrameTest, OpenStartupOnGivesAShownCheckedBarWithAnEngine) {
    HostWindow& w = OpenWindow(true);
    ASSERT_EQ(w.model.bars.size(), 1u);
    EXPECT_TRUE(w.model.bars[0].shown);
    EXPECT_EQ(w.model.bars[0].record.style & kBarStyleHidden, 0u);
    EXPECT_TRUE(IsWindowVisible(w.dockedClient()));
    EXPECT_TRUE(Checked(w));
    EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
}

TEST_F(ShellFrameTest, TheCommandTwiceHidesTheBarThenStartsAFreshEngine) {
    HostWindow& w = OpenWindow(true);
    // INSERT mode is left open on purpose. If switching off and on kept the old engine, the last
    // check would find INSERT instead of NORMAL.
    w.PressKeys(u"i");
    EXPECT_EQ(Status(w).substr(0, 12), L"-- INSERT --");

    w.Command();
    EXPECT_FALSE(Checked(w));
    EXPECT_FALSE(w.model.bars[0].shown);
    EXPECT_FALSE(IsWindowVisible(w.dockedClient()));
    w.model.ClearTrace();
    EXPECT_FALSE(KeyDown(w, w.view(), 'J'));
    // A refresh makes any engine send its status, even behind a hidden bar, so silence here means
    // there is no engine, not merely an inactive one.
    w.Event(event::Refresh);
    EXPECT_EQ(w.model.Count(HM_SET_STATUS), 0u) << "the engine is gone";

    w.Command();
    EXPECT_TRUE(Checked(w));
    EXPECT_TRUE(w.model.bars[0].shown);
    EXPECT_EQ(w.model.bars.size(), 1u);
    EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
}

TEST_F(ShellFrameTest, TheHostHidingTheBarKeepsTheEngineButKeysPassToTheHost) {
    HostWindow& w = OpenWindow(true);
    w.model.SetText(u"a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_TRUE(KeyDown(w, w.view(), '3'));

    ASSERT_TRUE(w.HideBarByUser());
    EXPECT_FALSE(Checked(w));
    w.model.ClearTrace();
    // Esc and the two punctuation keys matter because an active engine could use them to leave a
    // mode or enter the bar. The focus check below shows that the view kept it.
    for (UINT key : {UINT{'J'}, UINT{VK_ESCAPE}, UINT{VK_OEM_1}, UINT{VK_OEM_2}})
        EXPECT_FALSE(KeyDown(w, w.view(), key, key == VK_OEM_1)) << key;
    EXPECT_EQ(w.model.Count(HM_SET_STATUS), 0u);
    EXPECT_EQ(GetFocus(), w.view());
    w.Event(event::Refresh);
    EXPECT_EQ(Status(w), L"-- NORMAL --\t3\t") << "the same engine, its pending count kept";

    ASSERT_TRUE(w.ShowBarByUser());
    EXPECT_TRUE(Checked(w));
    EXPECT_TRUE(KeyDown(w, w.view(), 'J'));
    EXPECT_EQ(w.model.Caret().line, 3) << "3j with the count typed before the bar was hidden";
}

TEST_F(ShellFrameTest, TheHostShowingTheBarAfterTheCommandSwitchedOffLeavesNoEngine) {
    HostWindow& w = OpenWindow(true);
    w.Command(); // off: hidden, engine gone
    ASSERT_TRUE(w.ShowBarByUser());
    // The checked state follows the bar the host shows, while the engine is created only by the
    // command or at startup. The two can therefore disagree, as here: checked, yet J passes to the
    // host.
    EXPECT_TRUE(Checked(w));
    w.model.ClearTrace();
    EXPECT_FALSE(KeyDown(w, w.view(), 'J'));
    w.Event(event::Refresh);
    EXPECT_TRUE(w.model.trace.empty());

    // The command decides by the checked state and not by whether an engine exists, so it takes
    // two uses to get from this state to a working engine.
    w.Command(); // checked, so this switches off
    EXPECT_FALSE(Checked(w));
    w.Command();
    EXPECT_TRUE(Checked(w));
    EXPECT_TRUE(KeyDown(w, w.view(), 'J'));
}

TEST_F(ShellFrameTest, RefreshSendsTheStatusTextWheneverThereIsAnEngine) {
    struct Case {
        const char* name;
        bool openStartup;
        bool hideByHost;
        bool sent;
    };
    for (const Case c : {Case{"active", true, false, true}, Case{"hidden by the host", true, true, true},
                         Case{"no engine", false, false, false}}) {
        HostWindow& w = OpenWindow(c.openStartup);
        if (c.hideByHost) w.HideBarByUser();
        w.model.ClearTrace();
        // Emptied so that the text compared below can't be left over from opening the window.
        w.model.status.clear();
        w.Event(event::Refresh);
        EXPECT_EQ(w.model.Count(HM_SET_STATUS), c.sent ? 1u : 0u) << c.name;
        if (c.sent) {
            EXPECT_EQ(Status(w), L"-- NORMAL --\t\t") << c.name;
        }
    }
}

TEST_F(ShellFrameTest, ACaretEventReanchorsTheInsertionOnlyWhenTheCaretDidNotMoveByTyping) {
    HostWindow& w = OpenWindow(true);
    w.model.ClearTrace();
    w.Event(event::CaretMoved);
    EXPECT_EQ(w.model.Count(HM_GET_SEL_START), 0u) << "NORMAL mode has no insertion";

    w.PressKeys(u"i");
    struct Case {
        std::uint32_t flags;
        bool reanchors;
    };
    // Re-anchoring shows as a query for the selection start. The typing bit wins when both bits
    // are set, since a caret moved by the user's own typing still belongs to the running
    // insertion.
    for (const Case c :
         {Case{event::CaretMoved, true}, Case{event::CaretMoved | event::CaretMovedByTyping, false},
          Case{event::CaretMovedByTyping, false}}) {
        w.model.ClearTrace();
        w.Event(c.flags);
        EXPECT_EQ(w.model.Count(HM_GET_SEL_START) > 0, c.reanchors) << std::hex << c.flags;
        for (const hostsim::TraceEntry& e : w.model.trace)
            if (e.msg == HM_GET_SEL_START) {
                EXPECT_EQ(e.wParam, kTextPosition);
            }
    }
}

TEST_F(ShellFrameTest, TheCaptureEventActsOnlyWithTheHostsOwnParameter) {
    HostWindow& w = OpenWindow(true);
    w.PressKeys(u"iab");
    EXPECT_EQ(w.model.Text(), u"ab");
    // Any parameter but the host's own must cause no host traffic at all, not even a read; 0 and
    // -1 stand for the usual empty values.
    for (LPARAM other : {LPARAM{0}, LPARAM{0xD0FBBD}, LPARAM{0x0D0FBBC0}, LPARAM{-1}}) {
        w.model.ClearTrace();
        w.Event(event::Capture, other);
        EXPECT_TRUE(w.model.trace.empty()) << std::hex << other;
    }
    w.model.ClearTrace();
    w.Event(event::Capture, static_cast<LPARAM>(event::kCaptureParam));
    EXPECT_FALSE(w.model.trace.empty()) << "the typed text is read from the host";
    EXPECT_GT(w.model.Count(HM_GET_SEL_START), 0u) << "and the insertion re-anchored";
}

TEST_F(ShellFrameTest, AHostOlderThan7000GetsTheMessageWhenAskedAndNoBar) {
    // Has to exist before any event that may open the message box: a modal box with nobody to
    // answer it would hold up the test.
    BoxAnswerer answerer(IDOK);
    // A window whose emulation starts off is not told anything.
    HostWindow& off = NewWindow();
    // 6999 is the highest number below the limit of 7000, so the check is tested right at its
    // edge.
    off.model.version = 6999;
    off.Event(event::FirstCreate, 1);
    off.Event(event::FrameCreate);
    EXPECT_TRUE(answerer.seen().empty());
    HostWindow& w = NewWindow();
    w.model.version = 6999;
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    w.Event(event::FrameCreate);
    ASSERT_EQ(answerer.seen().size(), 1u);
    const SeenBox& box = answerer.seen()[0];
    EXPECT_EQ(box.caption, L"Zandrel");
    EXPECT_EQ(box.text, L"Corvane Version 7.00 or later is required.");
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(w.model.bars.empty());
    EXPECT_EQ(CountBarWindows(), 0);
    // 7 is neither TRUE nor FALSE, so the 0 found afterwards must have been written by
    // QueryStatus.
    BOOL checked = 7;
    EXPECT_TRUE(w.QueryStatus(&checked)) << "the frame exists";
    EXPECT_EQ(checked, 0);

    // Each use of the command says it again.
    w.Command();
    w.Command();
    // One box from the frame's start plus one for each of the two commands makes three.
    EXPECT_EQ(answerer.seen().size(), 3u);
    EXPECT_TRUE(w.model.bars.empty());
    EXPECT_FALSE(KeyDown(w, w.view(), 'J'));
    // Another window that would start with the emulation on: once is enough.
    HostWindow& again = NewWindow();
    again.model.version = 6999;
    again.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    again.Event(event::FrameCreate);
    // Still three: the box at startup appears once per session, unlike the box for an explicit
    // command.
    EXPECT_EQ(answerer.seen().size(), 3u);
}

TEST_F(ShellFrameTest, ARefusedBarLeavesNoWindowsAndTheCommandUnchecked) {
    HostWindow& w = NewWindow();
    w.model.faults.refuseBar = true;
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    w.Event(event::FirstCreate, 1);
    w.Event(event::FrameCreate);
    // The bar was asked for once and refused. The frame stays, but the toolbar, boxes and dialog
    // built for the request must be gone again.
    EXPECT_EQ(w.model.Count(HM_BAR_OPEN), 1u);
    EXPECT_TRUE(w.model.bars.empty());
    EXPECT_EQ(CountBarWindows(), 0);
    EXPECT_FALSE(Checked(w));
    EXPECT_FALSE(KeyDown(w, w.view(), 'J'));
    EXPECT_EQ(w.model.Count(HM_SET_STATUS), 0u) << "no engine was started";

    w.Command(); // starts over
    // A refusal isn't remembered: each command builds the windows anew and asks the host again, so
    // the count goes from 1 to 2 and the last attempt below can succeed.
    EXPECT_EQ(w.model.Count(HM_BAR_OPEN), 2u);
    EXPECT_EQ(CountBarWindows(), 0);
    EXPECT_FALSE(Checked(w));

    w.model.faults.refuseBar = false;
    w.Command();
    EXPECT_TRUE(Checked(w));
    EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
}

TEST_F(ShellFrameTest, TheRecordCarriesTheSettingsAndTheFirstCreateCookie) {
    HostWindow& first = OpenWindow(true, 0x7E57ABCD);
    // Later events must leave the cookie taken at first-create alone.
    for (int i = 0; i < 3; ++i)
        first.Event(event::Refresh);
    // Gets no first-create of its own, yet its record must carry the same cookie: the value
    // belongs to the session and not to the frame.
    HostWindow& later = NewWindow();
    later.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"cx", 321);
    later.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"Style", 0x30);
    later.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"Band", 2);
    later.Event(event::FrameCreate);

    struct Case {
        HostWindow* window;
        std::uint32_t style;
        std::int32_t cx;
        std::int32_t band;
    };
    // Without stored values the record has cx 0 and band -1. The second window has no OpenStartup
    // setting and so opens hidden: its stored style 0x30 gains the hidden bit 0x08 and becomes
    // 0x38.
    for (const Case c : {Case{&first, 0x0, 0, -1}, Case{&later, 0x38, 321, 2}}) {
        ASSERT_EQ(c.window->model.bars.size(), 1u);
        const CustomBarRecord& r = c.window->model.bars[0].record;
        // The record's size and fields are what the host reads, so a change to the struct's layout
        // would show up here.
        EXPECT_EQ(r.size, 56u);
        EXPECT_EQ(r.reserved0, 0u);
        EXPECT_EQ(r.clientWindow, c.window->dockedClient());
        EXPECT_EQ(c.window->model.bars[0].title, u"Zandrel");
        EXPECT_EQ(r.mask, 0x7F6u);
        EXPECT_EQ(r.barId, 0u);
        EXPECT_EQ(r.stateFlags, 0u);
        EXPECT_EQ(r.style, c.style);
        EXPECT_EQ(r.reserved1, 0u);
        EXPECT_EQ(r.clientHeight, 22);
        EXPECT_EQ(r.cx, c.cx);
        EXPECT_EQ(r.clientWidth, 0);
        EXPECT_EQ(r.band, c.band);
        EXPECT_EQ(r.cookie, 0xABCD) << "the low 16 bits of the first-create event's lParam";
        EXPECT_EQ(r.padding, 0u);
    }
}

TEST_F(ShellFrameTest, OpeningShownClearsTheHiddenBitTheFrameKeepsFromOpeningHidden) {
    // Opened hidden (the bit set in the record), then the host closes the
    // bar reporting no style: the style the frame saves still has the bit.
    HostWindow& w = OpenWindow(false);
    EXPECT_EQ(w.model.bars[0].record.style, kBarStyleHidden);
    CustomBarRecord r = w.BarRecord(0);
    // With only the id bit in the mask, the style in the record doesn't count and the frame must
    // save the one it holds itself.
    r.mask = kBarMaskBarId;
    w.SendBarEvent(event::BarClosing, r);
    std::uint32_t style = 0;
    ASSERT_TRUE(Stored(w, u"Style", style));
    EXPECT_EQ(style, kBarStyleHidden);

    // Opened shown: the bit is cleared in the record and in the frame.
    w.Command();
    // The model keeps closed bars in its list, so the reopened bar is entry 1 and entry 0 is the
    // closed one.
    ASSERT_EQ(w.model.bars.size(), 2u);
    EXPECT_EQ(w.model.bars[1].record.style, 0u);
    r = w.BarRecord(0);
    r.mask = kBarMaskBarId;
    w.SendBarEvent(event::BarClosing, r);
    ASSERT_TRUE(Stored(w, u"Style", style));
    EXPECT_EQ(style, 0u);
}

TEST_F(ShellFrameTest, TheToolbarAndBoxesAreBuiltAsTheHostDocksThem) {
    HostWindow& w = OpenWindow(true);
    const HWND toolbar = w.dockedClient();
    ASSERT_TRUE(toolbar);
    wchar_t cls[64] = {};
    GetClassNameW(toolbar, cls, 64);
    EXPECT_STREQ(cls, TOOLBARCLASSNAMEW);
    EXPECT_EQ(GetDlgCtrlID(toolbar), 100);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(toolbar, GWL_STYLE)), 0x5600894Eu);
    // Docking moves the toolbar under the host's bar holder, while the bar dialog stays behind as
    // a hidden window.
    EXPECT_EQ(GetParent(toolbar), w.barHolder());
    // 22 by 22 asked; the control may widen its buttons to fit the images.
    const LRESULT buttonSize = SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0);
    EXPECT_EQ(HIWORD(buttonSize), 22);
    EXPECT_GE(LOWORD(buttonSize), 22);
    EXPECT_LE(LOWORD(buttonSize), 24);
    EXPECT_EQ(SendMessageW(toolbar, TB_GETEXTENDEDSTYLE, 0, 0), 0x11);
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0));
    ASSERT_TRUE(images);
    EXPECT_EQ(ImageList_GetImageCount(images), 10);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);

    const HWND dialog = BarDialogOf(w);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsWindowVisible(dialog));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    EXPECT_TRUE(font);
    struct Box {
        int id;
        int x;
    };
    // Both boxes are 200 wide, so the command line starts at 200, exactly where the find box ends.
    for (const Box b : {Box{IDC_FIND_BOX, 0}, Box{IDC_COMMAND_LINE, 200}}) {
        const HWND box = GetDlgItem(toolbar, b.id);
        ASSERT_TRUE(box) << b.id;
        GetClassNameW(box, cls, 64);
        EXPECT_EQ(lstrcmpiW(cls, L"ComboBox"), 0) << b.id;
        // A combo box draws its own border and drops WS_BORDER from its style.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)) | WS_BORDER, 0x50810042u) << b.id;
        EXPECT_EQ(GetParent(box), toolbar) << b.id;
        RECT r{};
        GetWindowRect(box, &r);
        // Converts both corners of the rectangle from screen to toolbar coordinates; the count 2
        // covers the four fields of the RECT.
        MapWindowPoints(nullptr, toolbar, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, b.x) << b.id;
        EXPECT_EQ(r.top, 0) << b.id;
        EXPECT_EQ(r.right - r.left, 200) << b.id;
        // Compared by handle: the boxes use the dialog's own font object, not an equal copy.
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)), font) << b.id;
    }
}

TEST_F(ShellFrameTest, TheHostClosingTheBarSavesThePlacementItReports) {
    HostWindow& w = OpenWindow(true);
    w.model.ClearTrace();
    ASSERT_TRUE(w.CloseBarByUser());
    EXPECT_EQ(w.model.Count(HM_BAR_CLOSE), 0u) << "the host closes its bar itself";
    EXPECT_EQ(CountBarWindows(), 0);
    EXPECT_FALSE(Checked(w));
    EXPECT_FALSE(KeyDown(w, w.view(), 'J'));

    // The expected cx is measured from the holder instead of written as a number, since it depends
    // on the window's size.
    RECT holder{};
    GetClientRect(w.barHolder(), &holder);
    struct Value {
        const char16_t* name;
        std::uint32_t value;
    };
    for (const Value v :
         {Value{u"OpenStartup", 1}, Value{u"Incremental", 0},
          Value{u"cx", static_cast<std::uint32_t>(holder.right)}, Value{u"Style", 0}, Value{u"Band", 0}}) {
        // 99 is none of the fixed values expected, so a read that stored nothing can't pass for a
        // saved 0 or 1.
        std::uint32_t stored = 99;
        EXPECT_TRUE(Stored(w, v.name, stored)) << hostsim::ToUtf8(v.name);
        EXPECT_EQ(stored, v.value) << hostsim::ToUtf8(v.name);
    }

    // The command builds a new bar, with the placement it was given.
    w.Command();
    // The width saved at closing comes back in the new bar's record, and the band is now the
    // reported 0 instead of the default -1.
    ASSERT_EQ(w.model.bars.size(), 2u);
    EXPECT_TRUE(w.model.bars[1].open);
    EXPECT_EQ(w.model.bars[1].record.cx, holder.right);
    EXPECT_EQ(w.model.bars[1].record.band, 0);
    EXPECT_TRUE(Checked(w));
    EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
}

TEST_F(ShellFrameTest, OpenStartupFollowsTheBarOnlyWhenTheHostSetsTheStateFlag) {
    struct Case {
        const char* name;
        bool openStartup;
        bool shown;
        std::uint32_t mask;
        std::uint32_t stateFlags;
        std::uint32_t saved;
    };
    const std::uint32_t all = kBarMaskBarId | kBarMaskState | kBarMaskStyle | kBarMaskCx | kBarMaskBand;
    // OpenStartup takes the bar's visibility only if the state flag is 1 and the mask says the
    // state field counts. Hidden with flag 1 turns 1 into 0; hidden with flag 0 leaves 1; shown
    // with flag 1 but no state bit in the mask leaves 0.
    for (const Case c : {Case{"closing on exit, shown", false, true, all, 1, 1},
                         Case{"closing on exit, hidden", true, false, all, 1, 0},
                         Case{"closed by the user", true, false, all, 0, 1},
                         Case{"no state field", false, true, all & ~kBarMaskState, 1, 0}}) {
        HostWindow& w = OpenWindow(c.openStartup);
        // A single command flips the checked state, which is enough to bring the bar to the state
        // the case asks for.
        if (c.shown != Checked(w)) w.Command();
        CustomBarRecord r = w.BarRecord(c.stateFlags);
        r.mask = c.mask;
        // A width no real layout gives here, to show that the placement is saved even where
        // OpenStartup keeps its value.
        r.cx = 777;
        w.SendBarEvent(event::BarClosing, r);
        std::uint32_t value = 99;
        ASSERT_TRUE(Stored(w, u"OpenStartup", value)) << c.name;
        EXPECT_EQ(value, c.saved) << c.name;
        ASSERT_TRUE(Stored(w, u"cx", value)) << c.name;
        EXPECT_EQ(value, 777u) << c.name << ": the other settings are saved";
    }
}

TEST_F(ShellFrameTest, BarEventsAboutAnotherBarOrWithoutItsIdChangeNothing) {
    HostWindow& w = OpenWindow(true);
    const CustomBarRecord good = w.BarRecord(1);
    CustomBarRecord otherBar = good;
    otherBar.barId = good.barId + 1;
    CustomBarRecord noIdBit = good;
    noIdBit.mask &= ~kBarMaskBarId;
    for (const CustomBarRecord& r : {otherBar, noIdBit}) {
        for (std::uint32_t flags : {event::BarClosing, event::BarState}) {
            CustomBarRecord hidden = r;
            // The record asks for a visible change: had the frame accepted it as its own, the
            // command would no longer be checked.
            hidden.style |= kBarStyleHidden;
            w.model.ClearTrace();
            w.SendBarEvent(flags, hidden);
            EXPECT_EQ(w.model.Count(HM_PROFILE_WRITE), 0u);
            EXPECT_TRUE(Checked(w));
            EXPECT_TRUE(IsWindow(w.dockedClient()));
        }
    }
    w.model.ClearTrace();
    // The lParam is the record's address, so 0 must be noticed before any field is read.
    w.Event(event::BarClosing, 0); // no record at all
    w.Event(event::BarState, 0);
    EXPECT_TRUE(w.model.trace.empty());
    EXPECT_TRUE(Checked(w));
    EXPECT_TRUE(KeyDown(w, w.view(), '3'));
    EXPECT_EQ(Status(w), L"-- NORMAL --\t3\t") << "the same engine";

    // With no bar open, a record naming no bar (id 0) is about none of ours.
    ASSERT_TRUE(w.CloseBarByUser());
    CustomBarRecord none = good;
    none.barId = 0;
    none.cx = 5;
    w.model.ClearTrace();
    w.SendBarEvent(event::BarClosing, none);
    w.SendBarEvent(event::BarState, none);
    EXPECT_EQ(w.model.Count(HM_PROFILE_WRITE), 0u);
    EXPECT_FALSE(Checked(w));
}

TEST_F(ShellFrameTest, AfterTheUserConfirmedUninstallClosingTheBarSavesNothing) {
    UninstallKey key; // no product code: the question is asked
    HostWindow& w = OpenWindow(true);
    {
        // The answerer lives only for this block, long enough to say yes to the one question.
        BoxAnswerer yes(IDYES);
        wchar_t path[MAX_PATH] = {}, parameters[MAX_PATH] = {};
        EXPECT_EQ(ThePlugin().plugInProc(w.view(), query::Uninstall, reinterpret_cast<WPARAM>(path),
                                         reinterpret_cast<LPARAM>(parameters)),
                  1);
        EXPECT_EQ(yes.seen().size(), 1u);
    }
    std::uint32_t value = 0;
    EXPECT_FALSE(Stored(w, u"OpenStartup", value)) << "the section was erased";
    w.model.ClearTrace();
    ASSERT_TRUE(w.CloseBarByUser());
    EXPECT_EQ(CountBarWindows(), 0) << "the bar still goes";
    // Closing normally writes the settings. Here that would bring back the section the uninstall
    // has just erased.
    EXPECT_EQ(w.model.Count(HM_PROFILE_WRITE), 0u);
    EXPECT_FALSE(Stored(w, u"OpenStartup", value));
}

TEST_F(ShellFrameTest, EveryBarWindowIsGoneAfterFrameClose) {
    HostWindow& shown = OpenWindow(true);
    HostWindow& hidden = OpenWindow(false);
    HostWindow& reopened = OpenWindow(true);
    reopened.CloseBarByUser();
    reopened.Command();
    HostWindow& refused = NewWindow();
    refused.model.faults.refuseBar = true;
    // No first-create is needed, as the session is already running; the refused bar leaves a frame
    // without any windows.
    refused.Event(event::FrameCreate);
    EXPECT_EQ(CountWindowsOfClass(TOOLBARCLASSNAMEW), 3);
    // Three bars are standing, with two combo boxes each; the reopened window counts once because
    // its first bar's windows are gone. #32770 is the system's class for dialogs.
    EXPECT_EQ(CountWindowsOfClass(L"ComboBox"), 6);
    EXPECT_EQ(CountWindowsOfClass(L"#32770"), 3);

    for (HostWindow* w : {&shown, &hidden, &reopened, &refused}) {
        // The reopened window has two entries in its list but just one open bar, so one close is
        // expected; the refused window has none to close.
        const std::size_t open = w->model.bars.empty() ? 0 : 1;
        w->model.ClearTrace();
        w->Event(event::FrameClose);
        EXPECT_EQ(w->model.Count(HM_BAR_CLOSE), open);
        for (const hostsim::CustomBar& bar : w->model.bars)
            EXPECT_FALSE(bar.open);
        EXPECT_EQ(w->dockedClient(), nullptr);
        BOOL checked = 0;
        EXPECT_FALSE(w->QueryStatus(&checked)) << "the frame is gone";
    }
    EXPECT_EQ(CountBarWindows(), 0);
}

TEST_F(ShellFrameTest, CloseAllTakesDownEveryBarWithoutSaving) {
    HostWindow& a = OpenWindow(true);
    HostWindow& b = OpenWindow(false);
    a.model.ClearTrace();
    b.model.ClearTrace();
    // Sent through one window only, yet the bars of both must close. Unlike a bar-closing event,
    // this writes no settings.
    a.Event(event::CloseAll);
    EXPECT_EQ(a.model.Count(HM_BAR_CLOSE), 1u);
    EXPECT_EQ(b.model.Count(HM_BAR_CLOSE), 1u);
    EXPECT_EQ(a.model.Count(HM_PROFILE_WRITE) + b.model.Count(HM_PROFILE_WRITE), 0u);
    EXPECT_EQ(CountBarWindows(), 0);
}

} // namespace
} // namespace zandrel::wine
