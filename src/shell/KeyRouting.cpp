#include "shell/KeyRouting.h"

#include "findbar/ToolbarTable.h"
#include "history/ComboBox.h"
#include "host/HostMessages.h"
#include "resources/resource.h"
#include "shell/Frame.h"
#include "shell/FramePin.h"
#include "win32/Handles.h"

namespace zandrel::shell {

using namespace host;

namespace {

constexpr UINT kColonKey = VK_OEM_1; // ':' with Shift on a US layout
constexpr UINT kSlashKey = VK_OEM_2; // '/' and, with Shift, '?'

// GetKeyState's bit of a key that is down.
constexpr SHORT kKeyDownBit = 0x80;

bool KeyDown(int virtualKey) {
    return (GetKeyState(virtualKey) & kKeyDownBit) != 0;
}

// The toolbar's dialog-keyboard processing: Tab between the boxes, other
// keys to the box with the focus.
LRESULT DialogProcessing(Frame& frame, const MSG& message) {
    MSG copy = message;
    return IsDialogMessageW(frame.findToolbar, &copy) ? 1 : 0;
}

// Moves the focus into a box of the bar, its text selected as Tab selects
// it, so that what the user types replaces the last command or pattern and
// Enter alone runs it again; false when the box is missing.
bool FocusBox(Frame& frame, int id) {
    HWND box = GetDlgItem(frame.findToolbar, id);
    if (!box) return false;
    SetFocus(box);
    history::ComboBox(box).SelectText(true);
    return true;
}

// ':' moves the focus into the command-line box. With a range to start from
// (a count typed before ':', VISUAL mode: TakeCommandLineRange) the box
// holds the range and the caret waits after it, as in Vim; otherwise its
// text is selected as FocusBox selects it.
bool OpenCommandLine(Frame& frame, EmulationVI& engine) {
    HWND box = GetDlgItem(frame.findToolbar, IDC_COMMAND_LINE);
    if (!box) return false;
    const std::u16string range = engine.TakeCommandLineRange();
    // A macro recording this records the keys that gave the range, not the range.
    frame.commandLine.NoteRange(range);
    if (range.empty()) return FocusBox(frame, IDC_COMMAND_LINE);
    // The count no longer waits in the status line.
    engine.SendStatus();
    history::ComboBox text(box);
    text.SetText(range);
    SetFocus(box);
    text.SelectText(false);
    return true;
}

// Keys typed in a document view.
LRESULT RouteViewKey(FramePin& pin, HWND window, const MSG& message) {
    Frame& frame = *pin;
    if (message.message != WM_KEYDOWN || !frame.engine) return 0;

    const UINT scanCode = (static_cast<UINT>(message.lParam) >> 16) & 0xFF;
    UINT virtualKey = MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK);
    const WPARAM wParam = message.wParam;
    if (wParam >= VK_LWIN && wParam <= VK_RMENU) {
        // Windows keys, the numeric keypad, function and lock keys, and the
        // left and right modifiers: the scan code would name another key.
        virtualKey = static_cast<UINT>(wParam);
    } else if (wParam == VK_PROCESSKEY && virtualKey == VK_ESCAPE) {
        return 0; // an Escape meant for the input method
    }

    if (InputMethodComposing(window)) return 0;

    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);

    // The pin holds this engine for the key even when the host closes the
    // window inside a command the key sends and the frame lets go of it.
    EmulationVI& engine = *frame.engine;
    // Keys waiting for a longer mapping run as typed before ':' or '/' can
    // take the focus away from them.
    if (engine.IsWaitingForKeys() && (virtualKey == kColonKey || virtualKey == kSlashKey)) {
        if (!pin.RunClosing([&] { engine.KeyWaitTimeout(); })) return 1;
    }
    const bool commandMode = engine.mode() == ModeNormal || engine.mode() == ModeVisual;
    // ':' after nothing or after a count; after other keys (an operator) it
    // is the engine's.
    if (commandMode && virtualKey == kColonKey && shift && engine.PendingKeysAreACount() &&
        OpenCommandLine(frame, engine))
        return 1;
    if (commandMode && !engine.HasPendingKeys()) {
        if (virtualKey == kSlashKey && FocusBox(frame, IDC_FIND_BOX)) {
            // Taking the focus ran the box's notifications; the engine is read again.
            if (frame.engine) {
                frame.engine->setSearchForward(!shift);
                frame.engine->StartSearchJump();
            }
            return 1;
        }
    }
    bool consumed = false;
    pin.RunClosing([&] { consumed = engine.TranslateKey(virtualKey, shift, ctrl); });
    return consumed ? 1 : 0;
}

// Keys typed while the focus is in the bar (either box or the toolbar).
LRESULT RouteBarKey(FramePin& pin, HWND focus, const MSG& message) {
    Frame& frame = *pin;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = KeyDown(VK_SHIFT);
    HostPort& host = frame.port;

    if (message.message == WM_KEYDOWN && !ctrl) {
        switch (message.wParam) {
        case VK_ESCAPE:
            if (shift) break;
            host.ExecuteCommand(cmd::FocusView);
            return 1;
        case VK_F3:
            frame.findBar.Find(!shift, frame.SearchView());
            if (frame.engine) frame.engine->AfterBarSearch();
            return 1;
        case VK_RETURN: {
            host.ExecuteCommand(cmd::FocusView);
            const bool survived = pin.RunClosing([&] {
                if (frame.findBar.Holds(focus)) {
                    // Typed while a macro records, the search is part of it.
                    if (frame.engine)
                        frame.engine->RecordTypedKeys((frame.engine->searchForward() != shift ? u"/" : u"?") +
                                                      frame.findBar.BoxText() + u"\r");
                    frame.findBar.FindFromBox(!shift, frame.SearchView());
                    // A search typed after / or ? is a jump (set vim: '' goes back).
                    if (frame.engine) {
                        frame.engine->AfterBarSearch();
                        frame.engine->EndSearchJump();
                    }
                } else if (frame.commandLine.Holds(focus))
                    frame.commandLine.Run(frame.engine);
            });
            // A command may have closed the host main window, or the bar;
            // a :set may have changed what the option buttons show.
            if (!survived || !frame.findToolbar) return 1;
            frame.findBar.RefreshSharedOptions();
            break;
        }
        default: break;
        }
    } else if (message.message == WM_SYSKEYDOWN && !ctrl) {
        // The Alt shortcuts of the find toolbar's buttons.
        for (const findbar::ToolbarButton& button : findbar::kToolbarButtons) {
            if (button.altKey != 0 && message.wParam == button.altKey) {
                frame.OnBarCommand(button.command, frame.barDialog);
                return 1;
            }
        }
    }
    return DialogProcessing(frame, message);
}

} // namespace

bool InputMethodComposing(HWND window) {
    const win32::InputContext context(window);
    if (!context.get() || !ImmGetOpenStatus(context.get())) return false;
    return ImmGetCompositionStringW(context.get(), GCS_COMPSTR, nullptr, 0) > 0;
}

LRESULT RouteKeyMessage(FramePin& pin, HWND window, const MSG& message) noexcept {
    try {
        const Frame& frame = *pin;
        if (!frame.findToolbar || !frame.active) return 0;
        const HWND focus = GetFocus();
        if (!focus) return 0;
        if (IsChild(frame.findToolbar, focus)) return RouteBarKey(pin, focus, message);
        return RouteViewKey(pin, window, message);
    } catch (...) {
        // The key was being handled: it is consumed, so the host does not
        // act on it too, and the status line says it failed.
        try {
            if (const std::shared_ptr<EmulationVI>& engine = pin->engine; engine && pin.Alive()) {
                engine->ShowNotice(u"Key cancelled: out of memory");
                engine->SendStatus();
            }
        } catch (...) {
        }
        return 1;
    }
}

} // namespace zandrel::shell
