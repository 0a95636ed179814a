// The frames of the host main windows, keyed by window handle, under one
// process-wide recursive lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>

namespace zandrel::shell {

class Frame;
class FramePin;

// A critical section made at static initialisation and deleted at clean-up.
class RegistryLock {
public:
    RegistryLock() { InitializeCriticalSection(&section_); }
    ~RegistryLock() { DeleteCriticalSection(&section_); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
    void Enter() { EnterCriticalSection(&section_); }
    void Leave() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// Holds the registry lock for a scope.
class RegistryGuard {
public:
    RegistryGuard();
    ~RegistryGuard();
    RegistryGuard(const RegistryGuard&) = delete;
    RegistryGuard& operator=(const RegistryGuard&) = delete;
};

struct WindowKeyLess {
    bool operator()(HWND a, HWND b) const {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    }
};
// The registry owns the frames. Whoever works with a frame pins it for the
// length of the call (shell/FramePin.h): when the host closes the window
// inside that call, the frame is unregistered and its port closed at once,
// and freed when the last pin lets go.
using FrameMap = std::map<HWND, std::shared_ptr<Frame>, WindowKeyLess>;

// A pin on the frame registered for a host main window; empty when it has none.
FramePin PinFrame(HWND hostMainWindow);
// A pin on the frame of a window's root owner; empty when it has none.
FramePin PinFrameOfRootOwner(HWND window);
// Closes every frame's custom bar and destroys every frame; saves nothing.
void CloseAllFrames();
// The events of OnEvents, in the order the host relies on.
void HandleEvents(HWND window, std::uint32_t flags, LPARAM lParam);
// The low 16 bits of the first-create event's lParam; every bar record carries it.
std::uint16_t BarCookie();
// Number of frames registered (0 with no registry).
std::size_t FrameCount();
// Frames alive in the process, registered or not (for leak checks).
long LiveFrameCount();

} // namespace zandrel::shell
