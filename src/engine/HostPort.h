// The engine's one way to the host: send one host message to a host window
// and get its result. In the plug-in this is SendMessageW to the host main
// window; in the native tests it is a direct call into the stand-in host.
#pragma once

#include <cstdint>

namespace zandrel {

// Opaque handle of a host main window.
using HostWindow = void*;

// Sends (msg, wParam, lParam) to the host window and returns the host's result.
using HostSender = std::intptr_t (*)(HostWindow window, std::uint32_t msg, std::uintptr_t wParam,
                                     std::intptr_t lParam);

// Installs the process-wide sender; every engine uses it.
void SetHostSender(HostSender sender);

// Sends one host message through the installed sender (0 when none is installed).
std::intptr_t SendToHost(HostWindow window, std::uint32_t msg, std::uintptr_t wParam,
                         std::intptr_t lParam);

// Sends one message whose lParam is a pointer.
template <typename T>
std::intptr_t SendToHost(HostWindow window, std::uint32_t msg, std::uintptr_t wParam, T* lParam) {
    return SendToHost(window, msg, wParam, reinterpret_cast<std::intptr_t>(lParam));
}

// Executes host command `command` (HM_EXEC_COMMAND); the result is not used.
void ExecuteHostCommand(HostWindow window, std::uint32_t command);

} // namespace zandrel
