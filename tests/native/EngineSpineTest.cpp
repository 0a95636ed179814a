// The engine object: construction, modes, the overwrite toggle and the status line.
#include "TestHost.h"

namespace zandrel::testing {
namespace {

using namespace host;

class EngineSpine : public EngineTest {};

TEST_F(EngineSpine, ConstructionEntersNormalAndSwitchesTheOverwriteToggleOnOnce) {
    Load(u"abc");
    // Set before the engine is built, because construction enters NORMAL and compares the toggle
    // with what that mode wants; off here, it costs exactly one command.
    host.overwrite = false;
    vi = std::make_unique<EmulationVI>(session, port);
    EXPECT_EQ(vi->mode(), ModeNormal);
    EXPECT_TRUE(host.overwrite);
    EXPECT_EQ(host.CountCommand(cmd::ToggleOverwrite), 1u);
    EXPECT_EQ(host.CountCommand(cmd::CancelSelection), 1u);
    EXPECT_EQ(host.Count(HM_SET_STATUS), 1u);
    EXPECT_EQ(Utf8(host.status), "-- NORMAL --\t\t");
}

TEST_F(EngineSpine, ConstructionWithTheToggleAlreadyOnSendsNoToggle) {
    Load(u"abc");
    host.overwrite = true;
    vi = std::make_unique<EmulationVI>(session, port);
    // The command flips the state rather than setting it, so an unneeded one would switch
    // overwrite off.
    EXPECT_EQ(host.CountCommand(cmd::ToggleOverwrite), 0u);
    EXPECT_TRUE(host.overwrite);
}

TEST_F(EngineSpine, ConstructionWithASelectionShowsItsSizeAndTheTrafficIsInOrder) {
    Load(u"ab^cd|e");
    vi = std::make_unique<EmulationVI>(session, port);
    // 4187 cancels the host's selection on entering NORMAL, so the status
    // line that follows shows no size.
    EXPECT_EQ(Utf8(host.status), "-- NORMAL --\t\t");
    std::vector<std::uint32_t> msgs;
    for (const auto& e : host.trace)
        msgs.push_back(e.msg);
    // The cancel has to come before the two selection reads: the status line then finds both ends
    // equal and leaves the size out. The query precedes the toggle because its answer decides
    // whether one is sent.
    const std::vector<std::uint32_t> expected = {HM_EXEC_COMMAND /*4187*/, HM_QUERY_STATUS,
                                                 HM_EXEC_COMMAND /*4142*/, HM_GET_SEL_START,
                                                 HM_GET_SEL_END,           HM_SET_STATUS};
    EXPECT_EQ(msgs, expected);
}

TEST_F(EngineSpine, SetModeToTheCurrentModeSendsNothing) {
    Start(u"abc");
    // Drops the traffic of the start-up, so an empty trace speaks for SetMode alone.
    host.ClearTrace();
    vi->SetMode(ModeNormal);
    EXPECT_TRUE(host.trace.empty());
}

TEST_F(EngineSpine, ModesSetTheToggleTheirWay) {
    struct Case {
        Mode mode;
        bool overwrite;
        const char* text;
    };
    // The order matters: each mode differs from the one before, starting from NORMAL, as setting
    // the current mode does nothing. The wanted toggle also alternates, so each step has to flip
    // it.
    const Case cases[] = {{ModeInsert, false, "-- INSERT --"},
                          {ModeReplace, true, "-- REPLACE --"},
                          {ModeVisual, false, "-- VISUAL --"},
                          {ModeNormal, true, "-- NORMAL --"}};
    Start(u"abc");
    for (const Case& c : cases) {
        vi->SetMode(c.mode);
        EXPECT_EQ(vi->mode(), c.mode);
        EXPECT_EQ(host.overwrite, c.overwrite) << c.text;
        EXPECT_EQ(Utf8(vi->StatusText()), std::string(c.text) + "\t\t");
    }
}

TEST_F(EngineSpine, EnteringInsertAnchorsTheInsertionAndLeavingSetsItsEnd) {
    Start(u"ab|cd");
    vi->SetMode(ModeInsert);
    EXPECT_EQ(vi->insertionStart(), (Position{2, 0}));
    // Moves the caret after entry, so that start (column 2) and end (column 4) show when each was
    // taken.
    host.SetCaret(Position{4, 0});
    vi->ReturnToNormal();
    EXPECT_EQ(vi->insertionEnd(), (Position{4, 0}));
    EXPECT_EQ(vi->mode(), ModeNormal);
}

TEST_F(EngineSpine, ReturnToNormalLeavesTheOldModeThenEntersNormal) {
    Start(u"abc");
    vi->SetMode(ModeInsert);
    host.ClearTrace();
    vi->ReturnToNormal();
    // exit of INSERT (selection start), ModeNone's overwrite sync, NORMAL's 4187 and sync.
    EXPECT_EQ(host.CountCommand(cmd::CancelSelection), 1u);
    // Two syncs run but only one flips the toggle, from INSERT's off to NORMAL's on; the other
    // finds it as wanted.
    EXPECT_EQ(host.CountCommand(cmd::ToggleOverwrite), 1u);
    EXPECT_TRUE(host.overwrite);
}

TEST_F(EngineSpine, StatusTextShowsPendingKeysAndTheSelectionSize) {
    struct Case {
        Position anchor, caret;
        const char* size;
    };
    // The size is signed columns from anchor to caret, then lines counted inclusively: {2, 5} to
    // {4, 7} gives 4 - 2 = 2 and 7 - 5 + 1 = 3. An empty selection gives no text, not "(0, 1)".
    const Case cases[] = {{{2, 5}, {4, 7}, "(2, 3)"}, {{6, 5}, {1, 6}, "(-5, 2)"}, {{3, 1}, {3, 1}, ""}};
    Start(
        u"0123456789\n0123456789\n0123456789\n0123456789\n0123456789\n0123456789\n0123456789\n0123456789\n");
    for (const Case& c : cases) {
        host.SetSelection(c.anchor, c.caret);
        EXPECT_EQ(Utf8(vi->StatusText()), std::string("-- NORMAL --\t\t") + c.size);
    }
}

TEST_F(EngineSpine, DestroyingAnEngineInInsertSendsNothing) {
    Start(u"abc");
    vi->SetMode(ModeInsert);
    host.ClearTrace();
    vi.reset();
    // Unlike ReturnToNormal, destruction does not restore the toggle: it stays off, as INSERT left
    // it.
    EXPECT_TRUE(host.trace.empty());
    EXPECT_FALSE(host.overwrite);
}

} // namespace
} // namespace zandrel::testing
