// The real Zandrel.dll on a host that fails: profile reads that fail, a
// custom bar the host refuses, a host too old for the bar, and a clipboard
// that does not open or holds no text. Each fault is a table of actions and
// what the user then sees; a healthy window beside the faulty one keeps
// working, and the faulty one recovers once the fault is gone.
#include "FindBarSupport.h"
#include "ShellSupport.h"

#include <cstring>

namespace zandrel::wine {
namespace {

using namespace host;
using hostsim::HostWindow;

// Replaces one import of a module (its import address table entry) for the
// lifetime of the object: the plug-in then calls `replacement` instead.
class ImportPatch {
public:
    ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement) {
        auto* base = reinterpret_cast<BYTE*>(module);
        if (!base) return;
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!dir.VirtualAddress) return;
        for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name;
             ++d) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
            const DWORD lookup = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
            auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookup);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
                slot_ = reinterpret_cast<void**>(&slots->u1.Function);
                original_ = *slot_;
                Write(replacement);
                return;
            }
        }
    }
    ~ImportPatch() {
        if (slot_) Write(original_);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    bool patched() const { return slot_ != nullptr; }

private:
    // The import address table may lie in read-only pages, so the page is made writable for the
    // one store and then gets its former protection back. The second call passes `old` as the
    // place for the previous value too, because VirtualProtect fails without a valid pointer
    // there.
    void Write(void* value) {
        DWORD old = 0;
        VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &old);
        *slot_ = value;
        VirtualProtect(slot_, sizeof(void*), old, &old);
    }
    // Null means that nothing was patched; patched() and the destructor both go by it.
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

// The clipboard as the plug-in's imports of user32.dll see it while an
// object of this type lives; the host's own clipboard (the test program's
// imports) is untouched, and no other program's clipboard is disturbed.
class FakeClipboard {
public:
    FakeClipboard()
        : open_(ThePlugin().module(), "user32.dll", "OpenClipboard", reinterpret_cast<void*>(&Open)),
          close_(ThePlugin().module(), "user32.dll", "CloseClipboard", reinterpret_cast<void*>(&Close)),
          available_(ThePlugin().module(), "user32.dll", "IsClipboardFormatAvailable",
                     reinterpret_cast<void*>(&Available)),
          data_(ThePlugin().module(), "user32.dll", "GetClipboardData", reinterpret_cast<void*>(&Data)) {
        current_ = this;
    }
    ~FakeClipboard() {
        current_ = nullptr;
        if (block_) GlobalFree(block_);
    }
    FakeClipboard(const FakeClipboard&) = delete;
    FakeClipboard& operator=(const FakeClipboard&) = delete;
    bool patched() const {
        return open_.patched() && close_.patched() && available_.patched() && data_.patched();
    }

    // The clipboard's Unicode text: `units` in a memory block of exactly
    // their size, with a terminating zero unit or without one.
    void Hold(const std::wstring& units, bool terminated) {
        // The block of the previous text goes here, so a handle that Data gave out earlier is no
        // longer valid after this call.
        if (block_) GlobalFree(block_);
        // The size counts the zero unit only if one is wanted: "xy" takes 3 units or 6 bytes with
        // it, 2 units or 4 bytes without. GMEM_ZEROINIT supplies the zero, as the copy below moves
        // only the text's own units.
        const std::size_t count = units.size() + (terminated ? 1 : 0);
        block_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, count * sizeof(wchar_t));
        if (auto* p = static_cast<wchar_t*>(GlobalLock(block_))) {
            std::memcpy(p, units.data(), units.size() * sizeof(wchar_t));
            GlobalUnlock(block_);
        }
        // Hold switches the text on, so a caller that wants none must clear hasText after this
        // call, not before it.
        hasText = true;
    }

    bool opens = true;      // OpenClipboard succeeds
    bool hasText = false;   // CF_UNICODETEXT is on the clipboard
    bool dataFails = false; // GetClipboardData answers NULL all the same
    // Successful opens only; a refused one is not counted, so it must not be followed by a close
    // either. The test sets both counters to 0 before each case.
    int opened = 0;
    int closed = 0;

private:
    static BOOL WINAPI Open(HWND) {
        if (!current_ || !current_->opens) return FALSE;
        ++current_->opened;
        return TRUE;
    }
    static BOOL WINAPI Close() {
        if (current_) ++current_->closed;
        return TRUE;
    }
    static BOOL WINAPI Available(UINT format) {
        return current_ && format == CF_UNICODETEXT && current_->hasText;
    }
    static HANDLE WINAPI Data(UINT format) {
        if (!current_ || format != CF_UNICODETEXT || !current_->hasText || current_->dataFails)
            return nullptr;
        return current_->block_;
    }

    static inline FakeClipboard* current_ = nullptr;
    ImportPatch open_, close_, available_, data_;
    HGLOBAL block_ = nullptr;
};

// Helpers for tests that run a faulty window beside a healthy one. Both are served by the same
// DLL, so a step acts on the faulty window and ExpectWorking then shows whether the fault has
// spread to the other.
class FaultInjectionWineTest : public ShellTest {
protected:
    static std::string Text(HostWindow& w) { return hostsim::ToUtf8(w.model.Text()); }
    static HWND Toolbar(HostWindow& w) {
        // The list can still hold closed bars, so the search goes from the last entry back and
        // takes the first one that is open. The result is null when none is.
        for (auto it = w.model.bars.rbegin(); it != w.model.bars.rend(); ++it)
            if (it->open) return static_cast<HWND>(it->record.clientWindow);
        return nullptr;
    }
    static LRESULT ListCount(HostWindow& w, int box) {
        return SendMessageW(GetDlgItem(Toolbar(w), box), CB_GETCOUNT, 0, 0);
    }
    // ASSERT_TRUE needs a function returning void and on failure leaves only this helper, so the
    // calling test runs on after keys that could not be pressed.
    static void Keys(HostWindow& w, const std::u16string& keys) {
        std::string error;
        ASSERT_TRUE(w.PressKeys(keys, &error)) << error;
    }
    // A healthy host window with the bar shown and an engine, on "abc".
    HostWindow& Healthy() {
        HostWindow& h = OpenWindow(true);
        h.model.SetText(u"abc");
        return h;
    }
    // The healthy window still edits: rz replaces the character at the
    // caret. (Nothing here cuts or copies: the Wine test programs run side
    // by side and share one clipboard.)
    static void ExpectWorking(HostWindow& h) {
        // Text and caret are set afresh, so the result does not depend on earlier calls: with the
        // caret at column 1, on the b, rz turns abc into azc.
        h.model.SetText(u"abc");
        h.model.SetCaret(Position{1, 0});
        Keys(h, u"rz");
        EXPECT_EQ(Text(h), "azc") << "the healthy window";
        EXPECT_TRUE(Checked(h));
    }
};

TEST_F(FaultInjectionWineTest, ProfileReadsFailingGiveTheDefaultsAndEverythingElseWorks) {
    HostWindow& h = Healthy();
    HostWindow& w = NewWindow();
    // What an earlier session stored; none of it can be read.
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    w.model.SetProfileNumber(kScopeGlobal, u"", u"FindFlag", hostsim::findflag::MatchCase);
    w.model.profile[{kScopeGlobal, u"", u"Find"}] =
        hostsim::ProfileValue{kProfileBinary, HistoryBytes({L"alpha", L"beta"})};
    w.model.profile[{kScopeCommandHistory, u"Zandrel", u"CommandLine"}] =
        hostsim::ProfileValue{kProfileBinary, HistoryBytes({L"q"})};
    w.model.faults.profileReadsFail = true;
    w.model.SetText(u"one alpha two");
    w.Event(event::FrameCreate);

    struct Step {
        const char* action;
        void (*run)(HostWindow& w);
        void (*expect)(HostWindow& w);
    };
    const Step steps[] = {
        {"frame-create: OpenStartup reads as off", [](HostWindow&) {},
         [](HostWindow& w) {
             ASSERT_EQ(w.model.bars.size(), 1u);
             EXPECT_FALSE(w.model.bars[0].shown);
             EXPECT_FALSE(Checked(w));
             EXPECT_FALSE(KeyDown(w, w.view(), 'X')) << "no engine yet: the host gets the key";
         }},
        {"the command shows the bar with an engine", [](HostWindow& w) { w.Command(); },
         [](HostWindow& w) {
             EXPECT_TRUE(Checked(w));
             EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
         }},
        {"both history lists start empty", [](HostWindow&) {},
         [](HostWindow& w) {
             EXPECT_EQ(ListCount(w, IDC_FIND_BOX), 0);
             EXPECT_EQ(ListCount(w, IDC_COMMAND_LINE), 0);
         }},
        {"vi keys edit", [](HostWindow& w) { Keys(w, u"wrZ"); },
         [](HostWindow& w) { EXPECT_EQ(Text(w), "one Zlpha two"); }},
        {"a search goes out with the default flags and is listed",
         [](HostWindow& w) { Keys(w, u"/two<CR>"); },
         [](HostWindow& w) {
             ASSERT_FALSE(w.model.findRequests.empty());
             EXPECT_EQ(hostsim::ToUtf8(w.model.findRequests.back().pattern), "two");
             EXPECT_EQ(w.model.findRequests.back().flags & hostsim::findflag::MatchCase, 0u);
             EXPECT_EQ(ListCount(w, IDC_FIND_BOX), 1);
         }},
        {"closing the bar still saves its placement", [](HostWindow& w) { w.CloseBarByUser(); },
         [](HostWindow& w) {
             std::uint32_t cx = 0;
             EXPECT_TRUE(Stored(w, u"cx", cx));
             EXPECT_GT(cx, 0u);
             EXPECT_FALSE(Checked(w));
         }},
        {"the command opens the bar again", [](HostWindow& w) { w.Command(); },
         [](HostWindow& w) {
             EXPECT_TRUE(Checked(w));
             EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        s.run(w);
        s.expect(w);
        ExpectWorking(h);
    }
}

TEST_F(FaultInjectionWineTest, ARefusedBarLeavesTheFrameWithoutEngineUntilTheHostAccepts) {
    HostWindow& h = Healthy();
    HostWindow& w = NewWindow();
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
    w.model.faults.refuseBar = true;
    w.model.SetText(u"abc");
    const int barWindowsBefore = CountBarWindows();

    struct Step {
        const char* action;
        void (*run)(HostWindow& w);
    };
    const Step steps[] = {
        {"frame-create", [](HostWindow& w) { w.Event(event::FrameCreate); }},
        {"the command", [](HostWindow& w) { w.Command(); }},
        {"the command again", [](HostWindow& w) { w.Command(); }},
        {"refresh, caret and capture events",
         [](HostWindow& w) {
             w.Event(event::Refresh | event::CaretMoved | event::Capture, event::kCaptureParam);
         }},
        {"bar-state and bar-closing events for bar 1",
         [](HostWindow& w) {
             CustomBarRecord r{};
             r.size = sizeof r;
             r.mask = kBarMaskBarId | kBarMaskStyle | kBarMaskState;
             r.barId = 1;
             w.SendBarEvent(event::BarState, r);
             w.SendBarEvent(event::BarClosing, r);
         }},
        {"vi keys", [](HostWindow& w) { Keys(w, u"rz"); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        s.run(w);
        EXPECT_TRUE(w.model.bars.empty());
        EXPECT_EQ(CountBarWindows(), barWindowsBefore) << "the bar windows are destroyed again";
        EXPECT_FALSE(Checked(w));
        EXPECT_EQ(w.model.Count(HM_SET_STATUS), 0u) << "no engine";
        EXPECT_FALSE(KeyDown(w, w.view(), 'J')) << "keys go to the host";
        ExpectWorking(h);
    }
    EXPECT_EQ(Text(w), "rzabc") << "the host typed the keys";
    EXPECT_EQ(w.model.Count(HM_BAR_OPEN), 3u) << "frame-create and each command tried again";

    w.model.faults.refuseBar = false;
    w.Command();
    EXPECT_TRUE(Checked(w));
    w.model.SetText(u"abc");
    Keys(w, u"rz");
    EXPECT_EQ(Text(w), "zbc");
    w.model.ClearTrace();
    w.Event(event::FrameClose);
    EXPECT_EQ(w.model.Count(HM_BAR_CLOSE), 1u);
    ExpectWorking(h);
}

TEST_F(FaultInjectionWineTest, HostVersionsDecideBetweenTheMessageAndTheBar) {
    BoxAnswerer answerer(IDOK);
    struct Case {
        std::uint32_t version;
        bool frameAtFirstCreate; // a host below 5000 gets its frame at once
        bool bar;                // 7000 and above (compared as unsigned)
    };
    const Case cases[] = {
        {0, true, false},     {4999, true, false}, {5000, false, false},
        {6999, false, false}, {7000, false, true}, {0xFFFFFFFF, false, true},
    };
    bool toldAtCreation = false; // the message at a window's creation comes once
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::size_t boxes = answerer.seen().size();
        HostWindow& w = NewWindow();
        w.model.version = c.version;
        w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", 1);
        w.Event(event::FirstCreate, 1);
        BOOL checked = 7;
        EXPECT_EQ(w.QueryStatus(&checked) != FALSE, c.frameAtFirstCreate);
        w.Event(event::FrameCreate);
        EXPECT_TRUE(w.QueryStatus(&checked)) << "every version gets a frame";
        w.Command();
        w.Command();
        if (c.bar) {
            EXPECT_EQ(answerer.seen().size(), boxes);
            EXPECT_EQ(w.model.bars.size(), 1u);
            Keys(w, u"ix<Esc>");
            EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
        } else {
            // The message on both commands, and on the first frame-create event.
            EXPECT_EQ(answerer.seen().size(), boxes + (toldAtCreation ? 2 : 3));
            toldAtCreation = true;
            EXPECT_TRUE(w.model.bars.empty());
            EXPECT_EQ(CountBarWindows(), 0);
            EXPECT_FALSE(Checked(w));
            EXPECT_FALSE(KeyDown(w, w.view(), 'J'));
            EXPECT_EQ(w.model.Count(HM_SET_STATUS), 0u);
        }
        for (std::size_t i = boxes; i < answerer.seen().size(); ++i)
            EXPECT_EQ(answerer.seen()[i].text, L"Corvane Version 7.00 or later is required.");
        w.Event(event::FrameClose);
        w.Event(event::CloseAll);
    }
}

TEST_F(FaultInjectionWineTest, TextSizesBeyondWhatAnEditorHoldsReadAsNoTextInThe32BitPlugin) {
    // The host's answer arrives as a 32-bit LRESULT: 0xFFFFFFFF is -1 there.
    HostWindow& h = Healthy();
    HostWindow& w = OpenWindow(true);
    struct Case {
        const char16_t* keys;
        const char* expected; // with the fault
        Position caret;
    } const cases[] = {
        {u"w", "foo bar baz", {5, 0}},    // no character to walk over
        {u"e", "foo bar baz", {6, 0}},    // only its first step
        {u"fa", "foo bar baz", {5, 0}},   // nothing found
        {u"vll~", "foo bar baz", {5, 0}}, // the selection reads as empty
        {u"x", "foo br baz", {5, 0}},     // the host's own cut still works
    };
    // One answer is the largest signed 32-bit value, the other is negative once read as signed;
    // both must count as no text.
    for (const std::uint32_t answer : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(hostsim::ToUtf8(c.keys) + " with sizes answering " + std::to_string(answer));
            w.model.SetText(u"foo bar baz");
            // Column 5 is the a of bar. With sizes readable, w goes on to column 8, the b of baz,
            // as the second half of the round checks; x cuts that a even under the fault.
            w.model.SetCaret(Position{5, 0});
            w.model.faults.sizeAnswer = answer;
            Keys(w, c.keys);
            EXPECT_EQ(Text(w), c.expected);
            EXPECT_EQ(w.model.Caret(), c.caret);
            // No key stays pending, and the row with vll~ has left visual mode although its
            // selection read as empty.
            EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
            // Once the host answers sizes again, the same keys read text.
            w.model.faults.sizeAnswer = 0;
            w.model.SetText(u"foo bar baz");
            w.model.SetCaret(Position{5, 0});
            Keys(w, u"w");
            EXPECT_EQ(w.model.Caret(), (Position{8, 0}));
            ExpectWorking(h);
        }
    }
    EXPECT_TRUE(w.model.unknown.empty());
}

TEST_F(FaultInjectionWineTest, AClipboardThatFailsInThePluginPutsNothingAndIsAlwaysClosed) {
    FakeClipboard clipboard;
    ASSERT_TRUE(clipboard.patched());
    HostWindow& h = Healthy();
    HostWindow& w = OpenWindow(true);

    enum class State { DoesNotOpen, NoText, DataFails, Unterminated, Text };
    struct Case {
        State state;
        const char16_t* document;
        Position caret;
        const wchar_t* clipboardText;
        const char16_t* keys;
        const char* expected;
    };
    const Case cases[] = {
        {State::DoesNotOpen, u"abc", {1, 0}, L"xy", u"p", "abc"},
        {State::DoesNotOpen, u"abc", {1, 0}, L"xy", u"3P", "abc"},
        {State::DoesNotOpen, u"abcd", {1, 0}, L"xy", u"vlp", "acd"}, // the selection goes all the same
        {State::NoText, u"abc", {1, 0}, L"xy", u"p", "abc"},
        {State::NoText, u"ab\r\ncd", {0, 0}, L"xy", u"VP", "cd"},
        {State::DataFails, u"abc", {1, 0}, L"xy", u"P", "abc"},
        // A text without its terminating zero ends with its memory block.
        {State::Unterminated, u"abc", {1, 0}, L"xy", u"p", "abxyc"},
        {State::Unterminated, u"abc", {0, 0}, L"line\r\n", u"p", "abc\r\nline"},
        {State::Text, u"abc", {1, 0}, L"xy", u"2P", "axyxybc"},
        {State::Text, u"abc", {1, 0}, L"", u"p", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hostsim::ToUtf8(c.keys) + " with clipboard state " +
                     std::to_string(static_cast<int>(c.state)));
        w.model.SetText(c.document);
        w.model.SetCaret(c.caret);
        clipboard.Hold(c.clipboardText, c.state != State::Unterminated);
        clipboard.opens = c.state != State::DoesNotOpen;
        clipboard.hasText = c.state != State::NoText;
        clipboard.dataFails = c.state == State::DataFails;
        clipboard.opened = clipboard.closed = 0;
        Keys(w, c.keys);
        EXPECT_EQ(Text(w), c.expected);
        EXPECT_EQ(Status(w), L"-- NORMAL --\t\t");
        EXPECT_EQ(clipboard.opened, c.state == State::DoesNotOpen ? 0 : 1);
        EXPECT_EQ(clipboard.closed, clipboard.opened) << "the clipboard is closed in every case";
        // What does not read the clipboard keeps working.
        w.model.SetText(u"abc");
        w.model.SetCaret(Position{1, 0});
        Keys(w, u"rz");
        EXPECT_EQ(Text(w), "azc");
        ExpectWorking(h);
    }
    EXPECT_TRUE(w.model.unknown.empty());
}

} // namespace
} // namespace zandrel::wine
