// What keeps a frame alive while the plug-in works for it.
//
// The host may close a frame's window inside any call the frame makes: a
// host command such as save-and-close, a message box or dialog the frame
// shows, a menu it tracks. The frame-close event then arrives in the middle
// of that call: the registry lets go of the frame, its port closes and its
// bar windows and engine go. Every entry point of the host (the exports, the
// bar dialog's procedure, its wait timer) therefore takes a pin on the frame
// before it works with it, and everything that may close the window runs
// through RunClosing, which says whether the frame is still there after it.
#pragma once

#include <memory>
#include <utility>

#include "engine/EmulationVI.h"
#include "shell/Frame.h"

namespace zandrel::shell {

class FramePin {
public:
    // Pins nothing: the window has no frame.
    FramePin() = default;
    explicit FramePin(std::shared_ptr<Frame> frame)
        : frame_(std::move(frame)), engine_(frame_ ? frame_->engine : nullptr) {}
    // Pins a frame from inside one of its own calls.
    explicit FramePin(Frame& frame) : FramePin(frame.shared_from_this()) {}

    explicit operator bool() const { return frame_ != nullptr; }
    Frame& operator*() const { return *frame_; }
    Frame* operator->() const { return frame_.get(); }

    // The frame is still its window's: the host has not closed the window.
    bool Alive() const { return frame_ && !frame_->port.closed(); }

    // Runs `action`, which may make the host close the frame's window, with
    // the engine the frame has now held for its length as well; true when
    // the frame survived it. After false the caller touches nothing of the
    // frame beyond returning. Nothing runs for a frame already closed.
    template <typename Action> bool RunClosing(Action&& action) {
        if (!Alive()) return false;
        const std::shared_ptr<EmulationVI> engine = frame_->engine;
        std::forward<Action>(action)();
        return Alive();
    }

private:
    std::shared_ptr<Frame> frame_;
    // The engine the frame had when the entry point began: a key or command
    // under way may still be working on it when the frame lets go of it.
    std::shared_ptr<EmulationVI> engine_;
};

} // namespace zandrel::shell
