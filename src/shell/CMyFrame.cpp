/*
 * Switches a frame's emulation on and off, with the command and the frame's creation both ending
 * in SetActive, which replaces the engine to match the new state.
 */
#include "shell/CMyFrame.h"

#include "host/HostMessages.h"
#include "shell/Settings.h"

namespace zandrel::shell {

using namespace host;

namespace {
long g_liveFrames = 0;
} // namespace

long LiveFrameCount() { return g_liveFrames; }

CMyFrame::CMyFrame() { ++g_liveFrames; }

CMyFrame::~CMyFrame() {
    DestroyBar();
    --g_liveFrames;
}

void CMyFrame::OnCommand(HWND) { SetActive(!IsChecked()); }

void CMyFrame::SetActive(bool on) {
    if (findToolbar) {
        SendMessageW(hostWindow, HM_BAR_SHOW, customBarId, on ? 1 : 0);
        active = on;
    } else {
        // The bar windows arrive with the docked bar; until then the
        // emulation runs without them.
        active = on;
    }
    // Even switching on what is already on starts a fresh engine, and the old one is gone before
    // the new one is built.
    engine.reset();
    if (active) engine = std::make_unique<EmulationVI>(static_cast<HostWindow>(hostWindow));
}

void CMyFrame::OnFrameEvent(std::uint32_t flags, LPARAM) {
    if (flags & event::FrameCreate) {
        LoadSettings(*this);
        SetActive(openAtStartup);
    }
    // Tested after creation, so an event with both flags reaches an engine started just above.
    if ((flags & event::Refresh) && engine) engine->SendStatus();
}

void CMyFrame::DestroyBar() {
    if (findToolbar) {
        DestroyWindow(findToolbar);
        findToolbar = nullptr;
        customBarId = 0;
        engine.reset();
    }
    if (barDialog) {
        DestroyWindow(barDialog);
        barDialog = nullptr;
    }
}

} // namespace zandrel::shell
