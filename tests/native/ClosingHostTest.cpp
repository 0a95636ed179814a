// A host that closes the window inside the host commands that may close it
// (4116 to 4119): the frame closes its port and lets go of its engine in the
// middle of the key, as the shell does on the frame-close event, and the key
// must send nothing after the close. The engine stays alive until the key
// returns, as the shell's key routing keeps it.
#include "TestHost.h"
#include "cmdline/ExCommands.h"

namespace zandrel::testing {
namespace {

using namespace host;

class ClosingHost : public EngineTest {
protected:
    // A fresh frame on the marked document: its own port and engine, with
    // the host's closing switch on.
    void OpenClosing(const std::u16string& marked) {
        Load(marked);
        host.windowClosed = false;
        host.faults.closeWindowOnQuit = true;
        vi.reset();
        framePort = std::make_unique<ModelPort>(host);
        vi = std::make_unique<EmulationVI>(session, *framePort);
        host.onCloseWindow = [this] {
            framePort->Close();
            released = std::move(vi);
        };
        host.ClearTrace();
    }
    // Presses the keys until the window has closed; whether the last key was consumed.
    bool PressUntilClosed(const std::u16string& keys) {
        std::vector<hostsim::KeyStroke> strokes;
        EXPECT_TRUE(hostsim::ParseKeys(keys, strokes));
        bool consumed = false;
        for (const auto& k : strokes) {
            if (!vi) break;
            EmulationVI& engine = *vi;
            consumed = hostsim::PressKey(engine, host, k);
            released.reset(); // the key is done: the engine goes now
        }
        return consumed;
    }
    std::unique_ptr<ModelPort> framePort;
    std::unique_ptr<EmulationVI> released;
};

TEST_F(ClosingHost, ZZInEveryFormSendsNothingAfterTheClose) {
    for (const char16_t* keys : {u"ZZ", u"3ZZ", u"vjZZ", u"Vjj3ZZ", u"ZZx"}) {
        OpenClosing(u"o|ne\ntwo\nthree");
        EXPECT_TRUE(PressUntilClosed(keys)) << Utf8(keys);
        EXPECT_TRUE(host.windowClosed) << Utf8(keys);
        EXPECT_EQ(host.CountCommand(cmd::SaveAndClose), 1u) << Utf8(keys);
        EXPECT_EQ(host.trace.back().msg, HM_EXEC_COMMAND) << Utf8(keys) << ": the close is the last message";
        EXPECT_TRUE(host.unknown.empty())
            << Utf8(keys) << ": " << host.unknown.size() << " messages after the close";
    }
}

TEST_F(ClosingHost, ACountedRepeatOfZZStopsAtTheFirstClose) {
    OpenClosing(u"o|ne\ntwo");
    host.faults.closeWindowOnQuit = false;
    Type(u"ZZ");
    host.faults.closeWindowOnQuit = true;
    host.ClearTrace();
    EXPECT_TRUE(PressUntilClosed(u"5."));
    EXPECT_EQ(host.CountCommand(cmd::SaveAndClose), 1u);
    EXPECT_TRUE(host.unknown.empty());
}

TEST_F(ClosingHost, EveryExCommandThatClosesSendsNothingAfterTheClose) {
    for (const char16_t* text : {u"q", u"quit", u"q!", u"quit!", u"clo", u"close", u"bd", u"bdelete", u"wq",
                                 u"qw", u"x", u"qa", u"qall", u"xa", u"xall", u"q foo"}) {
        Load(u"one");
        host.windowClosed = false;
        host.faults.closeWindowOnQuit = true;
        ModelPort frame(host);
        host.onCloseWindow = [&frame] { frame.Close(); };
        host.ClearTrace();
        cmdline::CarryOut(cmdline::PlanExCommand(text), frame, nullptr);
        EXPECT_TRUE(frame.closed()) << Utf8(text);
        EXPECT_EQ(host.trace.back().msg, HM_EXEC_COMMAND) << Utf8(text) << ": the close is the last message";
        EXPECT_TRUE(host.unknown.empty()) << Utf8(text);
    }
}

} // namespace
} // namespace zandrel::testing
