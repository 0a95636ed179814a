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
    // The client window docked now (null while no custom bar is open).
    HWND dockedClient() const { return dockedClient_; }
    // The open custom bar, or null.
    CustomBar* OpenBar();

    // The host's own handling of its custom bar, reported to the plug-in as
    // a host reports it: the bar-closing event (0x1000000) and the
    // bar-state event (0x2000000), each with a custom bar record.
    //
    // The user closes the bar (its close box): state flags 0, so the
    // plug-in keeps its start-up setting. False when no bar is open.
    bool CloseBarByUser();
    // The host main window closes with the bar: state flags bit 0 set, so
    // the plug-in remembers whether the bar was shown.
    bool CloseBarOnExit();
    // The user hides or shows the bar from the host's menu.
    bool HideBarByUser();
    bool ShowBarByUser();
    // The record the host reports for the open bar: id, state flags, style
    // with the hidden bit as the bar is now, width, band.
    host::CustomBarRecord BarRecord(std::uint32_t stateFlags) const;
    // Sends a bar event with any record, as a faulty host might.
    void SendBarEvent(UINT flags, const host::CustomBarRecord& record);

    // Fault: the host closes this window synchronously inside the host
    // commands that may close it (4116 to 4119) and as soon as a message box
    // or dialog it owns opens (the plug-in's version box, its uninstall
    // question): the plug-in gets the bar-closing and frame-close events in
    // the middle of its own call, and then the window is destroyed.
    void SetClosesWindow(bool on);
    // Closes the window as the host does on exit: the docked bar closes
    // (bar-closing event with state bit 0), the frame-close event, then the
    // window is destroyed. Nothing happens once it is closed.
    void CloseAsHost();
    bool closed() const { return closed_; }

    // Writes a picture of the whole window (frame, docked bar, view) as a
    // 24-bit BMP file; false when it cannot be taken or written.
    bool SaveScreenshot(const std::wstring& path);

    static LRESULT CALLBACK MainProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    static LRESULT CALLBACK ViewProc(HWND, UINT, WPARAM, LPARAM) noexcept;

private:
    void Layout();
    bool CloseBar(std::uint32_t stateFlags);
    void Undock();

    Plugin* plugin_;
    HWND main_ = nullptr;
    HWND view_ = nullptr;
    HWND barHolder_ = nullptr;
    HWND dockedClient_ = nullptr;
    HWND clientOwnParent_ = nullptr; // where the docked client lived before
    std::uint32_t dockedBarId_ = 0;
    bool closed_ = false;
    bool pumping_ = true; // events are followed by a run of the message loop
    std::unique_ptr<Win32Clipboard> clipboard_;
};

// Registers the window classes and starts the common controls (once).
void InitHostClasses();

// Sets the keyboard state so GetKeyState reports these modifiers.
void SetModifiers(bool shift, bool ctrl, bool alt);

// Runs the message loop until no message is waiting.
void PumpMessages();

// The profile store kept in a text file between runs of the program: one
// value per line, "scope<TAB>section<TAB>name<TAB>type<TAB>hex bytes", the
// names in UTF-8 with \t, \n, \r and \\ escaped. Loading replaces the
// model's profile; lines that do not parse are skipped. False when the file
// cannot be read (load) or written (save).
bool LoadProfileFile(HostModel& model, const std::wstring& path);
bool SaveProfileFile(const HostModel& model, const std::wstring& path);

std::wstring Wide(const std::u16string& s);
std::u16string U16(const std::wstring& s);

} // namespace hostsim
