// The exports, the frame registry and the order of events, through the real DLL.
#include "ShellSupport.h"
#include "WineHost.h"

#include "host/HostMessages.h"

namespace zandrel::wine {
namespace {

using namespace host;

// Asked without any window or frame, so these answers cannot depend on one.
TEST_F(PluginTest, ResourceIdsAreFixedWhateverTheState) {
    EXPECT_EQ(ThePlugin().getMenuTextID(), 3u);
    EXPECT_EQ(ThePlugin().getStatusMessageID(), 4u);
    EXPECT_EQ(ThePlugin().getBitmapID(), 101u);
}

TEST_F(PluginTest, BeforeFirstCreateNothingHasAFrame) {
    auto& w = NewWindow();
    // 7 is neither TRUE nor FALSE: finding it unchanged proves that a failed query writes nothing.
    BOOL checked = 7;
    EXPECT_FALSE(w.QueryStatus(&checked));
    EXPECT_EQ(checked, 7);
    EXPECT_EQ(w.OfferMessage(w.view(), WM_KEYDOWN, 'J', 0), 0);
    w.Event(event::FrameCreate); // ignored: no registry yet
    EXPECT_FALSE(w.QueryStatus(&checked));
}

TEST_F(PluginTest, AnOldHostGetsItsFrameWithTheFirstCreate) {
    BoxAnswerer ok(IDOK); // a host below 7000 is told it is too old
    struct Case {
        std::uint32_t version;
        bool frame;
    };
    // The two versions lie on either side of the limit: 4999 has its frame right after
    // first-create, while 5000 still has none at that point.
    for (const Case c : {Case{4999, true}, Case{5000, false}}) {
        auto& w = NewWindow();
        w.model.version = c.version;
        w.Event(event::FirstCreate, 0x10042);
        BOOL checked = 7;
        EXPECT_EQ(w.QueryStatus(&checked) != FALSE, c.frame) << c.version;
        // Ends this case's registry, so the next version starts without any frame.
        w.Event(event::CloseAll);
    }
}

TEST_F(PluginTest, OpenStartupGivesAnEngineInNormalModeThatFlipsTheToggleOnce) {
    auto& w = NewWindow();
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    // Starting from insert, one toggle ends in overwrite and a second would undo it, hence the
    // check of both the count and the state.
    w.model.overwrite = false;
    w.Event(event::FirstCreate, 1);
    w.Event(event::FrameCreate);
    EXPECT_EQ(hostsim::ToUtf8(w.model.status), "-- NORMAL --\t\t");
    EXPECT_EQ(w.model.CountCommand(cmd::ToggleOverwrite), 1u);
    EXPECT_TRUE(w.model.overwrite);
}

TEST_F(PluginTest, AfterCloseAllEveryEventButFirstCreateIsIgnored) {
    auto& w = NewWindow();
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    w.Event(event::FirstCreate, 1);
    w.Event(event::FrameCreate);
    w.Event(event::CloseAll);
    // Cleared after close-all, so that any message to the host from the events below would show.
    w.model.ClearTrace();
    w.Event(event::FrameCreate);
    w.Event(event::Refresh);
    w.Command();
    BOOL checked = 0;
    EXPECT_FALSE(w.QueryStatus(&checked));
    EXPECT_TRUE(w.model.trace.empty());
}

TEST_F(PluginTest, KeysReachTheEngineOfTheirWindowOnly) {
    auto& a = NewWindow();
    auto& b = NewWindow();
    a.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    a.Event(event::FirstCreate, 1);
    a.Event(event::FrameCreate);
    // The first-create sent through window a serves b too; b only needs its own frame-create.
    b.Event(event::FrameCreate);
    // b has a frame but no engine: its keys pass to the host.
    EXPECT_EQ(b.OfferMessage(b.view(), WM_KEYDOWN, 'J', 0x00240001), 0);
    // Removes what b's own events left, so the empty trace at the end speaks only of the key sent
    // to a.
    b.model.ClearTrace();
    hostsim::SetModifiers(false, false, false);
    // An answer of 1 means the engine took the key, 0 that the host keeps it. The q waits for its
    // next key and shows between the status line's tabs.
    EXPECT_EQ(a.OfferMessage(a.view(), WM_KEYDOWN, 'Q', 0x00100001), 1); // q stays pending
    EXPECT_EQ(hostsim::ToUtf8(a.model.status), "-- NORMAL --\tq\t");
    EXPECT_TRUE(b.model.trace.empty());
}

} // namespace
} // namespace zandrel::wine
