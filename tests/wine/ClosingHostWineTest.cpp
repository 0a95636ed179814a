// A host that closes its window synchronously inside the plug-in's call:
// inside host commands 4116 to 4119 (ZZ, the quit commands of the command
// line, the bar's run-command-line command, keys run by the wait timer) and
// while a box of the plug-in is up (the version box, the settings dialog,
// the uninstall question, a listing of the command line). The frame-close
// event then arrives in the middle of the key or command, and the plug-in
// must touch nothing of the frame afterwards.
#include "ShellSupport.h"
#include "shell/EngineAttachment.h"

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

class ClosingHostTest : public ShellTest {
protected:
    // A window with the engine on and the closing switch set, beside a
    // healthy one that must go on working.
    HostWindow& OpenClosing() {
        OpenWindow(true).model.SetText(u"other window");
        HostWindow& w = OpenWindow(true);
        w.model.SetText(u"one\r\ntwo\r\nthree");
        w.SetClosesWindow(true);
        return w;
    }
    // Runs a command text as the bar's run-command-line command does.
    static void RunCommandLine(HostWindow& w, const wchar_t* text) {
        SetWindowTextW(GetDlgItem(LastToolbar(w), IDC_COMMAND_LINE), text);
        SendMessageW(BarDialogOf(w), WM_COMMAND, IDC_BAR_RUN_COMMAND_LINE, 0);
    }
    // The window closed inside the call, its frame is gone, and the other
    // window's engine still edits.
    void ExpectClosedAndOthersFine(HostWindow& w, const std::string& what) {
        EXPECT_TRUE(w.closed()) << what;
        EXPECT_FALSE(IsWindow(w.main())) << what;
        BOOL checked = 7;
        EXPECT_FALSE(ThePlugin().queryStatus(w.view(), &checked)) << what << ": the frame is gone";
        HostWindow& other = *windows.front();
        other.model.SetCaret(Position{0, 0});
        SetFocus(other.view());
        other.PressKeys(u"x");
        EXPECT_EQ(other.model.Text(), u"ther window") << what;
        EXPECT_TRUE(other.model.unknown.empty()) << what;
    }
};

TEST_F(ClosingHostTest, EveryKeyThatClosesTheWindowStopsInsideTheCall) {
    struct Case {
        const char16_t* keys;
        std::uint32_t command;
    };
    const Case cases[] = {
        {u"ZZ", cmd::SaveAndClose},         {u"3ZZ", cmd::SaveAndClose},
        {u"vjZZ", cmd::SaveAndClose},       {u":q<CR>", cmd::Close},
        {u":quit<CR>", cmd::Close},         {u":q!<CR>", cmd::Close},
        {u":quit!<CR>", cmd::Close},        {u":clo<CR>", cmd::Close},
        {u":close<CR>", cmd::Close},        {u":bd<CR>", cmd::Close},
        {u":bdelete<CR>", cmd::Close},      {u":wq<CR>", cmd::SaveAndClose},
        {u":qw<CR>", cmd::SaveAndClose},    {u":x<CR>", cmd::SaveAndClose},
        {u":qa<CR>", cmd::CloseAll},        {u":qall<CR>", cmd::CloseAll},
        {u":xa<CR>", cmd::SaveAndCloseAll}, {u":xall<CR>", cmd::SaveAndCloseAll},
    };
    for (const Case& c : cases) {
        const std::string what = hostsim::ToUtf8(c.keys);
        HostWindow& w = OpenClosing();
        w.model.ClearTrace();
        w.PressKeys(c.keys);
        EXPECT_EQ(w.model.CountCommand(c.command), 1u) << what;
        ExpectClosedAndOthersFine(w, what);
        EXPECT_EQ(CountBarWindows(), 4) << what << ": only the other window's bar windows are left";
        TearDown();
        firstCreated = false;
    }
}

TEST_F(ClosingHostTest, ARepeatedZZStopsAtTheFirstClose) {
    HostWindow& w = OpenWindow(true);
    w.model.SetText(u"one\r\ntwo");
    w.PressKeys(u"ZZ");
    EXPECT_FALSE(w.closed());
    w.SetClosesWindow(true);
    w.model.ClearTrace();
    w.PressKeys(u"5.");
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(w.model.CountCommand(cmd::SaveAndClose), 1u);
    EXPECT_EQ(CountBarWindows(), 0);
}

TEST_F(ClosingHostTest, BarCommand30002ClosesInsideTheCommand) {
    HostWindow& w = OpenClosing();
    RunCommandLine(w, L"q");
    EXPECT_EQ(w.model.CountCommand(cmd::Close), 1u);
    ExpectClosedAndOthersFine(w, "30002");
}

TEST_F(ClosingHostTest, KeysRunByTheWaitTimerCloseInsideTheTimer) {
    HostWindow& w = OpenClosing();
    w.SetClosesWindow(false);
    RunCommandLine(w, L"nmap ZZZ x");
    SetFocus(w.view());
    w.PressKeys(u"ZZ");
    ASSERT_FALSE(w.closed()) << "ZZ waits for a longer mapping";
    ASSERT_EQ(w.model.CountCommand(cmd::SaveAndClose), 0u);
    w.SetClosesWindow(true);
    // The wait is over: the timer runs ZZ as typed.
    SendMessageW(BarDialogOf(w), WM_TIMER, shell::kKeyWaitTimer, 0);
    EXPECT_EQ(w.model.CountCommand(cmd::SaveAndClose), 1u);
    ExpectClosedAndOthersFine(w, "wait timer");
    EXPECT_EQ(w.model.Text(), u"one\r\ntwo\r\nthree");
    RunCommandLine(*windows.front(), L"nunmap ZZZ");
}

TEST_F(ClosingHostTest, TheSettingsDialogClosingTheWindowLeavesNoFrame) {
    HostWindow& w = OpenClosing();
    EXPECT_EQ(ThePlugin().plugInProc(w.view(), query::ShowSettings, 0, 0), 1);
    ExpectClosedAndOthersFine(w, "settings dialog");
}

TEST_F(ClosingHostTest, AListingBoxOfTheCommandLineClosingTheWindowLeavesNoFrame) {
    HostWindow& w = OpenClosing();
    w.SetClosesWindow(false);
    RunCommandLine(w, L"nmap Q x");
    w.SetClosesWindow(true);
    RunCommandLine(w, L"nmap");
    ExpectClosedAndOthersFine(w, "listing");
    EXPECT_EQ(w.model.Text(), u"one\r\ntwo\r\nthree");
    RunCommandLine(*windows.front(), L"nunmap Q");
}

TEST_F(ClosingHostTest, TheVersionBoxClosingTheWindowLeavesNoFrame) {
    // At frame creation, and from the plug-in's command later on.
    for (const bool atCreation : {true, false}) {
        HostWindow& other = OpenWindow(true);
        other.model.SetText(u"other window");
        HostWindow& w = NewWindow();
        w.model.version = 6000;
        w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
        if (atCreation) {
            w.SetClosesWindow(true);
            w.Event(event::FrameCreate);
        } else {
            {
                BoxAnswerer answer(IDOK);
                w.Event(event::FrameCreate);
            }
            w.SetClosesWindow(true);
            w.Command();
        }
        ExpectClosedAndOthersFine(w, atCreation ? "at creation" : "from the command");
        TearDown();
        firstCreated = false;
    }
}

TEST_F(ClosingHostTest, TheUninstallQuestionClosingTheWindowErasesNothing) {
    HostWindow& w = OpenClosing();
    UninstallKey key;
    wchar_t path[MAX_PATH] = {};
    wchar_t parameters[MAX_PATH] = {};
    const LRESULT r = ThePlugin().plugInProc(w.view(), query::Uninstall, reinterpret_cast<WPARAM>(path),
                                             reinterpret_cast<LPARAM>(parameters));
    EXPECT_EQ(r, 0);
    std::uint32_t value = 0;
    EXPECT_TRUE(Stored(w, u"OpenStartup", value)) << "the settings section is still there";
    ExpectClosedAndOthersFine(w, "uninstall");
}

} // namespace
} // namespace zandrel::wine
