// Motions typed into the real DLL: the caret and the status line the host
// sees after each key.
#include "WineHost.h"

#include "host/HostMessages.h"

namespace zandrel::wine {
namespace {

using namespace host;

using MotionsWineTest = PluginTest;

TEST_F(MotionsWineTest, ASequenceOfMotionsMovesTheCaretAndShowsTheStatusLine) {
    hostsim::HostWindow& w = WindowWithEngine(u"alpha beta gamma\r\n  second line here\r\nthird");
    ASSERT_EQ(hostsim::ToUtf8(w.model.status), "-- NORMAL --\t\t");
    struct Step {
        const char16_t* keys;
        Position caret;
        const char* status;
    };
    const Step steps[] = {
        {u"w", {6, 0}, "-- NORMAL --\t\t"},
        {u"e", {9, 0}, "-- NORMAL --\t\t"},
        {u"j", {9, 1}, "-- NORMAL --\t\t"},
        {u"$", {18, 1}, "-- NORMAL --\t\t"},
        {u"b", {14, 1}, "-- NORMAL --\t\t"},
        {u"^", {2, 1}, "-- NORMAL --\t\t"},
        {u"2", {2, 1}, "-- NORMAL --\t2\t"}, // a count waits, shown
        {u"w", {14, 1}, "-- NORMAL --\t\t"},
        {u"k", {14, 0}, "-- NORMAL --\t\t"},
        {u"0", {0, 0}, "-- NORMAL --\t\t"},
        {u"G", {5, 2}, "-- NORMAL --\t\t"},
        {u"<S-Left><S-Left>", {3, 2}, "-- NORMAL --\t\t(2, 1)"}, // Shift selects in NORMAL
        {u"<Esc>", {3, 2}, "-- NORMAL --\t\t"},
        {u"gg", {0, 0}, "-- NORMAL --\t\t"},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(w.PressKeys(s.keys));
        EXPECT_EQ(w.model.Caret(), s.caret) << hostsim::ToUtf8(s.keys);
        EXPECT_EQ(hostsim::ToUtf8(w.model.status), s.status) << hostsim::ToUtf8(s.keys);
    }
    EXPECT_EQ(w.model.Text(), u"alpha beta gamma\r\n  second line here\r\nthird");
    EXPECT_TRUE(w.model.unknown.empty());
}

TEST_F(MotionsWineTest, AKeyLeftToTheHostStillRefreshesTheStatusLine) {
    hostsim::HostWindow& w = WindowWithEngine(u"one\r\ntwo");
    w.PressKeys(u"j$");
    w.model.ClearTrace();
    w.PressKeys(u"<C-Home>"); // no motion: the host goes to the start of the document
    EXPECT_EQ(w.model.Caret(), (Position{0, 0}));
    EXPECT_EQ(w.model.Count(HM_SET_STATUS), 1u);
    w.PressKeys(u"j");
    EXPECT_EQ(w.model.Caret(), (Position{0, 1}));
}

} // namespace
} // namespace zandrel::wine
