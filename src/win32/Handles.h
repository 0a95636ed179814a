// Small owners for the Win32 resources the plug-in holds or borrows: each
// frees its handle exactly once, when it goes out of scope or is reset. They
// convert to the plain handle, so code that only uses a handle reads it as
// before. Used by the shell and the bar's components alike.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <imm.h>

#include <cstddef>
#include <utility>

namespace zandrel::win32 {

template <typename Traits> class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    operator Handle() const noexcept { return handle_; }
    Handle get() const noexcept { return handle_; }

    // Frees the held handle (if any) and holds `handle` instead.
    void reset(Handle handle = Handle{}) noexcept {
        // Cleared before freeing, so that code re-entered while the handle
        // is being freed (a window procedure, say) sees it gone.
        const Handle old = std::exchange(handle_, handle);
        if (old) Traits::Free(old);
    }
    Handle release() noexcept { return std::exchange(handle_, Handle{}); }

private:
    Handle handle_{};
};

struct WindowTraits {
    using Handle = HWND;
    static void Free(HWND window) noexcept { DestroyWindow(window); }
};
using UniqueWindow = UniqueHandle<WindowTraits>;

struct ImageListTraits {
    using Handle = HIMAGELIST;
    static void Free(HIMAGELIST list) noexcept { ImageList_Destroy(list); }
};
using UniqueImageList = UniqueHandle<ImageListTraits>;

struct RegistryKeyTraits {
    using Handle = HKEY;
    static void Free(HKEY key) noexcept { RegCloseKey(key); }
};
using UniqueRegistryKey = UniqueHandle<RegistryKeyTraits>;

// The input context of a window, released with the window it came from.
class InputContext {
public:
    explicit InputContext(HWND window) noexcept
        : window_(window), context_(window ? ImmGetContext(window) : nullptr) {}
    ~InputContext() {
        if (context_) ImmReleaseContext(window_, context_);
    }
    InputContext(const InputContext&) = delete;
    InputContext& operator=(const InputContext&) = delete;
    HIMC get() const noexcept { return context_; }

private:
    HWND window_;
    HIMC context_;
};

struct MenuTraits {
    using Handle = HMENU;
    static void Free(HMENU menu) noexcept { DestroyMenu(menu); }
};
using UniqueMenu = UniqueHandle<MenuTraits>;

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

} // namespace zandrel::win32
