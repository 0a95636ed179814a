/*
 * Surrounds the real plug-in with conditions a test can control: dialogs are answered from a hook,
 * imm32 imports lead to fake functions, and the uninstall key is written and removed. Each of
 * these is an object whose constructor makes the change and whose destructor undoes it, so the
 * effect lasts as long as the object. The hook and the fake functions get no object pointer from
 * their callers and find their object through a file-level pointer, which allows one object of
 * each kind at a time. The fixture moves the program to its own desktop, then drives host windows
 * by events, while the free functions count or find the resulting windows.
 */
#include "ShellSupport.h"

#include <cstring>

namespace zandrel::wine {

using namespace host;

// --- message boxes --------------------------------------------------------------

namespace {
// Where the hook finds its object. Objects must not overlap: a second one would take over the
// pointer, and the first to end would clear it for both.
BoxAnswerer* g_answerer = nullptr;

// `lParam` is the SeenBox being filled. A message box's icon and text are Static controls, so the
// class test leaves them out.
BOOL CALLBACK CollectButton(HWND child, LPARAM lParam) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Button") == 0)
        reinterpret_cast<SeenBox*>(lParam)->buttons.push_back(GetDlgCtrlID(child));
    // TRUE continues the enumeration; FALSE would stop it after the first child.
    return TRUE;
}
} // namespace

BoxAnswerer::BoxAnswerer(int answer) : answer_(answer) {
    g_answerer = this;
    // The hook covers this thread only, so a dialog opened by another thread is not answered. The
    // procedure lies in this process, hence the null module handle.
    hook_ = SetWindowsHookExW(WH_CBT, &BoxAnswerer::Hook, nullptr, GetCurrentThreadId());
}

BoxAnswerer::~BoxAnswerer() {
    if (hook_) UnhookWindowsHookEx(hook_);
    g_answerer = nullptr;
}

LRESULT CALLBACK BoxAnswerer::Hook(int code, WPARAM wParam, LPARAM lParam) noexcept {
    BoxAnswerer* self = g_answerer;
    // At activation the dialog's controls already exist and can be read, which is not yet so when
    // the window is created.
    if (self && code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t cls[32] = {};
        GetClassNameW(box, cls, 32);
        if (std::wstring(cls) == L"#32770") {
            SeenBox seen;
            wchar_t text[512] = {};
            GetWindowTextW(box, text, 512);
            seen.caption = text;
            // Emptied so that a dialog without control 0xFFFF cannot pass its caption off as its
            // text.
            text[0] = 0;
            GetDlgItemTextW(box, 0xFFFF, text, 512);
            seen.text = text;
            seen.icon = reinterpret_cast<HICON>(SendDlgItemMessageW(box, 1088, STM_GETICON, 0, 0));
            EnumChildWindows(box, &CollectButton, reinterpret_cast<LPARAM>(&seen));
            self->seen_.push_back(seen);
            // Posted, not sent: the box is still being activated, and its own message loop takes
            // the click afterwards.
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(self->answer_, BN_CLICKED), 0);
        }
    }
    // The result is passed on because a nonzero one would forbid the activation.
    return CallNextHookEx(self ? self->hook_ : nullptr, code, wParam, lParam);
}

// --- input method -----------------------------------------------------------------

namespace {
FakeInputMethod* g_ime = nullptr;
// The fakes compare this handle and never look behind it, so any non-null value would do.
const HIMC kFakeContext = reinterpret_cast<HIMC>(static_cast<INT_PTR>(0x5A17));

HIMC WINAPI FakeGetContext(HWND) {
    // A refused context is not counted, so taken and released stay equal when the plug-in releases
    // just what it got.
    if (!g_ime || !g_ime->hasContext) return nullptr;
    ++g_ime->contextsTaken;
    return kFakeContext;
}
BOOL WINAPI FakeReleaseContext(HWND, HIMC context) {
    if (g_ime && context == kFakeContext) ++g_ime->contextsReleased;
    return TRUE;
}
BOOL WINAPI FakeGetOpenStatus(HIMC context) {
    return g_ime && context == kFakeContext && g_ime->open;
}
LONG WINAPI FakeGetCompositionStringW(HIMC context, DWORD index, LPVOID, DWORD) {
    // The buffer is never filled; the answer is a length in bytes, so 8 stands for four UTF-16
    // units.
    if (!g_ime || context != kFakeContext || index != GCS_COMPSTR) return 0;
    return g_ime->compositionBytes;
}
} // namespace

FakeInputMethod::FakeInputMethod() {
    g_ime = this;
    // `&&` stops at the first import not found and leaves patched_ false. Slots replaced up to
    // then are in slots_, so the destructor still restores them.
    patched_ = Patch("ImmGetContext", reinterpret_cast<void*>(&FakeGetContext)) &&
               Patch("ImmReleaseContext", reinterpret_cast<void*>(&FakeReleaseContext)) &&
               Patch("ImmGetOpenStatus", reinterpret_cast<void*>(&FakeGetOpenStatus)) &&
               Patch("ImmGetCompositionStringW", reinterpret_cast<void*>(&FakeGetCompositionStringW));
}

FakeInputMethod::~FakeInputMethod() {
    // The slots get their original functions back before g_ime is cleared.
    for (const Slot& slot : slots_) {
        DWORD old = 0;
        VirtualProtect(slot.address, sizeof(void*), PAGE_READWRITE, &old);
        *slot.address = slot.original;
        VirtualProtect(slot.address, sizeof(void*), old, &old);
    }
    g_ime = nullptr;
}

// Replaces the plug-in's import of `function` from imm32.dll.
bool FakeInputMethod::Patch(const char* function, void* replacement) {
    // A module handle is the address where the image is mapped, and the offsets in its headers
    // count from there.
    auto* base = reinterpret_cast<BYTE*>(ThePlugin().module());
    if (!base) return false;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return false;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name;
         ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), "imm32.dll") != 0) continue;
        // The loader overwrites FirstThunk with function addresses, so the names come from
        // OriginalFirstThunk. The two arrays run in parallel: the name at index 3 belongs to the
        // slot at index 3.
        const DWORD lookup = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookup);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            auto** address = reinterpret_cast<void**>(&slots->u1.Function);
            DWORD old = 0;
            // Import slots may lie in read-only memory, so the page is made writable for the one
            // store and then gets its old protection back.
            if (!VirtualProtect(address, sizeof(void*), PAGE_READWRITE, &old)) return false;
            // Saved before the slot is overwritten, or the original address would be lost.
            slots_.push_back({address, *address});
            *address = replacement;
            VirtualProtect(address, sizeof(void*), old, &old);
            return true;
        }
    }
    return false;
}

// --- registry -----------------------------------------------------------------------

namespace {
constexpr wchar_t kUninstallKeyPath[] = L"Software\\Drubco\\CorvanePlugIns\\Zandrel";
}

UninstallKey::UninstallKey() {
    // Being named, the mutex is the same one in every test program. FALSE creates it unowned, so
    // ownership comes from the wait below, whether this call created or merely opened it.
    mutex_ = CreateMutexW(nullptr, FALSE, L"ZandrelWineTestsUninstallKey");
    if (mutex_) WaitForSingleObject(mutex_, 30000);
    // Clears what an earlier run may have left if it ended before its destructor.
    Remove();
}

UninstallKey::~UninstallKey() {
    // Removed while the mutex is still held, so that the next program's value cannot be hit.
    Remove();
    if (mutex_) {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
}

// Type and length go to the registry as given, so a test can also store a value of an unexpected
// type or size. Creates the key if needed; false when either step fails.
bool UninstallKey::Set(DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok =
        RegSetValueExW(key, L"ProductCode", 0, type, static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool UninstallKey::SetText(const std::wstring& text) {
    // The size is in bytes and includes the terminating null: "ab" takes (2 + 1) * 2 = 6.
    return Set(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void UninstallKey::Remove() {
    // Deletes the whole key and the value with it; that the key is absent is not an error here.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kUninstallKeyPath);
}

// --- windows ------------------------------------------------------------------------

namespace {
struct ClassCount {
    const wchar_t* className;
    int count;
};

BOOL CALLBACK CountOne(HWND window, LPARAM lParam) {
    auto* c = reinterpret_cast<ClassCount*>(lParam);
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (lstrcmpiW(cls, c->className) == 0) ++c->count;
    return TRUE;
}

// EnumThreadWindows reports no child windows, so each top-level window is counted and then its
// descendants, at all depths.
BOOL CALLBACK CountTopLevel(HWND window, LPARAM lParam) {
    CountOne(window, lParam);
    EnumChildWindows(window, &CountOne, lParam);
    return TRUE;
}
} // namespace

int CountWindowsOfClass(const wchar_t* className) {
    ClassCount c{className, 0};
    EnumThreadWindows(GetCurrentThreadId(), &CountTopLevel, reinterpret_cast<LPARAM>(&c));
    return c.count;
}

int CountBarWindows() {
    return CountWindowsOfClass(TOOLBARCLASSNAMEW) + CountWindowsOfClass(L"ComboBox") +
           CountWindowsOfClass(L"#32770");
}

HWND LastToolbar(hostsim::HostWindow& w) {
    if (w.model.bars.empty()) return nullptr;
    return static_cast<HWND>(w.model.bars.back().record.clientWindow);
}

HWND BarDialogOf(hostsim::HostWindow& w) {
    // Looks at direct children of the main window and returns the first dialog, or null if there
    // is none.
    return FindWindowExW(w.main(), nullptr, L"#32770", nullptr);
}

// --- fixture --------------------------------------------------------------------------

// Test programs run side by side on one Wine desktop, where activating a
// window in one takes the keyboard focus from the others. Each program gets
// a desktop of its own, so the focus stays where its test put it.
void UsePrivateDesktop() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::wstring name = L"ZandrelTest" + std::to_wstring(GetCurrentProcessId());
    HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    // On success the desktop stays open, since the thread now runs on it.
    if (desktop && !SetThreadDesktop(desktop)) CloseDesktop(desktop);
}

void ShellTest::SetUp() {
    // Comes first because SetThreadDesktop fails once the thread owns a window or a hook.
    UsePrivateDesktop();
    PluginTest::SetUp();
}

hostsim::HostWindow& ShellTest::OpenWindow(bool openStartup, LPARAM firstCreate) {
    hostsim::HostWindow& w = NewWindow();
    // Stored before frame-create, which is when the plug-in reads its settings.
    w.model.SetProfileNumber(kScopePluginSection, u"Zandrel", u"OpenStartup", openStartup ? 1 : 0);
    if (!firstCreated) {
        w.Event(event::FirstCreate, firstCreate);
        firstCreated = true;
    }
    w.Event(event::FrameCreate);
    return w;
}

bool ShellTest::Checked(hostsim::HostWindow& w) {
    // Starts at neither 0 nor 1, so an answer that leaves it untouched fails the check below.
    BOOL checked = 7;
    if (!w.QueryStatus(&checked)) return false;
    EXPECT_TRUE(checked == 0 || checked == 1) << checked;
    return checked == 1;
}

std::wstring ShellTest::Status(hostsim::HostWindow& w) {
    return hostsim::Wide(w.model.status);
}

bool ShellTest::KeyDown(hostsim::HostWindow& w, HWND window, UINT virtualKey, bool shift, bool ctrl) {
    hostsim::SetModifiers(shift, ctrl, false);
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // The low word is a repeat count of 1 and the scan code starts at bit 16: scan code 0x1E gives
    // 0x1E0001.
    const LRESULT r = w.OfferMessage(window, WM_KEYDOWN, virtualKey, 1 | (static_cast<LPARAM>(scan) << 16));
    hostsim::SetModifiers(false, false, false);
    // Handles messages posted during the key-down before the caller looks at the outcome; the
    // modifiers are already released by then.
    hostsim::PumpMessages();
    return r != 0;
}

bool ShellTest::Stored(hostsim::HostWindow& w, const std::u16string& name, std::uint32_t& value,
                       const std::u16string& section) {
    return w.model.GetProfileNumber(kScopePluginSection, section, name, value);
}

} // namespace zandrel::wine
