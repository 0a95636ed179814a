/*
 * Puts the host model behind real Win32 windows and drives a plug-in DLL against it. Messages in
 * the host range that reach the main window or the view go to the model, whose callbacks come back
 * to move focus, close the window and dock the plug-in's bar window. In the other direction, key
 * presses, commands and bar or frame events call the plug-in's exported functions directly, and
 * queued messages are then normally pumped. Shutdown depends on order: the plug-in hears of the
 * closing while the windows still exist, and the model's callbacks and clipboard pointer are
 * withdrawn before the window object goes. The rest saves a screenshot as a BMP and keeps the
 * model's profile in a tab-separated text file.
 */
#include "hostsim/win32/HostApp.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <type_traits>

#include "host/HostMessages.h"

namespace hostsim {

namespace {

constexpr wchar_t kMainClass[] = L"ZandrelHostMain";
constexpr wchar_t kViewClass[] = L"ZandrelHostView";
constexpr wchar_t kHolderClass[] = L"ZandrelHostBarHolder";
constexpr int kBarHeight = 26;

// Both ends are inclusive. The range lies above WM_USER, so it cannot swallow a system message
// such as WM_PAINT or WM_SIZE.
bool IsHostMessage(UINT message) {
    return message >= 0x801 && message <= 0x856;
}

LRESULT CALLBACK HolderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return DefWindowProcW(window, message, wParam, lParam);
}

// The host windows that close as soon as a dialog they own opens, and the
// hook that watches dialogs open while there are any.
std::vector<HostWindow*> g_closingHosts;
// SetClosesWindow installs the hook when the list gets its first window and removes it with the
// last, so several windows share one hook.
HHOOK g_dialogHook = nullptr;

// Runs as a CBT hook on this thread. For HCBT_ACTIVATE, wParam is the window about to become
// active, and "#32770" is the system's class for dialog boxes. The hook passes every call on and
// does not block the activation itself.
LRESULT CALLBACK DialogOpened(int code, WPARAM wParam, LPARAM lParam) noexcept {
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        GetClassNameW(box, name, 16);
        const HWND owner = GetAncestor(GetWindow(box, GW_OWNER), GA_ROOT);
        if (owner && lstrcmpW(name, L"#32770") == 0) {
            for (HostWindow* w : g_closingHosts) {
                if (w->main() != owner || w->closed()) continue;
                // The box goes with its owner; the dialog's loop then ends.
                w->CloseAsHost();
                break;
            }
        }
    }
    return CallNextHookEx(g_dialogHook, code, wParam, lParam);
}

} // namespace

// Copies unit by unit. wchar_t is 16 bits on Windows, so surrogate pairs pass through unchanged
// here and in U16.
std::wstring Wide(const std::u16string& s) {
    return std::wstring(s.begin(), s.end());
}
std::u16string U16(const std::wstring& s) {
    return std::u16string(s.begin(), s.end());
}

// --- plug-in ------------------------------------------------------------------

Plugin::Plugin(const std::wstring& path) {
    // On failure no export is looked up. An export the DLL lacks becomes a null pointer, which is
    // why HostWindow tests each function before calling it.
    module_ = LoadLibraryW(path.c_str());
    if (!module_) return;
    auto get = [this](auto& fn, const char* name) {
        // The target type comes from the member passed in, so one lambda fills pointers of
        // different signatures.
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
            reinterpret_cast<void*>(GetProcAddress(module_, name)));
    };
    get(onCommand, "OnCommand");
    get(queryStatus, "QueryStatus");
    get(onEvents, "OnEvents");
    get(plugInProc, "PlugInProc");
    get(getMenuTextID, "GetMenuTextID");
    get(getStatusMessageID, "GetStatusMessageID");
    get(getBitmapID, "GetBitmapID");
}

// The exported functions are unmapped with the module, so a HostWindow must not call into the
// plug-in after this.
Plugin::~Plugin() {
    if (module_) FreeLibrary(module_);
}

// --- clipboard ------------------------------------------------------------------

void Win32Clipboard::SetText(const std::u16string& text) {
    // Another process may hold the clipboard open; the old contents then stay and the caller is
    // not told.
    if (!OpenClipboard(owner_)) return;
    EmptyClipboard();
    // One extra unit holds the terminator: three characters take 4 units, 8 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory) {
        if (auto* data = static_cast<wchar_t*>(GlobalLock(memory))) {
            for (std::size_t i = 0; i < text.size(); ++i)
                data[i] = static_cast<wchar_t>(text[i]);
            data[text.size()] = L'\0';
            GlobalUnlock(memory);
            // Once SetClipboardData succeeds the system owns the block, so it is freed here only
            // on failure.
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

// Returns false and leaves text alone when the clipboard cannot be opened or holds no Unicode
// text. An empty string on the clipboard still counts as success.
bool Win32Clipboard::GetText(std::u16string& text) {
    if (!OpenClipboard(owner_)) return false;
    bool ok = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The block's size bounds the scan in case there is no terminator. The size can also
            // exceed the text, so the scan stops at the first zero unit as well.
            const SIZE_T limit = GlobalSize(data) / sizeof(wchar_t);
            SIZE_T n = 0;
            while (n < limit && units[n])
                ++n;
            text.assign(units, units + n);
            ok = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return ok;
}

// --- windows ------------------------------------------------------------------

void InitHostClasses() {
    // Window classes last for the life of the process, so each later HostWindow skips the
    // registration.
    static bool done = false;
    if (done) return;
    done = true;
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW wc{};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour passed as a class brush must have 1 added, which keeps colour 0 distinct
    // from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpfnWndProc = &HostWindow::MainProc;
    wc.lpszClassName = kMainClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = &HostWindow::ViewProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kViewClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = &HolderProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kHolderClass;
    RegisterClassW(&wc);
}

// Changes the key table that GetKeyState reads on this thread, so the plug-in sees the modifiers
// as held without real input. The generic and the left-hand codes are set together, and other keys
// keep their state because the table is read first.
void SetModifiers(bool shift, bool ctrl, bool alt) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    auto set = [&state](int vk, bool down) { state[vk] = down ? 0x80 : 0; };
    set(VK_SHIFT, shift);
    set(VK_LSHIFT, shift);
    set(VK_CONTROL, ctrl);
    set(VK_LCONTROL, ctrl);
    set(VK_MENU, alt);
    set(VK_LMENU, alt);
    SetKeyboardState(state);
}

// Empties the queue without waiting for more. Window procedures run from here, so state may have
// changed when it returns.
void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The main window and the view receive this as their creation parameter, and their procedures
// store it at WM_NCCREATE. The model's callbacks capture it too, so the object must stay at one
// address until the destructor clears them.
HostWindow::HostWindow(Plugin* plugin, int width, int height) : plugin_(plugin) {
    InitHostClasses();
    main_ = CreateWindowExW(0, kMainClass, L"Zandrel stand-in host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
    barHolder_ = CreateWindowExW(0, kHolderClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                                 kBarHeight, main_, nullptr, GetModuleHandleW(nullptr), nullptr);
    view_ =
        CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, kBarHeight,
                        width, height - kBarHeight, main_, nullptr, GetModuleHandleW(nullptr), this);
    clipboard_ = std::make_unique<Win32Clipboard>(main_);
    model.SetClipboardStore(clipboard_.get());
    // The custom bar's client window lives in the bar holder while the bar
    // is open, and goes back to where it came from when the bar closes.
    model.onBarOpened = [this](CustomBar& bar) {
        // Sends the previous client home first, because the fields that remember its parent are
        // overwritten below.
        Undock(); // one custom bar per host main window
        const HWND client = static_cast<HWND>(bar.record.clientWindow);
        if (!client || !IsWindow(client)) return;
        dockedClient_ = client;
        dockedBarId_ = bar.id;
        // Must be read before SetParent, which would make the holder the answer.
        clientOwnParent_ = GetParent(client);
        SetParent(client, barHolder_);
        Layout();
        ShowWindow(client, bar.shown ? SW_SHOWNA : SW_HIDE);
    };
    model.onBarShown = [this](CustomBar& bar) {
        // Only the docked bar has a window in the holder; changes to another bar have nothing to
        // show here.
        if (dockedClient_ && bar.id == dockedBarId_ && IsWindow(dockedClient_))
            ShowWindow(dockedClient_, bar.shown ? SW_SHOWNA : SW_HIDE);
    };
    model.onBarClosed = [this](CustomBar& bar) {
        if (bar.id == dockedBarId_) Undock();
    };
    model.onFocusView = [this] { SetFocus(view_); };
    model.onCloseWindow = [this] { CloseAsHost(); };
    // The children were created from the outer window size, frame and caption included; this fits
    // them to the real client area.
    Layout();
    ShowWindow(main_, SW_SHOWNOACTIVATE);
    SetFocus(view_);
}

// Can be called repeatedly with the same value: a window is listed at most once. With two windows
// on, turning one off keeps the hook, and turning off the second removes it.
void HostWindow::SetClosesWindow(bool on) {
    model.faults.closeWindowOnQuit = on;
    const auto it = std::find(g_closingHosts.begin(), g_closingHosts.end(), this);
    if (on && it == g_closingHosts.end()) g_closingHosts.push_back(this);
    if (!on && it != g_closingHosts.end()) g_closingHosts.erase(it);
    if (!g_closingHosts.empty() && !g_dialogHook)
        g_dialogHook = SetWindowsHookExW(WH_CBT, &DialogOpened, nullptr, GetCurrentThreadId());
    if (g_closingHosts.empty() && g_dialogHook) {
        UnhookWindowsHookEx(g_dialogHook);
        g_dialogHook = nullptr;
    }
}

// Can be entered from the dialog hook or from the model while a plug-in call is still on the
// stack. closed_ is set before anything else, so a nested call returns at once.
void HostWindow::CloseAsHost() {
    if (closed_ || !main_ || !IsWindow(main_)) return;
    closed_ = true;
    // Without this, the bar event sent by CloseBarOnExit would dispatch queued messages in the
    // middle of that call.
    pumping_ = false; // the plug-in is in the middle of a call
    CloseBarOnExit();
    // Straight to the plug-in: no other message of the queue runs first.
    if (plugin_ && plugin_->onEvents) plugin_->onEvents(view_, host::event::FrameClose, 0);
    // With the pointers cleared both procedures fall back to default handling, so messages sent
    // during destruction no longer reach the model. Destroying the main window destroys the view
    // as well.
    SetWindowLongPtrW(main_, GWLP_USERDATA, 0);
    SetWindowLongPtrW(view_, GWLP_USERDATA, 0);
    DestroyWindow(main_);
    model.windowClosed = true;
}

// Unlike CloseAsHost, this sends the plug-in no bar or frame event. Leaving the closing list comes
// first, as the hook would otherwise keep a dangling pointer.
HostWindow::~HostWindow() {
    SetClosesWindow(false);
    model.onCloseWindow = nullptr;
    model.onBarOpened = nullptr;
    model.onBarShown = nullptr;
    model.onBarClosed = nullptr;
    model.onFocusView = nullptr;
    // False when CloseAsHost has already destroyed the windows.
    if (main_ && IsWindow(main_)) {
        SetWindowLongPtrW(main_, GWLP_USERDATA, 0);
        SetWindowLongPtrW(view_, GWLP_USERDATA, 0);
        DestroyWindow(main_);
    }
    // The model holds a bare pointer to the store that clipboard_ owns, so it must let go before
    // the members are destroyed.
    model.SetClipboardStore(nullptr);
}

// Does no harm when nothing is docked. A client left in the holder would be destroyed along with
// it, as child windows are.
void HostWindow::Undock() {
    if (dockedClient_ && IsWindow(dockedClient_)) {
        ShowWindow(dockedClient_, SW_HIDE);
        // A client that has since been moved elsewhere keeps its new parent. If its old parent is
        // gone, it goes to the desktop.
        if (GetParent(dockedClient_) == barHolder_)
            SetParent(dockedClient_,
                      clientOwnParent_ && IsWindow(clientOwnParent_) ? clientOwnParent_ : nullptr);
    }
    dockedClient_ = nullptr;
    clientOwnParent_ = nullptr;
    dockedBarId_ = 0;
}

// Prefers the docked bar and otherwise takes the first open one. The pointer leads into
// model.bars, so do not keep it across a call to the plug-in.
CustomBar* HostWindow::OpenBar() {
    for (CustomBar& bar : model.bars)
        if (bar.open && bar.id == dockedBarId_) return &bar;
    for (CustomBar& bar : model.bars)
        if (bar.open) return &bar;
    return nullptr;
}

// With no bar open, only the size is filled in.
host::CustomBarRecord HostWindow::BarRecord(std::uint32_t stateFlags) const {
    using namespace host;
    CustomBarRecord record{};
    record.size = sizeof record;
    const CustomBar* bar = nullptr;
    // Makes the same choice as OpenBar in one pass: with bars 3, 5 and 7 open and 5 docked, it
    // takes 3, replaces it with 5 and passes over 7.
    for (const CustomBar& b : model.bars)
        if (b.open && (!bar || b.id == dockedBarId_)) bar = &b;
    if (!bar) return record;
    record.clientWindow = bar->record.clientWindow;
    record.mask = kBarMaskBarId | kBarMaskState | kBarMaskStyle | kBarMaskCx | kBarMaskBand;
    record.barId = bar->id;
    record.stateFlags = stateFlags;
    // The hidden bit follows the bar's present visibility, not the style stored in its record.
    record.style = (bar->record.style & ~kBarStyleHidden) | (bar->shown ? 0 : kBarStyleHidden);
    RECT holder{};
    GetClientRect(barHolder_, &holder);
    record.clientHeight = bar->record.clientHeight;
    record.cx = holder.right - holder.left;
    record.clientWidth = bar->record.clientWidth;
    record.band = 0; // the stand-in docks every bar in its first band
    return record;
}

// The plug-in gets a private copy, so whatever it writes there is not seen by the caller. The copy
// lives only until Event returns.
void HostWindow::SendBarEvent(UINT flags, const host::CustomBarRecord& record) {
    host::CustomBarRecord copy = record;
    Event(flags, reinterpret_cast<LPARAM>(&copy));
}

bool HostWindow::CloseBar(std::uint32_t stateFlags) {
    CustomBar* bar = OpenBar();
    if (!bar) return false;
    // The id is kept instead of the pointer because the plug-in runs during the event and may
    // change the list of bars.
    const std::uint32_t id = bar->id;
    const host::CustomBarRecord record = BarRecord(stateFlags);
    // The plug-in hears of it while the bar still exists, then the host
    // takes the bar down.
    SendBarEvent(host::event::BarClosing, record);
    for (CustomBar& b : model.bars)
        if (b.id == id) {
            b.open = false;
            b.shown = false;
        }
    if (id == dockedBarId_) Undock();
    return true;
}

// Closing by the user and closing on exit differ only in the state flags the plug-in receives, 0
// here and 1 on exit.
bool HostWindow::CloseBarByUser() {
    return CloseBar(0);
}
bool HostWindow::CloseBarOnExit() {
    return CloseBar(1);
}

// The bar stays open and docked. Its flag changes before BarRecord runs, so the record the plug-in
// gets already carries the hidden style.
bool HostWindow::HideBarByUser() {
    CustomBar* bar = OpenBar();
    if (!bar) return false;
    bar->shown = false;
    if (model.onBarShown) model.onBarShown(*bar);
    SendBarEvent(host::event::BarState, BarRecord(0));
    return true;
}

bool HostWindow::ShowBarByUser() {
    CustomBar* bar = OpenBar();
    if (!bar) return false;
    bar->shown = true;
    if (model.onBarShown) model.onBarShown(*bar);
    SendBarEvent(host::event::BarState, BarRecord(0));
    return true;
}

// In a client area of 800 by 600, the holder takes the top 26 pixels and the view the 574 below. A
// docked client gets the full width and 22 pixels of height.
void HostWindow::Layout() {
    RECT r{};
    GetClientRect(main_, &r);
    MoveWindow(barHolder_, 0, 0, r.right, kBarHeight, TRUE);
    MoveWindow(view_, 0, kBarHeight, r.right, r.bottom - kBarHeight, TRUE);
    if (dockedClient_) MoveWindow(dockedClient_, 0, 0, r.right, 22, TRUE);
}

// The object pointer is null before WM_NCCREATE and after closing; messages then get default
// handling.
LRESULT CALLBACK HostWindow::MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && IsHostMessage(message)) {
        const LRESULT result = self->model.Send(message, wParam, lParam);
        // A host message may have changed the text, selection or status, so the whole view is
        // repainted.
        if (self->view_) InvalidateRect(self->view_, nullptr, FALSE);
        return result;
    }
    if (self && message == WM_SIZE && self->view_) self->Layout();
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK HostWindow::ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The view answers host messages as its main window does.
    if (self && IsHostMessage(message)) return SendMessageW(self->main_, message, wParam, lParam);
    if (self && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r{};
        GetClientRect(window, &r);
        FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        HFONT font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        // If the metrics could not be read they are still zero, and a zero height would draw all
        // lines on the same row.
        const int lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 14;
        const int charWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
        const auto& lines = self->model.Lines();
        const host::Position selStart = self->model.SelectionStart();
        const host::Position selEnd = self->model.SelectionEnd();
        for (int l = self->model.topLine, y = 2; l < static_cast<int>(lines.size()) && y < r.bottom;
             ++l, y += lineHeight) {
            std::wstring shown;
            for (char16_t c : lines[l].text) {
                // Pads to the next tab stop: with a tab width of 8, "ab" followed by a tab gets 6
                // spaces, and the next character lands in column 8.
                if (c == u'\t')
                    shown.append(
                        static_cast<std::size_t>(self->model.tabWidth - shown.size() % self->model.tabWidth),
                        L' ');
                else
                    shown.push_back(static_cast<wchar_t>(c));
            }
            TextOutW(dc, 4, y, shown.c_str(), static_cast<int>(shown.size()));
            // Selection and caret.
            if (l >= selStart.line && l <= selEnd.line && !(selStart == selEnd)) {
                // The first selected line starts at its own column and later ones at 0. Lines
                // before the last extend one cell past their text, so even an empty selected line
                // shows.
                const int from = l == selStart.line ? self->model.DisplayColumn(selStart) : 0;
                const int to =
                    l == selEnd.line ? self->model.DisplayColumn(selEnd) : static_cast<int>(shown.size()) + 1;
                RECT sel{4 + from * charWidth, y, 4 + to * charWidth, y + lineHeight};
                InvertRect(dc, &sel);
            }
            if (l == self->model.Caret().line) {
                // The 4 is the left margin used for the text. Column 3 at 8 pixels per character
                // gives x = 28, which works because the font is fixed-pitch.
                const int x = 4 + self->model.DisplayColumn(self->model.Caret()) * charWidth;
                RECT caret{x, y, x + (self->model.overwrite ? charWidth : 2), y + lineHeight};
                InvertRect(dc, &caret);
            }
        }
        // Status line at the bottom of the view.
        std::wstring status = Wide(self->model.status);
        for (wchar_t& c : status)
            if (c == L'\t') c = L' ';
        // Painted last, so it covers text lines that run down into it.
        RECT bar{0, r.bottom - lineHeight - 4, r.right, r.bottom};
        FillRect(dc, &bar, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 4, r.bottom - lineHeight - 2, status.c_str(), static_cast<int>(status.size()));
        // The DC must get its old font back before EndPaint releases it.
        SelectObject(dc, old);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Calls the plug-in first, then handles whatever that call posted, unless CloseAsHost has switched
// pumping off.
void HostWindow::Event(UINT flags, LPARAM lParam) {
    if (plugin_ && plugin_->onEvents) plugin_->onEvents(view_, flags, lParam);
    if (pumping_) PumpMessages();
}

void HostWindow::Command() {
    if (plugin_ && plugin_->onCommand) plugin_->onCommand(view_);
    PumpMessages();
}

// Without the export the answer is FALSE and checked is not written.
BOOL HostWindow::QueryStatus(BOOL* checked) {
    return plugin_ && plugin_->queryStatus ? plugin_->queryStatus(view_, checked) : FALSE;
}

// Shows the plug-in the message as a message loop would before translating it, though it never
// enters the queue. Press takes a nonzero result as consumed.
LRESULT HostWindow::OfferMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{window, message, wParam, lParam, GetTickCount(), {0, 0}};
    if (!plugin_ || !plugin_->plugInProc) return 0;
    return plugin_->plugInProc(window, host::query::PreTranslate, 0, reinterpret_cast<LPARAM>(&msg));
}

// Offers the key to the plug-in first; if it declines, the model or the focused child handles it.
// Returns whether the plug-in consumed it, which is false for text without a virtual key.
bool HostWindow::Press(const KeyStroke& key) {
    HWND focus = GetFocus();
    // Focus counts only inside this window, for example in the docked bar; otherwise the key goes
    // to the view.
    if (!focus || (focus != view_ && !IsChild(main_, focus))) focus = view_;
    bool consumed = false;
    if (key.virtualKey != 0) {
        SetModifiers(key.shift, key.ctrl, key.alt);
        const UINT scan = MapVirtualKeyW(key.virtualKey, MAPVK_VK_TO_VSC);
        const UINT message = key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        // Laid out as Windows does: repeat count 1 in the low word, scan code from bit 16, Alt in
        // bit 29. Scan code 0x1E gives 0x001E0001, or 0x201E0001 with Alt.
        const LPARAM lParam = 1 | (static_cast<LPARAM>(scan) << 16) | (key.alt ? (1 << 29) : 0);
        consumed = OfferMessage(focus, message, key.virtualKey, lParam) != 0;
        if (!consumed) {
            if (focus == view_) {
                const char16_t ch = key.character;
                // Esc, Backspace, Tab and Enter carry characters but are handled as keys, not
                // typed as text.
                if (ch && !key.ctrl && !key.alt && ch != 27 && ch != 8 && ch != 9 && ch != 13)
                    model.TypeCharacter(ch);
                else
                    model.HostKey(key.virtualKey, key.shift, key.ctrl);
            } else {
                SendMessageW(focus, message, key.virtualKey, lParam);
                // Messages sent directly skip TranslateMessage, so the character has to be sent
                // separately.
                if (key.character && !key.ctrl && !key.alt)
                    SendMessageW(focus, WM_CHAR, key.character, lParam);
                // Bits 30 and 31 mark a key that was down and is being released.
                SendMessageW(focus, key.alt ? WM_SYSKEYUP : WM_KEYUP, key.virtualKey, lParam | (3u << 30));
            }
        }
        // Released before the queue is pumped, so handlers run from there do not see the modifiers
        // still held.
        SetModifiers(false, false, false);
    } else if (key.character) {
        // No US key types it: it arrives as text from an input method.
        if (focus == view_)
            model.TypeCharacter(key.character);
        else
            SendMessageW(focus, WM_CHAR, key.character, 1);
    }
    PumpMessages();
    InvalidateRect(view_, nullptr, FALSE);
    return consumed;
}

// The whole string is parsed before the first press, so a bad one changes nothing.
bool HostWindow::PressKeys(const std::u16string& keys, std::string* error) {
    std::vector<KeyStroke> strokes;
    if (!ParseKeys(keys, strokes, error)) return false;
    for (const KeyStroke& k : strokes)
        Press(k);
    return true;
}

// --- screenshot -----------------------------------------------------------------

namespace {

// A DC from GetDC is released, while one from CreateCompatibleDC is deleted, hence two deleters.
struct ScreenDcRelease {
    void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct DcDelete {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct GdiObjectDelete {
    void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcRelease>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDelete>;
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDelete>;
using File = std::unique_ptr<FILE, FileClose>;

} // namespace

bool HostWindow::SaveScreenshot(const std::wstring& path) {
    // Paints the window and its children at once, since the picture is copied from the screen and
    // not drawn again.
    RedrawWindow(main_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
    RECT r{};
    GetWindowRect(main_, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;

    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height; // bottom-up, as BMP files keep their rows
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    info.biSizeImage = stride * static_cast<DWORD>(height);

    const ScreenDc screen(GetDC(nullptr));
    if (!screen) return false;
    const MemoryDc memory(CreateCompatibleDC(screen.get()));
    // The pixels belong to the bitmap and are valid only while it exists, so they are not freed
    // separately.
    void* bits = nullptr;
    const Bitmap bitmap(CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                         &bits, nullptr, 0));
    if (!memory || !bitmap || !bits) return false;
    const HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    // The window as it is on the screen, children and all.
    const bool copied =
        BitBlt(memory.get(), 0, 0, width, height, screen.get(), r.left, r.top, SRCCOPY | CAPTUREBLT) != FALSE;
    // GDI may batch its calls; the copy must be finished before the pixels are read directly.
    GdiFlush();
    // A bitmap cannot be deleted while selected into a DC, and it is destroyed before the DC
    // because it was declared later.
    SelectObject(memory.get(), old);
    if (!copied) return false;

    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42; // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + info.biSizeImage;
    File out(_wfopen(path.c_str(), L"wb"));
    if (!out) return false;
    const bool written = std::fwrite(&header, sizeof header, 1, out.get()) == 1 &&
                         std::fwrite(&info, sizeof info, 1, out.get()) == 1 &&
                         std::fwrite(bits, info.biSizeImage, 1, out.get()) == 1;
    // release() keeps the deleter from closing the file a second time. The close comes first in
    // the test, so it happens even after a failed write, and its result reveals buffered data that
    // could not be stored.
    return std::fclose(out.release()) == 0 && written;
}

// --- profile file ----------------------------------------------------------------

namespace {

// Works on UTF-8 bytes. The four escaped characters are ASCII and never occur inside a multi-byte
// sequence, so the tabs and newlines left in the file are separators only.
std::string Escape(const std::u16string& text) {
    std::string out;
    for (char c : ToUtf8(text)) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Reverses Escape. An unknown escape or a lone backslash at the end fails, and out is then left
// unchanged.
bool Unescape(const std::string& text, std::u16string& out) {
    std::string raw;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            raw += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': raw += '\\'; break;
        case 't': raw += '\t'; break;
        case 'n': raw += '\n'; break;
        case 'r': raw += '\r'; break;
        default: return false;
        }
    }
    out = FromUtf8(raw);
    return true;
}

// Yields at least one field, even for an empty line, and keeps empty fields: "a", two tabs and "b"
// give three.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

bool ParseNumber(const std::string& text, std::uint32_t& value) {
    // Ten characters are enough for 4294967295 and 0xFFFFFFFF, and too few to overflow 64 bits.
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    // Base 0 reads 0x as hexadecimal and a leading 0 as octal. "-1" wraps to a huge value, which
    // the range check rejects.
    const unsigned long long n = std::strtoull(text.c_str(), &end, 0);
    if (*end != '\0' || n > 0xFFFFFFFFull) return false;
    value = static_cast<std::uint32_t>(n);
    return true;
}

// "0aFF" gives 10 and 255. Empty text succeeds with no bytes, so an empty value survives saving
// and loading.
bool ParseHex(const std::string& text, std::vector<std::uint8_t>& bytes) {
    if (text.size() % 2 != 0) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]);
        const int lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return true;
}

} // namespace

// If the file cannot be opened the profile stays as it was; otherwise it is replaced as a whole.
// Malformed lines are skipped and do not change the result.
bool LoadProfileFile(HostModel& model, const std::wstring& path) {
    std::string content;
    {
        const File in(_wfopen(path.c_str(), L"rb"));
        if (!in) return false;
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;)
            content.append(chunk, n);
    }
    model.profile.clear();
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        // The file is read in binary mode, so CRLF line ends leave a carriage return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> f = SplitTabs(line);
        // This also skips the heading line that SaveProfileFile writes, which has no tabs and so
        // is a single field.
        if (f.size() != 5) continue;
        std::uint32_t scope = 0;
        ProfileValue value;
        std::u16string section, name;
        if (!ParseNumber(f[0], scope) || !Unescape(f[1], section) || !Unescape(f[2], name) ||
            !ParseNumber(f[3], value.type) || !ParseHex(f[4], value.bytes))
            continue;
        // When a key occurs twice, the later line wins.
        model.profile[{scope, section, name}] = std::move(value);
    }
    return true;
}

// Builds the whole text before opening the file, since opening it for writing discards the old
// contents.
bool SaveProfileFile(const HostModel& model, const std::wstring& path) {
    std::string content = "# Zandrel stand-in host profile: scope, section, name, type, bytes\n";
    char number[16];
    for (const auto& [key, value] : model.profile) {
        std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(std::get<0>(key)));
        content += number;
        content += '\t' + Escape(std::get<1>(key)) + '\t' + Escape(std::get<2>(key)) + '\t';
        content += std::to_string(value.type) + '\t';
        for (std::uint8_t b : value.bytes) {
            // Two digits per byte keep the length even, as ParseHex requires: 10 is written as 0a.
            std::snprintf(number, sizeof number, "%02x", b);
            content += number;
        }
        content += '\n';
    }
    File out(_wfopen(path.c_str(), L"wb"));
    if (!out) return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), out.get()) == content.size();
    return std::fclose(out.release()) == 0 && written;
}

} // namespace hostsim
