// The plug-in's state for one host main window: whether the vi emulation is
// on there, its engine, its bar windows and their remembered placement, and
// the find options.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/EmulationVI.h"
#include "shell/Win32Handles.h"
#include "shell/Win32Port.h"

namespace zandrel::shell {

// The frame template base: the host main window and the command handler.
template <typename Derived>
class CVaskFrame {
public:
    HWND hostWindow = nullptr;
    virtual void OnCommand(HWND window) = 0;

protected:
    CVaskFrame() = default;
    // Frames are destroyed through their derived type only.
    ~CVaskFrame() = default;
};

// Indexes of the find options, in the frame's order.
enum FindOption : int {
    kIncrementalSearch = 0,
    kSearchAllDocuments,
    kMatchCase,
    kUseRegularExpressions,
    kUseEscapeSequence,
    kSearchOnlyWord,
    kMoveToStartEnd,
    kFindOptionCount
};

class CMyFrame final : public CVaskFrame<CMyFrame> {
public:
    explicit CMyFrame(HWND hostMainWindow);
    ~CMyFrame();
    CMyFrame(const CMyFrame&) = delete;
    CMyFrame& operator=(const CMyFrame&) = delete;

    // The plug-in command: switches the emulation off when it is on (bar
    // shown and active), on otherwise.
    void OnCommand(HWND window) override;
    // Switches the emulation on or off: shows or hides the custom bar (or
    // creates it the first time) and starts a fresh engine for every switch
    // to on.
    void SetActive(bool on);
    // The host's events for this frame, each flag test in a fixed order.
    void OnFrameEvent(std::uint32_t flags, LPARAM lParam);
    // Destroys the bar windows and the engine; sends no host message.
    void DestroyBar();
    // Shown in the command's checked state.
    bool IsChecked() const { return findToolbar.get() != nullptr && active; }
    // The host main window has closed: nothing more goes to the host.
    void ClosePort() { port.Close(); }

    // Every host message of the frame and its engine goes through its port.
    Win32HostPort port;
    UniqueWindow findToolbar;
    UniqueImageList imageList;
    UniqueWindow barDialog;
    std::wstring incrementalPattern;
    POINT searchStart{0, 0};
    std::uint32_t findFlags = 0;
    std::uint32_t customBarId = 0;
    std::int32_t barWidth = 0;
    std::uint32_t barStyle = 0;
    std::int32_t barBand = -1;
    bool settingsLoaded = false;
    bool openAtStartup = false;
    std::array<bool, kFindOptionCount> options{};
    bool active = false;
    bool uninstalled = false;
    bool refocusPending = false;
    // Shared so that a key being handled keeps its engine alive when the
    // host closes the frame's window inside one of its host commands.
    std::shared_ptr<EmulationVI> engine;
};

} // namespace zandrel::shell
