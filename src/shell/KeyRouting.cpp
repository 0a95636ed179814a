#include "shell/KeyRouting.h"

#include "findbar/ToolbarTable.h"
#include "history/ComboBox.h"
#include "host/HostMessages.h"
#include "resources/resource.h"
#include "shell/CMyFrame.h"
#include "shell/FrameRegistry.h"
#include "win32/Handles.h"

namespace zandrel::shell {

using namespace host;

namespace {

constexpr UINT kColonKey = VK_OEM_1; // ':' with Shift on a US layout
constexpr UINT kSlashKey = VK_OEM_2; // '/' and, with Shift, '?'

bool KeyDown(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x80) != 0;
}

// The toolbar's dialog-keyboard processing: Tab between the boxes, other
// keys to the box with the focus.
LRESULT DialogProcessing(CMyFrame& frame, const MSG& message) {
    MSG copy = message;
    return IsDialogMessageW(frame.findToolbar, &copy) ? 1 : 0;
}

// Moves the focus into a box of the bar, its text selected as Tab selects
// it, so that what the user types replaces the last command or pattern and
// Enter alone runs it again; false when the box is missing.
bool FocusBox(CMyFrame& frame, int id) {
    HWND box = GetDlgItem(frame.findToolbar, id);
    if (!box) return false;
    SetFocus(box);
    history::ComboBox(box).SelectText(true);
    return true;
}

// Keys typed in a document view.
LRESULT RouteViewKey(CMyFrame& frame, HWND window, const MSG& message) {
    if (message.message != WM_KEYDOWN || !frame.engine) return 0;

    const UINT scanCode = (static_cast<UINT>(message.lParam) >> 16) & 0xFF;
    UINT virtualKey = MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK);
    const WPARAM wParam = message.wParam;
    if (wParam >= 0x5B && wParam <= 0xA5) {
        // Windows keys, the numeric keypad, function and lock keys, and the
        // left and right modifiers: the scan code would name another key.
        virtualKey = static_cast<UINT>(wParam);
    } else if (wParam == VK_PROCESSKEY && virtualKey == VK_ESCAPE) {
        return 0; // an Escape meant for the input method
    }

    if (InputMethodComposing(window)) return 0;

    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);

    // Held for the key: the host may close the window inside a command the
    // key sends, and the frame then lets go of its engine.
    const std::shared_ptr<EmulationVI> held = frame.engine;
    EmulationVI& engine = *held;
    // Keys waiting for a longer mapping run as typed before ':' or '/' can
    // take the focus away from them.
    if (engine.IsWaitingForKeys() && (virtualKey == kColonKey || virtualKey == kSlashKey)) {
        engine.KeyWaitTimeout();
        if (frame.port.closed()) return 1;
    }
    const bool commandMode = engine.mode() == ModeNormal || engine.mode() == ModeVisual;
    if (commandMode && !engine.HasPendingKeys()) {
        if (virtualKey == kColonKey && shift && FocusBox(frame, IDC_COMMAND_LINE)) return 1;
        if (virtualKey == kSlashKey && FocusBox(frame, IDC_FIND_BOX)) {
            // Taking the focus ran the box's notifications; the engine is read again.
            if (frame.engine) frame.engine->setSearchForward(!shift);
            return 1;
        }
    }
    return engine.TranslateKey(virtualKey, shift, ctrl) ? 1 : 0;
}

// Keys typed while the focus is in the bar (either box or the toolbar).
LRESULT RouteBarKey(CMyFrame& frame, HWND focus, const MSG& message) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = KeyDown(VK_SHIFT);
    HostPort& host = frame.port;

    if (message.message == WM_KEYDOWN && !ctrl) {
        switch (message.wParam) {
        case VK_ESCAPE:
            if (shift) break;
            host.ExecuteCommand(cmd::FocusView);
            return 1;
        case VK_F3: frame.findBar.Find(!shift, frame.SearchView()); return 1;
        case VK_RETURN: {
            host.ExecuteCommand(cmd::FocusView);
            if (frame.findBar.Holds(focus))
                frame.findBar.FindFromBox(!shift, frame.SearchView());
            else if (frame.commandLine.Holds(focus))
                frame.commandLine.Run(frame.engine);
            // A command may have closed the host main window and with it the frame.
            if (frame.port.closed() || !frame.findToolbar) return 1;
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

LRESULT RouteKeyMessage(CMyFrame& frame, HWND window, const MSG& message) noexcept {
    try {
        if (!frame.findToolbar || !frame.active) return 0;
        const HWND focus = GetFocus();
        if (!focus) return 0;
        if (IsChild(frame.findToolbar, focus)) return RouteBarKey(frame, focus, message);
        return RouteViewKey(frame, window, message);
    } catch (...) {
        // The key was being handled: it is consumed, so the host does not
        // act on it too, and the status line says it failed.
        try {
            if (const std::shared_ptr<EmulationVI> engine = frame.engine; engine && !frame.port.closed()) {
                engine->ShowNotice(u"Key cancelled: out of memory");
                engine->SendStatus();
            }
        } catch (...) {
        }
        return 1;
    }
}

} // namespace zandrel::shell
