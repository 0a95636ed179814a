// What a frame gives its engine for the keys in front of the dispatcher: the
// timer of the wait for a longer mapping (one per frame, on its bar dialog,
// so it dies with the bar), the runner of ex commands, and the startup file
// read at the plug-in's first start.
#pragma once

#include <windows.h>

#include <string>

namespace zandrel::shell {

class Frame;
class FramePin;

// The id of the wait timer on the frame's bar dialog.
constexpr UINT_PTR kKeyWaitTimer = 0x5A4D;

// Once per process, at the first-create event: names the profile section of
// the macro registers and reads the startup file (the file ZANDRELRC names,
// else _zandrelrc in the folder of %USERPROFILE%). A missing file is no
// error; lines that are not understood are reported once in the status line.
void StartKeyInput(HWND host);

// Gives a new engine of the frame its wait timer and its runner of ex
// commands (and the startup file's report, the first time); points the
// command line's messages at the frame's status line.
void AttachKeyInput(Frame& frame);

// WM_TIMER of the wait timer on the frame's bar dialog: runs the waiting
// keys as typed, which may close the frame's window.
void OnKeyWaitTimer(FramePin& frame);

// Shows a message of the key input: as the engine's notice when the frame
// has an engine, else straight in the host's status line.
void ShowKeyInputMessage(Frame& frame, const std::u16string& text);

} // namespace zandrel::shell
