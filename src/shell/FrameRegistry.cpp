#include "shell/FrameRegistry.h"
#include "shell/EngineAttachment.h"

#include <memory>

#include "host/HostMessages.h"
#include "shell/Frame.h"
#include "shell/FramePin.h"

namespace zandrel::shell {

using namespace host;

namespace {

// A host older than this (its version times 1000) sends no frame-create
// event for its first window: the first-create event makes that frame.
constexpr std::uint32_t kFrameAtFirstCreateBelowVersion = 5000;

RegistryLock g_lock;
// Made by the first-create event, freed by the close-all event; read and
// changed only with the lock held.
std::unique_ptr<FrameMap> g_registry;
std::uint16_t g_cookie = 0;

FramePin Lookup(HWND key) {
    if (!g_registry) return FramePin();
    const auto it = g_registry->find(key);
    return it == g_registry->end() ? FramePin() : FramePin(it->second);
}

// Closes a frame that has left the registry: its custom bar first (the host
// still has the window), then its bar windows, engine and port.
void CloseFrame(Frame& frame) {
    if (frame.findToolbar) {
        frame.port.CloseBar(frame.customBarId);
        frame.DestroyBar();
    }
    frame.ClosePort();
}

} // namespace

RegistryGuard::RegistryGuard() {
    g_lock.Enter();
}
RegistryGuard::~RegistryGuard() {
    g_lock.Leave();
}

FramePin PinFrame(HWND hostMainWindow) {
    RegistryGuard guard;
    return Lookup(hostMainWindow);
}

FramePin PinFrameOfRootOwner(HWND window) {
    return PinFrame(GetAncestor(window, GA_ROOTOWNER));
}

std::uint16_t BarCookie() {
    return g_cookie;
}

std::size_t FrameCount() {
    RegistryGuard guard;
    return g_registry ? g_registry->size() : 0;
}

void CloseAllFrames() {
    RegistryGuard guard;
    while (g_registry && !g_registry->empty()) {
        const auto it = g_registry->begin();
        const FramePin frame(std::move(it->second));
        g_registry->erase(it);
        CloseFrame(*frame);
    }
}

void HandleEvents(HWND window, std::uint32_t flags, LPARAM lParam) {
    const HWND key = flags == event::CloseAll ? nullptr : GetParent(window);
    if (flags & event::FirstCreate) {
        g_cookie = static_cast<std::uint16_t>(lParam & 0xFFFF);
        {
            // A second first-create keeps the registry and the frames it holds.
            RegistryGuard guard;
            if (!g_registry) g_registry = std::make_unique<FrameMap>();
        }
        StartKeyInput(window);
        // No frame exists yet: the question goes to the window of the event.
        Win32HostPort eventWindow(window);
        const std::uint32_t version = eventWindow.Version();
        if (version >= kFrameAtFirstCreateBelowVersion) return;
        flags = event::FrameCreate;
    }

    if (flags & event::FrameCreate) {
        RegistryGuard guard;
        if (!g_registry || !key || Lookup(key)) return; // the registry keeps the first entry
        auto made = std::make_shared<Frame>(key);
        const FramePin frame(made);
        (*g_registry)[key] = std::move(made);
        frame->OnFrameEvent(flags, lParam);
    } else if (flags & event::FrameClose) {
        // Declared before the lock's guard: the frame is freed once the lock
        // is released, unless a call of the frame is still under way.
        FramePin frame;
        RegistryGuard guard;
        frame = Lookup(key);
        if (!frame) return;
        frame->OnFrameEvent(flags, lParam);
        frame->ClosePort();
        g_registry->erase(key);
    } else if (flags & event::CloseAll) {
        CloseAllFrames();
        RegistryGuard guard;
        g_registry.reset();
        g_cookie = 0;
    } else if (const FramePin frame = PinFrame(key)) {
        frame->OnFrameEvent(flags, lParam);
    }
}

} // namespace zandrel::shell
