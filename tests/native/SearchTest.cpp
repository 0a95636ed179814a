// The find bar's searches against the stand-in host: direction, the flag
// word and its storing, where a search starts, incremental searches, the
// history, and VISUAL mode growing the selection to the match.
#include <gtest/gtest.h>

#include <cstdio>

#include "FakeBox.h"
#include "findbar/Search.h"
#include "hostsim/native/ModelPlatform.h"
#include "settings/ProfileStore.h"

namespace zandrel::testing {
namespace {

using namespace host;
using findbar::EngineView;

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.SetText(u"one two\r\ntwo one\r\nthree two");
        host.SetCaret(Position{0, 0});
    }
    void TearDown() override { EXPECT_TRUE(host.unknown.empty()); }

    // The host traffic, one entry per message: "4187" for a host command,
    // "find(flags) text" for HM_FIND, the number for any other message.
    std::vector<std::string> Traffic() const {
        std::vector<std::string> out;
        char line[64];
        for (const auto& e : host.trace) {
            if (e.msg == HM_EXEC_COMMAND)
                std::snprintf(line, sizeof line, "%u", static_cast<unsigned>(e.wParam));
            else if (e.msg == HM_FIND)
                std::snprintf(line, sizeof line, "find(0x%x) ", static_cast<unsigned>(e.wParam));
            else
                std::snprintf(line, sizeof line, "0x%x", static_cast<unsigned>(e.msg));
            out.push_back(line + (e.msg == HM_FIND ? hostsim::ToUtf8(e.text) : std::string()));
        }
        return out;
    }
    std::uint32_t StoredFlags() {
        return settings::ReadNumber(port, kScopeGlobal, nullptr, u"FindFlag", 0xDEAD);
    }

    hostsim::HostModel host;
    hostsim::ModelPort port{host};
    history::HistoryList list{port, history::HistoryKey{kScopeGlobal, u"", u"Find"}};
    VimOptions shared;
    findbar::Search search{port, list, shared};
    FakeBox box;
};

TEST_F(SearchTest, ACompleteSearchStoresTheFlagsRecordsThePatternAndFinds) {
    box.text = u"two";
    search.Find(&box, true, false, EngineView{true, true, false});
    // The list was never read: before it is saved, the stored value is read
    // (there is none), and the profile checked to give back what is
    // written (a number written, read back, its section erased).
    const std::vector<std::string> expected = {"0x855", "0x81a", "4187",  "0x856",        "0x855",
                                               "0x856", "0x855", "0x855", "find(0x1) two"};
    EXPECT_EQ(Traffic(), expected);
    EXPECT_EQ(StoredFlags(), 0x1u);
    EXPECT_EQ(box.items, std::vector<std::u16string>{u"two"});
    EXPECT_TRUE(box.wholeSelected) << "the next typing replaces the pattern";
    EXPECT_EQ(host.SelectionStart(), (Position{4, 0}));
    EXPECT_EQ(host.SelectionEnd(), (Position{7, 0}));
    EXPECT_TRUE(search.TakeRefocus());
    EXPECT_FALSE(search.TakeRefocus());
}

// The "/ register of set vim: the pattern of the last complete search; the
// text typed so far of an incremental one is no search yet.
TEST_F(SearchTest, ACompleteSearchLeavesItsPatternForTheSlashRegister) {
    std::u16string pattern = u"before";
    search.RememberPatternIn(&pattern);
    box.text = u"tw";
    search.Find(&box, true, true, EngineView{true, true, false});
    EXPECT_EQ(hostsim::ToUtf8(pattern), "before");
    box.text = u"two";
    search.Find(&box, true, false, EngineView{true, true, false});
    EXPECT_EQ(hostsim::ToUtf8(pattern), "two");
}

TEST_F(SearchTest, TheDirectionFollowsTheKeyThatStartedTheSearch) {
    struct Case {
        const char* what;
        EngineView engine;
        bool next;
        bool forward;
    };
    // Next keeps the direction of the engine's last search and previous turns it round, so
    // previous after ? goes forward. Without an engine its direction is ignored: the second field
    // is false in both of those rows, yet next still goes forward.
    const Case cases[] = {
        {"/ then next", {true, true, false}, true, true},
        {"/ then previous", {true, true, false}, false, false},
        {"? then next", {true, false, false}, true, false},
        {"? then previous", {true, false, false}, false, true},
        {"no engine, next", {false, false, false}, true, true},
        {"no engine, previous", {false, false, false}, false, false},
    };
    for (const Case& c : cases) {
        // Every pass starts from the same place, since the search before it moved the caret, and
        // the trace is cleared so that a step left from an earlier pass is not counted.
        host.SetCaret(Position{0, 1});
        host.ClearTrace();
        box.text = u"two";
        search.Find(&box, c.next, false, c.engine);
        const auto commands = host.Commands();
        const bool steppedLeft = std::find(commands.begin(), commands.end(), cmd::Left) != commands.end();
        EXPECT_EQ(!steppedLeft, c.forward) << c.what << ": a backward search steps left first";
        // Stops the test here if no request was made, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(host.findRequests.empty()) << c.what;
        EXPECT_EQ(host.findRequests.back().flags & 0x1, c.forward ? 1u : 0u) << c.what;
    }
}

TEST_F(SearchTest, TheOptionsAndTheKeptBitsMakeTheFlags) {
    // Has to be in the profile before LoadFindFlags, which takes the options from it.
    settings::WriteNumber(port, kScopeGlobal, nullptr, u"FindFlag", 0x01008100);
    search.LoadFindFlags();
    EXPECT_TRUE(search.option(findbar::kSearchAllDocuments));
    EXPECT_TRUE(search.option(findbar::kUseRegularExpressions));
    EXPECT_FALSE(search.option(findbar::kMatchCase));
    search.SetOption(findbar::kUseRegularExpressions, false);
    search.SetOption(findbar::kSearchOnlyWord, true);
    box.text = u"two";
    search.Find(&box, true, false, EngineView{true, true, false});
    // From 0x01008100, turning regular expressions off removes 0x100, whole word adds 0x40 and the
    // forward direction adds 0x1. The remaining 0x01008000 passes through untouched, giving
    // 0x01008041.
    EXPECT_EQ(StoredFlags(), 0x01008041u);
    EXPECT_EQ(host.findRequests.back().flags, 0x01008041u);
}

// ignorecase, smartcase and wrapscan are the bits of match case and move
// to start/end: the request, and the stored flags, which keep the option
// itself (smartcase asks for match case in the request only).
TEST_F(SearchTest, TheSharedOptionsGiveTheMatchCaseAndWrapBits) {
    struct Case {
        bool ignoreCase, smartCase, wrapScan;
        bool regex;
        const char16_t* pattern;
        std::uint32_t request, stored;
    };
    const Case cases[] = {
        {true, false, true, false, u"two", 0x1, 0x1},
        {true, false, true, false, u"Two", 0x1, 0x1},
        {false, false, true, false, u"two", 0x3, 0x3},
        {true, true, true, false, u"two", 0x1, 0x1},
        {true, true, true, false, u"Two", 0x3, 0x1}, // smartcase: a capital matches case
        {true, true, true, false, u"\u00e9t\u00e9", 0x1, 0x1},
        {true, true, true, false, u"\u00c9T", 0x3, 0x1},   // a Latin capital counts
        {true, true, true, true, u"\\Stwo", 0x101, 0x101}, // \S is a class, no capital
        {true, true, true, true, u"T\\w", 0x103, 0x101},
        {false, true, true, false, u"Two", 0x3, 0x3},
        {true, false, false, false, u"two", 0x81, 0x81}, // nowrapscan: move to start/end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hostsim::ToUtf8(c.pattern));
        shared.ignoreCase = c.ignoreCase;
        shared.smartCase = c.smartCase;
        shared.wrapScan = c.wrapScan;
        search.SetOption(findbar::kUseRegularExpressions, c.regex);
        EXPECT_EQ(search.option(findbar::kMatchCase), !c.ignoreCase);
        EXPECT_EQ(search.option(findbar::kMoveToStartEnd), !c.wrapScan);
        box.text = c.pattern;
        search.Find(&box, true, false, EngineView{true, true, false});
        ASSERT_FALSE(host.findRequests.empty());
        EXPECT_EQ(host.findRequests.back().flags, c.request);
        EXPECT_EQ(StoredFlags(), c.stored);
    }
}

// The stored find flags give the shared options their values when a bar
// starts, until :set or a button sets them: then they stay as set.
TEST_F(SearchTest, StoredFlagsLoadTheSharedOptionsUntilTheyAreSet) {
    settings::WriteNumber(port, kScopeGlobal, nullptr, u"FindFlag", 0x82);
    search.LoadFindFlags();
    EXPECT_FALSE(shared.ignoreCase);
    EXPECT_FALSE(shared.wrapScan);
    shared.ignoreCase = true; // what :set ignorecase does
    shared.storedSearchOptionsSet |= kIgnoreCaseSet;
    search.SetOption(findbar::kIncrementalSearch, true); // the button
    EXPECT_TRUE(shared.incSearch);
    settings::WriteNumber(port, kScopeGlobal, nullptr, u"FindFlag", 0x2);
    search.LoadFindFlags();
    search.LoadOption(findbar::kIncrementalSearch, false);
    EXPECT_TRUE(shared.ignoreCase) << "set: the stored match case does not change it";
    EXPECT_TRUE(shared.incSearch) << "set by its button";
    EXPECT_TRUE(shared.wrapScan) << "never set: the stored flags still give it";
}

TEST_F(SearchTest, AnIncrementalSearchGoesOnWhileThePatternGrowsAndStartsAgainOtherwise) {
    host.SetCaret(Position{0, 1});
    search.Reset();
    box.text = u"t";
    search.Find(&box, true, true, EngineView{true, true, false});
    // 0x21 is the forward bit 0x1 plus the incremental bit 0x20; the stored word keeps only the
    // 0x1.
    EXPECT_EQ(host.findRequests.back().flags, 0x21u) << "the incremental bit goes with the request only";
    EXPECT_EQ(StoredFlags(), 0x1u);
    EXPECT_FALSE(box.wholeSelected) << "the caret stays at the end of what is typed";
    EXPECT_TRUE(box.items.empty()) << "nothing is recorded while typing";
    EXPECT_FALSE(search.TakeRefocus());

    struct Step {
        const char16_t* text;
        bool restarts; // the caret goes back to the search start first
    };
    // "tw" extends "t" and "two" extends "tw", so those searches go on from where they are. "on"
    // does not begin with "two", so the caret first returns to the start point; "one" then extends
    // "on" and goes on again.
    for (const Step& s : {Step{u"tw", false}, Step{u"two", false}, Step{u"on", true}, Step{u"one", false}}) {
        host.ClearTrace();
        box.text = s.text;
        search.Find(&box, true, true, EngineView{true, true, false});
        EXPECT_EQ(host.Count(HM_SET_CARET_POS), s.restarts ? 1u : 0u) << hostsim::ToUtf8(s.text);
        EXPECT_EQ(host.findRequests.back().pattern, s.text);
    }
    EXPECT_EQ(host.SelectionStart(), (Position{4, 1})) << "\"one\" after the start point";

    // Emptying the pattern drops the selection and the highlight, and no find request goes out.
    host.ClearTrace();
    box.text = u"";
    search.Find(&box, true, true, EngineView{true, true, false});
    EXPECT_EQ(host.Commands(), (std::vector<std::uint32_t>{cmd::CancelSelection, cmd::ClearSearchHighlight}));
    EXPECT_EQ(host.Count(HM_FIND), 0u);
}

TEST_F(SearchTest, EnterWithIncrementalSearchOnSearchesAgainFromTheStartOfTheMatch) {
    for (const bool incremental : {true, false}) {
        search.SetOption(findbar::kIncrementalSearch, incremental);
        // Set again for each pass, because the search in the pass before may have moved the
        // selection.
        host.SetSelection(Position{4, 0}, Position{7, 0}); // "two", found while typing
        host.ClearTrace();
        box.text = u"two";
        search.FindFromBox(&box, true, EngineView{true, true, false});
        const std::vector<std::string> start = {"0x81a", "0x812"};
        const std::vector<std::string> traffic = Traffic();
        // The comparison must be true with the option on and false with it off, so one line checks
        // both passes. It reads the first two messages, so the traffic must hold at least that
        // many.
        EXPECT_EQ(std::vector<std::string>(traffic.begin(), traffic.begin() + 2) == start, incremental)
            << "the caret goes to the match's start first only with incremental search on";
        EXPECT_EQ(host.findRequests.back().pattern, u"two");
    }
}

TEST_F(SearchTest, InVisualModeTheSelectionGrowsFromWhereItStartedToTheMatch) {
    host.SetCaret(Position{1, 0});
    box.text = u"three";
    search.Find(&box, true, false, EngineView{true, true, true});
    EXPECT_EQ(host.Anchor(), (Position{1, 0}));
    EXPECT_EQ(host.Caret(), (Position{5, 2}));
}

// A null box is accepted by both entry points, which must return before any message reaches the
// host.
TEST_F(SearchTest, WithoutABoxNothingIsSent) {
    search.Find(nullptr, true, false, EngineView{true, true, false});
    search.FindFromBox(nullptr, true, EngineView{});
    EXPECT_TRUE(host.trace.empty());
}

} // namespace
} // namespace zandrel::testing
