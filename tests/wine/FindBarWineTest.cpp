// The find toolbar through the real DLL in the stand-in host: its buttons and
// their states, the option toggles and the stored "FindFlag", searches from
// the find box (direction, incremental search, a choice from the list), the
// history lists across a re-created bar, and the regular-expression menu.
#include "FindBarSupport.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostModel;
using hostsim::HostWindow;

// The two bits are independent: an option can show kChecked without kEnabled, which means that it
// is still on but cannot be changed for now.
constexpr int kEnabled = TBSTATE_ENABLED;
constexpr int kChecked = TBSTATE_CHECKED;

class FindBarTest : public BarTest {
protected:
    HostWindow& OpenWith(std::int64_t findFlag, bool incremental, const std::u16string& text = u"") {
        HostWindow& w = Open([&](HostModel& m) {
            if (findFlag >= 0)
                m.SetProfileNumber(kFindScope, u"", u"FindFlag", static_cast<std::uint32_t>(findFlag));
            m.SetProfileNumber(kScopePluginSection, u"Zandrel", u"Incremental", incremental ? 1 : 0);
        });
        if (!text.empty()) w.model.SetText(text);
        w.model.SetCaret(Position{0, 0});
        return w;
    }
    // The last search request.
    static hostsim::FindRequest LastFind(HostWindow& w) {
        return w.model.findRequests.empty() ? hostsim::FindRequest{0xFFFFFFFF, u"(none)"}
                                            : w.model.findRequests.back();
    }
};

TEST_F(FindBarTest, TheToolbarHoldsTheBoxesSlotTheTenButtonsAndASeparator) {
    HostWindow& w = OpenWith(-1, false);
    const HWND toolbar = Toolbar(w);
    ASSERT_EQ(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 12);
    struct Slot {
        int command;
        int image;
        bool separator;
    };
    const Slot expected[] = {{0, 400, true},
                             {IDC_BROWSE_REGEX, 0, false},
                             {IDC_FIND_PREVIOUS, 1, false},
                             {IDC_FIND_NEXT, 2, false},
                             {0, 0, true},
                             {IDC_INCREMENTAL, 3, false},
                             {IDC_SEARCH_ALL, 4, false},
                             {IDC_MATCH_CASE, 5, false},
                             {IDC_REGEX, 6, false},
                             {IDC_ESCAPE_SEQUENCE, 7, false},
                             {IDC_ONLY_WORD, 8, false},
                             {IDC_MOVE_TO_END, 9, false}};
    for (int i = 0; i < 12; ++i) {
        TBBUTTON b{};
        ASSERT_TRUE(SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)));
        EXPECT_EQ(b.idCommand, expected[i].command) << i;
        EXPECT_EQ((b.fsStyle & BTNS_SEP) != 0, expected[i].separator) << i;
        if (!expected[i].separator || expected[i].image) {
            EXPECT_EQ(b.iBitmap, expected[i].image) << i;
        }
    }
    // The two boxes lie side by side on the 400-pixel slot.
    RECT slot{}, find{}, command{};
    SendMessageW(toolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&slot));
    EXPECT_EQ(slot.right - slot.left, 400);
    GetWindowRect(FindBox(w), &find);
    GetWindowRect(CommandBox(w), &command);
    POINT origin{0, 0};
    ClientToScreen(toolbar, &origin);
    EXPECT_EQ(find.left - origin.x, 0);
    EXPECT_EQ(command.left - origin.x, 200);
    EXPECT_EQ(find.right - find.left, 200);
    EXPECT_EQ(command.right - command.left, 200);
}

TEST_F(FindBarTest, TheButtonsStartFromIncrementalAndTheStoredFindFlag) {
    struct Case {
        const char* what;
        std::int64_t findFlag; // -1: none stored
        bool incremental;
        std::vector<std::pair<int, int>> states; // the buttons that differ from enabled
    };
    const Case cases[] = {
        {"nothing stored", -1, false, {{IDC_BROWSE_REGEX, 0}}},
        {"incremental", -1, true, {{IDC_BROWSE_REGEX, 0}, {IDC_INCREMENTAL, kEnabled | kChecked}}},
        {"hidden bits only", 0x01007C21, false, {{IDC_BROWSE_REGEX, 0}}},
        {"match case and whole word",
         0x0042,
         false,
         {{IDC_BROWSE_REGEX, 0},
          {IDC_MATCH_CASE, kEnabled | kChecked},
          {IDC_ONLY_WORD, kEnabled | kChecked}}},
        {"regular expressions over escape sequences",
         0x0104,
         false,
         {{IDC_BROWSE_REGEX, kEnabled}, {IDC_REGEX, kEnabled | kChecked}, {IDC_ESCAPE_SEQUENCE, kChecked}}},
        {"all documents over move to start/end",
         0x8080,
         false,
         {{IDC_BROWSE_REGEX, 0}, {IDC_SEARCH_ALL, kEnabled | kChecked}, {IDC_MOVE_TO_END, kChecked}}},
        {"all documents only",
         0x8000,
         false,
         {{IDC_BROWSE_REGEX, 0}, {IDC_SEARCH_ALL, kEnabled | kChecked}, {IDC_MOVE_TO_END, 0}}},
    };
    for (const Case& c : cases) {
        HostWindow& w = OpenWith(c.findFlag, c.incremental);
        for (int id = IDC_BROWSE_REGEX; id <= IDC_MOVE_TO_END; ++id) {
            int expected = kEnabled;
            for (const auto& [command, state] : c.states)
                if (command == id) expected = state;
            EXPECT_EQ(State(w, id), expected) << c.what << ": " << id;
        }
        w.Event(event::FrameClose);
    }
}

TEST_F(FindBarTest, EachToggleShowsItsOptionAndPutsItsBitIntoTheNextSearch) {
    struct Case {
        int command;
        const char* alt;
        std::uint32_t bit;
    };
    const Case cases[] = {
        {IDC_SEARCH_ALL, "<A-s>", 0x8000}, {IDC_MATCH_CASE, "<A-c>", 0x0002},
        {IDC_REGEX, "<A-x>", 0x0100},      {IDC_ESCAPE_SEQUENCE, "<A-e>", 0x0004},
        {IDC_ONLY_WORD, "<A-o>", 0x0040},  {IDC_MOVE_TO_END, "<A-m>", 0x0080},
    };
    // Stray bits of a stored word go at the first search; the hidden ones stay.
    const std::uint32_t stored = 0x01007C00 | 0x00FF0218;
    HostWindow& w = OpenWith(stored, false, u"one two one");
    SetWindowTextW(FindBox(w), L"one");
    for (const Case& c : cases) {
        Click(w, c.command);
        EXPECT_EQ(State(w, c.command) & kChecked, kChecked) << c.command;
        Click(w, IDC_FIND_NEXT);
        EXPECT_EQ(LastFind(w).flags, 0x01007C01 | c.bit) << c.command;
        EXPECT_EQ(FindFlag(w), 0x01007C01 | c.bit) << c.command;
        Click(w, c.command);
        EXPECT_EQ(State(w, c.command) & kChecked, 0) << c.command;

        // The same with its Alt key while the focus is in the find box.
        SetFocus(FindBox(w));
        Keys(w, hostsim::FromUtf8(c.alt));
        EXPECT_EQ(State(w, c.command) & kChecked, kChecked) << c.alt;
        Keys(w, hostsim::FromUtf8(c.alt));
        EXPECT_EQ(State(w, c.command) & kChecked, 0) << c.alt;
    }
    Click(w, IDC_FIND_NEXT);
    EXPECT_EQ(LastFind(w).flags, 0x01007C01u);
}

TEST_F(FindBarTest, IncrementalIsAToggleOfItsOwnWithNoBit) {
    HostWindow& w = OpenWith(-1, false, u"one");
    SetFocus(FindBox(w));
    Keys(w, u"<A-i>");
    EXPECT_EQ(State(w, IDC_INCREMENTAL), kEnabled | kChecked);
    SetWindowTextW(FindBox(w), L"one");
    Click(w, IDC_FIND_NEXT);
    EXPECT_EQ(LastFind(w).flags, 0x1u);
    Click(w, IDC_INCREMENTAL);
    EXPECT_EQ(State(w, IDC_INCREMENTAL), kEnabled);
}

TEST_F(FindBarTest, TogglingWithoutSearchingLeavesTheStoredFindFlag) {
    HostWindow& w = OpenWith(0x0042, false);
    Click(w, IDC_MATCH_CASE);
    Click(w, IDC_SEARCH_ALL);
    EXPECT_EQ(FindFlag(w), 0x0042u);
    w.Event(event::FrameClose);
    EXPECT_EQ(FindFlag(w), 0x0042u);
}

TEST_F(FindBarTest, ADisabledOptionKeepsItsValueAndItsBitButCannotBeToggled) {
    HostWindow& w = OpenWith(0x0004, false, u"a.b");
    SetWindowTextW(FindBox(w), L"a");
    Click(w, IDC_REGEX); // regular expressions on: escape sequences disabled, still on
    EXPECT_EQ(State(w, IDC_ESCAPE_SEQUENCE), kChecked);
    EXPECT_EQ(State(w, IDC_BROWSE_REGEX), kEnabled);
    Click(w, IDC_ESCAPE_SEQUENCE);
    SetFocus(FindBox(w));
    Keys(w, u"<A-e>");
    EXPECT_EQ(State(w, IDC_ESCAPE_SEQUENCE), kChecked);
    Click(w, IDC_FIND_NEXT);
    EXPECT_EQ(LastFind(w).flags, 0x0105u);
    Click(w, IDC_REGEX); // off again: escape sequences enabled, still on
    EXPECT_EQ(State(w, IDC_ESCAPE_SEQUENCE), kEnabled | kChecked);
    EXPECT_EQ(State(w, IDC_BROWSE_REGEX), 0);

    Click(w, IDC_MOVE_TO_END);
    Click(w, IDC_SEARCH_ALL); // all documents on: move to start/end disabled, still on
    EXPECT_EQ(State(w, IDC_MOVE_TO_END), kChecked);
    Click(w, IDC_MOVE_TO_END);
    SetFocus(FindBox(w));
    Keys(w, u"<A-m>");
    EXPECT_EQ(State(w, IDC_MOVE_TO_END), kChecked);
    Click(w, IDC_FIND_NEXT);
    EXPECT_EQ(LastFind(w).flags, 0x8085u);
}

TEST_F(FindBarTest, SlashSearchesForwardAndEnterRecordsThePattern) {
    HostWindow& w = OpenWith(-1, false, u"one two one three one");
    w.model.ClearTrace();
    Keys(w, u"/");
    EXPECT_EQ(GetFocus(), EditOf(FindBox(w)));
    Keys(w, u"one<CR>");
    // Plain numbers are host commands, the others messages with their wParam, as Traffic writes
    // them. The order counts: the search request has to come last.
    const std::vector<std::string> expected = {"0x81a(0x2)", "4409", "0x81a(0x2)", "4187", "0x835(0x1) one"};
    EXPECT_EQ(Traffic(w), expected);
    EXPECT_EQ(FindFlag(w), 0x1u);
    // The pattern also stands at column 0, under the caret. The search passes over that one and
    // stops at the start of the next, at column 8.
    EXPECT_EQ(w.model.Caret(), (Position{8, 0}));
    EXPECT_EQ(GetFocus(), w.view());
    std::vector<std::uint8_t> history;
    ASSERT_TRUE(Binary(w, kFindScope, u"", u"Find", history));
    EXPECT_EQ(history, HistoryBytes({L"one"}));
    // The whole pattern is selected in the box, so the next typing replaces it.
    DWORD start = 7, end = 7;
    SendMessageW(FindBox(w), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    // At the host's next idle event the focus goes back to the view.
    w.model.ClearTrace();
    // Two idle events but one command: the move of the focus is carried out once and then
    // forgotten.
    w.Event(event::Idle);
    w.Event(event::Idle);
    EXPECT_EQ(Traffic(w), std::vector<std::string>{"4409"});
}

TEST_F(FindBarTest, QuestionMarkSearchesBackwardStartingOneCharacterLeft) {
    HostWindow& w = OpenWith(-1, false, u"one two one three one");
    // Column 12 lies just after the second "one", so a backward search must arrive at its start,
    // column 8.
    w.model.SetCaret(Position{12, 0});
    Keys(w, u"?");
    w.model.ClearTrace();
    Keys(w, u"one<CR>");
    // Unlike a forward search, this one sends 4157 right before the request, the step one
    // character to the left. The request's flags are 0, with the forward bit clear.
    const std::vector<std::string> expected = {"4409", "0x81a(0x2)", "4187", "4157", "0x835(0x0) one"};
    EXPECT_EQ(Traffic(w), expected);
    EXPECT_EQ(w.model.Caret(), (Position{8, 0}));
}

TEST_F(FindBarTest, ShiftAndFindPreviousTurnTheDirectionTheSearchWasStartedIn) {
    struct Case {
        const char* opener;
        const char* keys;
        bool forward;
    };
    const Case cases[] = {
        {"/", "x<CR>", true},  {"/", "x<S-CR>", false}, {"/", "x<F3>", true},  {"/", "x<S-F3>", false},
        {"?", "x<CR>", false}, {"?", "x<S-CR>", true},  {"?", "x<F3>", false}, {"?", "x<S-F3>", true},
    };
    HostWindow& w = OpenWith(-1, false, u"x x x");
    for (const Case& c : cases) {
        SetFocus(w.view());
        Keys(w, hostsim::FromUtf8(c.opener));
        SetWindowTextW(FindBox(w), L"");
        w.model.ClearTrace();
        Keys(w, hostsim::FromUtf8(c.keys));
        EXPECT_EQ(LastFind(w).flags & 1, c.forward ? 1u : 0u) << c.opener << c.keys;
        EXPECT_EQ(w.model.CountCommand(cmd::Left), c.forward ? 0u : 1u) << c.opener << c.keys;
    }
    // The buttons: after '?', Find Next goes towards the start.
    SetFocus(w.view());
    Keys(w, u"?<Esc>");
    Click(w, IDC_FIND_NEXT);
    EXPECT_EQ(LastFind(w).flags & 1, 0u);
    Click(w, IDC_FIND_PREVIOUS);
    EXPECT_EQ(LastFind(w).flags & 1, 1u);
}

TEST_F(FindBarTest, IncrementalTypingSearchesAtEachKeyAndADeletionStartsAgain) {
    HostWindow& w = OpenWith(-1, true, u"xx abc ab abc");
    Keys(w, u"/");
    w.model.ClearTrace();
    Keys(w, u"abc");
    // 0x21 is the forward bit plus 0x20, which marks a search made while typing.
    std::vector<std::string> expected = {"0x835(0x21) a", "0x835(0x21) ab", "0x835(0x21) abc"};
    EXPECT_EQ(Traffic(w), expected) << "no caret reset while the text grows";
    EXPECT_EQ(w.model.Caret(), (Position{3, 0}));
    EXPECT_EQ(w.model.Anchor(), (Position{6, 0}));
    EXPECT_EQ(FindFlag(w), 0x1u) << "stored without the incremental bit";
    std::vector<std::uint8_t> history;
    // The pattern is entered in the history only when Enter confirms it, which keeps a and ab, the
    // steps on the way to abc, out of the list.
    EXPECT_FALSE(Binary(w, kFindScope, u"", u"Find", history)) << "incremental searches record nothing";

    w.model.ClearTrace();
    // Moves the caret beyond the first two places where ab stands. Landing on column 3 after the
    // deletion shows that the search began at the remembered start point and not at the caret.
    w.model.SetCaret(Position{10, 0});
    Keys(w, u"<BS>");
    expected = {"0x812(0x2)", "0x835(0x21) ab"};
    EXPECT_EQ(Traffic(w), expected);
    EXPECT_EQ(w.model.Caret(), (Position{3, 0})) << "searched again from the start point";

    w.model.ClearTrace();
    Keys(w, u"<CR>");
    expected = {"4409", "0x81a(0x2)", "0x812(0x2)", "0x81a(0x2)", "4187", "0x835(0x1) ab"};
    EXPECT_EQ(Traffic(w), expected);
    ASSERT_TRUE(Binary(w, kFindScope, u"", u"Find", history));
    // The list holds ab, the pattern as Enter found it; the longer abc typed before the deletion
    // was never confirmed.
    EXPECT_EQ(history, HistoryBytes({L"ab"}));
}

TEST_F(FindBarTest, ClearingTheBoxDuringIncrementalSearchCancelsWithoutSearching) {
    HostWindow& w = OpenWith(-1, true, u"ab");
    Keys(w, u"/a");
    w.model.ClearTrace();
    Keys(w, u"<BS>");
    const std::vector<std::string> expected = {"0x812(0x2)", "4187", "4206"};
    EXPECT_EQ(Traffic(w), expected);
    // The one request is that of the typed a; deleting it adds none.
    EXPECT_EQ(w.model.findRequests.size(), 1u);
}

TEST_F(FindBarTest, AChoiceFromTheListRunsOneSearchWithIt) {
    struct Case {
        bool incremental;
        std::vector<std::string> traffic;
    };
    const Case cases[] = {
        {false, {"0x81a(0x2)", "4187", "0x835(0x1) alpha"}},
        // With incremental search on it starts again from the current match.
        {true, {"0x81a(0x2)", "0x812(0x2)", "0x81a(0x2)", "4187", "0x835(0x1) alpha"}},
    };
    for (const Case& c : cases) {
        HostWindow& w = Open([&](HostModel& m) {
            StoreBinary(m, kFindScope, u"", u"Find", HistoryBytes({L"beta", L"alpha"}));
            m.SetProfileNumber(kScopePluginSection, u"Zandrel", u"Incremental", c.incremental ? 1 : 0);
        });
        w.model.SetText(u"alpha beta alpha");
        EXPECT_EQ(Text(FindBox(w)), L"beta");
        Keys(w, u"/");
        w.model.ClearTrace();
        ChooseFromList(FindBox(w), 1);
        EXPECT_EQ(Traffic(w), c.traffic) << c.incremental;
        EXPECT_EQ(List(FindBox(w)), (std::vector<std::wstring>{L"alpha", L"beta"}));
        w.Event(event::FrameClose);
    }
}

TEST_F(FindBarTest, AChoiceFromTheCommandListOnlyPutsItInTheBox) {
    HostWindow& w = Open([](HostModel& m) {
        StoreBinary(m, kCommandScope, u"Zandrel", u"CommandLine", HistoryBytes({L"q", L"12"}));
    });
    Keys(w, u":");
    w.model.ClearTrace();
    ChooseFromList(CommandBox(w), 1);
    // Traffic leaves out profile and status messages, so an empty list means that neither a
    // command nor a search went to the host.
    EXPECT_EQ(Traffic(w), std::vector<std::string>{});
    EXPECT_EQ(Text(CommandBox(w)), L"12");
}

TEST_F(FindBarTest, TheHistoriesSurviveClosingAndReopeningTheBar) {
    HostWindow& w = OpenWith(-1, false, u"one two");
    Keys(w, u"/two<CR>");
    Keys(w, u"/one<CR>");
    Keys(w, u":new<CR>");
    ASSERT_TRUE(w.CloseBarByUser());
    // Toolbar answers null once no bar is open. What is read after the command below therefore
    // comes from new controls filled from the stored lists.
    EXPECT_EQ(Toolbar(w), nullptr);
    w.Command();
    ASSERT_NE(Toolbar(w), nullptr);
    EXPECT_EQ(Text(FindBox(w)), L"one");
    EXPECT_EQ(List(FindBox(w)), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(Text(CommandBox(w)), L"new");
    EXPECT_EQ(List(CommandBox(w)), std::vector<std::wstring>{L"new"});
}

TEST_F(FindBarTest, TheSameOrAnEmptyPatternAddsNoEntryButTheListIsSavedAgain) {
    HostWindow& w = OpenWith(-1, false, u"One one");
    for (const char16_t* keys : {u"/one<CR>", u"/One<CR>", u"/one<CR>"})
        Keys(w, keys);
    EXPECT_EQ(List(FindBox(w)), (std::vector<std::wstring>{L"one", L"One"}));
    w.model.profile.erase({kFindScope, u"", u"Find"});
    Keys(w, u"/");
    SetWindowTextW(FindBox(w), L"");
    w.model.ClearTrace();
    Keys(w, u"<CR>");
    EXPECT_EQ(w.model.findRequests.size(), 3u) << "an empty pattern is not searched for";
    std::vector<std::uint8_t> history;
    ASSERT_TRUE(Binary(w, kFindScope, u"", u"Find", history));
    EXPECT_EQ(history, HistoryBytes({L"one", L"One"}));
}

TEST_F(FindBarTest, ADamagedStoredListKeepsTheEntriesBeforeTheDamage) {
    std::vector<std::uint8_t> damaged = HistoryBytes({L"first", L"second", L"third"});
    // The text of third takes 10 bytes; 7 are left while its length still says 5 units. The two
    // entries before it are complete.
    damaged.resize(damaged.size() - 3); // the last entry runs past the value
    HostWindow& w = Open([&](HostModel& m) { StoreBinary(m, kFindScope, u"", u"Find", damaged); });
    EXPECT_EQ(List(FindBox(w)), (std::vector<std::wstring>{L"first", L"second"}));
    EXPECT_EQ(Text(FindBox(w)), L"first");

    std::vector<std::uint8_t> wrong = HistoryBytes({L"x"});
    // This byte belongs to the signature. The count and the item stay intact, but the list is
    // refused as a whole.
    wrong[0] = 1;
    HostWindow& v = Open([&](HostModel& m) { StoreBinary(m, kFindScope, u"", u"Find", wrong); });
    EXPECT_TRUE(List(FindBox(v)).empty());
    EXPECT_EQ(Text(FindBox(v)), L"");
}

TEST_F(FindBarTest, TheListOpensAsWideAsItsWidestEntryUpTo600Pixels) {
    HostWindow& none = OpenWith(-1, false);
    EXPECT_EQ(SendMessageW(FindBox(none), CB_GETDROPPEDWIDTH, 0, 0), 200) << "the box's own width";
    const std::wstring wide(1000, L'W');
    HostWindow& w = Open([&](HostModel& m) {
        StoreBinary(m, kFindScope, u"", u"Find", HistoryBytes({L"ab", wide}));
        StoreBinary(m, kCommandScope, u"Zandrel", u"CommandLine", HistoryBytes({L"q"}));
    });
    EXPECT_EQ(SendMessageW(FindBox(w), CB_GETDROPPEDWIDTH, 0, 0), 600);
    const LRESULT narrow = SendMessageW(CommandBox(w), CB_GETDROPPEDWIDTH, 0, 0);
    EXPECT_EQ(narrow, 200) << "a short entry opens no wider than the box";

    // In between: the entry's width in the box's font, plus 24.
    const std::wstring middle(30, L'W');
    HostWindow& m = Open([&](HostModel& model) {
        StoreBinary(model, kFindScope, u"", u"Find", HistoryBytes({L"a", middle}));
    });
    const HWND box = FindBox(m);
    HDC dc = GetDC(box);
    // The width depends on the font, so the box's own one is selected for the measurement. The old
    // object goes back in before the device context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, middle.c_str(), static_cast<int>(middle.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    // These two make sure that neither the lower bound of 200 nor the cap of 600 decides the
    // width, so that the last line tests the sum itself.
    ASSERT_GT(size.cx + 24, 200);
    ASSERT_LT(size.cx + 24, 600);
    EXPECT_EQ(SendMessageW(box, CB_GETDROPPEDWIDTH, 0, 0), size.cx + 24);
}

TEST_F(FindBarTest, ASearchInVisualModeSelectsFromTheOldStartToTheMatch) {
    HostWindow& w = OpenWith(-1, false, u"ab one");
    Keys(w, u"v/one<CR>");
    EXPECT_EQ(w.model.Anchor(), (Position{0, 0}));
    // The match covers columns 3 to 6. The selection takes it in, so the caret stands at its end,
    // where a search outside visual mode leaves it at the start of the match.
    EXPECT_EQ(w.model.Caret(), (Position{6, 0}));
}

TEST_F(FindBarTest, WithoutAnEngineASearchGoesForward) {
    HostWindow& w =
        Open([](HostModel& m) { m.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 0); });
    w.model.SetText(u"a b a");
    ASSERT_TRUE(w.ShowBarByUser());
    SetWindowTextW(FindBox(w), L"b");
    Click(w, IDC_FIND_NEXT);
    EXPECT_EQ(LastFind(w).flags, 0x1u);
    Click(w, IDC_FIND_PREVIOUS);
    EXPECT_EQ(LastFind(w).flags, 0x0u);
    EXPECT_TRUE(w.model.unknown.empty());
}

// --- the regular-expression piece menu ---

TEST_F(FindBarTest, ThePieceMenuAddsThePieceToTheFindBox) {
    struct Case {
        const char* what;
        int downs;
        std::wstring text;
        bool help;
    };
    const Case cases[] = {
        {"$", 2, L"abc$", false},      {"^ goes first", 1, L"^abc", false},
        {"\\d", 20, L"abc\\d", false}, {"a single backslash", 25, L"abc\\", false},
        {"help", 26, L"abc", true},    {"dismissed", 0, L"abc", false},
    };
    HostWindow& w = OpenWith(0x0100, false);
    RECT button{};
    SendMessageW(Toolbar(w), TB_GETRECT, IDC_BROWSE_REGEX, reinterpret_cast<LPARAM>(&button));
    POINT under{button.left, button.bottom};
    ClientToScreen(Toolbar(w), &under);
    for (const Case& c : cases) {
        SetWindowTextW(FindBox(w), L"abc");
        SendMessageW(FindBox(w), CB_SETEDITSEL, 0, MAKELPARAM(1, 1)); // the caret does not matter
        w.model.helpTopics.clear();
        {
            MenuAnswer answer(c.downs);
            Click(w, IDC_BROWSE_REGEX);
            EXPECT_TRUE(answer.opened()) << c.what;
            EXPECT_EQ(answer.rect().left, under.x) << c.what;
            EXPECT_EQ(answer.rect().top, under.y) << c.what;
        }
        EXPECT_EQ(Text(FindBox(w)), c.text) << c.what;
        EXPECT_EQ(w.model.helpTopics,
                  c.help ? std::vector<std::u16string>{u"howto/search/search_regexp_syntax.htm"}
                         : std::vector<std::u16string>{})
            << c.what;
    }
    // Alt+. opens the same menu, and an empty box takes the piece as its text.
    SetWindowTextW(FindBox(w), L"");
    SetFocus(FindBox(w));
    {
        MenuAnswer answer(3);
        Keys(w, u"<A-.>");
        EXPECT_TRUE(answer.opened());
        EXPECT_EQ(answer.rect().left, under.x);
    }
    EXPECT_EQ(Text(FindBox(w)), L".");
}

TEST_F(FindBarTest, ThePieceMenuStaysShutWhileRegularExpressionsAreOff) {
    HostWindow& w = OpenWith(0, false);
    SetWindowTextW(FindBox(w), L"abc");
    SetFocus(FindBox(w));
    MenuAnswer answer(1);
    Keys(w, u"<A-.>");
    Click(w, IDC_BROWSE_REGEX);
    BarCommand(w, IDC_BROWSE_REGEX);
    EXPECT_FALSE(answer.opened());
    EXPECT_EQ(Text(FindBox(w)), L"abc");
}

} // namespace
} // namespace zandrel::wine
