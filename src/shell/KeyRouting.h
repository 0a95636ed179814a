// Where a keyboard message of the host goes: to the vi engine, to the bar,
// or back to the host.
#pragma once

#include <windows.h>

namespace zandrel::shell {

class FramePin;

// 1 when the message is consumed (the host must not process it), else 0.
// A key whose handling fails is consumed and reported in the status line.
// The key may close the frame's window: the pin keeps the frame until the
// key is done.
LRESULT RouteKeyMessage(FramePin& frame, HWND window, const MSG& message) noexcept;

// True while an input method composes text for `window`: its input context
// is open and holds a composition string. Keys then belong to the input
// method. This is the one place the input method manager is asked.
bool InputMethodComposing(HWND window);

} // namespace zandrel::shell
