// The Win32 side of the engine's ports: a frame's host port sends to its
// host main window with SendMessageW; keyboard layout and clipboard come
// from Windows.
#pragma once

#include <windows.h>

#include "cmdline/ExRun.h"
#include "engine/Platform.h"
#include "engine/Session.h"
#include "port/HostPort.h"

namespace zandrel::shell {

// The plug-in's one session: what every frame's engine shares, over the
// Win32 platform. It lives as long as the DLL is loaded.
Session& PluginSession();
// What the ex commands remember, shared by every window as vi shares it.
cmdline::ExMemory& PluginExMemory();

// The host port of one frame: every message goes to its host main window.
class Win32HostPort final : public HostPort {
public:
    explicit Win32HostPort(HWND hostWindow) : window_(hostWindow) {}
    HWND window() const { return window_; }

protected:
    std::intptr_t Deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    HWND window_;
};

class Win32Platform : public Platform {
public:
    std::uint16_t KeyForCharacter(char16_t ch) override;
    bool OpenClipboard() override;
    bool GetClipboardUnicodeText(std::u16string& text) override;
    bool SetClipboardUnicodeText(const std::u16string& text) override;
    void CloseClipboard() override;
    std::uint64_t Milliseconds() override;
    bool InterruptRequested() override;
};

} // namespace zandrel::shell
