// The stand-in host as a Win32 program: host main windows with a view child,
// each speaking the host side of the protocol through its model, with the
// plug-in loaded from its DLL and called as the host calls it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"

namespace hostsim {

// The plug-in library and its seven exports.
class Plugin {
public:
    explicit Plugin(const std::wstring& path);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    bool loaded() const { return module_ != nullptr && onEvents != nullptr; }
    HMODULE module() const { return module_; }

    void(WINAPI* onCommand)(HWND) = nullptr;
    BOOL(WINAPI* queryStatus)(HWND, LPBOOL) = nullptr;
    void(WINAPI* onEvents)(HWND, UINT, LPARAM) = nullptr;
    LRESULT(WINAPI* plugInProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    UINT(WINAPI* getMenuTextID)() = nullptr;
    UINT(WINAPI* getStatusMessageID)() = nullptr;
    UINT(WINAPI* getBitmapID)() = nullptr;

private:
    HMODULE module_ = nullptr;
};

// The real clipboard, as the host's clipboard.
class Win32Clipboard : public ClipboardStore {
public:
    explicit Win32Clipboard(HWND owner) : owner_(owner) {}
    void SetText(const std::u16string& text) override;
    bool GetText(std::u16string& text) override;

private:
    HWND owner_;
};

// One host main window.
class HostWindow {
public:
    explicit HostWindow(Plugin* plugin, int width = 900, int height = 500);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND main() const { return main_; }
    HWND view() const { return view_; }
    HostModel model;

    // Events and the command, as the host sends them (with the view as window).
    void Event(UINT flags, LPARAM lParam = 0);
    void Command();
    BOOL QueryStatus(BOOL* checked);

    // Presses one key: offered to the plug-in first (query 2315) and, when it
    // is not consumed, handled by the host or by the focused control.
    bool Press(const KeyStroke& key);
    // Presses every key of a replay-notation string; false on a notation error.
    bool PressKeys(const std::u16string& keys, std::string* error = nullptr);
    // Sends a message to the plug-in as query 2315 and returns its answer.
    LRESULT OfferMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The window the custom bar's client is docked in.
    HWND barHolder() const { return barHolder_; }

    static LRESULT CALLBACK MainProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    static LRESULT CALLBACK ViewProc(HWND, UINT, WPARAM, LPARAM) noexcept;

private:
    void Layout();

    Plugin* plugin_;
    HWND main_ = nullptr;
    HWND view_ = nullptr;
    HWND barHolder_ = nullptr;
    HWND dockedClient_ = nullptr;
    std::unique_ptr<Win32Clipboard> clipboard_;
};

// Registers the window classes and starts the common controls (once).
void InitHostClasses();

// Sets the keyboard state so GetKeyState reports these modifiers.
void SetModifiers(bool shift, bool ctrl, bool alt);

// Runs the message loop until no message is waiting.
void PumpMessages();

std::wstring Wide(const std::u16string& s);
std::u16string U16(const std::wstring& s);

} // namespace hostsim
