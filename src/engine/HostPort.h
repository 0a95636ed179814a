// The plug-in's way to the host of one frame: one port per host main window.
// Every host message the engine (and the bar) sends goes through Send, the
// one place that sees them all; the port's transport hands it to the host
// (SendMessageW to the host main window in the plug-in, a direct call into
// the stand-in host's model in the native tests).
//
// The port also knows whether its frame is still alive: when the host closes
// the frame's window (it may do so synchronously inside a host command such
// as save-and-close), the frame closes its port, and from then on the port
// sends nothing and answers 0. A call that may close the window reports
// whether the frame survived it, so the caller stops at once when it did not.
#pragma once

#include <cstdint>

namespace zandrel {

class HostPort {
public:
    virtual ~HostPort() = default;

    // Sends (msg, wParam, lParam) to the host and returns its result; once
    // the port is closed, sends nothing and returns 0.
    std::intptr_t Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

    // Executes host command `command` (HM_EXEC_COMMAND); the result is not used.
    void ExecuteCommand(std::uint32_t command);

    // Executes a host command that may make the host close the frame's
    // window (save and close, close, close all, save and close all); false
    // when the frame was closed during the call: the caller must then touch
    // nothing of the frame or its engine beyond returning.
    bool ExecuteClosingCommand(std::uint32_t command);

    // The frame's window has closed: nothing more is sent.
    void Close() { closed_ = true; }
    bool closed() const { return closed_; }

protected:
    // The transport: hands one message to the host.
    virtual std::intptr_t Deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;

private:
    bool closed_ = false;
};

// What the engine keeps of its host: the frame's port (borrowed).
using HostWindow = HostPort*;

// Sends one host message through the window's port (0 without a port).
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
