// Owners of the Win32 resources the find bar borrows for the length of one
// call: a loaded menu, a window's device context, a font selected into it.
#pragma once

#include <windows.h>

#include "shell/Win32Handles.h"

namespace zandrel::findbar {

struct MenuTraits {
    using Handle = HMENU;
    static void Free(HMENU menu) noexcept { DestroyMenu(menu); }
};
using UniqueMenu = shell::UniqueHandle<MenuTraits>;

// GetDC on construction, ReleaseDC on destruction.
class WindowDC {
public:
    explicit WindowDC(HWND window) noexcept : window_(window), dc_(window ? GetDC(window) : nullptr) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects a font into a device context and puts the previous one back.
class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) noexcept
        : dc_(dc), previous_(dc && font ? SelectObject(dc, font) : nullptr) {}
    ~SelectedFont() {
        if (previous_) SelectObject(dc_, previous_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace zandrel::findbar
