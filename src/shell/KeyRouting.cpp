#include "shell/KeyRouting.h"

#include "shell/CMyFrame.h"

namespace zandrel::shell {

namespace {

bool KeyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x80) != 0; }

// Keys typed in a document view.
LRESULT RouteViewKey(CMyFrame& frame, const MSG& message) {
    if (message.message != WM_KEYDOWN || !frame.engine) return 0;
    const UINT scanCode = (static_cast<UINT>(message.lParam) >> 16) & 0xFF;
    UINT virtualKey = MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK);
    const WPARAM wParam = message.wParam;
    if (wParam >= 0x5B && wParam <= 0xA5) {
        virtualKey = static_cast<UINT>(wParam);
    } else if (wParam == VK_PROCESSKEY && virtualKey == VK_ESCAPE) {
        return 0; // an Escape meant for the input method
    }
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    return frame.engine->TranslateKey(virtualKey & 0xFF, shift, ctrl) ? 1 : 0;
}

} // namespace

LRESULT RouteKeyMessage(CMyFrame& frame, HWND, const MSG& message) {
    if (!frame.active) return 0;
    const HWND focus = GetFocus();
    if (!focus) return 0;
    if (frame.findToolbar && IsChild(frame.findToolbar, focus)) return 0;
    return RouteViewKey(frame, message);
}

} // namespace zandrel::shell
