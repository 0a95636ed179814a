// The plug-in's answers about itself: name, version, images, small numbers,
// its dialog and the uninstall.
#pragma once

#include <windows.h>

namespace zandrel::shell {

class FramePin;

// Queries answered without a frame; false when `query` is not one of them.
bool AnswerWithoutFrame(UINT query, WPARAM wParam, LPARAM lParam, LRESULT& answer);
// Queries that need the window's frame (all but 2306-2309, 2312-2315). The
// dialog and the uninstall question are modal: the host may close the
// frame's window while they are up.
LRESULT AnswerWithFrame(FramePin& frame, HWND window, UINT query, WPARAM wParam, LPARAM lParam);

// The command bitmap for the host's flags.
UINT CommandBitmapFor(WPARAM flags);

} // namespace zandrel::shell
