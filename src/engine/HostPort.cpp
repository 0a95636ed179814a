/*
 * Funnels every command and message through Send, which drops it once the port is closed, before
 * it is noted or delivered; the free functions add a null check for callers without a port.
 */
#include "engine/HostPort.h"

#include "engine/Primitives.h"
#include "host/HostMessages.h"

namespace zandrel {

std::intptr_t HostPort::Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (closed_) return 0;
    NoteHostMessage(msg, wParam);
    return Deliver(msg, wParam, lParam);
}

void HostPort::ExecuteCommand(std::uint32_t command) { Send(host::HM_EXEC_COMMAND, command, 0); }

bool HostPort::ExecuteClosingCommand(std::uint32_t command) {
    ExecuteCommand(command);
    // Read after the command returns, since closed_ may change during it.
    return !closed_;
}

std::intptr_t SendToHost(HostWindow window, std::uint32_t msg, std::uintptr_t wParam,
                         std::intptr_t lParam) {
    return window ? window->Send(msg, wParam, lParam) : 0;
}

void ExecuteHostCommand(HostWindow window, std::uint32_t command) {
    if (window) window->ExecuteCommand(command);
}

} // namespace zandrel
