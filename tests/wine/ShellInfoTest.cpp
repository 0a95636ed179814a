// The plug-in's answers about itself and its uninstall, through PlugInProc of
// the real DLL; message boxes and the dialog are answered by a hook.
#include "ShellSupport.h"

#include <cstring>

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

class ShellInfoTest : public ShellTest {
protected:
    // Calls the DLL's procedure directly, without passing through the host's message handling.
    // With the defaults, a query that expects a buffer gets a null one.
    static LRESULT Query(HWND window, UINT query, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ThePlugin().plugInProc(window, query, wParam, lParam);
    }
    // The strings are copies of the two buffers after the call. A buffer the plug-in didn't touch
    // comes back as a run of '#', so "not written" can be told from "written as empty".
    struct UninstallAnswer {
        LRESULT result;
        std::wstring path, parameters;
        std::size_t boxes;
    };
    // Runs one uninstall query with every box answered by the given button. The result is 0 when
    // the user refuses, 1 when the settings were erased, and 2 when path and parameters name a
    // program for the host to run.
    UninstallAnswer Uninstall(HostWindow& w, int answer) {
        // The answerer has to exist before the query, because the box opens and closes inside that
        // call.
        BoxAnswerer answerer(answer);
        wchar_t path[MAX_PATH], parameters[MAX_PATH];
        wmemset(path, L'#', MAX_PATH);
        wmemset(parameters, L'#', MAX_PATH);
        // The '#' fill has no end of its own; this last NUL stops the copy into std::wstring at
        // the buffer's edge when the plug-in writes nothing.
        path[MAX_PATH - 1] = parameters[MAX_PATH - 1] = 0;
        const LRESULT r = Query(w.view(), query::Uninstall, reinterpret_cast<WPARAM>(path),
                                reinterpret_cast<LPARAM>(parameters));
        // The box is checked only if exactly one appeared. The number itself is left to the
        // caller, since a product code must lead to none.
        if (answerer.seen().size() == 1) {
            const SeenBox& box = answerer.seen()[0];
            EXPECT_EQ(box.caption, L"Zandrel");
            EXPECT_EQ(box.text, L"Are you sure you want to uninstall this Plug-in?");
            // Comparing handles works because LoadIconW returns the same shared handle for a
            // system icon each time.
            EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_WARNING));
            EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
        }
        return {r, path, parameters, answerer.seen().size()};
    }
};

TEST_F(ShellInfoTest, NameAndVersionAreCopiedWithinTheCallersBuffer) {
    struct Case {
        UINT query;
        std::size_t size;
        const char* text; // what the buffer holds afterwards
        LRESULT result;
    };
    // The size counts characters including the NUL, and the result is the full length with its
    // NUL, however much was cut. "7.00.5" has 6 characters, so the result is 7 even when size 4
    // leaves room for "7.0" only. Size 1 leaves just the NUL.
    for (const Case c : {Case{query::VersionW, 4, "7.0", 7}, Case{query::VersionA, 4, "7.0", 7},
                         Case{query::VersionW, 80, "7.00.5", 7}, Case{query::NameA, 80, "Zandrel", 8},
                         Case{query::NameW, 3, "Za", 8}, Case{query::NameW, 1, "", 8}}) {
        char ansi[80];
        wchar_t wide[80];
        std::memset(ansi, '#', sizeof ansi);
        wmemset(wide, L'#', 80);
        const bool isWide = c.query == query::VersionW || c.query == query::NameW;
        const LPARAM buffer = isWide ? reinterpret_cast<LPARAM>(wide) : reinterpret_cast<LPARAM>(ansi);
        EXPECT_EQ(Query(nullptr, c.query, c.size, buffer), c.result) << c.query << "/" << c.size;
        const std::string got = isWide ? hostsim::ToUtf8(hostsim::U16(wide)) : std::string(ansi);
        EXPECT_EQ(got, c.text) << c.query << "/" << c.size;
        // The NUL is at index n, so n + 1 is the first element that must still hold the fill: for
        // "7.0" the NUL is at 3 and '#' at 4.
        const std::size_t n = std::strlen(c.text);
        if (isWide) {
            EXPECT_EQ(wide[n + 1], L'#') << "nothing written past the NUL";
        } else {
            EXPECT_EQ(ansi[n + 1], '#');
        }
    }
    // The expected value depends on the numeric order of the queries: both name queries must be no
    // greater than NameW and both version queries above it.
    for (UINT q : {query::NameA, query::NameW, query::VersionA, query::VersionW})
        EXPECT_EQ(Query(nullptr, q, 80, 0), q <= query::NameW ? 8 : 7) << "a null buffer asks the size";
}

TEST_F(ShellInfoTest, NumbersFlagsAndBitmapsNeedNoFrame) {
    struct Case {
        UINT query;
        WPARAM wParam;
        LRESULT result;
    };
    // The window is null in each row, so these answers can't depend on a frame. The last row asks
    // for the largest possible index and must get 0, like an index without a value.
    for (const Case c : {Case{query::Bitmap, 0, 101},       Case{query::Bitmap, 0x20, 110},
                         Case{query::Bitmap, 0x110, 109},   Case{query::Bitmap, 0x210, 111},
                         Case{query::Bitmap, 0x201, 115},   Case{query::Bitmap, 0x121, 112},
                         Case{query::Bitmap, 0x221, 114},   Case{query::Bitmap, 0x31, 113},
                         Case{query::Flags, 0x10, -1},      Case{query::Flags, 0x20, -1},
                         Case{query::Flags, 0x100, 0},      Case{query::Flags, 0, 0},
                         Case{query::Number, 0, 0},         Case{query::Number, 1, 1},
                         Case{query::Number, 2, 7010},      Case{query::Number, 3, 7000},
                         Case{query::Number, 4, 1},         Case{query::Number, 5, 0},
                         Case{query::Number, 6, 1},         Case{query::Number, 7, 0},
                         Case{query::Number, ~WPARAM{0}, 0}})
        EXPECT_EQ(Query(nullptr, c.query, c.wParam), c.result) << c.query << " " << std::hex << c.wParam;
}

TEST_F(ShellInfoTest, FrameQueriesAnswerOnlyForAWindowWithAFrame) {
    // NewWindow sends no create events, so the view exists here while the plug-in has no frame for
    // it yet.
    HostWindow& w = NewWindow();
    {
        // Yes is the answer that would let an uninstall go through, so the empty list shows that
        // the question wasn't even asked.
        BoxAnswerer answerer(IDYES);
        for (UINT q :
             {query::HasSettings, query::ShowSettings, query::CanUninstall, query::Uninstall, 2316u, 0u})
            EXPECT_EQ(Query(w.view(), q), 0) << q;
        EXPECT_TRUE(answerer.seen().empty());
    }
    w.Event(event::FirstCreate, 1);
    w.Event(event::FrameCreate);
    EXPECT_EQ(Query(w.view(), query::HasSettings), 1);
    EXPECT_EQ(Query(w.view(), query::CanUninstall), 1);
    // An unknown query stays 0 with a frame too, so the 0 above was not merely due to the missing
    // frame.
    EXPECT_EQ(Query(w.view(), 2316), 0);
}

TEST_F(ShellInfoTest, TheSettingsDialogShowsTheNameAndClosesWithCancel) {
    HostWindow& w = OpenWindow(false);
    BoxAnswerer cancel(IDCANCEL);
    // The result says that the dialog was shown, not how it ended: it is 1 although Cancel closed
    // it.
    EXPECT_EQ(Query(w.view(), query::ShowSettings), 1);
    ASSERT_EQ(cancel.seen().size(), 1u);
    EXPECT_EQ(cancel.seen()[0].caption, L"Zandrel");
    EXPECT_EQ(cancel.seen()[0].buttons, std::vector<int>{IDCANCEL});
}

TEST_F(ShellInfoTest, UninstallAnsweredNoLeavesTheSettingsAndLaterSavesStillWrite) {
    UninstallKey key;
    HostWindow& w = OpenWindow(true);
    // Written behind the plug-in's back after the window opened, so finding 44 afterwards shows
    // that the refused uninstall neither erased nor rewrote the section.
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"cx", 44);
    const UninstallAnswer a = Uninstall(w, IDNO);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.boxes, 1u);
    std::uint32_t value = 0;
    EXPECT_TRUE(Stored(w, u"cx", value));
    EXPECT_EQ(value, 44u);

    w.model.ClearTrace();
    w.CloseBarByUser();
    // Closing the bar saves five values. They would be missing if the refusal had left the window
    // marked as uninstalled.
    EXPECT_EQ(w.model.Count(HM_PROFILE_WRITE), 5u);
}

TEST_F(ShellInfoTest, UninstallAnsweredYesErasesTheSection) {
    UninstallKey key;
    HostWindow& w = OpenWindow(true);
    // This value lies outside the plug-in's section and must outlive the erase.
    w.model.SetProfileNumber(kScopeGlobal, u"", u"FindFlag", 2);
    w.model.ClearTrace();
    const UninstallAnswer a = Uninstall(w, IDYES);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.boxes, 1u);
    std::uint32_t value = 0;
    EXPECT_FALSE(Stored(w, u"OpenStartup", value));
    EXPECT_TRUE(w.model.GetProfileNumber(kScopeGlobal, u"", u"FindFlag", value))
        << "only the plug-in section";
    EXPECT_EQ(w.model.Count(HM_PROFILE_WRITE), 1u) << "one erase request";
}

TEST_F(ShellInfoTest, AProductCodeHandsTheHostTheInstallerAndAsksNothing) {
    UninstallKey key;
    // Upper and lower case hex digits are mixed on purpose: both are valid, and the code must
    // reach the parameters below unchanged.
    ASSERT_TRUE(key.SetText(L"{12345678-ABCD-ef01-2345-6789ABCDEF01}"));
    HostWindow& w = OpenWindow(true);
    w.model.ClearTrace();
    const UninstallAnswer a = Uninstall(w, IDYES);
    EXPECT_EQ(a.result, 2);
    EXPECT_EQ(a.boxes, 0u);
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    // The full path in the system directory is expected, so the host doesn't have to search for a
    // program by its bare name.
    EXPECT_EQ(a.path, std::wstring(system) + L"\\msiexec.exe");
    EXPECT_EQ(a.parameters, L"/X{12345678-ABCD-ef01-2345-6789ABCDEF01}");
    EXPECT_EQ(w.model.Count(HM_PROFILE_WRITE), 0u) << "nothing erased";

    // The uninstalled flag stays clear: closing the bar still saves.
    w.CloseBarByUser();
    EXPECT_EQ(w.model.Count(HM_PROFILE_WRITE), 5u);
}

TEST_F(ShellInfoTest, AMalformedProductCodeCountsAsNoneAndTheQuestionIsAsked) {
    UninstallKey key;
    HostWindow& w = OpenWindow(true);
    const std::wstring guid = L"{12345678-1234-1234-1234-123456789ABC}";
    const DWORD number = 7;
    const std::wstring tooLong(100, L'A');
    struct Case {
        const char* name;
        DWORD type;
        std::wstring text; // for string types
    };
    // Each row breaks one rule: the value must be REG_SZ and hold exactly one braced GUID with
    // nothing around it. The row with the misplaced dash still has 38 characters, so a check of
    // the length alone would let it through. The row without braces takes the 36 characters
    // between them.
    for (const Case& c :
         {Case{"empty", REG_SZ, L""}, Case{"garbage", REG_SZ, L"garbage"},
          Case{"a command after it", REG_SZ, guid + L" & calc.exe"},
          Case{"options before it", REG_SZ, L"/qn " + guid}, Case{"no braces", REG_SZ, guid.substr(1, 36)},
          Case{"not hex", REG_SZ, L"{1234567G-1234-1234-1234-123456789ABC}"},
          Case{"dash misplaced", REG_SZ, L"{1234567-81234-1234-1234-123456789ABC}"},
          Case{"longer than the value may be", REG_SZ, tooLong},
          Case{"expandable string", REG_EXPAND_SZ, guid}, Case{"binary", REG_BINARY, guid},
          Case{"number", REG_DWORD, L""}}) {
        if (c.type == REG_DWORD) {
            ASSERT_TRUE(key.Set(REG_DWORD, &number, sizeof number));
        } else {
            // The registry counts bytes and expects the terminator to be included: for the 38
            // characters of the GUID that is 39 * 2 = 78.
            ASSERT_TRUE(
                key.Set(c.type, c.text.c_str(), static_cast<DWORD>((c.text.size() + 1) * sizeof(wchar_t))));
        }
        // Answering No erases nothing, so one window can serve all the rows.
        const UninstallAnswer a = Uninstall(w, IDNO);
        EXPECT_EQ(a.result, 0) << c.name;
        EXPECT_EQ(a.boxes, 1u) << c.name;
        EXPECT_EQ(a.parameters[0], L'#') << c.name << ": nothing for the host to run";
    }
    // A code that fills the value without a terminator is still read safely.
    std::wstring unterminated(80, L'{');
    // 160 bytes are exactly the 80 two-byte characters, so the stored data has no NUL at its end.
    ASSERT_TRUE(key.Set(REG_SZ, unterminated.data(), 160));
    EXPECT_EQ(Uninstall(w, IDNO).boxes, 1u);
}

} // namespace
} // namespace zandrel::wine
