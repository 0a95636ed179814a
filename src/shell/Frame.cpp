#include "shell/Frame.h"
#include "shell/EngineAttachment.h"

#include "host/HostMessages.h"
#include "resources/resource.h"
#include "shell/BarWindow.h"
#include "shell/FramePin.h"
#include "shell/Module.h"
#include "shell/Settings.h"

namespace zandrel::shell {

using namespace host;

namespace {

long g_liveFrames = 0;
// A host too old for the bar has been told so at a window's creation.
bool g_toldAtCreation = false;

// Bit 0 of a closing bar's state flags: the host closes the bar with its
// main window, and the bar's hidden bit says whether it was open at the end.
constexpr std::uint32_t kBarStateClosedWithWindow = 0x1;

bool Typing(const EmulationVI* engine) {
    return engine && (engine->mode() == ModeInsert || engine->mode() == ModeReplace);
}

// The record of a bar-closing or bar-state event when it is about this
// frame's open custom bar; null otherwise.
const CustomBarRecord* RecordForBar(LPARAM lParam, std::uint32_t customBarId) {
    const auto* record = reinterpret_cast<const CustomBarRecord*>(lParam);
    if (!record || customBarId == 0) return nullptr;
    if (!(record->mask & kBarMaskBarId) || record->barId != customBarId) return nullptr;
    return record;
}

// The plug-in section, which keeps the command history; empty when the
// library's file name cannot be had.
std::u16string PluginSection() {
    wchar_t section[MAX_PATH];
    if (!GetPluginSection(section)) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(section));
}

} // namespace

long LiveFrameCount() {
    return g_liveFrames;
}

Frame::Frame(HWND hostMainWindow)
    : hostWindow(hostMainWindow), port(hostMainWindow), findBar(port, ModuleHandle(), PluginSession().vim),
      commandLine(PluginSession(), PluginExMemory(), port, hostMainWindow, PluginSection()) {
    ++g_liveFrames;
    // The "/ register of set vim: the last pattern searched for, in any window.
    findBar.RememberPatternIn(&PluginSession().registers.searchPattern);
}

Frame::~Frame() {
    port.Close();
    DestroyBar();
    --g_liveFrames;
}

void Frame::OnCommand() {
    SetActive(!IsChecked());
}

void Frame::SetActive(bool on, bool userAsked) {
    if (findToolbar) {
        port.ShowBar(customBarId, on);
        active = on;
    } else {
        active = false;
        const std::uint32_t version = port.Version();
        if (version < kBarHostVersion) {
            // Off, or told already at an earlier window's creation: nothing to say.
            if (!on || (!userAsked && g_toldAtCreation)) return;
            if (!userAsked) g_toldAtCreation = true;
            const std::wstring text = LoadResourceString(IDS_VERSION_REQUIRED);
            const std::wstring caption = LoadResourceString(IDS_PLUGIN_NAME);
            // The host may close the window while the box is up; the frame
            // stays without bar and engine either way.
            FramePin(*this).RunClosing(
                [&] { MessageBoxW(hostWindow, text.c_str(), caption.c_str(), MB_ICONERROR); });
            return;
        }
        if (CreateBar(*this, on) == BarCreation::NoDialog) return;
    }
    // Every switch to on starts a fresh engine; every switch to off ends it.
    engine.reset();
    if (active && findToolbar && !port.closed())
        engine = std::make_shared<EmulationVI>(PluginSession(), port);
    AttachKeyInput(*this);
}

void Frame::OnFrameEvent(std::uint32_t flags, LPARAM lParam) {
    // 1. The caret moved other than by typing: the insertion starts anew there.
    if ((flags & event::CaretMoved) && !(flags & event::CaretMovedByTyping) && Typing(engine.get()))
        engine->AnchorInsertion();

    // 2. The host reports the text typed since the insertion started.
    if ((flags & event::Capture) && static_cast<std::uint32_t>(lParam) == event::kCaptureParam &&
        Typing(engine.get()))
        engine->CaptureInsertedText();

    // 3. A new host main window.
    if (flags & event::FrameCreate) {
        LoadSettings(*this);
        SetActive(openAtStartup, false);
    }

    // 4. The host main window closes: close the custom bar first.
    if ((flags & event::FrameClose) && findToolbar) {
        port.CloseBar(customBarId);
        DestroyBar();
    }

    // 5. The host closes the custom bar itself and reports its placement.
    if (flags & event::BarClosing) {
        if (const CustomBarRecord* record = RecordForBar(lParam, customBarId)) {
            // Copied first: the record is the host's and outlives nothing of ours.
            const CustomBarRecord bar = *record;
            DestroyBar();
            if ((bar.mask & kBarMaskState) && (bar.stateFlags & kBarStateClosedWithWindow))
                openAtStartup = (bar.style & kBarStyleHidden) == 0;
            if (bar.mask & kBarMaskCx) barWidth = bar.cx;
            if (bar.mask & kBarMaskStyle) barStyle = bar.style;
            if (bar.mask & kBarMaskBand) barBand = bar.band;
            SaveSettings(*this);
        }
    }

    // 6. The host showed or hid the custom bar; the engine stays as it is.
    if (flags & event::BarState) {
        if (const CustomBarRecord* record = RecordForBar(lParam, customBarId);
            record && (record->mask & kBarMaskStyle))
            active = (record->style & kBarStyleHidden) == 0;
    }

    // 7. Refresh the status line.
    if ((flags & event::Refresh) && engine) engine->SendStatus();

    // 8. After a search, the focus goes back to the document's view; the
    // buttons show the search options another window or :set has changed.
    if ((flags & event::Idle) && findToolbar) {
        if (findBar.TakeRefocus()) port.ExecuteCommand(cmd::FocusView);
        findBar.RefreshSharedOptions();
    }
}

bool Frame::OnBarCommand(WPARAM id, HWND dialog) {
    return FramePin(*this).RunClosing([&] {
        if (id == IDC_BAR_RUN_COMMAND_LINE) {
            commandLine.Run(engine);
            if (!port.closed()) findBar.RefreshSharedOptions();
        } else {
            findBar.OnCommand(id, dialog, SearchView());
            if (engine && !port.closed()) engine->AfterBarSearch();
        }
    });
}

findbar::EngineView Frame::SearchView() const {
    findbar::EngineView view;
    if (engine) {
        view.present = true;
        view.searchForward = engine->searchForward();
        view.visual = engine->mode() == ModeVisual;
    }
    return view;
}

void Frame::DestroyBar() {
    findBar.Detach();
    commandLine.Detach();
    if (findToolbar) {
        findToolbar.reset(); // its two boxes go with it
        customBarId = 0;
        engine.reset();
    }
    // The toolbar never owns its image list: it goes with the bar windows.
    imageList.reset();
    barDialog.reset();
}

} // namespace zandrel::shell
