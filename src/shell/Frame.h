// The plug-in's state for one host main window: whether the vi emulation is
// on there, its host port, its engine, its bar windows and their remembered
// placement, and the bar's components (the find bar and the command line),
// which own their own state.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "cmdline/CommandLine.h"
#include "engine/EmulationVI.h"
#include "findbar/FindBar.h"
#include "shell/Win32Port.h"
#include "win32/Handles.h"

namespace zandrel::shell {

// The host's oldest version (times 1000) that can dock the bar.
constexpr std::uint32_t kBarHostVersion = 7000;

// Frames are made only by the registry, always owned by a shared pointer, so
// that a FramePin can hold one from inside its own calls (shell/FramePin.h).
class Frame final : public std::enable_shared_from_this<Frame> {
public:
    explicit Frame(HWND hostMainWindow);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The plug-in command: switches the emulation off when it is on (bar
    // shown and active), on otherwise.
    void OnCommand();
    // Switches the emulation on or off: shows or hides the custom bar (or
    // creates it the first time) and starts a fresh engine for every switch
    // to on. On a host too old for the bar a switch to on says so: every
    // time the user asks (`userAsked`), once per process at a window's
    // creation.
    void SetActive(bool on, bool userAsked = true);
    // The host's events for this frame, each flag test in a fixed order.
    void OnFrameEvent(std::uint32_t flags, LPARAM lParam);
    // Destroys the bar windows and the engine; sends no host message.
    void DestroyBar();
    // Shown in the command's checked state.
    bool IsChecked() const { return findToolbar.get() != nullptr && active; }
    // The host main window has closed: nothing more goes to the host.
    void ClosePort() { port.Close(); }
    // A WM_COMMAND of the bar dialog (and the Alt shortcuts of the bar):
    // IDC_BAR_RUN_COMMAND_LINE runs the command line, the rest is the find
    // bar's. Either may close the window: false when the frame did not
    // survive the command.
    bool OnBarCommand(WPARAM id, HWND dialog);
    // What a search needs to know of the engine.
    findbar::EngineView SearchView() const;

    // The host main window: the frame's key in the registry.
    const HWND hostWindow;
    // Every host message of the frame, its engine and its components goes
    // through its port.
    Win32HostPort port;
    findbar::FindBar findBar;
    cmdline::CommandLine commandLine;
    win32::UniqueWindow findToolbar;
    win32::UniqueImageList imageList;
    win32::UniqueWindow barDialog;
    std::uint32_t customBarId = 0;
    std::int32_t barWidth = 0;
    std::uint32_t barStyle = 0;
    std::int32_t barBand = -1;
    bool settingsLoaded = false;
    bool openAtStartup = false;
    bool active = false;
    bool uninstalled = false;
    // Shared so that a FramePin keeps the engine of the call under way alive
    // when the host closes the frame's window in the middle of it.
    std::shared_ptr<EmulationVI> engine;
};

} // namespace zandrel::shell
