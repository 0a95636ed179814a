#include "shell/KeyInput.h"
#include "shell/FrameRegistry.h"

#include <memory>

#include "host/HostMessages.h"
#include "shell/CMyFrame.h"

namespace zandrel::shell {

using namespace host;

namespace {

RegistryLock g_lock;
FrameMap* g_registry = nullptr;
std::uint16_t g_cookie = 0;

CMyFrame* Lookup(HWND key) {
    if (!g_registry) return nullptr;
    const auto it = g_registry->find(key);
    return it == g_registry->end() ? nullptr : it->second;
}

} // namespace

RegistryGuard::RegistryGuard() { g_lock.Enter(); }
RegistryGuard::~RegistryGuard() { g_lock.Leave(); }

CMyFrame* FindFrame(HWND hostMainWindow) {
    if (!g_registry) return nullptr;
    RegistryGuard guard;
    return Lookup(hostMainWindow);
}

CMyFrame* FindFrameOfRootOwner(HWND window) { return FindFrame(GetAncestor(window, GA_ROOTOWNER)); }

std::uint16_t BarCookie() { return g_cookie; }

std::size_t FrameCount() { return g_registry ? g_registry->size() : 0; }

void CloseAllFrames() {
    if (!g_registry) return;
    while (!g_registry->empty()) {
        const auto it = g_registry->begin();
        std::unique_ptr<CMyFrame> frame(it->second);
        g_registry->erase(it);
        if (frame->findToolbar) {
            SendMessageW(frame->hostWindow, HM_BAR_CLOSE, frame->customBarId, 0);
            frame->DestroyBar();
        }
    }
}

void HandleEvents(HWND window, std::uint32_t flags, LPARAM lParam) {
    const HWND key = flags == event::CloseAll ? nullptr : GetParent(window);
    if (flags & event::FirstCreate) {
        g_cookie = static_cast<std::uint16_t>(lParam & 0xFFFF);
        // A second first-create keeps the registry and the frames it holds.
        if (!g_registry) g_registry = new FrameMap;
        StartKeyInput(window);
        const auto version = static_cast<std::uint32_t>(SendMessageW(window, HM_GET_VERSION, 0, 0));
        if (version >= 5000) return;
        flags = event::FrameCreate;
    }
    if (!g_registry) return;

    if (flags & event::FrameCreate) {
        RegistryGuard guard;
        if (!key || Lookup(key)) return; // the registry keeps the first entry
        auto frame = std::make_unique<CMyFrame>();
        frame->hostWindow = key;
        CMyFrame* raw = frame.get();
        (*g_registry)[key] = frame.release();
        raw->OnFrameEvent(flags, lParam);
    } else if (flags & event::FrameClose) {
        CMyFrame* frame = nullptr;
        {
            RegistryGuard guard;
            frame = Lookup(key);
            if (!frame) return;
            frame->OnFrameEvent(flags, lParam);
            g_registry->erase(key);
        }
        delete frame;
    } else if (flags & event::CloseAll) {
        CloseAllFrames();
        delete g_registry;
        g_registry = nullptr;
        g_cookie = 0;
    } else {
        CMyFrame* frame = nullptr;
        {
            RegistryGuard guard;
            frame = Lookup(key);
        }
        if (frame) frame->OnFrameEvent(flags, lParam);
    }
}

} // namespace zandrel::shell
