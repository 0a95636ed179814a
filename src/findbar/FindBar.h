// The find toolbar: its buttons and options, the bar's command dispatcher,
// searches from the find box, the boxes' history lists and the
// regular-expression piece menu.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace zandrel::shell {
class CMyFrame;
}

namespace zandrel::findbar {

using shell::CMyFrame;

// Adds the toolbar's slots (the 400-pixel slot for the boxes, the ten
// buttons and a separator) with one TB_ADDBUTTONSW.
void AddFindButtons(HWND toolbar);

// Sets the option buttons from the frame's "Incremental Search" option and
// the stored "FindFlag", when the bar is created.
void SetInitialFindStates(CMyFrame& frame);

// Fills both boxes from their history lists (find box first).
void LoadHistories(CMyFrame& frame);

// The bar dialog's WM_COMMAND handler (also the Alt shortcuts); `dialog` is
// the window the deferred search is posted to.
void OnBarCommand(CMyFrame& frame, WPARAM id, HWND dialog);

// A search from the find box: find next or previous, incremental or not.
void DoFind(CMyFrame& frame, bool next, bool incremental);

} // namespace zandrel::findbar
