// The find toolbar: its buttons and options, the bar's command dispatcher,
// searches from the find box, the boxes' history lists and the
// regular-expression piece menu.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zandrel::shell {
class CMyFrame;
}

namespace zandrel::findbar {

using shell::CMyFrame;

// --- toolbar and options (FindBar.cpp) ---

// Adds the toolbar's slots (the 400-pixel slot for the boxes, the ten
// buttons and a separator) with one TB_ADDBUTTONSW.
void AddFindButtons(HWND toolbar);

// Sets the option buttons from the frame's "Incremental Search" option and
// the stored "FindFlag", when the bar is created.
void SetInitialFindStates(CMyFrame& frame);

// Button 40008 (escape sequences) is enabled only while regular expressions
// are off, button 40001 (the piece menu) only while they are on.
void UpdateRegexButtons(CMyFrame& frame);

// Button 40010 (move to start/end) is enabled only while "search all open
// documents" is off.
void UpdateMoveButton(CMyFrame& frame);

// The bar dialog's WM_COMMAND handler (also the Alt shortcuts); `dialog` is
// the window the deferred search is posted to.
void OnBarCommand(CMyFrame& frame, WPARAM id, HWND dialog);

// --- searching (Search.cpp) ---

// A search from the find box: find next or previous, incremental or not.
void DoFind(CMyFrame& frame, bool next, bool incremental);

// The find box got the focus: incremental search starts afresh from the
// current selection start.
void ResetIncrementalSearch(CMyFrame& frame);

// --- history lists (History.cpp) ---

// Fills both boxes from their history lists (find box first).
void LoadHistories(CMyFrame& frame);

// Sets up `box` and fills its list from the history value `key`; the newest
// entry goes into the edit field.
void LoadHistory(CMyFrame& frame, HWND box, std::uint32_t scope, const wchar_t* section,
                 const wchar_t* key);

// Puts the box's text at the top of its list (once), saves the list as the
// history value `key` and returns the text; nothing when the box is missing.
std::optional<std::wstring> AddToHistory(CMyFrame& frame, HWND box, std::uint32_t scope,
                                         const wchar_t* section, const wchar_t* key);

// --- regular-expression pieces (RegexMenu.cpp) ---

// Opens menu 195 under the button and adds the chosen piece to the find box.
void ShowRegexMenu(CMyFrame& frame, int buttonId);

} // namespace zandrel::findbar
